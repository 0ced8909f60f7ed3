#include "ui/UIManager.h"

#include "audio/SoundManager.h"

#include "ui/GameHUDHandler.h"

namespace TorvaneArcadeRacing::Singletons {

void UIManager::Start() {
    // Every theme scene's screens start its music: the playlist moves on once per scene.
    if (auto* sound = TorvaneArcadeRacing::Singletons::SoundManager::Instance()) sound->Initialize();
}

void UIManager::Awake() {
    // Each theme scene brings its own manager; the newest one is the live one.
    instance_ = this;
    if (!gameHUDHandler) gameHUDHandler = GetComponentInChildren<GameHUDHandler>(true);
}

void UIManager::ShowScreen(ScreenName _screenName, std::function<void()> onComplete,
                           std::vector<std::string> _values) {
    if (hasActiveScreen) {
        HideScreen(
            [this, _screenName, onComplete = std::move(onComplete), _values]() mutable {
                ShowScreen(_screenName, std::move(onComplete), std::move(_values));
            },
            {});
        return;
    }
    currentScreen = _screenName;
    hasActiveScreen = true;
    if (onComplete) onComplete();
}

void UIManager::HideScreen(std::function<void()> onComplete, std::vector<std::string>) {
    hasActiveScreen = false;
    if (onComplete) onComplete();
}

void UIManager::OnDestroy() {
    if (instance_ == this) instance_.Reset();
}

}  // namespace TorvaneArcadeRacing::Singletons
