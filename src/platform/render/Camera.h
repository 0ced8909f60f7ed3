#pragma once
// A view into the scene. Enabled cameras render every frame in order of `depth`; those with a
// `targetTexture` render into it (no post-processing), the others to the screen through the
// quality level's scaled buffer and the post-processing volume.

#include "platform/math/Math.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/Component.h"

namespace Engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;  // fractions of the target, origin bottom left
};

class Camera final : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor = Color(0.19f, 0.3f, 0.47f, 1.0f);
    float depth = 0.0f;
    uint32_t cullingMask = 0xFFFFFFFFu;  // bit per layer
    ViewportRect rect;
    RenderTexturePtr targetTexture;
    bool allowPostProcessing = true;

    // The first enabled camera tagged "MainCamera", else the first enabled camera.
    static Camera* main();

    // Left-handed view (x right, y up, z forward) and GL clip space.
    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix(float aspect) const;
    // Aspect of the last render (width / height of its viewport); 16:9 before the first.
    float aspect() const { return aspect_; }
    // Viewport coordinates: x, y in [0, 1] from the bottom left, z = distance along forward.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    bool ShowsLayer(int layer) const { return (cullingMask >> (layer & 31)) & 1u; }

    void OnEnable() override;
    void OnDisable() override;

    // Renderer side.
    void SetAspect(float aspect) { aspect_ = aspect; }
    Matrix4 previousViewProjection{1.0f};
    bool hasPreviousViewProjection = false;
    Vector3 previousPosition{0.0f};
    Quaternion previousRotation{1, 0, 0, 0};

private:
    float aspect_ = 16.0f / 9.0f;
};

}  // namespace Engine
