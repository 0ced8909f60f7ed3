#pragma once
// A race on the proving-ground track, on the virtual clock with real physics: the launcher's
// session and registry, the progress owner with the car catalogue, and the test scene with its
// six cars waiting at the start line. Helpers drive the player's finger and read the cars.

#include <gtest/gtest.h>

#include "content/rigs/TestRaceScene.h"
#include "content/scenes/LauncherScene.h"
#include "core/GameDataManager.h"
#include "core/GameplayManager.h"
#include "core/ReferenceHolder.h"
#include "gameplay/player/SphereController.h"
#include "gameplay/spline/SplineController.h"
#include "gameplay/spline/SplineTracker.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Runtime.h"
#include "platform/storage/Prefs.h"
#include "platform/time/Time.h"
#include "support/SessionFixture.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace VoltrixTests {

class RaceFixture : public ::testing::Test {
protected:
    using SphereController = TorvaneArcadeRacing::Gameplay::Player::SphereController;
    using GameplayManager = TorvaneArcadeRacing::Singletons::GameplayManager;
    using RaceStatus = TorvaneArcadeRacing::Singletons::RaceStatus;
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr float kScreenWidth = 1080.0f;
    static constexpr float kScreenHeight = 1920.0f;

    void SetUp() override {
        ResetSessionStatics();
        Engine::Physics::ResetSettings();
        prefsFile = std::filesystem::temp_directory_path() /
                    ("voltrix-race-prefs-" + std::to_string(::getpid()) + ".json");
        std::filesystem::remove(prefsFile);
        Engine::Prefs::UseFile(prefsFile);
        rt = std::make_unique<Engine::Runtime>(clock);
        rt->AddSystem(&physics);
        Content::RegisterLauncherScene(*rt);
        Content::RegisterTestRaceScene(*rt);
        rt->LoadSceneImmediate(Content::kLauncherSceneName);
        Engine::GameObject::Create("GameDataManager")
            ->AddComponent<TorvaneArcadeRacing::Singletons::GameDataManager>();
        Engine::InputFeed::SetScreenSize({kScreenWidth, kScreenHeight});
        // The bots' bodies and lane changes draw from the session's random source: the same
        // race every run.
        session().rng.seed(raceSeed);
        if (loadRaceScene) LoadRace();
    }

    void TearDown() override {
        rt.reset();
        ResetSessionStatics();
        Engine::Physics::ResetSettings();
        Engine::Prefs::Reset();
        std::filesystem::remove(prefsFile);
    }

    void LoadRace() {
        rt->LoadSceneImmediate(Content::kTestSceneName);
        Frames(3);  // starts run, the grid spawns, the cars settle on their slots
    }

    // A race scene on a track given as JSON text (the format of assets/tracks).
    void LoadTrackJson(const std::string& json, bool spawnBots = true) {
        auto parsed = TorvaneArcadeRacing::Content::ParseTrackData(json, "test track");
        ASSERT_TRUE(parsed.ok()) << (parsed.errors.empty() ? std::string() : parsed.errors.front());
        auto track = std::make_shared<TorvaneArcadeRacing::Content::TrackData>(*parsed.track);
        rt->RegisterScene("CustomTrack", [track, spawnBots](Engine::Scene& scene) {
            Content::BuildRaceScene(*track, scene, spawnBots);
        });
        rt->LoadSceneImmediate("CustomTrack");
        Frames(3);
    }

    // The home screen's start: the race state becomes Race and every car starts.
    void StartRace() {
        GameplayManager::raceStatus = RaceStatus::Race;
        session().raceJustStarted.Raise();
    }

    void Frame(double seconds = kFrame) {
        rt->StepFrame(seconds);
        Engine::InputFeed::BeginFrame();
        if (fingerDown) Engine::InputFeed::TouchMove(0, fingerPosition);  // stays Stationary unless moved
    }
    void Frames(int n, double seconds = kFrame) {
        for (int i = 0; i < n; ++i) Frame(seconds);
    }
    void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }

    // The finger: down at the middle of the screen, dragged sideways, lifted.
    void FingerDown() {
        fingerPosition = {kScreenWidth * 0.5f, kScreenHeight * 0.5f};
        Engine::InputFeed::TouchDown(0, fingerPosition);
        fingerDown = true;
    }
    void DragFingerTo(float x) {
        fingerPosition.x = x;
        Engine::InputFeed::TouchMove(0, fingerPosition);
    }
    void FingerUp() {
        Engine::InputFeed::TouchUp(0, fingerPosition);
        fingerDown = false;
    }

    GameplayManager& session() { return *GameplayManager::Instance(); }
    SphereController& player() {
        return *TorvaneArcadeRacing::Singletons::ReferenceHolder::Instance()->playerSphereController.Get();
    }
    SphereController& car(int slot) {
        return *session().playersSphereControllers.at(static_cast<size_t>(slot)).Get();
    }
    TorvaneArcadeRacing::Gameplay::Spline::SplineTracker& tracker(SphereController& c) {
        return *c.MySplineTracker.Get();
    }
    TorvaneArcadeRacing::Gameplay::Spline::SplineController& spline() {
        return *TorvaneArcadeRacing::Singletons::ReferenceHolder::Instance()->splineController.Get();
    }
    TorvaneArcadeRacing::Singletons::GameDataManager& gameData() {
        return *TorvaneArcadeRacing::Singletons::GameDataManager::Instance();
    }

    bool loadRaceScene = true;
    unsigned raceSeed = 7;
    Engine::VirtualClock clock;
    Engine::PhysicsSystem physics;
    std::unique_ptr<Engine::Runtime> rt;
    std::filesystem::path prefsFile;
    Engine::Vector2 fingerPosition{0.0f};
    bool fingerDown = false;
};

}  // namespace VoltrixTests
