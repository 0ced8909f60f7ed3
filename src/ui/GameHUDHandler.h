#pragma once
// The race HUD: theme and level, the player's position, speed as a number and a needle, the
// level's progress with one knob per racer, nitro, restart and pause, and the speed-driven
// streak overlay. It owns the race's nitro count: boosts are taken from the saved stock only
// when the HUD leaves at the finish, so a restarted or abandoned race costs nothing.

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/time/Sequence.h"
#include "platform/tween/Tween.h"
#include "ui/GameHUDVariables.h"
#include "ui/ScreenBase.h"

#include <cstdint>
#include <functional>
#include <string>

class GameHUDOrientationHandler;

class GameHUDHandler : public ScreenBase, public GameHUDVariables {
public:
    bool restartStarted = false;
    // Boosts left in this race. The saved stock seeds it when the HUD is first activated.
    int32_t nitroLeft = 0;
    Engine::Ref<GameHUDOrientationHandler> orientationHandler;

    using ScreenBase::HideScreen;
    using ScreenBase::ShowScreen;
    void ShowScreen(std::function<void()> onComplete) override;
    void HideScreen(std::function<void()> onComplete) override;
    // The device back key (Escape) pauses the race, as the pause button does.
    void OnClickBack() override { OnClickPauseButton(); }

    void OnClickPauseButton();
    void OnClickNitro();
    void OnClickRestart();
    void OnStopNitro();

    // The nitro button takes presses (without a layout: the flag it would carry).
    bool NitroInteractable() const;
    // The 0.1 s refresh is running.
    bool Refreshing() const { return bool(refresh_); }
    // Level text in the current orientation and language, as ShowScreen writes it.
    // The place with its ordinal raised ("1<sup>st</sup>", "1<sup>er</sup>").
    static std::string PositionText(int32_t rank, bool french);
    static std::string LevelText(const std::string& theme, int32_t visualLevel, bool landscape, bool french);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void RefreshNitroButton();
    void SetNitroInteractable(bool on);
    void SetNitroIconAlpha(float alpha);
    void WriteLevelText();
    void PeriodicRefresh();
    void UpdateMotionBlur(float deltaTime);
    Engine::Sequence RefreshLoop();
    void KillAnimations();

    Engine::EventSubscription stopNitroSubscription_ = 0;
    Engine::SequenceHandle refresh_;
    Engine::Tween inOutAnim_, fillAnim_;
    bool firstActivation_ = true;
    bool nitroInteractable_ = true;
};
