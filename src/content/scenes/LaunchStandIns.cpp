#include "content/scenes/LaunchStandIns.h"

#include "content/rigs/TestRaceScene.h"
#include "core/GameDataManager.h"
#include "core/GameplayManager.h"
#include "core/ReferenceHolder.h"
#include "core/TrackManager.h"
#include "gameplay/inputs/InputController.h"
#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/time/Time.h"

namespace Content {

using TorvaneArcadeRacing::Singletons::GameDataManager;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::RaceStatus;
using TorvaneArcadeRacing::Singletons::ReferenceHolder;
using TorvaneArcadeRacing::Singletons::TrackManager;

namespace {

float Accel() {
    ReferenceHolder* registry = ReferenceHolder::Instance();
    auto* input = registry ? registry->inputController.Get() : nullptr;
    return input ? input->AccelInput() : 0.0f;
}

}  // namespace

void LetTheGameLaunchUntilRemoteConfigExists() {
    GameplayManager* session = GameplayManager::Instance();
    if (!session) {
        Engine::Log::Error("launch: the launcher scene has no game session");
        return;
    }
    session->canLaunchGame = true;
    // The theme scenes carry the press; the proving ground, played when the level catalogue
    // cannot be read, gets it on every load.
    if (Engine::Runtime* rt = Engine::Runtime::Current()) {
        rt->sceneLoaded.Subscribe(session, [](Engine::Scene& scene) {
            if (scene.name() != kTestSceneName) return;
            Engine::GameObject::Create("NextLevelOnPress", &scene)
                ->AddComponent<NextLevelOnPressAfterFinishUntilResultScreenExists>();
        });
    }
}

void NextLevelOnPressAfterFinishUntilResultScreenExists::Update() {
    if (done_ || GameplayManager::raceStatus != RaceStatus::FinishLine) return;
    const double now = Engine::Time::realtimeSinceStartup();
    if (finishedAt_ < 0.0) finishedAt_ = now;
    const bool pressed = Accel() > 0.0f;
    if (!pressed) released_ = true;
    if (!pressed || !released_ || now - finishedAt_ < kPressDelay) return;
    GameplayManager* session = GameplayManager::Instance();
    TrackManager* levels = TrackManager::Instance();
    if (!session || !levels) return;
    done_ = true;
    levels->SwitchLevel();
    if (GameDataManager* data = GameDataManager::Instance()) data->SaveData();
    session->SwitchScene(levels->CurrentSceneName());
}

}  // namespace Content
