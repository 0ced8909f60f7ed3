/*
 * Drives the settings screen: sound, graphics, language and orientation controls, data deletion,
 * and a test panel for unlocking content and jumping to a level. OnEnable applies the layout and
 * puts the switches where the current state says; ShowScreen and HideScreen slide the panel and
 * turn the game camera off and on. The screen can also lie over a paused race, so its tweens
 * ignore the time scale, and a time scale of 0 sends HideScreen and the orientation switch down a
 * path that returns to the pause popup instead of Home. While an orientation switch is running,
 * back and further switches are ignored.
 */
#include "ui/SettingsScreenHandler.h"

#include "audio/SoundManager.h"
#include "core/Analytics.h"
#include "core/GameDataManager.h"
#include "core/GameplayManager.h"
#include "core/PersistentKeys.h"
#include "core/TrackManager.h"
#include "graphics/GraphicSettingManager.h"
#include "platform/device/Device.h"
#include "platform/render/QualitySettings.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/Settings.h"
#include "platform/time/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UITweens.h"
#include "ui/PopupScreenHandler.h"
#include "ui/SettingsScreenOrientationHandler.h"
#include "ui/UIManager.h"
#include "ui/localization/LocalizationManager.h"

#include <algorithm>

using namespace TorvaneArcadeRacing::Singletons;
namespace UITweens = Engine::UI::Tweens;

namespace {

constexpr float kPanelSeconds = 0.5f;
// Holds the chosen language index, 0 for English and any other value for French. ChangeLanguage
// writes it and ShowScreen reads it to place the knob.
constexpr const char* kLanguageKey = "langset";

// Looked up afresh at each use, also after waits and inside callbacks, instead of keeping a
// pointer across them; null when there is no session.
PopupScreenHandler* Popups() {
    GameplayManager* session = GameplayManager::Instance();
    return session ? session->popupScreen.Get() : nullptr;
}

const char* TrueFalse(bool on) {
    return on ? "True" : "False";
}

void PlayUISound(UISoundType type) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayUISound(type);
}

}  // namespace

// Decided at compile time: builds that define NDEBUG, which also turns off assert, hide the test
// panel.
bool SettingsScreenHandler::ShowsTestCommands() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

void SettingsScreenHandler::OnEnable() {
    if (!orientationHandler)
        orientationHandler =
            Engine::Ref<SettingsScreenOrientationHandler>(GetComponent<SettingsScreenOrientationHandler>());
    // The layout is applied before any widget is read or filled in below.
    if (SettingsScreenOrientationHandler* o = orientationHandler.Get()) o->SetOrientation();
    if (Engine::UI::Text* version = appVersionNumber.Get()) version->SetText("v_" + Engine::Device::AppVersion());
    // The switches show the sound manager's state without "changing" it: a notified change
    // would log a setting the player never touched and save it again.
    if (SoundManager* sound = SoundManager::Instance()) {
        if (Engine::UI::Toggle* music = musicTgl.Get()) music->SetIsOn(sound->isMusicOn, false);
        if (Engine::UI::Toggle* fx = soundTgl.Get()) fx->SetIsOn(sound->isSoundOn, false);
    }
    // The knobs stand where the switches are, whether or not the switch changed just now.
    auto place = [this](Engine::UI::Toggle* t, Engine::UI::RectTransform* knob) {
        // Set directly without a tween, so the knob is already in place when the screen appears.
        if (t && knob) knob->SetAnchoredPosition({t->isOn() ? xPosWhileOn : xPosWhileOff, knob->anchoredPosition().y});
    };
    place(musicTgl.Get(), musicKnobRect.Get());
    place(soundTgl.Get(), soundKnobRect.Get());
    // The switch shows the orientation in force; being on means landscape. The change is not
    // notified, so filling it in does not start a switch.
    const bool landscape = GameplayManager::currentOrientation == OrientationType::Landscape;
    if (Engine::UI::Toggle* o = orientationTgl.Get()) o->SetIsOn(landscape, false);
    if (Engine::UI::RectTransform* knob = orientationKnobRect.Get())
        knob->SetAnchoredPosition({landscape ? xPosWhileOn : xPosWhileOff, knob->anchoredPosition().y});
    if (Engine::GameObject* panel = debugPanel.Get()) panel->SetActive(ShowsTestCommands());
    // Without the test commands the panel closes up under the last row.
    if (!ShowsTestCommands() && heightWithoutTests > 0.0f)
        if (Engine::UI::RectTransform* panel = mainPanel.Get())
            panel->SetSizeDelta({panel->sizeDelta().x, heightWithoutTests});
    if (TrackManager* levels = TrackManager::Instance()) {
        // The theme index is zero-based and kept inside the list: with 4 themes a count of 6
        // becomes 3, and an empty list gives 0. The level counts from 1.
        chosenTheme = std::clamp(levels->currentThemeCount, 0, std::max(0, int(levels->themeNames.size()) - 1));
        chosenLevel = 1;
    }
    RefreshLevelChoice();
}

