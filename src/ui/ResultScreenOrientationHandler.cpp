/*
 * Builds the result screen's portrait and landscape widget trees from layout files and gives the
 * screen the one that fits the current orientation. BuildLayouts creates both trees, has Bind
 * collect each tree's widgets and numbers into a record, sets the hidden starting pose and leaves
 * the roots inactive. SetOrientation then activates one root and copies its record into the
 * screen, so BuildLayouts has to run first for there to be anything to copy. Index 0 is portrait
 * and 1 is landscape throughout.
 */
#include "ui/ResultScreenOrientationHandler.h"

#include "core/GameplayManager.h"
#include "platform/log/Log.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/SpriteAtlas.h"
#include "ui/ResultScreenHandler.h"
#include "ui/UILayouts.h"
#include "ui/UIParticles.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

using Engine::UI::FindInTree;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::OrientationType;

void ResultScreenOrientationHandler::SetOrientation() {
    if (!resultScreenHandler) resultScreenHandler = Engine::Ref<ResultScreenHandler>(GetComponent<ResultScreenHandler>());
    const int o = GameplayManager::currentOrientation == OrientationType::Landscape ? 1 : 0;
    if (Engine::GameObject* p = resultScreenGOs[0].Get()) p->SetActive(o == 0);
    if (Engine::GameObject* l = resultScreenGOs[1].Get()) l->SetActive(o == 1);
    // The cast limits the assignment to the inherited layout record; the screen's own members,
    // such as its badge sprites and running tweens, are left alone.
    if (ResultScreenHandler* screen = resultScreenHandler.Get())
        static_cast<ResultScreenVariables&>(*screen) = resultScreenVariables[size_t(o)];
}

void ResultScreenOrientationHandler::BuildLayouts() {
    static constexpr const char* kFiles[2] = {"result.portrait", "result.landscape"};
    ResultScreenHandler* screen = GetComponent<ResultScreenHandler>();
    if (screen) {
        auto& atlas = Engine::UI::SpriteAtlas::Shared();
        // The order must match the badge index in ShowScreen: first, second, then third and lower.
        screen->posShieldSprites = {atlas.Find("ShieldGold"), atlas.Find("ShieldSilver"), atlas.Find("ShieldBronze")};
    }
    for (size_t o = 0; o < 2; ++o) {
        const nlohmann::json layout = Engine::UI::ReadLayout(kFiles[o]);
        // A layout that could not be parsed or built is skipped, leaving its root and record at
        // their defaults, while the other orientation is still built.
        Engine::GameObject* root = layout.is_discarded() ? nullptr : BuildUILayout(transform(), layout);
        if (!root) continue;
        resultScreenGOs[o] = Engine::Ref<Engine::GameObject>(root);
        // Without a "values" object, Bind gets an empty one and the record keeps its default
        // numbers.
        resultScreenVariables[o] = Bind(*root, layout.value("values", nlohmann::json::object()));
        const ResultScreenVariables& v = resultScreenVariables[o];
        // The hidden pose the entry starts from.
        for (auto* img : {v.bgImg.Get(), v.bgLinesImg.Get(), v.bgGlowImg.Get(), v.shieldGlowImg.Get()})
            if (img) img->SetAlpha(0.0f);
        // Only y moves to the off-screen value; x stays as the layout placed it.
        if (auto* t = v.topPanel.Get()) t->SetAnchoredPosition({t->anchoredPosition().x, v.topOutYPos});
        if (auto* b = v.bottomPanel.Get()) b->SetAnchoredPosition({b->anchoredPosition().x, v.bottomOutYPos});
        if (screen) {
            // Both trees' buttons lead to the same screen, which checks the button of whichever
            // record is currently applied.
            if (auto* b = v.adClaimButton.Get()) b->onClick.Subscribe(screen, [screen] { screen->DoubleRewards(); });
            if (auto* b = v.continueButton.Get()) b->onClick.Subscribe(screen, [screen] { screen->Continue(); });
        }
        // Both roots stay hidden until SetOrientation picks one.
        root->SetActive(false);
    }
}

