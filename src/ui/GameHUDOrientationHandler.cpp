/*
 * Builds both race HUD layouts and switches between them. BuildLayouts turns each layout file into
 * an object tree under this component, has Bind collect its widgets and numbers into a record, and
 * leaves the tree hidden. SetOrientation later shows the tree for the current orientation and
 * copies its record over the HUD's own fields. Index 0 is portrait and 1 is landscape in the file
 * names, the roots and the records alike, so the three must stay in step. BuildLayouts has to run
 * first, or SetOrientation hands over default records with empty references.
 */
#include "ui/GameHUDOrientationHandler.h"

#include "core/GameplayManager.h"
#include "platform/log/Log.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/SpriteAtlas.h"
#include "ui/GameHUDHandler.h"
#include "ui/HUDEffects.h"
#include "ui/UILayouts.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

using Engine::UI::FindInTree;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::OrientationType;

void GameHUDOrientationHandler::SetOrientation() {
    if (!gameHUDHandler) gameHUDHandler = Engine::Ref<GameHUDHandler>(GetComponent<GameHUDHandler>());
    // Everything that is not Landscape counts as portrait.
    const int o = GameplayManager::currentOrientation == OrientationType::Landscape ? 1 : 0;
    if (Engine::GameObject* p = GameHUDGOs[0].Get()) p->SetActive(o == 0);
    if (Engine::GameObject* l = GameHUDGOs[1].Get()) l->SetActive(o == 1);
    // The cast picks the HUD's GameHUDVariables base, so the assignment replaces just the layout
    // fields and leaves the rest of the HUD's state alone. Values written into those fields at run
    // time are overwritten by the next call.
    if (GameHUDHandler* hud = gameHUDHandler.Get()) static_cast<GameHUDVariables&>(*hud) = gameHUDVariables[size_t(o)];
}

namespace {

// An effect graphic in place of the layout's plain element, keeping its colour and sprite.
template <class T>
T* MakeEffect(Engine::GameObject* go, const char* sprite) {
    if (!go) return nullptr;
    T* effect = go->GetComponent<T>();
    // An effect already on the object is reused, so a second call does not stack another one.
    if (!effect) effect = go->AddComponent<T>();
    effect->SetSprite(sprite);
    // The effect spans a wide area, so it must not be a target for presses meant for the controls.
    effect->raycastTarget = false;
    return effect;
}

}  // namespace

void GameHUDOrientationHandler::BuildLayouts() {
    static constexpr const char* kFiles[2] = {"hud.portrait", "hud.landscape"};
    GameHUDHandler* hud = GetComponent<GameHUDHandler>();
    for (size_t o = 0; o < 2; ++o) {
        const nlohmann::json layout = Engine::UI::ReadLayout(kFiles[o]);
        Engine::GameObject* root = layout.is_discarded() ? nullptr : BuildUILayout(transform(), layout);
        // A layout that cannot be read or built is skipped: its root stays empty, its record keeps
        // the defaults, and the other layout is still built.
        if (!root) continue;
        GameHUDGOs[o] = Engine::Ref<Engine::GameObject>(root);
        gameHUDVariables[o] = Bind(*root, layout.value("values", nlohmann::json::object()));
        const GameHUDVariables& v = gameHUDVariables[o];
        // Start where the entry slides in from.
        if (auto* p = v.panelHUD.Get()) p->SetAnchoredPosition({p->anchoredPosition().x, v.outPos});
        // The HUD panel is displaced along y and the nitro panel along x; the other coordinate
        // stays as the layout placed it. With outPosNitro 300 and a panel at (-40, 80), the panel
        // starts at (300, 80).
        if (auto* n = v.panelNitro.Get()) n->SetAnchoredPosition({v.outPosNitro, n->anchoredPosition().y});
        if (auto* img = v.vignetteImg.Get()) img->SetAlpha(0.0f);
        if (auto* img = v.motionBlurBG.Get()) img->SetAlpha(0.0f);
        // Without a HUD on this object the layouts are still built, but their buttons stay
        // unbound.
        if (hud) {
            // Race controls are driven by their own keys, never reached by focus.
            if (auto* b = v.nitroBtn.Get()) b->onClick.Subscribe(hud, [hud] { hud->OnClickNitro(); }), b->navigable = false;
            if (auto* b = v.restartBtn.Get())
                b->onClick.Subscribe(hud, [hud] { hud->OnClickRestart(); }), b->navigable = false;
            if (auto* b = FindInTree<Engine::UI::Button>(*root, "PauseButton"))
                b->onClick.Subscribe(hud, [hud] { hud->OnClickPauseButton(); }), b->navigable = false;
        }
        root->SetActive(false);
    }
}

