/*
 * Sets the launch flag on the running session; without a session it logs an error and changes
 * nothing, so the caller gets no result to check.
 */
#include "content/scenes/LaunchStandIns.h"

#include "core/GameplayManager.h"
#include "platform/log/Log.h"

namespace Content {

using TorvaneArcadeRacing::Singletons::GameplayManager;

void LetTheGameLaunchUntilRemoteConfigExists() {
    GameplayManager* session = GameplayManager::Instance();
    if (!session) {
        Engine::Log::Error("launch: the launcher scene has no game session");
        return;
    }
    session->canLaunchGame = true;
}

}  // namespace Content
