/*
 * Builds the home screen's portrait and landscape layouts and puts one of them into use.
 * BuildLayouts creates a hidden object tree per layout file, has Bind gather its widgets and
 * numbers into a record, and connects the buttons to the HomeScreenHandler on the same object.
 * SetOrientation then shows the matching tree and copies its record into the handler. File names,
 * roots and records share one index, 0 for portrait and 1 for landscape.
 */
#include "ui/HomeScreenOrientationHandler.h"

#include "core/GameplayManager.h"
#include "platform/log/Log.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/Selectable.h"
#include "ui/ButtonsCommonFunctions.h"
#include "ui/HomeScreenHandler.h"
#include "ui/UILayouts.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

using Engine::UI::FindInTree;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::OrientationType;

// HomeScreenHandler calls this at the start of OnEnable, before it animates anything, because the
// copy below supplies the widgets and values it animates.
void HomeScreenOrientationHandler::SetOrientation() {
    if (!homeScreenHandler) homeScreenHandler = Engine::Ref<HomeScreenHandler>(GetComponent<HomeScreenHandler>());
    const int o = GameplayManager::currentOrientation == OrientationType::Landscape ? 1 : 0;
    // Exactly one index matches, so at most one layout is visible; a root that was never built is
    // passed over.
    if (Engine::GameObject* p = homeScreenGOs[0].Get()) p->SetActive(o == 0);
    if (Engine::GameObject* l = homeScreenGOs[1].Get()) l->SetActive(o == 1);
    // Only the HomeScreenVariables part of the handler is assigned, so its tweens and
    // subscriptions are untouched. A layout that was not built hands over a default record.
    if (HomeScreenHandler* handler = homeScreenHandler.Get())
        static_cast<HomeScreenVariables&>(*handler) = homeScreenVariables[size_t(o)];
}

void HomeScreenOrientationHandler::BuildLayouts() {
    static constexpr const char* kFiles[2] = {"home.portrait", "home.landscape"};
    HomeScreenHandler* home = GetComponent<HomeScreenHandler>();
    for (size_t o = 0; o < 2; ++o) {
        const nlohmann::json layout = Engine::UI::ReadLayout(kFiles[o]);
        // Text that is not valid JSON arrives as a discarded value and gives no root; the loop
        // then goes on to the other layout.
        Engine::GameObject* root = layout.is_discarded() ? nullptr : BuildUILayout(transform(), layout);
        if (!root) continue;
        homeScreenGOs[o] = Engine::Ref<Engine::GameObject>(root);
        // A file without "values" passes an empty object, so the record keeps its default numbers.
        homeScreenVariables[o] = Bind(*root, layout.value("values", nlohmann::json::object()));
        // Both trees start hidden; SetOrientation decides which one appears.
        root->SetActive(false);
        // The layout and its record are complete by now; without a handler only the button
        // bindings are left out.
        if (!home) continue;
        // The scene's bindings: both layouts' buttons reach the one screen.
        const std::pair<const char*, void (HomeScreenHandler::*)()> buttons[] = {
            {"GarageButton", &HomeScreenHandler::OnClickGarage},
            {"ShopButton", &HomeScreenHandler::OnClickShop},
            {"SettingsButton", &HomeScreenHandler::OnClickSettings},
            {"NitroAdButton", &HomeScreenHandler::WatchAdToGetNitro},
            {"DailyRewardButton", &HomeScreenHandler::OnClickDailyReward},
        };
        // The table pairs each button name with a member function, so a new button needs one more
        // row. A button missing from a layout is logged and the others are still bound.
        for (const auto& [name, method] : buttons) {
            auto* button = FindInTree<Engine::UI::Button>(*root, name);
            if (!button) {
                Engine::Log::Warning(fmt::format("Home layout '{}' has no '{}'", root->name(), name));
                continue;
            }
            button->gameObject().AddComponent<ButtonsCommonFunctions>();
            // The method pointer is captured by value, since the table ends with this pass of the
            // loop while the subscription lives on.
            button->onClick.Subscribe([home, method] { (home->*method)(); });
        }
    }
}

