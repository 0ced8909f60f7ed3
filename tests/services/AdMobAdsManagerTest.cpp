/*
 * Checks when the ads facade lets an interstitial through, when it loads ads again, and how the
 * outcome of a rewarded ad travels back to the caller. Most tests run a whole session on top of a
 * scripted binding, which counts loads and shows and keeps a rewarded ad open until the test
 * finishes it. Time passes only through stepped frames, 60 to the second, so the waits are exact.
 * The final test drives the desktop binding directly, with no session.
 */
#include "services/AdMobAdsInitializer.h"
#include "services/AdMobAdsManager.h"
#include "platform/services/Services.h"
#include "services/ScriptedAds.h"
#include "support/SessionFixture.h"

#include <optional>

namespace VoltrixTests {
namespace {

using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::OrientationType;

class AdsFacadeTest : public SessionFixture {
protected:
    // The binding must be in place before the session starts, since the session initialises it and
    // loads through it. Services takes ownership; the plain pointer kept here is for reading the
    // counts and finishing ads.
    void SetUp() override {
        auto scripted = std::make_unique<ScriptedAds>();
        ads = scripted.get();
        Engine::Services::SetAds(std::move(scripted));
        SessionFixture::SetUp();
        Frame();  // Start: the SDK is initialised and both ad kinds load
    }
    void TearDown() override {
        // The session goes down before the services that it uses.
        SessionFixture::TearDown();
        Engine::Services::Reset();
    }
    AdMobAdsManager& facade() { return *AdMobAdsManager::instance(); }
    AdMobAdsInitializer& initializer() { return *facade().adMobAdsInitializer.Get(); }
    // Rounds to the nearest whole frame, so 0.1 s is 6 frames and 0.7 s is 42.
    void PlayFor(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    ScriptedAds* ads = nullptr;
};

// The interval is 10 s: the request at about 9.5 s is dropped, and both requests about a second
// later show. Only a reset starts the wait again.
TEST_F(AdsFacadeTest, InterstitialsWaitForTheIntervalAndKeepComingUntilAReset) {
    ASSERT_EQ(ads->initializations, 1);
    PlayFor(9.5);
    facade().ShowInterstitial();
    EXPECT_EQ(ads->interstitialsShown, 0) << "nothing inside the first 10 s";

    PlayFor(1.0);
    facade().ShowInterstitial();
    facade().ShowInterstitial();
    EXPECT_EQ(ads->interstitialsShown, 2) << "showing does not restart the interval";

    facade().ResetAndReloadInterstitialAds();
    facade().ShowInterstitial();
    EXPECT_EQ(ads->interstitialsShown, 2);
    PlayFor(10.5);
    facade().ShowInterstitial();
    EXPECT_EQ(ads->interstitialsShown, 3);
}

TEST_F(AdsFacadeTest, UntimedInterstitialsShowAtOnce) {
    initializer().EnableTimedInterstitalAds = false;
    // No time has been played beyond the setup, so only the switched-off timer can let this one
    // through.
    facade().ShowInterstitial();
    EXPECT_EQ(ads->interstitialsShown, 1);
}

TEST_F(AdsFacadeTest, AnOrientationSwitchRestartsTheIntervalAndReloadsBothKinds) {
    PlayFor(10.5);
    ASSERT_TRUE(initializer().CanShowAdsNow);
    // Both kinds were already loaded at the start, so the checks compare against the counts taken
    // just before the switch.
    const size_t interstitialLoads = ads->interstitialLoads.size();
    const size_t rewardedLoads = ads->rewardedLoads.size();

    session().SwitchOrientation(OrientationType::Landscape);

    EXPECT_FALSE(initializer().CanShowAdsNow);
    EXPECT_EQ(initializer().Timer, 0.0f);
    EXPECT_EQ(ads->interstitialLoads.size(), interstitialLoads + 1);
    EXPECT_EQ(ads->rewardedLoads.size(), rewardedLoads + 1);
    facade().ShowInterstitial();
    EXPECT_EQ(ads->interstitialsShown, 0);
}

struct RewardedCase {
    const char* name;
    bool watched;
};

class RewardedOutcomeTest : public AdsFacadeTest, public ::testing::WithParamInterface<RewardedCase> {};

TEST_P(RewardedOutcomeTest, ReachesTheCallerOnceAfterTheLoaderIsGone) {
    std::vector<bool> outcomes;
    // Starts as true so that a callback that never ran cannot pass for one that found the loader
    // gone.
    bool loaderUpWhenCalled = true;
    facade().ShowRewarded([&](bool rewarded) {
        outcomes.push_back(rewarded);
        loaderUpWhenCalled = popups().isMiniLoaderActive();
    });
    EXPECT_TRUE(popups().isMiniLoaderActive()) << "the mini loader covers the wait";
    EXPECT_TRUE(initializer().loadingRewardedAd());

    ads->Finish(GetParam().watched);
    // The initializer's completion check waits half a second of wall time; the facade then
    // waits one more frame before it answers.
    PlayFor(0.45);
    EXPECT_TRUE(outcomes.empty());
    // 27 frames have passed, just short of the half second; 12 more make 39, or 0.65 s, which
    // covers the check and the extra frame.
    PlayFor(0.2);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], GetParam().watched);
    EXPECT_FALSE(loaderUpWhenCalled);
    EXPECT_EQ(initializer().IsAdCompleted, GetParam().watched);
    EXPECT_EQ(initializer().IsAdSkipped, !GetParam().watched);
    // Another second of frames would bring out a repeated answer.
    PlayFor(1.0);
    EXPECT_EQ(outcomes.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(WatchedOrClosed, RewardedOutcomeTest,
                         ::testing::Values(RewardedCase{"Watched", true}, RewardedCase{"ClosedEarly", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The second caller gets its refusal within 6 frames, while the first ad is still open. The
// refusal must not replace the first caller's callback, which still receives its own result.
TEST_F(AdsFacadeTest, ASecondRewardedRequestWhileOneIsOpenIsNotAvailable) {
    std::vector<bool> first, second;
    facade().ShowRewarded([&](bool r) { first.push_back(r); });
    facade().ShowRewarded([&](bool r) { second.push_back(r); });
    PlayFor(0.1);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_FALSE(second[0]);
    ads->Finish(true);
    PlayFor(0.7);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(first[0]);
    EXPECT_EQ(ads->rewardedShown, 1);
}

// Without an initializer the callback is not called at all, not even with false, so a caller
// cannot count on an answer.
TEST_F(AdsFacadeTest, WithoutAnInitializerNothingHappensAndNoAnswerComes) {
    facade().adMobAdsInitializer = nullptr;
    bool called = false;
    facade().ShowRewarded([&](bool) { called = true; });
    facade().ShowInterstitial();
    facade().ResetAndReloadFullAds();
    PlayFor(1.0);
    EXPECT_FALSE(called);
    EXPECT_FALSE(popups().isMiniLoaderActive());
    EXPECT_EQ(ads->rewardedShown, 0);
}

TEST(DesktopAdsTest, WithoutASponsorCardARewardedAdIsNotAvailable) {
    Engine::DesktopAds ads;
    std::optional<bool> outcome;
    ads.ShowRewarded([&](bool r) { outcome = r; });
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(*outcome);

    Engine::AdsService::RewardedOutcome shown;
    // The presenter keeps the outcome function, so the caller hears nothing until the card calls
    // it.
    ads.SetRewardedPresenter([&](Engine::AdsService::RewardedOutcome o) { shown = std::move(o); });
    outcome.reset();
    ads.ShowRewarded([&](bool r) { outcome = r; });
    EXPECT_FALSE(outcome.has_value()) << "the card decides";
    shown(true);
    EXPECT_TRUE(outcome.value_or(false));
    ads.ShowInterstitial();
    EXPECT_EQ(ads.interstitialsShown(), 1);
}

}  // namespace
}  // namespace VoltrixTests
