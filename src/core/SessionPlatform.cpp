#include "core/SessionPlatform.h"
#include "platform/tween/Tweens.h"

#include "platform/scene/GameObject.h"

// The renderer's camera is a component; until it is part of the build there is no camera to
// find, and the session simply runs without one (ToggleGameCamera then does nothing).
#if __has_include("platform/render/Camera.h")
#include "platform/render/Camera.h"
#define VX_SESSION_HAS_CAMERA 1
#else
#define VX_SESSION_HAS_CAMERA 0
#endif

namespace TorvaneArcadeRacing::Singletons::SessionPlatform {

void KillAllTweens() { Engine::Tweens::KillAll(); }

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
