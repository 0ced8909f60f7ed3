/*
 * Gets a launcher session onto the proving ground and starts the race there on the first
 * accelerate input. StartFirstRace sets the session's flags, hooks scene loading and switches
 * scene; the hook plants a PressToStart in each proving-ground scene, which moves the shared race
 * status from StartLine to Race.
 */
#include "content/scenes/FirstRace.h"

#include "content/rigs/TestRaceScene.h"
#include "core/GameplayManager.h"
#include "core/ReferenceHolder.h"
#include "gameplay/inputs/InputController.h"
#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"

namespace Content {

using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::RaceStatus;
using TorvaneArcadeRacing::Singletons::ReferenceHolder;

void StartFirstRace() {
    GameplayManager* session = GameplayManager::Instance();
    if (!session) {
        Engine::Log::Error("StartFirstRace: the launcher scene has no game session");
        return;
    }
    session->splashCompleted = true;
    session->canLaunchGame = true;
    // Every load of the proving ground (the first one and each restart) gets the start press.
    if (Engine::Runtime* rt = Engine::Runtime::Current()) {
        // Must be in place before the SwitchScene call below, or the first load could be missed.
        rt->sceneLoaded.Subscribe(session, [](Engine::Scene& scene) {
            if (scene.name() == kTestSceneName)
                Engine::GameObject::Create("PressToStart", &scene)->AddComponent<PressToStart>();
        });
    }
    session->SwitchScene(kTestSceneName);
}

void PressToStart::Update() {
    if (GameplayManager::raceStatus != RaceStatus::StartLine) return;
    GameplayManager* session = GameplayManager::Instance();
    ReferenceHolder* registry = ReferenceHolder::Instance();
    auto* input = registry ? registry->inputController.Get() : nullptr;
    if (!session || !input || input->AccelInput() <= 0.0f) return;
    // Set before the event goes out, so handlers already see Race; the status check above then
    // stops a second start.
    GameplayManager::raceStatus = RaceStatus::Race;
    session->raceJustStarted.Raise();
}

}  // namespace Content
