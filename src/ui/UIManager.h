#pragma once
// The screen manager of a theme scene. For now it carries what the session and the input
// layer read from it: the onboarding flag and the race HUD.

#include "platform/core/Object.h"
#include "platform/scene/Component.h"

class GameHUDHandler;

namespace TorvaneArcadeRacing::Singletons {

class UIManager : public Engine::Component {
public:
    // The manager of the loaded theme scene; none in the launcher scene.
    static UIManager* Instance() { return instance_.Get(); }

    Engine::Ref<GameHUDHandler> gameHUDHandler;
    // While the onboarding overlay holds the player's attention the back key is not delivered.
    bool isOnboardingActive = false;
    bool hasActiveScreen = false;

    void Awake() override;
    void OnDestroy() override;

private:
    static inline Engine::Ref<UIManager> instance_;
};

}  // namespace TorvaneArcadeRacing::Singletons
