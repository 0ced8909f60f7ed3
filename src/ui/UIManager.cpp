#include "ui/UIManager.h"

#include "ui/GameHUDHandler.h"

namespace TorvaneArcadeRacing::Singletons {

void UIManager::Awake() {
    // Each theme scene brings its own manager; the newest one is the live one.
    instance_ = this;
    if (!gameHUDHandler) gameHUDHandler = GetComponentInChildren<GameHUDHandler>(true);
}

void UIManager::OnDestroy() {
    if (instance_ == this) instance_.Reset();
}

}  // namespace TorvaneArcadeRacing::Singletons
