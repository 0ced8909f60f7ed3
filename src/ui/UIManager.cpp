#include "ui/UIManager.h"

#include "audio/SoundManager.h"
#include "core/GameplayManager.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/Prefs.h"
#include "platform/time/Time.h"
#include "ui/GameHUDHandler.h"
#include "ui/PopupScreenHandler.h"

namespace TorvaneArcadeRacing::Singletons {

namespace {
constexpr int kResultDelayMilliseconds = 5000;

Engine::Sequence ResultAfterFinish(Engine::Ref<UIManager> self) {
    // Real time: the finish camera's slow motion must not stretch the wait.
    co_await Engine::Delay(kResultDelayMilliseconds);
    if (!self) co_return;
    Engine::Time::SetTimeScale(1.0f);
    if (self->Screen(ScreenName::Result)) self->ShowScreen(ScreenName::Result, nullptr, {});
}
}  // namespace

void UIManager::Awake() {
    // Each theme scene brings its own manager; a manager of an unloaded scene reads as gone.
    if (!instance_) instance_ = Engine::Ref<UIManager>(this);
    if (!gameHUDHandler) gameHUDHandler = GetComponentInChildren<GameHUDHandler>(true);
}

void UIManager::Start() {
    if (GameplayManager* session = GameplayManager::Instance()) {
        finishedSubscription_ = session->playerJustFinished.Subscribe(this, [this] { ShowResultScreen(); });
        backSubscription_ = session->backAction.Subscribe(this, [this] { OnClickBack(); });
    }
    BuildScreenTable();
    std::function<void()> onboarding;
    if (Engine::Prefs::GetInt("OnBoardingCompleted", 0) == 0) {
        // The onboarding overlay (locking the screen and showing its first bubble once the
        // home entry has ended) joins here when it is written.
    }
    ShowScreen(ScreenName::Home, std::move(onboarding), {});
    if (SoundManager* sound = SoundManager::Instance()) sound->Initialize();
}

void UIManager::BuildScreenTable() {
    uiScreens = {homeScreenHandler, garageScreenHandler, shopScreenHandler, settingsScreenHandler,
                 Engine::Ref<ScreenBase>(gameHUDHandler.Get()), resultScreenHandler};
}

ScreenBase* UIManager::Screen(ScreenName name) const {
    const size_t i = size_t(name);
    return i < uiScreens.size() ? uiScreens[i].Get() : nullptr;
}

void UIManager::Activate(ScreenBase* screen, bool active) {
    if (screen) screen->gameObject().SetActive(active);
}

void UIManager::ShowScreen(ScreenName _screenName, std::function<void()> onComplete,
                           std::vector<std::string> _values) {
    const uint64_t request = ++switchRequest_;
    if (hasActiveScreen) {
        // The shown screen leaves first; the new one is activated only when its exit ended.
        // Not queued: a switch asked meanwhile hides whatever currentScreen names then, and
        // only the latest request is shown, so two screens never end up on at once.
        HideScreen(
            [this, request, _screenName, onComplete = std::move(onComplete), _values]() mutable {
                if (request != switchRequest_) return;
                ShowNow(_screenName, std::move(onComplete), std::move(_values));
            },
            {});
        return;
    }
    ShowNow(_screenName, std::move(onComplete), std::move(_values));
}

void UIManager::ShowNow(ScreenName _screenName, std::function<void()> onComplete, std::vector<std::string> _values) {
    currentScreen = _screenName;
    ScreenBase* screen = Screen(_screenName);
    Activate(screen, true);
    hasActiveScreen = true;
    if (!screen) return;
    auto done = [onComplete = std::move(onComplete)] {
        if (onComplete) onComplete();
    };
    if (!_values.empty()) screen->ShowScreen(done, _values);
    else screen->ShowScreen(done);
}

void UIManager::HideScreen(std::function<void()> onComplete, std::vector<std::string> _values) {
    hasActiveScreen = false;
    ScreenBase* screen = Screen(currentScreen);
    if (!screen) {
        // Nothing to animate: the switch goes on at once.
        if (onComplete) onComplete();
        return;
    }
    Engine::Ref<ScreenBase> ref(screen);
    auto done = [this, ref, onComplete = std::move(onComplete)] {
        // Shown again while it was leaving: it stays.
        ScreenBase* s = ref.Get();
        if (s && !(hasActiveScreen && Screen(currentScreen) == s)) s->gameObject().SetActive(false);
        if (onComplete) onComplete();
    };
    if (!_values.empty()) screen->HideScreen(done, _values);
    else screen->HideScreen(done);
}

void UIManager::OnClickBack() {
    GameplayManager* session = GameplayManager::Instance();
    PopupScreenHandler* popups = session ? session->popupScreen.Get() : nullptr;
    if ((popups && popups->IsAnyPopupActive()) || isOnboardingActive) {
        if (popups) popups->OnDeviceBack();
        return;
    }
    if (GameplayManager::gameStatus == GameStatus::GamePause && GameplayManager::raceStatus == RaceStatus::Race &&
        popups)
        popups->ShowPausePopup();
    if (ScreenBase* screen = Screen(currentScreen)) screen->OnClickBack();
}

void UIManager::ShowResultScreen() {
    HideScreen(nullptr, {});
    RunAsync(ResultAfterFinish(Engine::Ref<UIManager>(this)));
}

void UIManager::OnDestroy() {
    if (GameplayManager* session = GameplayManager::Instance()) {
        session->playerJustFinished.Unsubscribe(finishedSubscription_);
        session->backAction.Unsubscribe(backSubscription_);
    }
}

}  // namespace TorvaneArcadeRacing::Singletons
