#pragma once
// The screen manager of a theme scene: the table of the six screens, strictly sequential
// switches (the shown screen's exit animation ends before the next one's entry starts), the
// device back key, and the result screen after the finish.

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/scene/Component.h"
#include "ui/ScreenBase.h"
#include "ui/ScreenName.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class GameHUDHandler;

namespace TorvaneArcadeRacing::Singletons {

class UIManager : public Engine::Component {
public:
    // The manager of the loaded theme scene; none in the launcher scene.
    static UIManager* Instance() { return instance_.Get(); }

    // The screens, set in the scene. Screens still to be written stay empty; their table
    // entries are then skipped.
    Engine::Ref<ScreenBase> homeScreenHandler;
    Engine::Ref<ScreenBase> garageScreenHandler;
    Engine::Ref<ScreenBase> shopScreenHandler;
    Engine::Ref<ScreenBase> settingsScreenHandler;
    Engine::Ref<GameHUDHandler> gameHUDHandler;
    Engine::Ref<ScreenBase> resultScreenHandler;
    Engine::Ref<Engine::Component> onboardingHandler;
    // While the onboarding overlay holds the player's attention the back key is not delivered.
    bool isOnboardingActive = false;
    // A screen is shown or being shown.
    bool hasActiveScreen = false;
    std::array<Engine::Ref<ScreenBase>, 6> uiScreens;
    // The screen shown last (still set after it was hidden).
    ScreenName currentScreen = ScreenName::Home;

    // Shows `_screenName`, hiding the shown screen first. `onComplete` may be empty.
    void ShowScreen(ScreenName _screenName, std::function<void()> onComplete, std::vector<std::string> _values);
    // Hides the current screen.
    void HideScreen(std::function<void()> onComplete, std::vector<std::string> _values);
    void OnClickBack();
    void ShowResultScreen();
    // The screen in the table, or null.
    ScreenBase* Screen(ScreenName name) const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void BuildScreenTable();
    // The switch's second half: activate and animate the screen in.
    void ShowNow(ScreenName _screenName, std::function<void()> onComplete, std::vector<std::string> _values);
    void Activate(ScreenBase* screen, bool active);

    static inline Engine::Ref<UIManager> instance_;
    uint64_t switchRequest_ = 0;  // the latest ShowScreen; older pending switches give way
    Engine::EventSubscription finishedSubscription_ = 0;
    Engine::EventSubscription backSubscription_ = 0;
};

}  // namespace TorvaneArcadeRacing::Singletons
