/*
 * Turns car models into pixels on the CPU. ForEachTriangle walks the model's nodes, projects each
 * triangle to screen space and hands it to a callback; RasteriseTriangle then finds the covered
 * pixels and passes each one to a second callback. DrawModel uses this pair to shade front faces
 * against the image's depth buffer, while Silhouette only marks coverage. Several models can share
 * one image, since drawing is clipped to the given cell.
 */
#include "content/tools/MeshRaster.h"

#include <algorithm>
#include <cmath>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace ContentTools {

using Content::Cars::CarModel;
using Content::Cars::CarNodeKind;
using Engine::Vector3;
namespace Math = Engine::Math;
namespace Slots = Content::Cars::CarMaterials;

namespace {

// Paint and rims take the model's own colours; the other slots have fixed ones, so cars stay
// comparable across a sheet.
Engine::Color SlotColor(const CarModel& model, const std::string& slot) {
    if (slot == Slots::Skin) return model.paintColor;
    if (slot == Slots::Rim) return model.rimColor;
    if (slot == Slots::Tyre) return {0.12f, 0.12f, 0.13f};
    if (slot == Slots::Glass) return {0.45f, 0.65f, 0.85f};
    if (slot == Slots::Trim) return {0.18f, 0.18f, 0.2f};
    if (slot == Slots::Chrome) return {0.8f, 0.8f, 0.82f};
    if (slot == Slots::Light) return {1.0f, 0.97f, 0.75f};
    if (slot == Slots::TailLight) return {0.95f, 0.1f, 0.1f};
    // An unknown slot shows up in magenta instead of failing.
    return {1.0f, 0.0f, 1.0f};
}

bool Emissive(const std::string& slot) {
    return slot == Slots::Light || slot == Slots::TailLight;
}

// View axes in model space. A pitch of 90 turns forward straight down, which gives the top view.
struct Camera {
    Vector3 right, up, forward;
    explicit Camera(const View& v) {
        const Engine::Quaternion q = Math::Euler(v.pitch, v.yaw, 0.0f);
        right = q * Math::Right;
        up = q * Math::Up;
        forward = q * Math::Forward;
    }
};

// Calls plot(x, y, depth) for each pixel whose centre the triangle covers. The bounding box is
// first cut to the cell, so a triangle wholly outside gives an empty range and neighbouring cells
// stay untouched.
template <class Plot>
void RasteriseTriangle(const Vector3 s[3], int x0, int y0, int w, int h, Plot&& plot) {
    const float minX =
        std::max<float>(static_cast<float>(x0), std::floor(std::min({s[0].x, s[1].x, s[2].x})));
    const float maxX =
        std::min<float>(static_cast<float>(x0 + w - 1), std::ceil(std::max({s[0].x, s[1].x, s[2].x})));
    const float minY =
        std::max<float>(static_cast<float>(y0), std::floor(std::min({s[0].y, s[1].y, s[2].y})));
    const float maxY =
        std::min<float>(static_cast<float>(y0 + h - 1), std::ceil(std::max({s[0].y, s[1].y, s[2].y})));
    // Twice the signed area. Its sign depends on the winding, and dividing by it below makes the
    // weights positive inside for either winding. Near-zero areas leave early, before that
    // division.
    const float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[1].y - s[0].y) * (s[2].x - s[0].x);
    if (std::fabs(area) < 1e-9f) return;
    for (float y = minY; y <= maxY; y += 1.0f)
        for (float x = minX; x <= maxX; x += 1.0f) {
            const float px = x + 0.5f, py = y + 0.5f;
            // Barycentric weights, which add up to 1. For corners (0,0), (4,0), (0,4) the area
            // term is 16, and pixel (1,1) with its centre at (1.5,1.5) gets 0.25, 0.375 and 0.375,
            // so it is inside and its depth is mixed in those shares.
            const float w0 = ((s[1].x - px) * (s[2].y - py) - (s[1].y - py) * (s[2].x - px)) / area;
            const float w1 = ((s[2].x - px) * (s[0].y - py) - (s[2].y - py) * (s[0].x - px)) / area;
            const float w2 = 1.0f - w0 - w1;
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            plot(static_cast<int>(x), static_cast<int>(y), w0 * s[0].z + w1 * s[1].z + w2 * s[2].z);
        }
}

