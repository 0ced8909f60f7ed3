/*
 * Passes ad requests on to Engine::Services::Ads(), using unit ids read from the settings, and
 * tracks when the next interstitial is allowed. Awake must fill in the ids before Start
 * initialises the service and loads the first ads. A rewarded request is held in rewardedCallback
 * until it is answered, either after the ad's outcome and a delay or when this object is
 * destroyed.
 */
#include "services/AdMobAdsInitializer.h"

#include "core/GameplayManager.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Services.h"
#include "platform/storage/Settings.h"
#include "platform/time/Time.h"
#include "ui/PopupScreenHandler.h"

namespace {

// Looked up on each use instead of being cached, and null when there is no session or no popup
// screen, so callers test the result.
PopupScreenHandler* Popups() {
    auto* session = TorvaneArcadeRacing::Singletons::GameplayManager::Instance();
    return session ? session->popupScreen.Get() : nullptr;
}

}  // namespace

void AdMobAdsInitializer::Awake() {
    // Has to come first, because the ids used by the load calls are copied from the Android fields
    // it fills.
    CopyUnitIdsFromSettings();
    bannerId = AndroidBannerId;
    interId = AndroidInterstitalId;
    rewardedId = AndroidRewardedId;
    appopenId = AndroidAppOpenId;
}

void AdMobAdsInitializer::CopyUnitIdsFromSettings() {
    namespace Keys = Engine::SettingKeys;
    AndroidBannerId = Engine::Settings::Get(Keys::AdUnitBanner);
    AndroidInterstitalId = Engine::Settings::Get(Keys::AdUnitInterstitial);
    AndroidRewardedId = Engine::Settings::Get(Keys::AdUnitRewarded);
    AndroidAppOpenId = Engine::Settings::Get(Keys::AdUnitAppOpen);
    IOSBannerId = Engine::Settings::Get(Keys::AdUnitIosBanner);
    IOSInterstitalId = Engine::Settings::Get(Keys::AdUnitIosInterstitial);
    IOSRewardedId = Engine::Settings::Get(Keys::AdUnitIosRewarded);
    IOSAppOpenId = Engine::Settings::Get(Keys::AdUnitIosAppOpen);
}

void AdMobAdsInitializer::Start() {
    Initialize(EnableGdprConsentMessage, InterstitialAdIntervalSeconds);
    LoadInterstitial();
    LoadRewarded();
}

// The interval that spaces interstitials, counted in frame time.
void AdMobAdsInitializer::Update() {
    // Counting stops while the flag is up. The threshold is tested before time is added, so with
    // an interval of 30 the frame that brings Timer to 30 only adds, and the next one raises the
    // flag and resets Timer.
    if (CanShowAdsNow) return;
    if (Timer >= static_cast<float>(InterstitialAdIntervalSeconds)) {
        Timer = 0.0f;
        CanShowAdsNow = true;
    } else if (EnableTimedInterstitalAds) {
        Timer += Engine::Time::deltaTime();
    }
}

void AdMobAdsInitializer::OnDestroy() {
    // The caller was promised exactly one answer; an initializer that goes away first owes it.
    if (rewardedCallback) {
        auto callback = std::move(rewardedCallback);
        rewardedCallback = nullptr;
        callback(false);
    }
}

void AdMobAdsInitializer::OnApplicationFocus(bool hasFocus) { Engine::Services::Ads().OnFocusChanged(hasFocus); }

void AdMobAdsInitializer::Initialize(bool enable, int interval) {
    Engine::Services::Ads().Initialize(enable, interval);
    IsAdsInitializationCompleted = true;
}

void AdMobAdsInitializer::LoadBanner() { Engine::Services::Ads().LoadBanner(bannerId); }
void AdMobAdsInitializer::CreateBannerView() { LoadBanner(); }
void AdMobAdsInitializer::ListenToBannerEvents() {}
void AdMobAdsInitializer::DestroyBannerAd() {
    Engine::Services::Ads().DestroyBanner();
    IsBannerStartShowing = false;
}
void AdMobAdsInitializer::LoadInterstitial() { Engine::Services::Ads().LoadInterstitial(interId); }
void AdMobAdsInitializer::ShowInterstitialAd() { Engine::Services::Ads().ShowInterstitial(); }
void AdMobAdsInitializer::LoadRewarded() { Engine::Services::Ads().LoadRewarded(rewardedId); }
void AdMobAdsInitializer::LoadAppOpenAd() { Engine::Services::Ads().LoadAppOpen(appopenId); }

// An empty callback is refused at once, since there would be nobody to answer and an empty
// rewardedCallback means that no request is pending.
void AdMobAdsInitializer::ShowRewardedAd(std::function<void(bool)> _status) {
    if (!_status) return;
    if (rewardedCallback) {
        // One rewarded ad at a time: a second request while one is showing is not available.
        _status(false);
        return;
    }
    // Stored before ShowRewarded is called, so that even an outcome delivered during that call
    // finds the request in place.
    rewardedCallback = std::move(_status);
    isRewarded = false;
    loadingRewardedAd_ = true;
    // The ad can outlast this object. The lambda tests the Ref before using it, and OnDestroy will
    // already have answered the caller.
    Engine::Ref<AdMobAdsInitializer> self(this);
    Engine::Services::Ads().ShowRewarded([self](bool rewarded) {
        if (self) self->OnRewardedOutcome(rewarded);
    });
}

void AdMobAdsInitializer::OnRewardedOutcome(bool rewarded) {
    loadingRewardedAd_ = false;
    isRewarded = rewarded;
    IsAdCompleted = rewarded;
    IsAdSkipped = !rewarded;
    // RunAsync: the answer must arrive even if this object is switched off meanwhile.
    RunAsync(RewardCompletionCheck());
}

Engine::Sequence AdMobAdsInitializer::RewardCompletionCheck() {
    co_await Engine::Delay(500);
    // Tested after the wait, because OnDestroy may have answered in the meantime. Until this point
    // the request still counts as pending, so new ones are turned down.
    if (rewardedCallback) {
        // Moved out and cleared before the call, so the callback may itself ask for another
        // rewarded ad without being refused.
        auto callback = std::move(rewardedCallback);
        rewardedCallback = nullptr;
        callback(isRewarded);
    }
}

void AdMobAdsInitializer::ShowAppOpenAd() { RunAsync(AppOpenDelay()); }

Engine::Sequence AdMobAdsInitializer::AppOpenDelay() {
    if (auto* popups = Popups()) popups->ShowMiniLoadingScreen(true);
    co_await Engine::WaitForSecondsRealtime(DelayShowAppOpenAd);
    // Fetched again after the wait, as the session or its popup screen may have gone while this
    // was suspended. The loading screen is hidden before the ad is requested.
    if (auto* popups = Popups()) popups->ShowMiniLoadingScreen(false);
    Engine::Services::Ads().ShowAppOpen();
}
