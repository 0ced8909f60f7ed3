/*
 * Declares the component whose public fields are both ad configuration and live state, shared with
 * AdMobAdsManager. Before an interstitial the manager reads EnableTimedInterstitalAds and
 * CanShowAdsNow; to restart the interval it writes CanShowAdsNow and Timer back. Banner,
 * interstitial, rewarded and app-open ads have separate load and show calls, and a rewarded result
 * comes back as a bool through a callback.
 */
#pragma once
// The one place that talks to the advertising SDK: it holds the ad settings and the interval
// timer that spaces interstitials, and turns the facade's requests into SDK calls.

#include "platform/scene/Component.h"
#include "platform/time/Sequence.h"

#include <glm/vec2.hpp>

#include <functional>
#include <string>

class AdMobAdsInitializer : public Engine::Component {
public:
    enum class AdSizeType : int32_t { Default = 0, Adaptive = 1, Custom = 2 };

    bool EnableGdprConsentMessage = true;
    std::string AndroidBannerId, AndroidInterstitalId, AndroidRewardedId, AndroidAppOpenId;
    std::string IOSBannerId, IOSInterstitalId, IOSRewardedId, IOSAppOpenId;
    std::string bannerId, interId, rewardedId, appopenId;
    bool ShowBannerAdsInStart = true;
    AdSizeType bannerAdSizeType = AdSizeType::Default;
    glm::vec2 bannerCustomRatio{0.9f, 0.1f};
    // When false, AdMobAdsManager::ShowInterstitial ignores CanShowAdsNow and shows on every
    // request.
    bool EnableTimedInterstitalAds = true;
    int32_t InterstitialAdIntervalSeconds = 10;
    // Lets a rewarded reload restart the interstitial interval too; a full reload restarts it when
    // either this or EnableTimedInterstitalAds is set.
    bool ResetInterstitalAdTimerOnRewardedAd = true;
    int32_t AppOpensToCheckBeforeShowingAppOpenAd = 3;
    float DelayShowAppOpenAd = 2.0f;
    // Cleared together with Timer by the manager, so a reset closes the gate and restarts the
    // count in one step.
    bool CanShowAdsNow = false;
    float Timer = 0.0f;
    // The manager clears these three together, so an earlier ad's outcome does not linger after a
    // reset.
    bool IsAdSkipped = false, IsAdCompleted = false, IsAdUnknown = false;
    bool IsBannerStartShowing = false, IsAdsInitializationCompleted = false;
    bool isRewarded = false;
    std::function<void(bool)> rewardedCallback;

    bool loadingRewardedAd() const { return loadingRewardedAd_; }

    // --- SDK binding points ------------------------------------------------------------------
    void Initialize(bool enable, int interval);
    void LoadBanner();
    void CreateBannerView();
    void ListenToBannerEvents();
    void DestroyBannerAd();
    void LoadInterstitial();
    void ShowInterstitialAd();
    void LoadRewarded();
    void ShowRewardedAd(std::function<void(bool)> _status);
    void LoadAppOpenAd();
    void ShowAppOpenAd();

    // --- hooks -------------------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    void CopyUnitIdsFromSettings();
    void OnRewardedOutcome(bool rewarded);
    Engine::Sequence RewardCompletionCheck();
    Engine::Sequence AppOpenDelay();

    bool loadingRewardedAd_ = false;
};