// Calls fn(screen triangle, material, model-space normal, facing) for every drawn triangle.
template <class Fn>
void ForEachTriangle(const CarModel& model, const View& view, int cx, int cy, float mpp, Fn&& fn) {
    const Camera cam(view);
    for (size_t ni = 0; ni < model.nodes.size(); ++ni) {
        const auto& node = model.nodes[ni];
        // Nodes without a mesh have a negative index. Shadow hulls and light glows are left out
        // because they would cover the body or widen its outline.
        if (node.mesh < 0 || node.kind == CarNodeKind::ShadowCaster ||
            node.kind == CarNodeKind::TailLightGlow)
            continue;
        const Vector3 at = model.ModelPosition(static_cast<int>(ni));
        const Engine::Quaternion q = model.ModelRotation(static_cast<int>(ni));
        const auto& sm = model.meshes[static_cast<size_t>(node.mesh)];
        for (size_t si = 0; si < sm.mesh.submeshes.size(); ++si) {
            const auto& idx = sm.mesh.submeshes[si];
            // Three indices make a triangle; an incomplete group at the end is ignored.
            for (size_t t = 0; t + 2 < idx.size(); t += 3) {
                Vector3 p[3], s[3];
                for (int k = 0; k < 3; ++k) {
                    p[k] = at + q * sm.mesh.positions[idx[t + static_cast<size_t>(k)]];
                    // Screen y grows downwards, hence the minus: at 0.022 metres per pixel, a
                    // point 1.1 m up lands about 50 pixels above cy. There is no perspective
                    // divide, and z keeps the distance along the view in metres.
                    s[k] = Vector3(static_cast<float>(cx) + Math::Dot(p[k], cam.right) / mpp,
                                   static_cast<float>(cy) - Math::Dot(p[k], cam.up) / mpp,
                                   Math::Dot(p[k], cam.forward));
                }
                const Vector3 n = Math::Normalize(Math::Cross(p[1] - p[0], p[2] - p[0]));
                // The face counts as facing when its normal points against the view direction.
                // Back faces are passed on too, and the callback decides what to do with them.
                fn(s, sm.materials[si], n, Math::Dot(n, cam.forward) < 0.0f);
            }
        }
    }
}

}  // namespace

// One background value fills all three channels, giving grey. Depth starts far behind a car, so
// the first face at a pixel is drawn.
RasterImage::RasterImage(int w, int h, uint8_t background)
    : width(w),
      height(h),
      rgb(static_cast<size_t>(w * h * 3), background),
      depth(static_cast<size_t>(w * h), 1e9f) {}

void DrawModel(RasterImage& image, const CarModel& model, const View& view, int x0, int y0, int w, int h,
               float metresPerPixel) {
    const Vector3 light = Math::Normalize(Vector3(0.5f, 0.8f, -0.35f));
    // Centre the cell on the model's bounds, so tall trucks and long racers both fit.
    Vector3 mn, mx;
    model.Bounds(mn, mx);
    const Camera cam(view);
    const Vector3 mid = (mn + mx) * 0.5f;
    // Shifts the origin so that the middle of the bounds lands on the cell's centre. In a level
    // view with a 150 pixel row, a middle 0.7 m up at 0.022 gives 31 whole pixels, so the origin
    // goes to y0 + 106.
    const int cx = x0 + w / 2 - static_cast<int>(Math::Dot(mid, cam.right) / metresPerPixel);
    const int cy = y0 + h / 2 + static_cast<int>(Math::Dot(mid, cam.up) / metresPerPixel);
    ForEachTriangle(
        model, view, cx, cy, metresPerPixel,
        [&](const Vector3* s, const std::string& slot, const Vector3& n, bool facing) {
            if (!facing) return;
            const Engine::Color c = SlotColor(model, slot);
            // Lights glow at full strength. Other faces run from 0.35 when turned away from the
            // light to 1.0 when facing it; a dot product of 0.5 gives 0.675.
            const float shade = Emissive(slot) ? 1.0f : 0.35f + 0.65f * std::max(0.0f, Math::Dot(n, light));
            RasteriseTriangle(s, x0, y0, w, h, [&](int x, int y, float z) {
                const size_t i = static_cast<size_t>(y * image.width + x);
                // Smaller z is nearer. On a tie the face drawn first stays.
                if (z >= image.depth[i]) return;
                image.depth[i] = z;
                image.rgb[i * 3 + 0] = static_cast<uint8_t>(std::clamp(c.r * shade, 0.0f, 1.0f) * 255.0f);
                image.rgb[i * 3 + 1] = static_cast<uint8_t>(std::clamp(c.g * shade, 0.0f, 1.0f) * 255.0f);
                image.rgb[i * 3 + 2] = static_cast<uint8_t>(std::clamp(c.b * shade, 0.0f, 1.0f) * 255.0f);
            });
        });
}

bool WritePng(const std::string& path, const RasterImage& image) {
    // Rows are packed without padding, so the stride is three bytes per pixel. The writer returns
    // 0 on failure.
    return stbi_write_png(path.c_str(), image.width, image.height, 3, image.rgb.data(), image.width * 3) != 0;
}

// Puts the model's origin, not the middle of its bounds, at the centre of the mask, so masks of
// different models share one reference point.
std::vector<bool> Silhouette(const CarModel& model, const View& view, int w, int h, float metresPerPixel) {
    std::vector<bool> mask(static_cast<size_t>(w * h), false);
    ForEachTriangle(model, view, w / 2, h / 2, metresPerPixel,
                    [&](const Vector3* s, const std::string&, const Vector3&, bool) {
                        RasteriseTriangle(s, 0, 0, w, h, [&](int x, int y, float) {
                            mask[static_cast<size_t>(y * w + x)] = true;
                        });
                    });
    return mask;
}

}  // namespace ContentTools
