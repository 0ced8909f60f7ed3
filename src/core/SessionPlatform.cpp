#include "core/SessionPlatform.h"

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

#include <string>

// The renderer's camera is a component; until it is part of the build there is no camera to
// find, and the session simply runs without one (ToggleGameCamera then does nothing).
#if __has_include("platform/render/Camera.h")
#include "platform/render/Camera.h"
#define VX_SESSION_HAS_CAMERA 1
#else
#define VX_SESSION_HAS_CAMERA 0
#endif

namespace TorvaneArcadeRacing::Singletons::SessionPlatform {

void KillAllTweens() {
    // TODO(wire): Engine::Tweens::KillAll() once the tween service is in the build. Nothing
    // can be animating before then, so there is nothing to kill.
}

void StoreOrientationChoice(OrientationType type) {
    // TODO(wire): Engine::KeyValueStore "Orientation" = int(type), once the store is in the
    // build. The game writes this key but never reads it back, so play is unaffected.
    Engine::Log::Debug("Orientation choice " + std::to_string(static_cast<int>(type)) + " not persisted yet");
}

Engine::Ref<Engine::Camera> FindCamera(Engine::GameObject& cameraObject) {
#if VX_SESSION_HAS_CAMERA
    return Engine::Ref<Engine::Camera>(cameraObject.GetComponent<Engine::Camera>());
#else
    (void)cameraObject;
    return {};
#endif
}

void SetCameraEnabled(const Engine::Ref<Engine::Camera>& camera, bool enabled) {
#if VX_SESSION_HAS_CAMERA
    if (Engine::Camera* c = camera.Get()) c->SetEnabled(enabled);
#else
    (void)camera;
    (void)enabled;
#endif
}

}  // namespace TorvaneArcadeRacing::Singletons::SessionPlatform
