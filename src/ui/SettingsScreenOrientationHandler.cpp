/*
 * Builds the settings screen's two orientation layouts and connects them to the one
 * SettingsScreenHandler on the same object. BuildLayouts reads each layout, keeps its root and a
 * filled record at the same index, and routes clicks to the screen. SetOrientation later activates
 * one root and copies that index's record into the screen, so it has widgets to hand over only
 * once BuildLayouts has run.
 */
#include "ui/SettingsScreenOrientationHandler.h"

#include "core/GameplayManager.h"
#include "platform/log/Log.h"
#include "platform/ui/LayoutLoader.h"
#include "ui/ButtonsCommonFunctions.h"
#include "ui/SettingsScreenHandler.h"
#include "ui/UILayouts.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

using Engine::UI::FindInTree;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::OrientationType;

void SettingsScreenOrientationHandler::SetOrientation() {
    // Looked up on first use and kept; while no screen is found, the roots below still switch and
    // the lookup is tried again on the next call.
    if (!settingsScreenHandler)
        settingsScreenHandler = Engine::Ref<SettingsScreenHandler>(GetComponent<SettingsScreenHandler>());
    // The index must match the order of kFiles in BuildLayouts: 0 is portrait, 1 is landscape.
    // Anything other than Landscape counts as portrait.
    const int o = GameplayManager::currentOrientation == OrientationType::Landscape ? 1 : 0;
    if (Engine::GameObject* p = settingsScreenGOs[0].Get()) p->SetActive(o == 0);
    if (Engine::GameObject* l = settingsScreenGOs[1].Get()) l->SetActive(o == 1);
    // The cast limits the assignment to the inherited record, so the screen's tweens and its
    // chosen theme and level keep their values. The whole record is replaced, so a value written
    // into those fields at run time is lost at the next call.
    if (SettingsScreenHandler* handler = settingsScreenHandler.Get())
        static_cast<SettingsScreenVariables&>(*handler) = settingsScreenVariables[size_t(o)];
}

void SettingsScreenOrientationHandler::BuildLayouts() {
    static constexpr const char* kFiles[2] = {"settings.portrait", "settings.landscape"};
    SettingsScreenHandler* s = GetComponent<SettingsScreenHandler>();
    for (size_t o = 0; o < 2; ++o) {
        const nlohmann::json layout = Engine::UI::ReadLayout(kFiles[o]);
        // A layout that can't be read or built is skipped; its root stays empty and its record
        // keeps the defaults, while the other orientation is still built.
        Engine::GameObject* root = layout.is_discarded() ? nullptr : BuildUILayout(transform(), layout);
        if (!root) continue;
        settingsScreenGOs[o] = Engine::Ref<Engine::GameObject>(root);
        // A layout without a "values" object passes an empty one, which leaves the record's
        // default numbers in place.
        settingsScreenVariables[o] = Bind(*root, layout.value("values", nlohmann::json::object()));
        // Both roots start hidden; SetOrientation picks the one to show.
        root->SetActive(false);
        // Without a screen on this object the root and record are still filled, and only the click
        // bindings are left out.
        if (!s) continue;
        // The scene's bindings: both layouts' widgets reach the one screen.
        const std::pair<const char*, std::function<void()>> buttons[] = {
            {"BackButton", [s] { s->OnClickBack(); }},
            {"LowButton", [s] { s->ChangeGraphicLevel(0); }},
            {"MediumButton", [s] { s->ChangeGraphicLevel(1); }},
            {"HighButton", [s] { s->ChangeGraphicLevel(2); }},
            {"EnglishButton", [s] { s->ChangeLanguage(0); }},
            {"FrenchButton", [s] { s->ChangeLanguage(1); }},
            {"PrivacyButton", [s] { s->OnClickPrivacyPolicy(); }},
            {"RateButton", [s] { s->OnClickRateUs(); }},
            {"DeleteButton", [s] { s->OnClickDeleteData(); }},
            {"UnlockCarsButton", [s] { s->UnlockCars(); }},
            {"UnlockPaintsButton", [s] { s->UnlockAllCustomization(); }},
            {"ThemePrev", [s] { s->StepTheme(-1); }},
            {"ThemeNext", [s] { s->StepTheme(1); }},
            {"LevelPrev", [s] { s->StepLevel(-1); }},
            {"LevelNext", [s] { s->StepLevel(1); }},
            {"JumpButton", [s] { s->OnClickSwitchLevel(); }},
        };
        // The actions hold the screen as a raw pointer, so it has to live as long as these buttons
        // can be clicked.
        for (const auto& [name, action] : buttons) {
            auto* button = FindInTree<Engine::UI::Button>(*root, name);
            if (!button) {
                Engine::Log::Warning(fmt::format("Settings layout '{}' has no '{}'", root->name(), name));
                continue;
            }
            button->gameObject().AddComponent<ButtonsCommonFunctions>();
            button->onClick.Subscribe(action);
        }
        const std::pair<const char*, void (SettingsScreenHandler::*)()> toggles[] = {
            {"MusicToggle", &SettingsScreenHandler::OnClickMusicTgl},
            {"SoundToggle", &SettingsScreenHandler::OnClickSoundTgl},
            {"OrientationToggle", &SettingsScreenHandler::OnClickOrientationTgl},
        };
        // A missing toggle is passed over quietly because Bind has already logged the same name.
        for (const auto& [name, method] : toggles) {
            auto* toggle = FindInTree<Engine::UI::Toggle>(*root, name);
            if (!toggle) continue;
            // The toggle's new state is dropped, since the screen's methods take no argument and
            // must work out the value themselves.
            toggle->onValueChanged.Subscribe([s, method](bool) { (s->*method)(); });
        }
    }
}

