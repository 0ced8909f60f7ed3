/*
 * Holds handles to the objects that gameplay code needs to share, reachable through one static
 * accessor. The handles are public and writable: some are looked up by the registry after a scene
 * load, the rest are filled in from outside, and readers such as the camera copy or test them when
 * needed. Every handle can be empty, so users check before dereferencing.
 */
#pragma once
// The persistent registry through which gameplay objects find each other after every scene load.

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/scene/Component.h"

class GameHUDHandler;
namespace Engine {
class Scene;
class Transform;
}  // namespace Engine
namespace TorvaneArcadeRacing::Tools {
class ResourceLoader;
}
namespace TorvaneArcadeRacing::Gameplay {
class CameraController;
class FinishLineHandler;
class StartLineHandler;
}  // namespace TorvaneArcadeRacing::Gameplay
namespace TorvaneArcadeRacing::Gameplay::Player {
class SphereController;
class SphereFollower;
}  // namespace TorvaneArcadeRacing::Gameplay::Player
namespace TorvaneArcadeRacing::Gameplay::Spline {
class SplineController;
}
namespace TorvaneArcadeRacing::Gameplay::Inputs {
class InputController;
}

namespace TorvaneArcadeRacing::Singletons {

class UIManager;

class ReferenceHolder : public Engine::Component {
public:
    // Null until the first Awake has run and again after the live registry is destroyed, so
    // callers test the result.
    static ReferenceHolder* Instance() { return instance_.Get(); }

    Engine::Ref<Engine::Transform> playerSphereTransform;
    Engine::Ref<Engine::Transform> playerSphereFollowerTransform;
    // Sits on the registry's own object, so it is fetched with GetComponent and is not cleared
    // between scenes.
    Engine::Ref<Tools::ResourceLoader> resourceLoader;
    Engine::Ref<Gameplay::CameraController> cameraController;
    Engine::Ref<Gameplay::Player::SphereController> playerSphereController;
    Engine::Ref<Gameplay::Player::SphereFollower> playerSphereFollower;
    Engine::Ref<Gameplay::Spline::SplineController> splineController;
    Engine::Ref<Gameplay::Inputs::InputController> inputController;
    Engine::Ref<Gameplay::FinishLineHandler> finishLineHandler;
    Engine::Ref<Gameplay::StartLineHandler> startLineHandler;
    Engine::Ref<GameHUDHandler> gameHUDHandler;
    Engine::Ref<UIManager> uIManager;

    void Awake() override;
    void OnDestroy() override;

private:
    void OnSceneLoaded(Engine::Scene& scene);
    // Everything but the loader dies with the old scene.
    void ClearSceneReferences();
    void FindSceneReferences();

    static inline Engine::Ref<ReferenceHolder> instance_;
    // Identifies the scene-loaded handler for OnDestroy to remove; the handler captures this
    // object and must not outlive it.
    Engine::EventSubscription sceneLoadedSubscription_ = 0;
};

}  // namespace TorvaneArcadeRacing::Singletons