GameHUDVariables GameHUDOrientationHandler::Bind(Engine::GameObject& root, const nlohmann::json& values) {
    GameHUDVariables v;
    // A missing widget is logged and its field left empty; binding carries on, which is why users
    // of the record test each reference.
    auto warn = [&](const std::string& name) {
        Engine::Log::Warning(fmt::format("HUD layout '{}' has no '{}'", root.name(), name));
    };
    auto get = [&]<class T>(Engine::Ref<T>& field, const std::string& name) {
        T* c = FindInTree<T>(root, name);
        if (!c) warn(name);
        field = Engine::Ref<T>(c);
    };
    // Overwrites a field only when the key exists and holds a number. A file without
    // "minSpeedAngle", or with text there, keeps the record's 115.
    auto number = [&](float& field, const char* name) {
        auto it = values.find(name);
        if (it != values.end() && it->is_number()) field = it->get<float>();
    };
    number(v.outPos, "outPos");
    number(v.inPos, "inPos");
    number(v.outPosNitro, "outPosNitro");
    number(v.inPosNitro, "inPosNitro");
    number(v.vignetteFadeValue, "vignetteFadeValue");
    number(v.minSpeedAngle, "minSpeedAngle");
    number(v.maxSpeedAngle, "maxSpeedAngle");
    number(v.motionBlurMaxAlpha, "motionBlurMaxAlpha");
    number(v.motionBlurRotSpeed, "motionBlurRotSpeed");
    number(v.motionBlurRotSpeedExtra, "motionBlurRotSpeedExtra");
    number(v.botStartXPos, "botStartXPos");
    number(v.botEndXPos, "botEndXPos");

    get(v.panelHUD, "PanelHUD");
    get(v.panelNitro, "PanelNitro");
    get(v.restartBtn, "RestartButton");
    get(v.lvlCompletionImg, "LevelProgressFill");
    get(v.positionTxt, "PositionText");
    get(v.levelCountTxt, "LevelText");
    // Looked up beforehand so that a layout without this label causes no warning.
    if (FindInTree(root, "ThemeText")) get(v.themeNameTxt, "ThemeText");  // portrait only
    get(v.speedTxt, "SpeedText");
    get(v.speedIndicator, "SpeedNeedle");
    get(v.nitroBtn, "NitroButton");
    get(v.nitroIcon, "NitroIcon");
    get(v.nitroCount, "NitroCount");
    get(v.onboardNitroRef, "OnboardNitroRef");
    get(v.onboardFinishRef, "OnboardFinishRef");

    Engine::GameObject* vignette = FindInTree(root, "Vignette");
    // The record holds the effect as a plain Image, so code that fades it needs no knowledge of
    // the subclass.
    if (auto* e = MakeEffect<EdgeVignette>(vignette, "VignetteEdge")) v.vignetteImg = Engine::Ref<Engine::UI::Image>(e);
    else warn("Vignette");
    Engine::GameObject* blur = FindInTree(root, "MotionBlur");
    if (auto* e = MakeEffect<SpeedStreaks>(blur, "Streak")) v.motionBlurBG = Engine::Ref<Engine::UI::Image>(e);
    else warn("MotionBlur");

    // Knobs are numbered from 0 without gaps, and the first missing number ends the search. Knob0,
    // Knob1 and Knob3 give two knobs, because the loop stops at 2.
    for (int i = 0;; ++i) {
        Engine::GameObject* knob = FindInTree(root, fmt::format("Knob{}", i));
        if (!knob) break;
        v.botProgressKnob.emplace_back(knob->GetComponent<Engine::UI::RectTransform>());
        if (auto* label = FindInTree<Engine::UI::Text>(*knob, fmt::format("KnobPos{}", i)))
            v.botProgressPosTxt.emplace_back(label);
    }
    return v;
}