void SettingsScreenHandler::OnDisable() {
    // All six tweens of this screen are stopped here, so none keeps moving a widget once the
    // screen is disabled.
    for (Engine::Tween* t :
         {&panelAnim, &graphicKnobAnim, &languageKnobAnim, &musicKnobAnim, &soundKnobAnim, &orientationKnobAnim})
        if (*t) t->Kill();
}

// Stops the knob's previous move first, so quick taps do not leave two tweens pulling at it.
// Unscaled time keeps it moving over a paused race. Without a knob, `then` runs at once, so the
// action tied to it still happens.
void SettingsScreenHandler::MoveKnob(Engine::Tween& anim, Engine::UI::RectTransform* knob, float x, float seconds,
                                     std::function<void()> then) {
    if (anim) anim.Kill();
    if (!knob) {
        if (then) then();
        return;
    }
    anim = UITweens::AnchorPosX(*knob, x, seconds);
    anim.SetUnscaled().SetTarget(this);
    if (then) anim.OnComplete(std::move(then));
}

void SettingsScreenHandler::ShowScreen(std::function<void()> onComplete) {
    const int quality = Engine::QualitySettings::GetQualityLevel();
    // A level with no matching knob position leaves the knob where it is; the same goes for the
    // language below.
    if (quality >= 0 && size_t(quality) < xPosForSelection.size())
        MoveKnob(graphicKnobAnim, knobRect.Get(), xPosForSelection[size_t(quality)], 0.1f);
    const int language = Engine::Prefs::GetInt(kLanguageKey, 0);
    if (language >= 0 && size_t(language) < xPosForLangSelection.size())
        MoveKnob(languageKnobAnim, knobRectLanguage.Get(), xPosForLangSelection[size_t(language)], 0.1f);
    if (panelAnim) panelAnim.Kill();
    // The camera goes off only once the panel has arrived, and HideScreen turns it back on before
    // the panel leaves, so the game view is there during both slides.
    auto arrived = [onComplete = std::move(onComplete)] {
        if (onComplete) onComplete();
        if (GameplayManager* session = GameplayManager::Instance()) session->ToggleGameCamera(false);
    };
    if (Engine::UI::RectTransform* panel = mainPanel.Get()) {
        panelAnim = UITweens::AnchorPosX(*panel, inPos, kPanelSeconds);
        panelAnim.SetUnscaled().SetTarget(this).OnComplete(arrived);
    } else {
        arrived();
    }
    PlayUISound(UISoundType::Swoosh);
}

