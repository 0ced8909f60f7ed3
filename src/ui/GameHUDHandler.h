#pragma once
// The race HUD. This first version owns the race's nitro count and the one-shot restart,
// which the buttons, the keyboard and the gamepad all go through; the panels, texts and
// animations are added on top of it.

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "ui/ScreenBase.h"

#include <cstdint>
#include <string>

class GameHUDHandler : public ScreenBase {
public:
    bool restartStarted = false;
    // Boosts left in this race. The saved stock seeds it when the HUD first shows.
    int32_t nitroLeft = 0;
    // Stands for the nitro button's interactable flag until the button widget exists.
    bool nitroInteractable = true;

    void OnClickNitro();
    void OnClickRestart();
    void OnStopNitro();

    // Until the HUD's panels and their slides exist, showing and hiding end at once.
    using ScreenBase::HideScreen;
    using ScreenBase::ShowScreen;
    void ShowScreen(std::function<void()> onComplete) override {
        if (onComplete) onComplete();
    }
    void HideScreen(std::function<void()> onComplete) override {
        if (onComplete) onComplete();
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    // The scene the restart loads again: the theme scene being played.
    std::string CurrentThemeSceneName() const;

    Engine::EventSubscription stopNitroSubscription_ = 0;
};
