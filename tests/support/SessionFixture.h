#pragma once
// A launcher scene and a small theme scene on the virtual clock, with the session's static
// state and the input state reset around every test.

#include <gtest/gtest.h>

#include "content/scenes/LauncherScene.h"
#include "core/DeviceOrientationState.h"
#include "core/GameplayManager.h"
#include "core/ReferenceHolder.h"
#include "gameplay/inputs/InputController.h"
#include "platform/input/Input.h"
#include "platform/scene/Runtime.h"
#include "ui/GameHUDHandler.h"
#include "ui/PopupScreenHandler.h"
#include "ui/UIManager.h"

#include <memory>
#include <string>

namespace VoltrixTests {

inline void ResetSessionStatics() {
    using namespace TorvaneArcadeRacing::Singletons;
    GameplayManager::raceStatus = RaceStatus::Idle;
    GameplayManager::onboardStep = OnboardingSteps::None;
    GameplayManager::currentOrientation = OrientationType::Portrait;
    GameplayManager::gameStatus = GameStatus::Ingame;
    DeviceOrientationState::Current() = DeviceOrientationState{};
    Engine::InputFeed::Reset();
}

// A theme scene: the screen manager with its HUD, the input controller and the camera object.
inline void BuildTestThemeScene(Engine::Scene& scene) {
    Engine::GameObject* ui = Engine::GameObject::Create("UIManager", &scene);
    Engine::GameObject* hud = Engine::GameObject::CreateChild(ui->transform(), "GameHUD");
    hud->AddComponent<GameHUDHandler>();
    ui->AddComponent<TorvaneArcadeRacing::Singletons::UIManager>();
    Engine::GameObject::Create("InputController", &scene)->AddComponent<TorvaneArcadeRacing::Gameplay::Inputs::InputController>();
    Engine::GameObject::Create("CarFollowCamera", &scene);
}

class SessionFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        ResetSessionStatics();
        rt = std::make_unique<Engine::Runtime>(clock);
        Content::RegisterLauncherScene(*rt);
        rt->RegisterScene("Theme", BuildTestThemeScene);
        rt->RegisterScene("OtherTheme", BuildTestThemeScene);
        rt->sceneLoaded.Subscribe([this](Engine::Scene& s) { loads.push_back(s.name()); });
        rt->LoadSceneImmediate(Content::kLauncherSceneName);
    }
    void TearDown() override {
        rt.reset();
        ResetSessionStatics();
    }

    TorvaneArcadeRacing::Singletons::GameplayManager& session() { return *TorvaneArcadeRacing::Singletons::GameplayManager::Instance(); }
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
