/*
 * Drives the game's session frame by frame on a virtual clock and checks scene switches, the reset
 * on scene load, the back key, events, standings, orientation and the rule of one manager. A scene
 * switch is a request that is polled over later frames, so the tests ask for it, run frames and
 * then look at the active scene and the popups. The race status is static and outlives a single
 * step, so tests that depend on it set it first. The ranking functions work on plain lists and are
 * tested without a session.
 */
#include "support/SessionFixture.h"

#include "core/ResourceLoader.h"

#include <algorithm>

#include <cmath>
#include <limits>

#include "platform/render/Camera.h"

using namespace TorvaneArcadeRacing::Singletons;
using VoltrixTests::SessionFixture;

namespace {

class GameplayManagerTest : public SessionFixture {};

// ---- scene switch ---------------------------------------------------------------------------

TEST_F(GameplayManagerTest, TwoSwitchRequestsInOneFrameLoadTheFirstSceneOnly) {
    AllowLaunch();
    // The first request is still pending when the second arrives, and the second is dropped rather
    // than queued. At 60 frames a second, 120 frames are 2 s, enough for a poll at 50 ms, 100 ms
    // until the loading screen and 1.5 s until the load.
    session().SwitchScene("Theme");
    session().SwitchScene("OtherTheme");
    Frames(120);
    EXPECT_EQ(rt->activeScene().name(), "Theme");
    EXPECT_EQ(std::count(loads.begin(), loads.end(), "OtherTheme"), 0);
    EXPECT_EQ(std::count(loads.begin(), loads.end(), "Theme"), 1);
}

TEST_F(GameplayManagerTest, SwitchWaitsForSplashAndLaunchThenShowsTheLoadingScreenBeforeLoading) {
    // Five milliseconds divide all the delays involved, so polls and waits end on a frame
    // boundary, and a tolerance of half a step catches an error of one frame.
    constexpr double kStep = 0.005;
    double loadingShownAt = -1.0, loadedAt = -1.0;
    rt->sceneLoaded.Subscribe([&](Engine::Scene&) { loadedAt = clock.Now(); });

    session().SwitchScene("Theme");  // at t = 0: polls at 50 ms, 100 ms, ...
    auto runUntil = [&](double t) {
        // The small margin keeps rounding in the summed steps from adding one frame too many.
        while (clock.Now() < t - 1e-9) {
            Frame(kStep);
            if (loadingShownAt < 0 && popups().isLoadingScreenActive()) loadingShownAt = clock.Now();
        }
    };
    runUntil(0.2);
    session().splashCompleted = true;  // launch not yet allowed: still waiting
    // Stops between the polls at 300 and 350 ms, so the permission waits for the next one. The
    // loading screen is then due at 0.45 s and the load at 1.95 s.
    runUntil(0.33);
    session().canLaunchGame = true;  // the next poll, at 350 ms, lets it through
    runUntil(3.0);

    EXPECT_TRUE(session().switchSceneStarted == false);
    EXPECT_NEAR(loadingShownAt, 0.35 + 0.100, kStep / 2);
    EXPECT_NEAR(loadedAt, loadingShownAt + 1.500, kStep / 2);
    EXPECT_EQ(rt->activeScene().name(), "Theme");
}

TEST_F(GameplayManagerTest, SwitchNeverHappensWithoutLaunchPermission) {
    // One of the two conditions is met. The request stays pending with its flag set, and no
    // loading screen appears while the other is missing.
    session().splashCompleted = true;
    session().SwitchScene("Theme");
    Frames(600);  // ten seconds: there is no time-out
    EXPECT_EQ(rt->activeScene().name(), Content::kLauncherSceneName);
    EXPECT_FALSE(popups().isLoadingScreenActive());
    EXPECT_TRUE(session().switchSceneStarted);
}

TEST_F(GameplayManagerTest, SwitchToAnUnknownSceneGivesUpAndAllowsTheNextRequest) {
    AllowLaunch();
    session().SwitchScene("NoSuchScene");
    Frames(120);
    // The flag has to be cleared on failure as well: a request made while another is pending is
    // dropped, and the switch to Theme below could not happen.
    EXPECT_FALSE(session().switchSceneStarted);
    EXPECT_FALSE(popups().isLoadingScreenActive());
    session().SwitchScene("Theme");
    Frames(120);
    EXPECT_EQ(rt->activeScene().name(), "Theme");
}

// ---- scene loaded ---------------------------------------------------------------------------

TEST_F(GameplayManagerTest, EverySceneLoadResetsTheRaceState) {
    AllowLaunch();
    for (const char* scene : {"Theme", "OtherTheme", "Theme"}) {
        // Both values are spoiled before each load, so the reset has to come from this load and
        // not from the one before. Rank 5 is the last of six places counted from 0.
        GameplayManager::raceStatus = RaceStatus::FinishLine;
        session().currentPlayerRank = 2;
        const uint32_t resetsBefore = popups().resetCount();
        session().SwitchScene(scene);
        EXPECT_TRUE(session().switchSceneStarted);
        Frames(120);
        ASSERT_EQ(rt->activeScene().name(), scene);
        EXPECT_EQ(GameplayManager::raceStatus, RaceStatus::Idle);
        EXPECT_EQ(session().currentPlayerRank, 5);
        EXPECT_FALSE(session().switchSceneStarted);
        EXPECT_EQ(popups().resetCount(), resetsBefore + 1);
        EXPECT_TRUE(popups().lastResetSetOrientation());
    }
}

TEST_F(GameplayManagerTest, RenderCameraComesFromTheCarFollowCameraObject) {
    rt->RegisterScene("WithCamera", [](Engine::Scene& scene) {
        Engine::GameObject::Create("CarFollowCamera", &scene)->AddComponent<Engine::Camera>();
    });
    rt->LoadSceneImmediate("WithCamera");
    ASSERT_TRUE(session().renderCamera);
    EXPECT_EQ(session().renderCamera->gameObject().name(), "CarFollowCamera");
    session().ToggleGameCamera(false);
    EXPECT_FALSE(session().renderCamera->enabled());
    session().ToggleGameCamera(true);
    EXPECT_TRUE(session().renderCamera->enabled());
    // The reference is renewed on a scene load, so a scene whose object has no camera leaves it
    // empty instead of keeping the old scene's camera.
    rt->LoadSceneImmediate("Theme");  // its CarFollowCamera object carries no camera
    EXPECT_FALSE(session().renderCamera);
}

// ---- back key -------------------------------------------------------------------------------

TEST_F(GameplayManagerTest, BackKeyRaisesBackActionOnlyWithAScreenManagerOutsideOnboarding) {
    int raised = 0;
    session().backAction.Subscribe([&] { ++raised; });
    // A full press takes two frames: the second one, with the key up, is needed so that the next
    // press counts as going down again.
    auto pressBack = [&] {
        Engine::InputFeed::SetKey(Engine::Key::Escape, true);
        Frame();
        Engine::InputFeed::SetKey(Engine::Key::Escape, false);
        Frame();
    };

    pressBack();  // the launcher scene has no screen manager
    EXPECT_EQ(raised, 0);

    rt->LoadSceneImmediate("Theme");
    UIManager::Instance()->isOnboardingActive = true;
    pressBack();
    EXPECT_EQ(raised, 0);

    UIManager::Instance()->isOnboardingActive = false;
    pressBack();
    EXPECT_EQ(raised, 1);

    Engine::InputFeed::SetKey(Engine::Key::Escape, true);  // held: only the frame it went down
    Frames(5);
    EXPECT_EQ(raised, 2);
}

// ---- events ---------------------------------------------------------------------------------

TEST_F(GameplayManagerTest, SessionEventsCallSubscribersInSubscriptionOrder) {
    std::string calls;
    session().raceJustStarted.Raise();  // nobody listens: nothing happens
    auto a = session().raceJustStarted.Subscribe([&] { calls += 'a'; });
    session().raceJustStarted.Subscribe([&] { calls += 'b'; });
    session().raceJustStarted.Subscribe([&] { calls += 'c'; });
    session().raceJustStarted.Raise();
    // Unsubscribing and subscribing again moves a to the end: the first raise gives abc, the
    // second bca.
    session().raceJustStarted.Unsubscribe(a);
    session().raceJustStarted.Subscribe([&] { calls += 'a'; });
    session().raceJustStarted.Raise();
    EXPECT_EQ(calls, "abcbca");
}

// ---- standings ------------------------------------------------------------------------------

TEST(GameplayManagerStandings, SortedOrderRanksByDistanceAndTheHigherSlotWinsTies) {
    // Entry i of the result is the place of slot i, counted from 0. In the first case slot 1 leads
    // with 30, so entry 1 is 0; slots 5, 2, 0, 4 and 3 take places 1 to 5. A NaN needs a rule of
    // its own, because it compares false with everything and would break the ordering a sort
    // relies on.
    struct Case {
        std::vector<float> distances;
        std::vector<int32_t> positions;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {{10, 30, 20, 0, 5, 25}, {3, 0, 2, 5, 4, 1}},
        {{7, 7, 7, 7, 7, 7}, {5, 4, 3, 2, 1, 0}},
        {{0, 0, 0, 0, 0, 1}, {5, 4, 3, 2, 1, 0}},
        {{50, 0, 0, 0, 0, 0}, {0, 5, 4, 3, 2, 1}},
        {{nan, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}},  // a broken distance counts as last
        {{}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(GameplayManager::GetSortedOrder(c.distances), c.positions);
}

TEST(GameplayManagerStandings, HeldPlacesStayAndTheRestFillTheFreePlacesByDistance) {
    struct Case {
        const char* name;
        std::vector<int32_t> byDistance, held, expected;
    };
    // A held entry is the fixed place of that slot, or -1 for none. In the second case the
    // distances put slots 1 and 2 ahead of slot 0, but slot 0 holds place 0, so slots 1 to 5 take
    // places 1 to 5 by distance. With a duplicate, the first slot keeps the place and the other is
    // ranked like a car that holds none.
    const std::vector<Case> cases = {
        {"nothing held", {3, 0, 2, 5, 4, 1}, {-1, -1, -1, -1, -1, -1}, {3, 0, 2, 5, 4, 1}},
        // The winner's distance froze at the line and two cars have driven past it since.
        {"winner passed by distance", {2, 0, 1, 3, 4, 5}, {0, -1, -1, -1, -1, -1}, {0, 1, 2, 3, 4, 5}},
        {"two held, others keep their order", {5, 4, 0, 1, 2, 3}, {1, 0, -1, -1, -1, -1}, {1, 0, 2, 3, 4, 5}},
        {"held place out of range is ignored", {0, 1, 2, 3, 4, 5}, {9, -1, -1, -1, -1, -1}, {0, 1, 2, 3, 4, 5}},
        {"duplicate held place counts once", {0, 1, 2, 3, 4, 5}, {0, 0, -1, -1, -1, -1}, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameplayManager::KeepHeldPlaces(c.byDistance, c.held), c.expected) << c.name;
}

TEST_F(GameplayManagerTest, StandingsAreRecomputedOnlyWhileRacing) {
    const std::vector<int32_t> grid = {0, 1, 2, 3, 4, 5};
    session().playersDistanceCovered = {10, 30, 20, 0, 5, 25};
    const std::vector<int32_t> sorted = {3, 0, 2, 5, 4, 1};
    struct Case {
        RaceStatus status;
        bool recomputed;
    };
    for (Case c : {Case{RaceStatus::Idle, false}, Case{RaceStatus::StartLine, false},
                   Case{RaceStatus::Race, true}, Case{RaceStatus::Crashed, true},
                   Case{RaceStatus::Recover, true}, Case{RaceStatus::FinishLine, false}}) {
        // Put back before each status, since the list recomputed for one status would otherwise
        // still be there when the next one should leave it alone.
        session().playersPosition = grid;
        GameplayManager::raceStatus = c.status;
        Frame();
        EXPECT_EQ(session().playersPosition, c.recomputed ? sorted : grid) << static_cast<int>(c.status);
    }
}

// ---- small services -------------------------------------------------------------------------

TEST_F(GameplayManagerTest, SwitchOrientationSetsTheAllowedRotationsStoresTheChoiceAndTellsListeners) {
    int told = 0;
    session().onSwitchOrientation.Subscribe([&] { ++told; });
    struct Case {
        OrientationType type;
        Engine::ScreenShape shape;
        bool portrait, landscape;
    };
    // Auto rotation stays on in both cases; the choice is made through the rotations allowed.
    // Landscape permits both sides, portrait excludes upside down.
    for (Case c : {Case{OrientationType::Landscape, Engine::ScreenShape::Landscape, false, true},
                   Case{OrientationType::Portrait, Engine::ScreenShape::Portrait, true, false}}) {
        session().SwitchOrientation(c.type);
        EXPECT_EQ(GameplayManager::currentOrientation, c.type);
        EXPECT_EQ(Engine::Device::Orientation(), Engine::ScreenOrientation::AutoRotation);
        EXPECT_EQ(Engine::Device::WindowShape(), c.shape);
        const Engine::AllowedRotations r = Engine::Device::Rotations();
        EXPECT_EQ(r.portrait, c.portrait);
        EXPECT_EQ(r.landscapeLeft, c.landscape);
        EXPECT_EQ(r.landscapeRight, c.landscape);
        EXPECT_FALSE(r.portraitUpsideDown);
        EXPECT_EQ(Engine::Prefs::GetInt("Orientation", -1), static_cast<int>(c.type));
    }
    EXPECT_EQ(told, 2);
}

TEST_F(GameplayManagerTest, FindChildRecursiveSearchesDepthFirstInPreOrder) {
    Engine::GameObject* root = Engine::GameObject::Create("Car");
    Engine::GameObject* body = Engine::GameObject::CreateChild(root->transform(), "Body");
    Engine::GameObject* frame = Engine::GameObject::CreateChild(body->transform(), "Frame");
    Engine::GameObject* deep = Engine::GameObject::CreateChild(frame->transform(), "CamTargetPoint");
    Engine::GameObject* later = Engine::GameObject::CreateChild(root->transform(), "CamTargetPoint");
    Engine::GameObject::CreateChild(root->transform(), "FrontLeftWheel");

    Engine::Transform* r = &root->transform();
    // Two nodes share this name. Depth first, the search goes through Body and Frame and finds the
    // deeper one before it comes to the direct child of Car; a breadth-first search would return
    // the other.
    EXPECT_EQ(GameplayManager::FindChildRecursive(r, "CamTargetPoint"), &deep->transform());
    EXPECT_NE(GameplayManager::FindChildRecursive(r, "CamTargetPoint"), &later->transform());
    EXPECT_EQ(GameplayManager::FindChildRecursive(r, "Frame"), &frame->transform());
    EXPECT_EQ(GameplayManager::FindChildRecursive(&body->transform(), "FrontLeftWheel"), nullptr);
    EXPECT_EQ(GameplayManager::FindChildRecursive(r, "camtargetpoint"), nullptr);  // ordinal comparison
    EXPECT_EQ(GameplayManager::FindChildRecursive(r, "Car"), nullptr);  // the parent is not a child
    EXPECT_EQ(GameplayManager::FindChildRecursive(nullptr, "Car"), nullptr);
}

// ---- singleton rule -------------------------------------------------------------------------

TEST_F(GameplayManagerTest, DuplicateManagersDestroyThemselvesAndTheFirstStays) {
    GameplayManager* first = GameplayManager::Instance();
    ReferenceHolder* firstRegistry = ReferenceHolder::Instance();
    // Taken before the duplicates appear: one that stayed subscribed after giving way would raise
    // the count.
    const size_t listeners = rt->sceneLoaded.SubscriberCount();

    Engine::Ref<Engine::GameObject> second = Engine::GameObject::Create("GameplayManager");
    second->AddComponent<GameplayManager>();
    Engine::Ref<Engine::GameObject> secondRegistry = Engine::GameObject::Create("ReferenceHolder");
    secondRegistry->AddComponent<ReferenceHolder>();
    EXPECT_EQ(rt->sceneLoaded.SubscriberCount(), listeners);
    // The destruction has taken effect once a frame has run, and the Ref handles then turn false
    // by themselves.
    Frame();

    EXPECT_FALSE(second);
    EXPECT_FALSE(secondRegistry);
    EXPECT_EQ(GameplayManager::Instance(), first);
    EXPECT_EQ(ReferenceHolder::Instance(), firstRegistry);
    rt->LoadSceneImmediate("Theme");  // the survivors still react to scene loads
    EXPECT_EQ(GameplayManager::Instance(), first);
    EXPECT_EQ(GameplayManager::raceStatus, RaceStatus::Idle);
}

TEST_F(GameplayManagerTest, LauncherManagersSurviveSceneLoads) {
    GameplayManager* gm = GameplayManager::Instance();
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(gm->popupScreen);
    ASSERT_NE(ReferenceHolder::Instance(), nullptr);
    rt->LoadSceneImmediate("Theme");
    // The second load shows that the managers outlive not just the launcher scene but also a scene
    // they were not created in.
    rt->LoadSceneImmediate("OtherTheme");
    EXPECT_EQ(GameplayManager::Instance(), gm);
    EXPECT_TRUE(gm->popupScreen);
    EXPECT_TRUE(ReferenceHolder::Instance()->resourceLoader);
}

}  // namespace
