#pragma once
// The home screen's layout record: the widgets and values of one orientation's layout under
// the names the home screen uses (the screen inherits the record, so applying a layout is one
// assignment).

#include "platform/core/Object.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PressArea.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

struct HomeScreenVariables {
    template <class T>
    using Ref = Engine::Ref<T>;
    using Image = Engine::UI::Image;
    using Rect = Engine::UI::RectTransform;
    using Text = Engine::UI::Text;

    Ref<Image> bgImg;
    float inAlpha = 0.25f;
    Ref<Rect> topPanel;
    float topInYPos = 0.0f, topOutYPos = 0.0f;
    Ref<Rect> bottomPanel;
    float bottomInYPos = 0.0f, bottomOutYPos = 0.0f;
    Ref<Engine::GameObject> dailyRewardsBtnGO;
    Ref<Text> levelCountTxt;
    Ref<Text> cashBalance, diamondBalance, nitroBalance;
    Ref<Engine::UI::PressArea> startTrigger;
    // the hold hint
    Ref<Rect> handRect;
    float handHoldSize = 0.85f, handReleaseSize = 1.0f;
    Ref<Rect> dotRect;
    float dotHoldSize = 0.6f, dotReleaseSize = 1.0f;
    Ref<Rect> leftArrowRect;
    float leftArrowHoldPos = 0.0f, leftArrowReleasePos = 0.0f;
    Ref<Rect> rightArrowRect;
    float rightArrowHoldPos = 0.0f, rightArrowReleasePos = 0.0f;
    Ref<Image> firstRingImg;
    float firstRingHoldAlpha = 1.0f, firstRingReleaseAlpha = 0.0f;
    Ref<Image> secondRingImg;
    float secondRingHoldAlpha = 0.6f, secondRingReleaseAlpha = 0.0f;
    // idle animations of the buttons
    Ref<Rect> settingsBtnRect;
    float anim1MaxSize = 1.1f, anim1MinSize = 1.0f, anim1Delay = 2.0f;
    Ref<Rect> shopBtnRect, garageBtnRect;
    float anim2YTop = 0.0f, anim2YLow = 0.0f, anim2Delay = 1.5f;
    // where the onboarding bubbles point
    Ref<Rect> onboardCenterRef, onboardStartRef, onboardGarageRef;
};
