#include "content/scenes/LauncherScene.h"

#include "core/GameDataManager.h"
#include "core/GameplayManager.h"
#include "core/ReferenceHolder.h"
#include "core/ResourceLoader.h"
#include "graphics/GraphicSettingManager.h"
#include "platform/scene/Runtime.h"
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
    Engine::GameObject::Create("GameDataManager", &scene)
        ->AddComponent<TorvaneArcadeRacing::Singletons::GameDataManager>();
}

void AddGraphicSettings(Engine::Scene& scene) {
    Engine::GameObject::Create("GraphicSettingManager", &scene)
        ->AddComponent<TorvaneArcadeRacing::Singletons::GraphicSettingManager>();
}

}  // namespace

void BuildLauncherScene(Engine::Scene& scene) {
    AddSession(scene);
    AddRegistry(scene);
    AddProgress(scene);
    AddGraphicSettings(scene);
    // The other long-lived managers (levels, sound, localization,
    // network, ads, analytics, review) join here as they are written.
}

void RegisterLauncherScene(Engine::Runtime& rt) {
    rt.RegisterScene(kLauncherSceneName, BuildLauncherScene);
}

}  // namespace Content