void SettingsScreenHandler::HideScreen(std::function<void()> onComplete) {
    PlayUISound(UISoundType::Swoosh);
    if (GameplayManager* session = GameplayManager::Instance()) session->ToggleGameCamera(true);
    if (panelAnim) panelAnim.Kill();
    auto gone = [this, onComplete = std::move(onComplete)] {
        // Tested when the slide has ended, not when it starts. At 0 the caller's callback is
        // deliberately not called, so callers must not rely on it over a paused race.
        if (Engine::Time::timeScale() != 0.0f) {
            if (onComplete) onComplete();
            return;
        }
        // Over a paused race the switch ends here: the pause popup stays in front and the race
        // stays frozen.
        if (PopupScreenHandler* popups = Popups()) popups->ShowPausePopup();
        // Deactivated here because the caller, never told of completion, will not do it.
        gameObject().SetActive(false);
    };
    if (Engine::UI::RectTransform* panel = mainPanel.Get()) {
        panelAnim = UITweens::AnchorPosX(*panel, outPos, kPanelSeconds);
        panelAnim.SetUnscaled().SetTarget(this).OnComplete(gone);
    } else {
        gone();
    }
}

void SettingsScreenHandler::OnClickBack() {
    // The running orientation switch ends with its own change of screen, which a second one would
    // cross.
    if (switchingOrientation_) return;
    PopupScreenHandler* popups = Popups();
    UIManager* ui = UIManager::Instance();
    const bool overlay = ui && ui->isOnboardingActive;
    // The pause popup is brought up only over a paused race and when neither another popup nor the
    // onboarding is in front. Home is requested either way; over a frozen race HideScreen holds
    // back its completion.
    if (popups && !popups->IsAnyPopupActive() && !overlay && GameplayManager::gameStatus == GameStatus::GamePause &&
        GameplayManager::raceStatus == RaceStatus::Race)
        popups->ShowPausePopup();
    if (ui) ui->ShowScreen(ScreenName::Home, nullptr, {});
}

void SettingsScreenHandler::OnClickMusicTgl() {
    Engine::UI::Toggle* t = musicTgl.Get();
    if (!t) return;
    // The toggle has already flipped by the time this runs, so its state is the new setting.
    const bool on = t->isOn();
    MoveKnob(musicKnobAnim, musicKnobRect.Get(), on ? xPosWhileOn : xPosWhileOff, 0.2f);
    if (SoundManager* sound = SoundManager::Instance()) sound->ToggleMusic(on, true);
    LogAnalyticsEvent("SettingScr", "Music", TrueFalse(on));
}

void SettingsScreenHandler::OnClickSoundTgl() {
    Engine::UI::Toggle* t = soundTgl.Get();
    if (!t) return;
    const bool on = t->isOn();
    MoveKnob(soundKnobAnim, soundKnobRect.Get(), on ? xPosWhileOn : xPosWhileOff, 0.2f);
    if (SoundManager* sound = SoundManager::Instance()) sound->ToggleSound(on, true);
    // Played after the setting is changed, so the new setting applies to this click.
    PlayUISound(UISoundType::Toggle);
    LogAnalyticsEvent("SettingScr", "Sound", TrueFalse(on));
}

void SettingsScreenHandler::OnClickOrientationTgl() {
    Engine::UI::Toggle* t = orientationTgl.Get();
    if (!t || switchingOrientation_) return;
    // The switch itself starts when the knob has finished its 0.2 s move, or immediately if the
    // layout has no knob.
    const bool landscape = t->isOn();
    MoveKnob(orientationKnobAnim, orientationKnobRect.Get(), landscape ? xPosWhileOn : xPosWhileOff, 0.2f,
             [this, landscape] { RunAsync(SwitchOrientationRoutine(landscape)); });
}

