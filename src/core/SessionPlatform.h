#pragma once
// The few engine services the session reaches that are still being built elsewhere. Each
// is one small function so that wiring the real service touches this file only.

#include "platform/core/Object.h"

namespace Engine {
class Camera;
class GameObject;
}  // namespace Engine

namespace TorvaneArcadeRacing::Singletons::SessionPlatform {

// Kills every running tween animation, without completing them.
void KillAllTweens();

// The camera component on `cameraObject`, or none.
Engine::Ref<Engine::Camera> FindCamera(Engine::GameObject& cameraObject);
void SetCameraEnabled(const Engine::Ref<Engine::Camera>& camera, bool enabled);

}  // namespace TorvaneArcadeRacing::Singletons::SessionPlatform
