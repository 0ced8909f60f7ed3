/*
 * Builds the popup layer twice, once from the portrait and once from the landscape layout file,
 * and swaps the screen between the two. BuildLayouts fills a root and a widget record per
 * orientation and leaves both roots hidden; SetOrientation then shows one root and copies its
 * record into the popup screen on the same object. Until BuildLayouts has run the records are
 * empty, so a swap before it hands over no widgets.
 */
#include "ui/PopUpsScreenOrientationHandler.h"

#include "core/GameplayManager.h"
#include "platform/log/Log.h"
#include "platform/ui/LayoutLoader.h"
#include "ui/CurrencyText.h"
#include "ui/PopupScreenHandler.h"
#include "ui/UILayouts.h"

#include <fmt/format.h>

using Engine::UI::FindInTree;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::OrientationType;

void PopUpsScreenOrientationHandler::SetOrientation() {
    if (!popupScreenHandler) popupScreenHandler = Engine::Ref<PopupScreenHandler>(GetComponent<PopupScreenHandler>());
    const int o = GameplayManager::currentOrientation == OrientationType::Landscape ? 1 : 0;
    if (Engine::GameObject* p = popupScreenGOs[0].Get()) p->SetActive(o == 0);
    if (Engine::GameObject* l = popupScreenGOs[1].Get()) l->SetActive(o == 1);
    // The cast limits the copy to the inherited record, so the widgets and slide positions change
    // while state the screen declares itself stays. Widget pointers taken from the screen before
    // this call may belong to the other layout.
    if (PopupScreenHandler* handler = popupScreenHandler.Get())
        static_cast<PopupScreenVariables&>(*handler) = popupScreenVariables[size_t(o)];
}

void PopUpsScreenOrientationHandler::BuildLayouts() {
    static constexpr const char* kFiles[2] = {"popups.portrait", "popups.landscape"};
    for (size_t o = 0; o < 2; ++o) {
        const nlohmann::json layout = Engine::UI::ReadLayout(kFiles[o]);
        Engine::GameObject* root = layout.is_discarded() ? nullptr : BuildUILayout(transform(), layout);
        // A file that can't be read or built leaves this orientation with an empty root and a
        // default record; the other one is still built.
        if (!root) continue;
        popupScreenGOs[o] = Engine::Ref<Engine::GameObject>(root);
        popupScreenVariables[o] = Bind(*root, layout.value("xInPos", 440.0f), layout.value("xOutPos", 1500.0f));
        root->SetActive(false);
    }
}

PopupScreenVariables PopUpsScreenOrientationHandler::Bind(Engine::GameObject& root, float xInPos, float xOutPos) {
    PopupScreenVariables v;
    auto object = [&](const char* name) {
        Engine::GameObject* go = FindInTree(root, name);
        if (!go) Engine::Log::Warning(fmt::format("Popup layout '{}' has no '{}'", root.name(), name));
        return Engine::Ref<Engine::GameObject>(go);
    };
    // The component type comes from the field, so one name can serve two fields: RewardClaim fills
    // both the rectangle and the button. A missing widget is logged and leaves the field empty,
    // which the screen has to check before use.
    auto get = [&]<class T>(Engine::Ref<T>& field, const char* name) {
        T* c = FindInTree<T>(root, name);
        if (!c) Engine::Log::Warning(fmt::format("Popup layout '{}' has no '{}'", root.name(), name));
        field = Engine::Ref<T>(c);
    };
    v.noticePopup = object("NoticePopup");
    v.rewardPopup = object("RewardPopup");
    v.pauseGO = object("PausePopup");
    v.miniLoadingScreenGO = object("MiniLoader");
    v.loadingScreenGO = object("LoadingScreen");
    v.dailyClaimGo = object("DailyRewardPopup");
    v.xInPos = xInPos;
    v.xOutPos = xOutPos;
    get(v.bgImg, "NoticeBg");
    get(v.popupRect, "NoticePanel");
    get(v.leftBorderRect, "NoticeLeft");
    get(v.rightBorderRect, "NoticeRight");
    get(v.titleTxt, "NoticeTitle");
    get(v.backBtn, "NoticeClose");
    get(v.contentTxt, "NoticeContent");
    get(v.buyBtn, "NoticeConfirm");
    // The confirm label needs a CurrencyText even when the layout supplies the object without one,
    // so it is added here on demand.
    if (Engine::GameObject* label = FindInTree(root, "NoticeConfirmLabel")) {
        CurrencyText* ct = label->GetComponent<CurrencyText>();
        if (!ct) ct = label->AddComponent<CurrencyText>();
        v.confirmTxt = Engine::Ref<CurrencyText>(ct);
    }
    get(v.bgRewardImg, "RewardBg");
    get(v.rewardPanelRect, "RewardPanel");
    get(v.leftrewardPanelRect, "RewardLeft");
    get(v.rightrewardPanelRect, "RewardRight");
    get(v.rewardGlow, "RewardGlow");
    get(v.rewardIcon, "RewardIcon");
    get(v.rewardTitleTxt, "RewardTitle");
    get(v.rewardInfoTxt, "RewardInfo");
    get(v.rewardClaimBtnTxt, "RewardClaimLabel");
    get(v.rewardClaimBtnRect, "RewardClaim");
    get(v.rewardClaimBtn, "RewardClaim");
    get(v.pausePanelRect, "PausePanel");
    get(v.leftPausePanelRect, "PauseLeft");
    get(v.rightPausePanelRect, "PauseRight");
    get(v.pauseBg, "PauseBg");
    get(v.RestartButton, "PauseRestart");
    get(v.ResumeButton, "PauseResume");
    get(v.SettingsButton, "PauseSettings");
    get(v.sliderRect, "MiniSpinner");
    get(v.innerSliderRect, "LoadingInner");
    get(v.outerSliderRect, "LoadingOuter");
    get(v.dailyRewardText, "DailyAmount");
    get(v.rewardHolderRect, "DailyHolder");
    get(v.claimBtn, "DailyClaim");
    return v;
}
