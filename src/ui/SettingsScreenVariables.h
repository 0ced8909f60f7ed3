#pragma once
// The settings screen's layout record: the widgets and values of one orientation's layout
// under the names the settings screen uses (the screen inherits the record).

#include "platform/core/Object.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

#include <vector>

struct SettingsScreenVariables {
    template <class T>
    using Ref = Engine::Ref<T>;
    using Rect = Engine::UI::RectTransform;
    using Button = Engine::UI::Button;
    using Toggle = Engine::UI::Toggle;

    Ref<Rect> mainPanel;
    float inPos = 0.0f, outPos = 0.0f;
    Ref<Toggle> musicTgl, soundTgl, orientationTgl;
    Ref<Rect> musicKnobRect, soundKnobRect, orientationKnobRect;
    float xPosWhileOn = 21.0f, xPosWhileOff = -21.0f;
    Ref<Rect> knobRect;
    std::vector<float> xPosForSelection;
    Ref<Button> lowBtn, mediumBtn, highBtn;
    Ref<Rect> knobRectLanguage;
    std::vector<float> xPosForLangSelection;
    Ref<Engine::UI::Text> appVersionNumber;
    Ref<Button> privacyBtn, rateBtn;
    // The level jump's two choices and the panel of the test commands (debug builds only).
    Ref<Engine::UI::Text> themeChoiceTxt, levelChoiceTxt;
    Ref<Engine::GameObject> debugPanel;
    // The panel's height without that panel (0: the layout's own height either way).
    float heightWithoutTests = 0.0f;
};
