#include "platform/services/AdsService.h"

#include "platform/log/Log.h"

#include <fmt/format.h>

namespace Engine {

// Unit ids are settings and not secrets, but they stay out of the log all the same: the log
// says whether one is configured, which is what a tester needs to know.
static const char* Configured(const std::string& unitId) { return unitId.empty() ? "no unit id" : "unit id set"; }

void DesktopAds::Initialize(bool askForConsent, int interstitialIntervalSeconds) {
    Log::Info(fmt::format("ads: desktop binding (consent message {}, interstitial interval {} s)",
                          askForConsent ? "on" : "off", interstitialIntervalSeconds));
}

void DesktopAds::LoadBanner(const std::string& unitId) { Log::Debug(fmt::format("ads: banner load ({})", Configured(unitId))); }
void DesktopAds::DestroyBanner() {}
void DesktopAds::LoadInterstitial(const std::string& unitId) {
    Log::Debug(fmt::format("ads: interstitial load ({})", Configured(unitId)));
}

void DesktopAds::ShowInterstitial() {
    ++interstitialsShown_;
    Log::Info(fmt::format("ads: interstitial {} (counted; the desktop shows none)", interstitialsShown_));
}

void DesktopAds::LoadRewarded(const std::string& unitId) {
    Log::Debug(fmt::format("ads: rewarded load ({})", Configured(unitId)));
}

void DesktopAds::ShowRewarded(RewardedOutcome outcome) {
    if (!outcome) return;
    ++rewardedShown_;
    if (!presenter_) {
        Log::Info("ads: no sponsor card can be shown here; the rewarded ad is not available");
        outcome(false);
        return;
    }
    presenter_(std::move(outcome));
}

void DesktopAds::LoadAppOpen(const std::string& unitId) {
    Log::Debug(fmt::format("ads: app-open load ({})", Configured(unitId)));
}

void DesktopAds::ShowAppOpen() {
    ++appOpensShown_;
    Log::Info("ads: app-open ad (counted; the desktop shows none)");
}

void DesktopAds::OnFocusChanged(bool) {}

}  // namespace Engine
