#include "content/scenes/LauncherScene.h"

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
#include "ui/PopupScreenHandler.h"

namespace Content {

namespace {

void AddSession(Engine::Scene& scene) {
    Engine::GameObject* session = Engine::GameObject::Create("GameplayManager", &scene);
    // The popup layer is a child so that the session finds it when it wakes.
    Engine::GameObject* popups = Engine::GameObject::CreateChild(session->transform(), "PopupScreen");
    popups->AddComponent<PopupScreenHandler>();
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

}  // namespace

void BuildLauncherScene(Engine::Scene& scene, LauncherLevels levels) {
    AddSession(scene);
    AddRegistry(scene);
    AddProgress(scene);
    if (levels == LauncherLevels::Managed) AddLevels(scene);
    AddGraphicSettings(scene);
    AddServices(scene);
    Sounds::AddSoundManager(scene);
    // The other long-lived managers (localization, network) join here as they
    // are written.
}

void RegisterLauncherScene(Engine::Runtime& rt) {
    rt.RegisterScene(kLauncherSceneName, [](Engine::Scene& scene) { BuildLauncherScene(scene); });
}

}  // namespace Content
