#pragma once
// The settings screen, opened from the home screen and from the pause popup: music, sound,
// orientation, three graphics steps, language, the privacy and store pages, delete data, the
// version, and in debug builds the test commands (unlock all cars, unlock all paints, jump to
// a level). Everything here runs on real time so it works over a paused race.

#include "platform/time/Sequence.h"
#include "platform/tween/Tween.h"
#include "ui/ScreenBase.h"
#include "ui/SettingsScreenVariables.h"

#include <functional>
#include <string>

class SettingsScreenOrientationHandler;

class SettingsScreenHandler : public ScreenBase, public SettingsScreenVariables {
public:
    Engine::Ref<SettingsScreenOrientationHandler> orientationHandler;
    Engine::Tween panelAnim, graphicKnobAnim, languageKnobAnim, musicKnobAnim, soundKnobAnim, orientationKnobAnim;
    // The level jump's choice: a theme index and a 1-based track number within it.
    int chosenTheme = 0;
    int chosenLevel = 1;

    using ScreenBase::HideScreen;
    using ScreenBase::ShowScreen;
    void ShowScreen(std::function<void()> onComplete) override;
    void HideScreen(std::function<void()> onComplete) override;
    void OnClickBack() override;

    void OnClickMusicTgl();
    void OnClickSoundTgl();
    void OnClickOrientationTgl();
    void ChangeGraphicLevel(int level);
    void ChangeLanguage(int level);
    void OnClickPrivacyPolicy();
    void OnClickRateUs();
    void OnClickDeleteData();
    void UnlockCars();
    void UnlockAllCustomization();
    void OnClickSwitchLevel();
    // The level jump's choice, stepped by its arrow buttons (wrapping round).
    void StepTheme(int step);
    void StepLevel(int step);

    // The test commands are offered only in builds made for testing.
    static bool ShowsTestCommands();
    // An orientation switch is under way (from the knob's arrival to the home screen).
    bool switchingOrientation() const { return switchingOrientation_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Sequence SwitchOrientationRoutine(bool landscape);
    void MoveKnob(Engine::Tween& anim, Engine::UI::RectTransform* knob, float x, float seconds,
                  std::function<void()> then = nullptr);
    void RefreshLevelChoice();

    bool switchingOrientation_ = false;
};
