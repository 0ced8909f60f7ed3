#include "ui/HUDEffects.h"

#include "platform/ui/SpriteAtlas.h"

#include <cmath>

using Engine::Vector2;
using Engine::UI::DrawList;
using Engine::UI::DrawMode;
using Engine::UI::RectTransform;

namespace {

void UVs(const Engine::UI::Sprite* s, Vector2& lo, Vector2& hi) {
    if (s) {
        lo = s->uvMin;
        hi = s->uvMax;
    } else {
        lo = hi = Engine::UI::SpriteAtlas::Shared().whiteUV();
    }
}

// A quad whose sprite top (v = 1) is at `a` side's edge: corners given bottom-left,
// bottom-right, top-right, top-left in the sprite's own sense.
void Strip(DrawList& list, const Engine::UI::Affine2D& m, const Vector2 c[4], Vector2 lo, Vector2 hi, uint32_t col) {
    const Vector2 p[4] = {m.Apply(c[0]), m.Apply(c[1]), m.Apply(c[2]), m.Apply(c[3])};
    const Vector2 uv[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    list.AddQuad(p, uv, col, DrawMode::Sprite);
}

// A small deterministic hash, so the streaks keep their uneven spacing frame after frame.
float Jitter(uint32_t seed, int i) {
    uint32_t h = seed * 747796405u + uint32_t(i) * 2891336453u;
    h ^= h >> 16;
    h *= 2246822519u;
    h ^= h >> 13;
    return float(h & 0xFFFF) / 65535.0f;
}

}  // namespace

void EdgeVignette::Populate(DrawList& list, RectTransform& rt, float alpha) {
    const uint32_t col = Engine::UI::PackColor(color, alpha);
    if ((col >> 24) == 0) return;
    const Engine::UI::Rect r = rt.rect();
    const float d = std::min(depth, std::min(r.width, r.height) * 0.5f);
    const float x0 = r.x, x1 = r.xMax(), y0 = r.y, y1 = r.yMax();
    Vector2 lo, hi;
    UVs(sprite, lo, hi);
    const auto& m = rt.localToCanvas();
    // Each strip's far side (sprite bottom) is inset; the corners overlap a little, which a
    // vignette hides.
    const Vector2 top[4] = {{x0, y1 - d}, {x1, y1 - d}, {x1, y1}, {x0, y1}};
    const Vector2 bottom[4] = {{x1, y0 + d}, {x0, y0 + d}, {x0, y0}, {x1, y0}};
    const Vector2 left[4] = {{x0 + d, y0}, {x0 + d, y1}, {x0, y1}, {x0, y0}};
    const Vector2 right[4] = {{x1 - d, y1}, {x1 - d, y0}, {x1, y0}, {x1, y1}};
    Strip(list, m, top, lo, hi, col);
    Strip(list, m, bottom, lo, hi, col);
    Strip(list, m, left, lo, hi, col);
    Strip(list, m, right, lo, hi, col);
}

void SpeedStreaks::Populate(DrawList& list, RectTransform& rt, float alpha) {
    const uint32_t col = Engine::UI::PackColor(color, alpha);
    if ((col >> 24) == 0 || count <= 0) return;
    const Engine::UI::Rect r = rt.rect();
    const Vector2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    const float outer = 0.5f * std::sqrt(r.width * r.width + r.height * r.height);
    Vector2 lo, hi;
    UVs(sprite, lo, hi);
    const auto& m = rt.localToCanvas();
    constexpr float kTau = 6.28318530718f;
    for (int i = 0; i < count; ++i) {
        const float angle = (float(i) + 0.6f * Jitter(seed, i)) * kTau / float(count);
        const Vector2 dir(std::cos(angle), std::sin(angle));
        const Vector2 side(-dir.y, dir.x);
        // Uneven lengths and widths read as motion rather than as a pattern.
        const float len = outer * length * (0.55f + 0.45f * Jitter(seed + 1, i));
        const float w = width * (0.5f + Jitter(seed + 2, i)) * 0.5f;
        const Vector2 tip = centre + dir * (outer - len);
        const Vector2 base = centre + dir * outer;
        const Vector2 c[4] = {tip - side * w, tip + side * w, base + side * w, base - side * w};
        Strip(list, m, c, lo, hi, col);
    }
}
