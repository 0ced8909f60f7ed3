#include "content/scenes/LauncherScene.h"

#include "content/scenes/BetweenRaceScreens.h"
#include "content/sounds/GameSounds.h"
#include "content/visuals/CarMaterials.h"
#include "core/GameDataManager.h"
#include "core/GameplayManager.h"
#include "core/ReferenceHolder.h"
#include "core/ResourceLoader.h"
#include "core/TrackManager.h"
#include "graphics/GraphicSettingManager.h"
#include "platform/scene/Runtime.h"
#include "services/AdMobAdsInitializer.h"
#include "services/AdMobAdsManager.h"
#include "services/FirebaseManager.h"
#include "services/NotificationController.h"
#include "services/ReviewRatingManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutLoader.h"
#include "ui/PopUpsScreenOrientationHandler.h"
#include "ui/PopupScreenHandler.h"
#include "ui/SplashScreenHandler.h"
#include "ui/UILayouts.h"
#include "ui/localization/LocalizationManager.h"

namespace Content {

namespace {

void AddSession(Engine::Scene& scene) {
    Engine::GameObject* session = Engine::GameObject::Create("GameplayManager", &scene);
    // The popup layer is a child so that the session finds it when it wakes.
    Engine::GameObject* popups = Engine::GameObject::CreateChild(session->transform(), "PopupScreen");
    // Its own canvas, above every screen's.
    popups->AddComponent<Engine::UI::RectTransform>();
    popups->AddComponent<Engine::UI::Canvas>()->sortingOrder = 100;
    popups->AddComponent<PopupScreenHandler>();
    popups->AddComponent<PopUpsScreenOrientationHandler>()->BuildLayouts();
    session->AddComponent<TorvaneArcadeRacing::Singletons::GameplayManager>();
}

void AddRegistry(Engine::Scene& scene) {
    Engine::GameObject* registry = Engine::GameObject::Create("ReferenceHolder", &scene);
    registry->AddComponent<TorvaneArcadeRacing::Tools::ResourceLoader>();
    registry->AddComponent<TorvaneArcadeRacing::Singletons::ReferenceHolder>();
}

// Progress is loaded when its manager is created, before any scene-loaded handler reads it.
void AddProgress(Engine::Scene& scene) {
    auto* data = Engine::GameObject::Create("GameDataManager", &scene)
                     ->AddComponent<TorvaneArcadeRacing::Singletons::GameDataManager>();
    Visuals::ShareCarPaints(*data);
}

// After the progress, whose level counters it reads on every scene load.
void AddLevels(Engine::Scene& scene) {
    Engine::GameObject::Create("TrackManager", &scene)
        ->AddComponent<TorvaneArcadeRacing::Singletons::TrackManager>();
}

void AddGraphicSettings(Engine::Scene& scene) {
    Engine::GameObject::Create("GraphicSettingManager", &scene)
        ->AddComponent<TorvaneArcadeRacing::Singletons::GraphicSettingManager>();
}

// The outside services: ads, analytics, the review prompt and the notification placeholder.
void AddServices(Engine::Scene& scene) {
    Engine::GameObject* ads = Engine::GameObject::Create("AdMobAdsManager", &scene);
    ads->AddComponent<AdMobAdsInitializer>();
    ads->AddComponent<AdMobAdsManager>();
    Engine::GameObject::Create("FirebaseManager", &scene)->AddComponent<FirebaseManager>();
    Engine::GameObject::Create("ReviewRatingManager", &scene)->AddComponent<ReviewRatingManager>();
    Engine::GameObject::Create("NotificationController", &scene)->AddComponent<NotificationController>();
}

// After the progress owner, which clears the settings of a first run, and before anything shows
// a text, so the splash already speaks the player's language.
void AddLocalization(Engine::Scene& scene) {
    Engine::GameObject::Create("LocalizationManager", &scene)->AddComponent<LocalizationManager>();
}

// The logo sequence, on a canvas of its own under the popups (the loading screen covers it).
void AddSplash(Engine::Scene& scene) {
    Engine::GameObject* root = Engine::GameObject::Create("SplashCanvas", &scene);
    root->AddComponent<Engine::UI::RectTransform>();
    root->AddComponent<Engine::UI::Canvas>()->sortingOrder = 50;
    SplashScreenHandler* splash = root->AddComponent<SplashScreenHandler>();
    const nlohmann::json layout = Engine::UI::ReadLayout("splash");
    Engine::GameObject* tree = layout.is_discarded() ? nullptr : BuildUILayout(root->transform(), layout);
    if (!tree) return;
    for (auto [logo, caption] : {std::pair{"StudioLogo", "StudioCaption"}, std::pair{"GameLogo", "GameCaption"}}) {
        SplashScreenItem item;
        item.image = Engine::Ref<Engine::UI::Image>(Engine::UI::FindInTree<Engine::UI::Image>(*tree, logo));
        item.placement =
            Engine::Ref<Engine::UI::RectTransform>(Engine::UI::FindInTree<Engine::UI::RectTransform>(*tree, logo));
        item.caption = Engine::Ref<Engine::UI::Text>(Engine::UI::FindInTree<Engine::UI::Text>(*tree, caption));
        splash->splashScreens.push_back(item);
    }
}

}  // namespace

void BuildLauncherScene(Engine::Scene& scene, LauncherLevels levels) {
    AddSession(scene);
    AddRegistry(scene);
    AddProgress(scene);
    AddLocalization(scene);
    if (levels == LauncherLevels::Managed) AddLevels(scene);
    AddGraphicSettings(scene);
    AddSplash(scene);
    AddServices(scene);
    AddSponsorCard(scene);
    Sounds::AddSoundManager(scene);
    // The other long-lived managers (network) join here as they are written.
}

void RegisterLauncherScene(Engine::Runtime& rt) {
    rt.RegisterScene(kLauncherSceneName, [](Engine::Scene& scene) { BuildLauncherScene(scene); });
}

}  // namespace Content
