/*
 * Keeps one registry object alive across scene loads, through which other code reaches the current
 * scene's main components. When a scene loads, it drops the references to the previous scene and
 * then looks up the input, HUD, screen manager and camera again. The track's centre line, start
 * line and finish line stay empty until TrackManager fills them in once the track has arrived.
 */
#include "core/ReferenceHolder.h"

#include "core/ResourceLoader.h"
#include "gameplay/camera/CameraController.h"
#include "gameplay/inputs/InputController.h"
#include "platform/scene/Runtime.h"
#include "ui/GameHUDHandler.h"
#include "ui/UIManager.h"

namespace TorvaneArcadeRacing::Singletons {

void ReferenceHolder::Awake() {
    if (instance_) {
        Engine::Destroy(&gameObject());
        return;
    }
    instance_ = this;
    Engine::DontDestroyOnLoad(&gameObject());
    // Known from the start, so a scene-loaded handler that runs before ours can already load.
    resourceLoader = GetComponent<Tools::ResourceLoader>();
    if (Engine::Runtime* rt = Engine::Runtime::Current())
        sceneLoadedSubscription_ =
            rt->sceneLoaded.Subscribe([this](Engine::Scene& scene) { OnSceneLoaded(scene); });
}

void ReferenceHolder::OnDestroy() {
    // A duplicate that gave way in Awake never subscribed, and must not clear the live registry's
    // instance_.
    if (instance_ != this) return;
    if (Engine::Runtime* rt = Engine::Runtime::Current())
        rt->sceneLoaded.Unsubscribe(sceneLoadedSubscription_);
    sceneLoadedSubscription_ = 0;
    instance_.Reset();
}

void ReferenceHolder::OnSceneLoaded(Engine::Scene&) {
    ClearSceneReferences();
    resourceLoader = GetComponent<Tools::ResourceLoader>();
    FindSceneReferences();
}

void ReferenceHolder::ClearSceneReferences() {
    // References that FindSceneReferences does not refill, such as splineController, would
    // otherwise carry over from the previous scene. resourceLoader is left out because it sits on
    // this same object.
    playerSphereTransform.Reset();
    playerSphereFollowerTransform.Reset();
    cameraController.Reset();
    playerSphereController.Reset();
    playerSphereFollower.Reset();
    splineController.Reset();
    inputController.Reset();
    finishLineHandler.Reset();
    startLineHandler.Reset();
    gameHUDHandler.Reset();
    uIManager.Reset();
}

void ReferenceHolder::FindSceneReferences() {
    inputController = Engine::FindObjectOfType<Gameplay::Inputs::InputController>();
    // The HUD sleeps until the screen manager shows it.
    gameHUDHandler = Engine::FindObjectOfType<GameHUDHandler>(true);
    uIManager = Engine::FindObjectOfType<UIManager>();
    cameraController = Engine::FindObjectOfType<Gameplay::CameraController>();
}

}  // namespace TorvaneArcadeRacing::Singletons
