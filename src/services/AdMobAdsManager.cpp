/*
 * Routes ad requests from the game to the AdMobAdsInitializer on the same object. Awake settles
 * which instance survives and caches the initializer; Start then ties ad reloads to orientation
 * changes. A rewarded request raises the mini loader, waits for the outcome callback, and hands
 * the result to a sequence that lowers the loader and calls the requester. The reset methods share
 * the initializer's timer and outcome flags.
 */
#include "services/AdMobAdsManager.h"

#include "core/GameplayManager.h"
#include "platform/scene/GameObject.h"
#include "services/AdMobAdsInitializer.h"
#include "ui/PopupScreenHandler.h"

using TorvaneArcadeRacing::Singletons::GameplayManager;

void AdMobAdsManager::Awake() {
    // A second copy, such as one from a reloaded scene, removes itself and returns before it can
    // replace the live instance.
    if (instance_ && instance_.Get() != this) {
        Engine::Destroy(&gameObject());
        return;
    }
    instance_ = this;
    Engine::DontDestroyOnLoad(&gameObject());
    adMobAdsInitializer = GetComponent<AdMobAdsInitializer>();
}

void AdMobAdsManager::Start() {
    // Every orientation switch reloads the ads for the new layout.
    if (auto* session = GameplayManager::Instance())
        orientationSubscription_ = session->onSwitchOrientation.Subscribe(this, [this] { ResetAndReloadFullAds(); });
}

void AdMobAdsManager::OnDestroy() {
    if (auto* session = GameplayManager::Instance()) session->onSwitchOrientation.Unsubscribe(orientationSubscription_);
    // The identity check matters when a duplicate is destroyed: without it, the duplicate would
    // clear the pointer to the surviving manager.
    if (instance_.Get() == this) instance_.Reset();
}

void AdMobAdsManager::ShowInterstitial() {
    AdMobAdsInitializer* ads = adMobAdsInitializer.Get();
    if (!ads) return;
    // With timing on, a request made before the interval has passed is dropped, not queued.
    if (!ads->EnableTimedInterstitalAds || ads->CanShowAdsNow) ads->ShowInterstitialAd();
}

void AdMobAdsManager::ShowRewarded(std::function<void(bool)> status) {
    AdMobAdsInitializer* ads = adMobAdsInitializer.Get();
    // Without an initializer the request ends here: no loader is shown and status is not called.
    if (!ads) return;
    ShowMiniLoader(true);
    Engine::Ref<AdMobAdsManager> self(this);
    // The lambda is mutable because it moves status onward, so it can pass the caller's callback
    // on only once. It tests self first, since the outcome may arrive after this component has
    // gone.
    ads->ShowRewardedAd([self, status = std::move(status)](bool rewarded) mutable {
        if (self) self->RunAsync(self->DeliverRewardedOutcome(rewarded, std::move(status)));
    });
}

// The loader is gone before the caller runs, so a reward popup never opens under it.
Engine::Sequence AdMobAdsManager::DeliverRewardedOutcome(bool rewarded, std::function<void(bool)> status) {
    co_await Engine::NextFrame();
    ShowMiniLoader(false);
    if (status) status(rewarded);
}

void AdMobAdsManager::ShowMiniLoader(bool show) {
    auto* session = GameplayManager::Instance();
    if (PopupScreenHandler* popups = session ? session->popupScreen.Get() : nullptr) popups->ShowMiniLoadingScreen(show);
}

// Has no null check of its own; the reset methods call it after testing the initializer.
void AdMobAdsManager::ClearOutcomeFlags() {
    AdMobAdsInitializer* ads = adMobAdsInitializer.Get();
    ads->IsAdSkipped = false;
    ads->IsAdCompleted = false;
    ads->IsAdUnknown = false;
}

void AdMobAdsManager::ResetAndReloadInterstitialAds() {
    AdMobAdsInitializer* ads = adMobAdsInitializer.Get();
    if (!ads) return;
    if (ads->EnableTimedInterstitalAds) {
        ads->CanShowAdsNow = false;
        ads->Timer = 0.0f;
    }
    ClearOutcomeFlags();
}

void AdMobAdsManager::ResetAndReloadRewardedAds() {
    AdMobAdsInitializer* ads = adMobAdsInitializer.Get();
    if (!ads) return;
    if (ads->ResetInterstitalAdTimerOnRewardedAd) {
        ads->CanShowAdsNow = false;
        ads->Timer = 0.0f;
    }
    ClearOutcomeFlags();
    ads->LoadRewarded();
}

void AdMobAdsManager::ResetAndReloadFullAds() {
    AdMobAdsInitializer* ads = adMobAdsInitializer.Get();
    if (!ads) return;
    // Either setting is enough to restart the interval here, while the two narrower resets look at
    // one setting each.
    if (ads->ResetInterstitalAdTimerOnRewardedAd || ads->EnableTimedInterstitalAds) {
        ads->CanShowAdsNow = false;
        ads->Timer = 0.0f;
    }
    ClearOutcomeFlags();
    ads->LoadInterstitial();
    ads->LoadRewarded();
}
