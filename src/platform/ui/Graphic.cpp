/*
 * Turns an element's rectangle and fill settings into textured triangles on the draw list.
 * Image::Populate packs the colour once, then branches to the sliced, filled or plain path; radial
 * fills are reached through the filled one. Shapes are worked out in the element's local
 * rectangle, and their corners go through localToCanvas just before they are appended. RawImage
 * instead switches the list to its own texture for one quad and back again.
 */
#include "platform/ui/Graphic.h"

#include "platform/ui/SpriteAtlas.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

namespace {

Vector2 LerpUV(const Sprite* s, Vector2 white, Vector2 t) {
    // Without a sprite every corner samples the atlas's white point, so the vertex colour shows as
    // a flat fill.
    if (!s) return white;
    return s->uvMin + (s->uvMax - s->uvMin) * t;
}

void Quad(DrawList& list, const Affine2D& m, Rect r, Vector2 uv0, Vector2 uv1, uint32_t color,
          DrawMode mode = DrawMode::Sprite) {
    const Vector2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.xMax(), r.y}), m.Apply({r.xMax(), r.yMax()}),
                          m.Apply({r.x, r.yMax()})};
    const Vector2 uv[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
    list.AddQuad(p, uv, color, mode);
}

// The largest rectangle of the sprite's aspect centred in `r`.
Rect FitAspect(const Rect& r, const Sprite* s) {
    if (!s || s->size.x <= 0 || s->size.y <= 0 || r.width <= 0 || r.height <= 0) return r;
    const float aspect = s->size.x / s->size.y;
    Rect out = r;
    // A 200x100 sprite in a 300x100 rectangle: 3 exceeds the aspect of 2, so the width drops to
    // 200 and x moves in by 50.
    if (r.width / r.height > aspect) {
        out.width = r.height * aspect;
        out.x = r.x + (r.width - out.width) * 0.5f;
    } else {
        out.height = r.width / aspect;
        out.y = r.y + (r.height - out.height) * 0.5f;
    }
    return out;
}

}  // namespace

RectTransform& Graphic::rectTransform() {
    // Looked up once and kept, so the object must carry a RectTransform that stays in place.
    if (!rect_) rect_ = GetComponent<RectTransform>();
    return *rect_;
}

bool Image::SetSprite(std::string_view name) {
    sprite = SpriteAtlas::Shared().Find(name);
    return sprite != nullptr;
}

