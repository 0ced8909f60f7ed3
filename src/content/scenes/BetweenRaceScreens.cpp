/*
 * Assembles the home, settings and sponsor-card canvases from engine objects. The two between-race
 * screens become children of the caller's UI root and are handed to the screen manager as
 * ScreenBase references, while the sponsor card is an object created directly in the scene it is
 * given. Each canvas gets its sorting order first, and the orientation component's BuildLayouts
 * call comes last.
 */
#include "content/scenes/BetweenRaceScreens.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/HomeScreenHandler.h"
#include "ui/HomeScreenOrientationHandler.h"
#include "ui/SettingsScreenHandler.h"
#include "ui/SettingsScreenOrientationHandler.h"
#include "ui/SponsorCard.h"
#include "ui/UIManager.h"

namespace Content {

namespace {

// Screens sit under the popups (100) and the sponsor card; the settings screen over home.
constexpr int kHomeSorting = 10;
constexpr int kSettingsSorting = 20;
constexpr int kSponsorSorting = 200;

// The returned object is already attached to `parent` and carries its canvas, so callers only add
// their own components to it.
Engine::GameObject& CanvasObject(Engine::Transform& parent, const char* name, int sorting) {
    Engine::GameObject* go = Engine::GameObject::CreateChild(parent, name);
    go->AddComponent<Engine::UI::RectTransform>();
    go->AddComponent<Engine::UI::Canvas>()->sortingOrder = sorting;
    return *go;
}

}  // namespace

void AddBetweenRaceScreens(Engine::GameObject& uiRoot, TorvaneArcadeRacing::Singletons::UIManager& ui) {
    Engine::GameObject& home = CanvasObject(uiRoot.transform(), "HomeScreen", kHomeSorting);
    // Built switched off: the screen manager turns a screen on when it shows it.
    home.SetActive(false);
    // The handler is added before the orientation component, so it is already on the object when
    // BuildLayouts runs.
    auto* homeHandler = home.AddComponent<HomeScreenHandler>();
    home.AddComponent<HomeScreenOrientationHandler>()->BuildLayouts();
    ui.homeScreenHandler = Engine::Ref<ScreenBase>(homeHandler);

    Engine::GameObject& settings = CanvasObject(uiRoot.transform(), "SettingsScreen", kSettingsSorting);
    settings.SetActive(false);
    auto* settingsHandler = settings.AddComponent<SettingsScreenHandler>();
    // BuildLayouts is called explicitly here, while the object is still switched off.
    settings.AddComponent<SettingsScreenOrientationHandler>()->BuildLayouts();
    ui.settingsScreenHandler = Engine::Ref<ScreenBase>(settingsHandler);
}

void AddSponsorCard(Engine::Scene& launcherScene) {
    Engine::GameObject* root = Engine::GameObject::Create("SponsorCard", &launcherScene);
    root->AddComponent<Engine::UI::RectTransform>();
    root->AddComponent<Engine::UI::Canvas>()->sortingOrder = kSponsorSorting;
    root->AddComponent<SponsorCard>()->BuildLayouts();
}

}  // namespace Content
