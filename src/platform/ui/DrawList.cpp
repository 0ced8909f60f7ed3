/*
 * Turns shapes in canvas units into one frame's pixel-space vertices, indices and draw commands.
 * Clip and texture are state set beforehand: the Add methods ask Current() for a command matching
 * that state, append their vertices, then count their indices on it. Scaling happens on the way
 * in, so the pixel scale has to be set before clips are pushed or shapes added.
 */
#include "platform/ui/DrawList.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

uint32_t PackColor(const Color& c, float alpha) {
    // The faded alpha is multiplied into the colour before packing: white with alpha 0.5 under a
    // group alpha of 0.5 gives a = 0.25, so all four bytes become 64.
    const float a = std::clamp(c.a * alpha, 0.0f, 1.0f);
    auto byte = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return byte(c.r * a) | (byte(c.g * a) << 8) | (byte(c.b * a) << 16) | (byte(a) << 24);
}

void DrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    clipStack_.clear();
    texture_ = 0;
}

void DrawList::PushClip(const Rect& canvasRect) {
    Rect r{canvasRect.x * scale_, canvasRect.y * scale_, canvasRect.width * scale_, canvasRect.height * scale_};
    // Intersecting with the enclosing clip means a nested one can shrink the visible area but not
    // widen it.
    if (!clipStack_.empty()) r = r.Intersect(clipStack_.back());
    clipStack_.push_back(r);
}

void DrawList::PopClip() {
    if (!clipStack_.empty()) clipStack_.pop_back();
}

void DrawList::SetTexture(uint32_t texture) {
    texture_ = texture;
}

DrawCommand& DrawList::Current() {
    const bool clipped = !clipStack_.empty();
    const Rect clip = clipped ? clipStack_.back() : Rect{};
    if (!commands_.empty()) {
        DrawCommand& last = commands_.back();
        const bool same = last.texture == texture_ && last.clipped == clipped && (!clipped || last.clip == clip);
        if (same || last.indexCount == 0) {
            last.texture = texture_;
            last.clipped = clipped;
            last.clip = clip;
            return last;
        }
    }
    DrawCommand cmd;
    cmd.texture = texture_;
    cmd.clipped = clipped;
    cmd.clip = clip;
    // The new command starts where the index buffer ends now, so it must be made before its
    // indices are inserted.
    cmd.indexOffset = uint32_t(indices_.size());
    commands_.push_back(cmd);
    return commands_.back();
}

void DrawList::Push(Vector2 p, Vector2 uv, uint32_t color, float mode) {
    vertices_.push_back({p.x * scale_, p.y * scale_, uv.x, uv.y, color, mode});
}

void DrawList::AddQuad(const Vector2 p[4], const Vector2 uv[4], uint32_t color, DrawMode mode) {
    if ((color >> 24) == 0) return;  // fully transparent: nothing to draw
    if (!clipStack_.empty() && clipStack_.back().width <= 0.0f) return;
    // The reference stays valid below because the pushes grow the vertex and index buffers, not
    // commands_.
    DrawCommand& cmd = Current();
    const uint32_t base = uint32_t(vertices_.size());
    const float m = float(mode);
    for (int i = 0; i < 4; ++i) Push(p[i], uv[i], color, m);
    // Two triangles share the diagonal from corner 0 to corner 2; with base 8 they are 8, 9, 10
    // and 8, 10, 11.
    const uint32_t idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices_.insert(indices_.end(), idx, idx + 6);
    cmd.indexCount += 6;
}

void DrawList::AddTriangle(const Vector2 p[3], const Vector2 uv[3], uint32_t color, DrawMode mode) {
    if ((color >> 24) == 0) return;
    if (!clipStack_.empty() && clipStack_.back().width <= 0.0f) return;
    DrawCommand& cmd = Current();
    const uint32_t base = uint32_t(vertices_.size());
    const float m = float(mode);
    for (int i = 0; i < 3; ++i) Push(p[i], uv[i], color, m);
    const uint32_t idx[3] = {base, base + 1, base + 2};
    indices_.insert(indices_.end(), idx, idx + 3);
    cmd.indexCount += 3;
}

size_t DrawList::drawCalls() const {
    size_t n = 0;
    for (const DrawCommand& c : commands_) n += c.indexCount > 0;
    return n;
}

}  // namespace Engine::UI