ResultScreenVariables ResultScreenOrientationHandler::Bind(Engine::GameObject& root, const nlohmann::json& values) {
    ResultScreenVariables v;
    // A widget that is not found, or lacks the wanted component, is logged and leaves an empty
    // reference, which is why the screen checks each widget before using it. One name may fill two
    // fields: "Shield" is bound both as a rect and as an image.
    auto get = [&]<class T>(Engine::Ref<T>& field, const char* name) {
        T* c = FindInTree<T>(root, name);
        if (!c) Engine::Log::Warning(fmt::format("Result layout '{}' has no '{}'", root.name(), name));
        field = Engine::Ref<T>(c);
    };
    // A missing or non-numeric value silently keeps the record's default; without "inAlpha", for
    // example, the background fades to 0.97.
    auto number = [&](float& field, const char* name) {
        auto it = values.find(name);
        if (it != values.end() && it->is_number()) field = it->get<float>();
    };
    number(v.inAlpha, "inAlpha");
    number(v.inLinesAlpha, "inLinesAlpha");
    number(v.inGlowAlpha, "inGlowAlpha");
    number(v.inShieldGlowAlpha, "inShieldGlowAlpha");
    number(v.topInYPos, "topInYPos");
    number(v.topOutYPos, "topOutYPos");
    number(v.bottomInYPos, "bottomInYPos");
    number(v.bottomOutYPos, "bottomOutYPos");
    number(v.shieldMinSize, "shieldMinSize");
    number(v.shieldMaxSize, "shieldMaxSize");
    number(v.posTxtMinSize, "posTxtMinSize");
    number(v.posTxtMaxSize, "posTxtMaxSize");
    number(v.adMultiplierMaxSize, "adMultiplierMaxSize");
    number(v.adMultiplierMinSize, "adMultiplierMinSize");
    // Taken only as an array of exactly six entries; otherwise the stops all stay 0. They must
    // ascend for the bonus zones to work.
    if (auto it = values.find("sliderXPos"); it != values.end() && it->is_array() && it->size() == 6)
        for (size_t i = 0; i < 6; ++i)
            if ((*it)[i].is_number()) v.sliderXPos[i] = (*it)[i].get<float>();

    get(v.bgImg, "ResultBg");
    get(v.bgLinesImg, "ResultLines");
    get(v.bgGlowImg, "ResultGlow");
    get(v.shieldGlowImg, "ShieldGlow");
    get(v.topPanel, "TopPanel");
    get(v.bottomPanel, "BottomPanel");
    get(v.shield, "Shield");
    get(v.posTxtRect, "PositionNumber");
    get(v.posNumImg, "PositionNumber");
    get(v.posShieldImg, "Shield");
    get(v.adClaimButton, "AdButton");
    get(v.adBtnIcon, "AdButtonIcon");
    get(v.adBtnText, "AdButtonText");
    get(v.adMultiplierRect, "AdMultiplier");
    get(v.raceRewardTxt, "CashReward");
    get(v.raceDiamondRewardTxt, "DiamondReward");
    get(v.continueButton, "ContinueButton");
    get(v.fireworkRect, "Fireworks");
    get(v.confettiRect, "Confetti");
    get(v.fireworkRefRect, "FireworksRef");
    get(v.confettiRefRect, "ConfettiRef");
    get(v.adSlider, "SliderMarker");
    // The effects need a component the layout may not carry, so it is added when absent. A missing
    // object needs no warning here, since binding its rect above has already logged it.
    for (const auto& [field, name, style] :
         {std::tuple{&v.fireworkParticle, "Fireworks", UIParticles::Style::Fireworks},
          std::tuple{&v.confettiParticle, "Confetti", UIParticles::Style::Confetti}}) {
        Engine::GameObject* go = FindInTree(root, name);
        if (!go) continue;
        UIParticles* p = go->GetComponent<UIParticles>();
        if (!p) p = go->AddComponent<UIParticles>();
        p->style = style;
        // Keeps the decorative effect from taking touches meant for the buttons.
        p->raycastTarget = false;
        p->SetSprite("Confetti");
        *field = Engine::Ref<UIParticles>(p);
    }
    return v;
}
