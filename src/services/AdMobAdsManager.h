#pragma once
// The ads facade the screens talk to: interstitials gated by the initializer's interval,
// rewarded ads wrapped in the mini loader with their outcome delivered a frame later.

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/scene/Component.h"
#include "platform/time/Sequence.h"

#include <functional>

class AdMobAdsInitializer;

class AdMobAdsManager : public Engine::Component {
public:
    static AdMobAdsManager* instance() { return instance_.Get(); }

    Engine::Ref<AdMobAdsInitializer> adMobAdsInitializer;

    void ShowInterstitial();
    void ShowRewarded(std::function<void(bool)> status);
    void ResetAndReloadInterstitialAds();
    void ResetAndReloadRewardedAds();
    void ResetAndReloadFullAds();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ShowMiniLoader(bool show);
    Engine::Sequence DeliverRewardedOutcome(bool rewarded, std::function<void(bool)> status);
    void ClearOutcomeFlags();

    static inline Engine::Ref<AdMobAdsManager> instance_;
    Engine::EventSubscription orientationSubscription_ = 0;
};
