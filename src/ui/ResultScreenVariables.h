#pragma once
// The result screen's layout record: the widgets and values of one orientation's layout under
// the names the result screen uses (it inherits this record, so applying a layout is one
// assignment).

#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <array>

class UIParticles;

struct ResultScreenVariables {
    template <class T>
    using Ref = Engine::Ref<T>;
    using Image = Engine::UI::Image;
    using Rect = Engine::UI::RectTransform;
    using Text = Engine::UI::Text;
    using Button = Engine::UI::Button;

    Ref<Image> bgImg, bgLinesImg, bgGlowImg, shieldGlowImg;
    float inAlpha = 0.97f, inLinesAlpha = 0.97f, inGlowAlpha = 1.0f, inShieldGlowAlpha = 1.0f;
    Ref<Rect> topPanel;
    float topInYPos = 0.0f, topOutYPos = 0.0f;
    Ref<Rect> bottomPanel;
    float bottomInYPos = 0.0f, bottomOutYPos = 0.0f;
    Ref<Rect> shield;
    float shieldMinSize = 0.0f, shieldMaxSize = 1.0f;
    Ref<Rect> posTxtRect;
    float posTxtMinSize = 1.0f, posTxtMaxSize = 1.4f;
    Ref<Button> adClaimButton;
    Ref<Image> adBtnIcon;
    Ref<Text> adBtnText;
    Ref<Rect> adMultiplierRect;
    float adMultiplierMaxSize = 1.1f, adMultiplierMinSize = 1.0f;
    Ref<Text> raceRewardTxt, raceDiamondRewardTxt;
    Ref<Button> continueButton;
    Ref<Image> posShieldImg;
    // The position as a number on the badge (a label: the game draws its numbers with its font).
    Ref<Text> posNumImg;
    Ref<UIParticles> fireworkParticle, confettiParticle;
    Ref<Rect> fireworkRect, confettiRect, fireworkRefRect, confettiRefRect;
    Ref<Rect> adSlider;
    // Marker stops p0..p5; the zones assume p0 < p1 < ... < p5.
    std::array<float, 6> sliderXPos{};
};