// Changes the orientation behind the loading screen and then leaves the settings: to the pause
// popup if the race is frozen, otherwise to Home. The flag raised here blocks back and further
// switches, so each way out has to lower it again.
Engine::Sequence SettingsScreenHandler::SwitchOrientationRoutine(bool landscape) {
    switchingOrientation_ = true;
    LogAnalyticsEvent("SettingScr", "Orientation", landscape ? "Landscape" : "Portrait");
    if (PopupScreenHandler* popups = Popups()) popups->ShowLoadingScreen(true);
    if (GameplayManager* session = GameplayManager::Instance())
        session->SwitchOrientation(landscape ? OrientationType::Landscape : OrientationType::Portrait);
    co_await Engine::Delay(100);
    // Again, now in the new shape's layout.
    if (PopupScreenHandler* popups = Popups()) popups->ShowLoadingScreen(true);
    co_await Engine::Delay(300);
    // The hide callback below can run after this coroutine has finished, so it goes through a
    // reference that it checks.
    Engine::Ref<SettingsScreenHandler> self(this);
    UIManager* ui = UIManager::Instance();
    if (!ui) {
        switchingOrientation_ = false;
        co_return;
    }
    if (Engine::Time::timeScale() == 0.0f) {
        // Over a paused race the race stays where it was: the loading screen goes, then the
        // settings screen slides out and the pause popup comes back in the new layout.
        if (PopupScreenHandler* popups = Popups()) popups->ShowLoadingScreen(false);
        // Waits until the loading screen has really gone, because the pause popup that HideScreen
        // brings up should not appear beneath it. Without a popup layer the wait ends immediately.
        auto cleared = Engine::WaitWhile([] {
            PopupScreenHandler* popups = Popups();
            return popups && popups->isLoadingScreenActive();
        });
        co_await cleared;
        // Lowered before hiding, since over a paused race HideScreen does not call back and could
        // not do it.
        switchingOrientation_ = false;
        if (UIManager* manager = UIManager::Instance()) manager->HideScreen(nullptr, {});
        co_return;
    }
    // With time running, the panel slides out first; its completion then drops the loading screen,
    // opens Home and lowers the flag.
    ui->HideScreen(
        [self] {
            if (PopupScreenHandler* popups = Popups()) popups->ShowLoadingScreen(false);
            if (UIManager* manager = UIManager::Instance()) manager->ShowScreen(ScreenName::Home, nullptr, {});
            if (SettingsScreenHandler* s = self.Get()) s->switchingOrientation_ = false;
        },
        {});
}

void SettingsScreenHandler::ChangeGraphicLevel(int level) {
    // The list of knob positions also defines which levels exist: with three positions, 0 to 2 are
    // accepted and anything else changes nothing.
    if (level < 0 || size_t(level) >= xPosForSelection.size()) return;
    if (GraphicSettingManager* graphics = GraphicSettingManager::Instance()) graphics->ChangeGraphicLevel(level);
    MoveKnob(graphicKnobAnim, knobRect.Get(), xPosForSelection[size_t(level)], 0.2f);
    LogAnalyticsEvent("SettingScr", "Graphics", std::to_string(level));
}

void SettingsScreenHandler::ChangeLanguage(int level) {
    if (level < 0 || size_t(level) >= xPosForLangSelection.size()) return;
    MoveKnob(languageKnobAnim, knobRectLanguage.Get(), xPosForLangSelection[size_t(level)], 0.2f);
    // Stored even when no localization manager is there to apply it, so the knob shows the choice
    // the next time the screen opens.
    Engine::Prefs::SetInt(kLanguageKey, level);
    if (LocalizationManager::instance) LocalizationManager::instance->SetLanguage(level != 0 ? "fr" : "en");
}

void SettingsScreenHandler::OnClickPrivacyPolicy() {
    Engine::Device::OpenURL(Engine::Settings::Get(Engine::SettingKeys::PrivacyPolicyUrl));
}

void SettingsScreenHandler::OnClickRateUs() {
    Engine::Device::OpenURL(Engine::Settings::Get(Engine::SettingKeys::StoreUrl));
}

