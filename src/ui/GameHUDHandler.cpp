#include "ui/GameHUDHandler.h"

#include "core/GameplayManager.h"
#include "platform/scene/Runtime.h"

using TorvaneArcadeRacing::Singletons::GameplayManager;

void GameHUDHandler::OnEnable() {
    if (GameplayManager* gm = GameplayManager::Instance())
        stopNitroSubscription_ = gm->playerStoppedNitro.Subscribe([this] { OnStopNitro(); });
}

void GameHUDHandler::OnDisable() {
    if (GameplayManager* gm = GameplayManager::Instance())
        gm->playerStoppedNitro.Unsubscribe(stopNitroSubscription_);
    stopNitroSubscription_ = 0;
}

void GameHUDHandler::OnClickNitro() {
    // One boost at a time: the button comes back only when the running boost ends.
    if (nitroLeft > 0 && nitroInteractable) {
        nitroInteractable = false;
        --nitroLeft;
        if (GameplayManager* gm = GameplayManager::Instance()) gm->playerUsedNitro.Raise();
        return;
    }
    nitroInteractable = false;
}

void GameHUDHandler::OnStopNitro() {
    if (nitroLeft > 0) nitroInteractable = true;
}

void GameHUDHandler::OnClickRestart() {
    if (restartStarted) return;
    restartStarted = true;
    if (GameplayManager* gm = GameplayManager::Instance()) gm->SwitchScene(CurrentThemeSceneName());
}

std::string GameHUDHandler::CurrentThemeSceneName() const {
    // The HUD only exists inside the theme scene being raced, so the active scene is the one
    // the level manager would name.
    return Engine::SceneManager::GetActiveScene().name();
}