void Image::SetFillAmount(float amount) {
    fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::Populate(DrawList& list, RectTransform& rt, float alpha) {
    const uint32_t c = PackColor(color, alpha);
    if ((c >> 24) == 0) return;
    const Affine2D& m = rt.localToCanvas();
    Rect r = rt.rect();
    // Comes before the aspect fit, so sliced images stretch to the full rectangle. A sliced image
    // whose sprite has no border falls through and is drawn as a plain quad.
    if (type == ImageType::Sliced && sprite && sprite->hasBorder()) return PopulateSliced(list, m, r, c);
    if (preserveAspect) r = FitAspect(r, sprite);
    if (type == ImageType::Filled) return PopulateFilled(list, m, r, c);
    const Vector2 white = SpriteAtlas::Shared().whiteUV();
    Quad(list, m, r, LerpUV(sprite, white, {0, 0}), LerpUV(sprite, white, {1, 1}), c);
}

void Image::PopulateSliced(DrawList& list, const Affine2D& m, const Rect& r, uint32_t c) {
    Vector4 b = sprite->border;  // left, bottom, right, top
    // A rectangle smaller than its borders shrinks them in proportion, never turns them inside out.
    const float sx = b.x + b.z > r.width ? r.width / (b.x + b.z) : 1.0f;
    const float sy = b.y + b.w > r.height ? r.height / (b.y + b.w) : 1.0f;
    // Left and right borders of 30 each in a rectangle 30 wide are halved to 15, and the middle
    // column vanishes.
    b.x *= sx, b.z *= sx, b.y *= sy, b.w *= sy;
    const float xs[4] = {r.x, r.x + b.x, r.xMax() - b.z, r.xMax()};
    const float ys[4] = {r.y, r.y + b.y, r.yMax() - b.w, r.yMax()};
    // Texture cuts use the unshrunk border, so a squeezed corner still shows its whole artwork.
    const Vector4 ub = sprite->border;
    const float us[4] = {0, ub.x / sprite->size.x, 1 - ub.z / sprite->size.x, 1};
    const float vs[4] = {0, ub.y / sprite->size.y, 1 - ub.w / sprite->size.y, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Skips cells with no area, such as those of a zero border or a squeezed-out middle.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            Quad(list, m, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
                 LerpUV(sprite, {}, {us[i], vs[j]}), LerpUV(sprite, {}, {us[i + 1], vs[j + 1]}), c);
        }
}

void Image::PopulateFilled(DrawList& list, const Affine2D& m, const Rect& r, uint32_t c) {
    // Clamped again because fillAmount is public and can be set without SetFillAmount.
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (f <= 0.0f) return;
    if (fillMethod == FillMethod::Radial360) return PopulateRadial(list, m, r, c);
    const Vector2 white = SpriteAtlas::Shared().whiteUV();
    Rect part = r;
    Vector2 t0(0, 0), t1(1, 1);
    if (fillMethod == FillMethod::Horizontal) {
        part.width = r.width * f;
        if (fillOrigin == 1) {
            part.x = r.xMax() - part.width;
            // The texture is cut by the same fraction as the rectangle, so the picture is
            // revealed, not squashed: filling 0.25 of a width of 200 from the right draws x from
            // 150 and u from 0.75.
            t0.x = 1 - f;
        } else {
            t1.x = f;
        }
    } else {
        part.height = r.height * f;
        if (fillOrigin == 1) {
            part.y = r.yMax() - part.height;
            t0.y = 1 - f;
        } else {
            t1.y = f;
        }
    }
    Quad(list, m, part, LerpUV(sprite, white, t0), LerpUV(sprite, white, t1), c);
}

// Draws the fill as a fan of triangles around the centre. Angles are in degrees, counter-clockwise
// from the right, and a clockwise fill walks them with dir = -1.
void Image::PopulateRadial(DrawList& list, const Affine2D& m, const Rect& r, uint32_t c) {
    constexpr float kDeg = 3.14159265358979f / 180.0f;
    const Vector2 center = r.center();
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    if (hw <= 0 || hh <= 0) return;
    const float start = float(std::array<int, 4>{-90, 0, 90, 180}[size_t(std::clamp(fillOrigin, 0, 3))]);
    const float dir = fillClockwise ? -1.0f : 1.0f;
    const float sweep = std::clamp(fillAmount, 0.0f, 1.0f) * 360.0f;
    // The edge point of the rectangle in direction `deg` from its centre.
    auto edge = [&](float deg) {
        const Vector2 d(std::cos(deg * kDeg), std::sin(deg * kDeg));
        // Distance along the ray to the vertical sides; a ray parallel to them gets a huge value
        // so that min() picks the other pair.
        const float tx = std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : 1e30f;
        const float ty = std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : 1e30f;
        return center + d * std::min(tx, ty);
    };
    // Split the sweep at the corners so that each slice's outer side lies on one edge.
    float cuts[4] = {};
    int n = 0;
    const float cornerAngles[4] = {std::atan2(hh, hw) / kDeg, 180.0f - std::atan2(hh, hw) / kDeg,
                                   180.0f + std::atan2(hh, hw) / kDeg, 360.0f - std::atan2(hh, hw) / kDeg};
    for (float corner : cornerAngles) {
        // Adding 720 keeps the fmod argument positive. Clockwise from the bottom of a square, the
        // corner at 225 gives (225 + 90) * -1 + 720 = 405, hence 45 degrees of travel.
        float rel = std::fmod((corner - start) * dir + 720.0f, 360.0f);  // degrees travelled to reach it
        // Strict bounds leave out corners at the very start or end, which would add slices without
        // area.
        if (rel > 0.0f && rel < sweep) cuts[n++] = rel;
    }
    // Corners were tested in angle order, which differs from travel order for clockwise fills and
    // most starts, so the cuts are sorted here.
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
    const Vector2 white = SpriteAtlas::Shared().whiteUV();
    // Texture position follows from the point's place in the rectangle, so the sprite stays
    // upright while the sweep uncovers it.
    auto uvAt = [&](Vector2 p) { return LerpUV(sprite, white, {(p.x - r.x) / r.width, (p.y - r.y) / r.height}); };
    float prev = 0.0f;
    // n cuts make n + 1 slices, the last ending at the sweep itself; a full square started from
    // the bottom has four cuts and five triangles.
    for (int i = 0; i <= n; ++i) {
        const float next = i < n ? cuts[i] : sweep;
        const Vector2 a = edge(start + dir * prev), b = edge(start + dir * next);
        // Counter-clockwise winding whichever way the fill turns.
        const Vector2 p[3] = {m.Apply(center), m.Apply(fillClockwise ? b : a), m.Apply(fillClockwise ? a : b)};
        const Vector2 uv[3] = {uvAt(center), uvAt(fillClockwise ? b : a), uvAt(fillClockwise ? a : b)};
        list.AddTriangle(p, uv, c, DrawMode::Sprite);
        prev = next;
    }
}

void RawImage::Populate(DrawList& list, RectTransform& rt, float alpha) {
    const uint32_t name = texture ? texture->colorTextureName() : 0;
    if (name == 0) return;
    list.SetTexture(name);
    // Render targets are stored bottom row first, as canvas space runs.
    Quad(list, rt.localToCanvas(), rt.rect(), {uvRect.x, uvRect.y}, {uvRect.xMax(), uvRect.yMax()},
         PackColor(color, alpha), DrawMode::Texture);
    // Back to the atlases, or graphics appended next would be recorded under this texture.
    list.SetTexture(0);
}

}  // namespace Engine::UI
