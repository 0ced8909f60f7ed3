#pragma once
// The race HUD's layout record: the widgets and values of one orientation's layout under the
// names the HUD uses (the HUD inherits this record, so applying a layout is one assignment).

#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <vector>

struct GameHUDVariables {
    template <class T>
    using Ref = Engine::Ref<T>;
    using Image = Engine::UI::Image;
    using Rect = Engine::UI::RectTransform;
    using Text = Engine::UI::Text;
    using Button = Engine::UI::Button;

    float outPos = 0.0f, inPos = 0.0f;
    Ref<Rect> panelHUD;
    float outPosNitro = 0.0f, inPosNitro = 0.0f;
    Ref<Rect> panelNitro;
    Ref<Image> vignetteImg;
    float vignetteFadeValue = 0.0f;
    Ref<Button> restartBtn;
    Ref<Image> lvlCompletionImg;
    Ref<Text> positionTxt, themeNameTxt, levelCountTxt, speedTxt;
    Ref<Rect> speedIndicator;
    float minSpeedAngle = 115.0f;
    float maxSpeedAngle = -50.0f;
    Ref<Button> nitroBtn;
    Ref<Image> nitroIcon;
    Ref<Text> nitroCount;
    Ref<Image> motionBlurBG;
    float motionBlurMaxAlpha = 0.65f;
    float motionBlurRotSpeed = 5.0f;
    float motionBlurRotSpeedExtra = 15.0f;
    // One knob per racer, by start slot, with its position label.
    std::vector<Ref<Rect>> botProgressKnob;
    std::vector<Ref<Text>> botProgressPosTxt;
    float botStartXPos = -250.0f;
    float botEndXPos = 240.0f;
    Ref<Rect> onboardNitroRef, onboardFinishRef;
};