void SettingsScreenHandler::OnClickDeleteData() {
    LogAnalyticsEvent("SettingScr", "DeleteData", "Tap");
    PopupScreenHandler* popups = Popups();
    if (!popups) return;
    // Nothing is deleted on the tap itself; only the popup's confirm callback does it. That
    // callback captures nothing, so it does not depend on this screen still existing. Closing the
    // popup has no reaction of its own.
    popups->ShowPopup("desc.delnow", "button.yes", -1, "button.confirm", true,
                      [] {
                          LogAnalyticsEvent("SettingScr", "DeleteData", "Confirmed");
                          if (GameDataManager* data = GameDataManager::Instance()) data->DeleteData(true);
                      },
                      nullptr);
}

void SettingsScreenHandler::UnlockCars() {
    GameDataManager* data = GameDataManager::Instance();
    if (!data) return;
    std::fill(data->gameData.carUnlockStatus.begin(), data->gameData.carUnlockStatus.end(), 2);
    data->gameConsumablesData.adsWatched = 100;
    data->SaveData();
}

void SettingsScreenHandler::UnlockAllCustomization() {
    GameDataManager* data = GameDataManager::Instance();
    if (!data) return;
    // The unlocked lists hold item indices, not flags, so unlocking everything means listing them
    // all: 3 skins give 0, 1, 2.
    auto all = [](size_t n) {
        std::vector<int32_t> v(n);
        for (size_t i = 0; i < n; ++i) v[i] = int32_t(i);
        return v;
    };
    data->unlockedSkinIndex = all(data->customizationData.carSkinsData.allSkin.size());
    data->unlockedRimColorIndex = all(data->customizationData.carRimColorData.allRimColor.size());
    // Every car goes back to the first skin and rim color, and the selected car is refreshed last,
    // once the new lists are in place.
    data->selectedSkinIndex.assign(GameDataManager::kCarCount, 0);
    data->selectedRimColorIndex.assign(GameDataManager::kCarCount, 0);
    GameplayManager::SetCustomization(data->currentSelectedCarIndex);
}

void SettingsScreenHandler::StepTheme(int step) {
    TrackManager* levels = TrackManager::Instance();
    const int themes = levels ? int(levels->themeNames.size()) : 0;
    if (themes == 0) return;
    // Wraps in both directions. The remainder of a negative number is negative in C++, hence the
    // second addition: from theme 0 of 4, a step of -1 gives -1, then 3.
    chosenTheme = ((chosenTheme + step) % themes + themes) % themes;
    // Themes can have different track counts, so the old level might not exist in the new theme.
    chosenLevel = 1;
    RefreshLevelChoice();
}

void SettingsScreenHandler::StepLevel(int step) {
    TrackManager* levels = TrackManager::Instance();
    if (!levels || size_t(chosenTheme) >= levels->tracksInTheme.size()) return;
    // At least 1, because a theme without tracks would otherwise make the next line divide by
    // zero.
    const int tracks = std::max(1, int(levels->tracksInTheme[size_t(chosenTheme)]));
    // Levels count from 1, so the wrap is done on a zero-based value and shifted back: with 5
    // tracks, a step of -1 from level 1 gives -1, then 4, then level 5.
    chosenLevel = ((chosenLevel - 1 + step) % tracks + tracks) % tracks + 1;
    RefreshLevelChoice();
}

// Shows the choice without applying it. A dash stands in for the theme name when there is no level
// manager or the index is outside the list.
void SettingsScreenHandler::RefreshLevelChoice() {
    TrackManager* levels = TrackManager::Instance();
    if (Engine::UI::Text* theme = themeChoiceTxt.Get())
        theme->SetText(levels && size_t(chosenTheme) < levels->themeNames.size() ? levels->themeNames[size_t(chosenTheme)]
                                                                               : "-");
    if (Engine::UI::Text* level = levelChoiceTxt.Get()) level->SetText(std::to_string(chosenLevel));
}

// Stepping only changes the two labels; the chosen pair takes effect here. The theme is passed
// zero-based, the level one-based.
void SettingsScreenHandler::OnClickSwitchLevel() {
    // The level manager matches track numbers as the level files count them, from 1.
    if (TrackManager* levels = TrackManager::Instance()) levels->FindLevel(chosenTheme, chosenLevel);
}
