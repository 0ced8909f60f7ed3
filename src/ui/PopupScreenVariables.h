#pragma once
// The popup layer's layout record: the widgets and values of one orientation's layout, with
// the names the popup layer uses for them (it inherits this record, so applying a layout is
// one assignment).

#include "platform/core/Object.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

class CurrencyText;

struct PopupScreenVariables {
    template <class T>
    using Ref = Engine::Ref<T>;
    using Image = Engine::UI::Image;
    using Rect = Engine::UI::RectTransform;
    using Text = Engine::UI::Text;
    using Button = Engine::UI::Button;

    Ref<Engine::GameObject> noticePopup, rewardPopup, pauseGO, miniLoadingScreenGO, loadingScreenGO, dailyClaimGo;
    // notice popup
    Ref<Image> bgImg;
    Ref<Rect> popupRect, leftBorderRect, rightBorderRect;
    float xInPos = 0.0f, xOutPos = 0.0f;
    Ref<Text> titleTxt;
    Ref<Button> backBtn;
    Ref<Text> contentTxt;
    Ref<Button> buyBtn;
    Ref<CurrencyText> confirmTxt;
    // reward popup
    Ref<Image> bgRewardImg;
    Ref<Rect> rewardPanelRect, leftrewardPanelRect, rightrewardPanelRect;
    Ref<Image> rewardGlow, rewardIcon;
    Ref<Text> rewardTitleTxt, rewardInfoTxt, rewardClaimBtnTxt;
    Ref<Rect> rewardClaimBtnRect;
    Ref<Button> rewardClaimBtn;
    // pause popup
    Ref<Rect> pausePanelRect, leftPausePanelRect, rightPausePanelRect;
    Ref<Image> pauseBg;
    Ref<Button> RestartButton, ResumeButton, SettingsButton;
    // loaders
    Ref<Rect> sliderRect, innerSliderRect, outerSliderRect;
    // daily reward popup
    Ref<Text> dailyRewardText;
    Ref<Rect> rewardHolderRect;
    Ref<Button> claimBtn;
};
