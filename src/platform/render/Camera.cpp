/*
 * Builds view and projection matrices from the camera's transform and lens fields, and keeps the
 * camera in RenderRegistry only while it is enabled, which is where main() searches.
 */
#include "platform/render/Camera.h"

#include "platform/render/RenderRegistry.h"
#include "platform/scene/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

Camera* Camera::main() {
    const auto& cams = RenderRegistry::Get().cameras.items();
    for (Camera* c : cams)
        if (c->CompareTag("MainCamera")) return c;
    return cams.empty() ? nullptr : cams.front();
}

Matrix4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // Unit scale keeps the object's own scale out of the view.
    return glm::inverse(Math::TRS(t.position(), t.rotation(), Math::One));
}

Matrix4 Camera::projectionMatrix(float aspect) const {
    return glm::perspectiveLH_NO(fieldOfView * Math::Deg2Rad, aspect, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector4 view = worldToCameraMatrix() * Vector4(world, 1.0f);
    Vector4 clip = projectionMatrix(aspect_) * view;
    // w is the view depth, so points level with the camera would divide by zero; points behind it
    // come out mirrored, with negative z.
    if (std::abs(clip.w) < 1e-6f) return {0.5f, 0.5f, view.z};
    return {clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f, view.z};
}

void Camera::OnEnable() {
    // A matrix from before the camera was disabled must not count as last frame's.
    hasPreviousViewProjection = false;
    RenderRegistry::Get().cameras.Add(this);
}
void Camera::OnDisable() {
    RenderRegistry::Get().cameras.Remove(this);
}

}  // namespace Engine
