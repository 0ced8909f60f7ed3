#pragma once
// A launcher scene and a small theme scene on the virtual clock, with the session's static
// state and the input state reset around every test.

#include <gtest/gtest.h>

#include "content/rigs/TestRaceScene.h"
#include "content/scenes/LauncherScene.h"
#include "core/GameplayManager.h"
#include "core/ReferenceHolder.h"
#include "gameplay/inputs/InputController.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/scene/Runtime.h"
#include "platform/storage/Prefs.h"
#include "ui/GameHUDHandler.h"
#include "ui/PopupScreenHandler.h"
#include "ui/UIManager.h"

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace VoltrixTests {

inline void ResetSessionStatics() {
    using namespace TorvaneArcadeRacing::Singletons;
    GameplayManager::raceStatus = RaceStatus::Idle;
    GameplayManager::onboardStep = OnboardingSteps::None;
    GameplayManager::currentOrientation = OrientationType::Portrait;
    GameplayManager::gameStatus = GameStatus::Ingame;
    Engine::Device::ResetForTests();
    Engine::InputFeed::Reset();
}

// Settings go to a file of the test's own, never to the player's config folder.
inline std::filesystem::path TestPrefsFile() {
    return std::filesystem::temp_directory_path() /
           ("voltrix-session-test-" + std::to_string(::getpid()) + ".json");
}

// A theme scene: the screen manager with its HUD, the input controller and the camera object.
inline void BuildTestThemeScene(Engine::Scene& scene) {
    Content::BuildScreens(scene);
    Engine::GameObject::Create("CarFollowCamera", &scene);
}

class SessionFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        ResetSessionStatics();
        std::filesystem::remove(TestPrefsFile());
        Engine::Prefs::UseFile(TestPrefsFile());
        rt = std::make_unique<Engine::Runtime>(clock);
        // These tests switch scenes themselves: no level manager asks for its theme scene first.
        rt->RegisterScene(Content::kLauncherSceneName, [](Engine::Scene& scene) {
            Content::BuildLauncherScene(scene, Content::LauncherLevels::None);
        });
        rt->RegisterScene("Theme", BuildTestThemeScene);
        rt->RegisterScene("OtherTheme", BuildTestThemeScene);
        rt->sceneLoaded.Subscribe([this](Engine::Scene& s) { loads.push_back(s.name()); });
        rt->LoadSceneImmediate(Content::kLauncherSceneName);
    }
    void TearDown() override {
        rt.reset();
        ResetSessionStatics();
        Engine::Prefs::Reset();
        std::filesystem::remove(TestPrefsFile());
    }

    TorvaneArcadeRacing::Singletons::GameplayManager& session() {
        return *TorvaneArcadeRacing::Singletons::GameplayManager::Instance();
    }
    PopupScreenHandler& popups() { return *session().popupScreen.Get(); }
    void AllowLaunch() {
        session().canLaunchGame = true;
        session().splashCompleted = true;
    }
    // One frame; afterwards the input is ready to be fed for the next one.
    void Frame(double seconds = kFrame) {
        rt->StepFrame(seconds);
        Engine::InputFeed::BeginFrame();
    }
    void Frames(int n, double seconds = kFrame) {
        for (int i = 0; i < n; ++i) Frame(seconds);
    }

    Engine::VirtualClock clock;
    std::unique_ptr<Engine::Runtime> rt;
    std::vector<std::string> loads;
};

}  // namespace VoltrixTests
