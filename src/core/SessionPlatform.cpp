/*
 * Forwards the session's requests to the tween, scene and camera services, one call each.
 */
#include "core/SessionPlatform.h"

#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tweens.h"

namespace TorvaneArcadeRacing::Singletons::SessionPlatform {

void KillAllTweens() {
    Engine::Tweens::KillAll();
}

Engine::Ref<Engine::Camera> FindCamera(Engine::GameObject& cameraObject) {
    return Engine::Ref<Engine::Camera>(cameraObject.GetComponent<Engine::Camera>());
}

// An empty or expired handle makes this a no-op, so callers need not check that a camera was
// found.
void SetCameraEnabled(const Engine::Ref<Engine::Camera>& camera, bool enabled) {
    if (Engine::Camera* c = camera.Get()) c->SetEnabled(enabled);
}

}  // namespace TorvaneArcadeRacing::Singletons::SessionPlatform
