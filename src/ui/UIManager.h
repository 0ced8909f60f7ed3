#pragma once
// The screen manager of a theme scene. For now it carries what the session, the input layer
// and the cars read from it: the onboarding flag, the race HUD and which screen is shown.
// Switching runs through ShowScreen and HideScreen; until the screens play their own entry
// and exit animations a switch completes at once.

#include "platform/core/Object.h"
#include "platform/scene/Component.h"
#include "ui/ScreenName.h"

#include <functional>
#include <string>
#include <vector>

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
    // The screen shown last (still set after it was hidden).
    ScreenName currentScreen = ScreenName::Home;

    // Shows `_screenName`, hiding the shown screen first. `onComplete` may be empty.
    void ShowScreen(ScreenName _screenName, std::function<void()> onComplete,
                    std::vector<std::string> _values);
    // Hides the current screen.
    void HideScreen(std::function<void()> onComplete, std::vector<std::string> _values);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static inline Engine::Ref<UIManager> instance_;
};

}  // namespace TorvaneArcadeRacing::Singletons