HomeScreenVariables HomeScreenOrientationHandler::Bind(Engine::GameObject& root, const nlohmann::json& values) {
    HomeScreenVariables v;
    // T follows from the field's type, so one object can be fetched in different roles:
    // "SettingsButton" is bound here as a rectangle for the pulse and in BuildLayouts as a Button
    // for its click. A widget that is not found is logged and leaves the reference empty.
    auto get = [&]<class T>(Engine::Ref<T>& field, const char* name) {
        T* c = FindInTree<T>(root, name);
        if (!c) Engine::Log::Warning(fmt::format("Home layout '{}' has no '{}'", root.name(), name));
        field = Engine::Ref<T>(c);
    };
    // A missing key or a value that is not a number leaves the field's default in place, without a
    // warning.
    auto number = [&](float& field, const char* name) {
        auto it = values.find(name);
        if (it != values.end() && it->is_number()) field = it->get<float>();
    };
    get(v.bgImg, "HomeBg");
    get(v.topPanel, "TopPanel");
    get(v.bottomPanel, "BottomPanel");
    // The chest is kept as a whole object because UpdateCurrencyBalance switches it on and off;
    // get looks for components and does not fit here.
    v.dailyRewardsBtnGO = Engine::Ref<Engine::GameObject>(FindInTree(root, "DailyRewardButton"));
    get(v.levelCountTxt, "LevelText");
    get(v.cashBalance, "CashBalance");
    get(v.diamondBalance, "DiamondBalance");
    get(v.nitroBalance, "NitroBalance");
    get(v.startTrigger, "StartArea");
    get(v.handRect, "HintHand");
    get(v.dotRect, "HintDot");
    get(v.leftArrowRect, "HintLeftArrow");
    get(v.rightArrowRect, "HintRightArrow");
    get(v.firstRingImg, "HintRing1");
    get(v.secondRingImg, "HintRing2");
    get(v.settingsBtnRect, "SettingsButton");
    get(v.shopBtnRect, "ShopButton");
    get(v.garageBtnRect, "GarageButton");
    get(v.onboardCenterRef, "OnboardCenter");
    get(v.onboardStartRef, "OnboardStart");
    get(v.onboardGarageRef, "OnboardGarage");
    // The keys equal the field names, so renaming a key here without changing both layout files
    // silently brings back the default.
    number(v.inAlpha, "inAlpha");
    number(v.topInYPos, "topInYPos");
    number(v.topOutYPos, "topOutYPos");
    number(v.bottomInYPos, "bottomInYPos");
    number(v.bottomOutYPos, "bottomOutYPos");
    number(v.handHoldSize, "handHoldSize");
    number(v.handReleaseSize, "handReleaseSize");
    number(v.dotHoldSize, "dotHoldSize");
    number(v.dotReleaseSize, "dotReleaseSize");
    number(v.leftArrowHoldPos, "leftArrowHoldPos");
    number(v.leftArrowReleasePos, "leftArrowReleasePos");
    number(v.rightArrowHoldPos, "rightArrowHoldPos");
    number(v.rightArrowReleasePos, "rightArrowReleasePos");
    number(v.firstRingHoldAlpha, "firstRingHoldAlpha");
    number(v.firstRingReleaseAlpha, "firstRingReleaseAlpha");
    number(v.secondRingHoldAlpha, "secondRingHoldAlpha");
    number(v.secondRingReleaseAlpha, "secondRingReleaseAlpha");
    number(v.anim1MaxSize, "anim1MaxSize");
    number(v.anim1MinSize, "anim1MinSize");
    number(v.anim1Delay, "anim1Delay");
    number(v.anim2YTop, "anim2YTop");
    number(v.anim2YLow, "anim2YLow");
    number(v.anim2Delay, "anim2Delay");
    return v;
}
