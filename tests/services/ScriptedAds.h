#pragma once
// An advertising binding for tests: it records what the facade asked for and holds a rewarded
// ad open until the test says how it ended.

#include "platform/services/AdsService.h"

#include <string>
#include <vector>

namespace VoltrixTests {

class ScriptedAds : public Engine::AdsService {
public:
    void Initialize(bool, int) override { ++initializations; }
    void LoadBanner(const std::string&) override {}
    void DestroyBanner() override {}
    void LoadInterstitial(const std::string& unitId) override { interstitialLoads.push_back(unitId); }
    void ShowInterstitial() override { ++interstitialsShown; }
    void LoadRewarded(const std::string& unitId) override { rewardedLoads.push_back(unitId); }
    void ShowRewarded(RewardedOutcome outcome) override {
        ++rewardedShown;
        pending = std::move(outcome);
    }
    void LoadAppOpen(const std::string&) override {}
    void ShowAppOpen() override { ++appOpensShown; }
    void OnFocusChanged(bool) override {}

    // The player watched to the end (true) or closed the ad (false).
    void Finish(bool rewarded) {
        auto outcome = std::move(pending);
        pending = nullptr;
        if (outcome) outcome(rewarded);
    }

    int initializations = 0;
    int interstitialsShown = 0;
    int rewardedShown = 0;
    int appOpensShown = 0;
    std::vector<std::string> interstitialLoads, rewardedLoads;
    RewardedOutcome pending;
};

}  // namespace VoltrixTests