// Works only from the given root and values, touching no member. A missing widget gives a warning
// and an empty reference, so users of the record must test each one.
SettingsScreenVariables SettingsScreenOrientationHandler::Bind(Engine::GameObject& root, const nlohmann::json& values) {
    SettingsScreenVariables v;
    // T is deduced from the field, so the lookup goes by component type as well as by name.
    auto get = [&]<class T>(Engine::Ref<T>& field, const char* name) {
        T* c = FindInTree<T>(root, name);
        if (!c) Engine::Log::Warning(fmt::format("Settings layout '{}' has no '{}'", root.name(), name));
        field = Engine::Ref<T>(c);
    };
    // Absent or non-numeric values leave the default: without "xPosWhileOn" the field stays 21.
    auto number = [&](float& field, const char* name) {
        auto it = values.find(name);
        if (it != values.end() && it->is_number()) field = it->get<float>();
    };
    // An array replaces the list, and entries that aren't numbers are dropped, which moves later
    // ones down: [10, "x", 30] becomes 10, 30.
    auto list = [&](std::vector<float>& field, const char* name) {
        auto it = values.find(name);
        if (it == values.end() || !it->is_array()) return;
        field.clear();
        for (const auto& x : *it)
            if (x.is_number()) field.push_back(x.get<float>());
    };
    get(v.mainPanel, "MainPanel");
    get(v.musicTgl, "MusicToggle");
    get(v.soundTgl, "SoundToggle");
    get(v.orientationTgl, "OrientationToggle");
    get(v.musicKnobRect, "MusicKnob");
    get(v.soundKnobRect, "SoundKnob");
    get(v.orientationKnobRect, "OrientationKnob");
    get(v.knobRect, "GraphicsKnob");
    get(v.lowBtn, "LowButton");
    get(v.mediumBtn, "MediumButton");
    get(v.highBtn, "HighButton");
    get(v.knobRectLanguage, "LanguageKnob");
    get(v.appVersionNumber, "VersionText");
    get(v.privacyBtn, "PrivacyButton");
    get(v.rateBtn, "RateButton");
    get(v.themeChoiceTxt, "ThemeChoice");
    get(v.levelChoiceTxt, "LevelChoice");
    // Looked up without a warning, so a layout with no test panel simply leaves this empty.
    v.debugPanel = Engine::Ref<Engine::GameObject>(FindInTree(root, "TestCommands"));
    number(v.inPos, "inPos");
    number(v.outPos, "outPos");
    number(v.xPosWhileOn, "xPosWhileOn");
    number(v.xPosWhileOff, "xPosWhileOff");
    number(v.heightWithoutTests, "heightWithoutTests");
    list(v.xPosForSelection, "xPosForSelection");
    list(v.xPosForLangSelection, "xPosForLangSelection");
    return v;
}
