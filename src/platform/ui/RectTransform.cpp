/*
 * Computes where an interface element lies on its canvas. The setters store anchors, pivot,
 * position and size and mark the element dirty on a real change, while scale and rotation go to
 * the Transform and are noticed through its version number. Layout combines all of these with the
 * parent's rectangle and matrix, so a parent must be laid out before its children. The rectangle,
 * matrices and bounds it leaves behind stay as they are until a later Layout recomputes them.
 */
#include "platform/ui/RectTransform.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Selectable.h"

#include <array>
#include <utility>

namespace Engine::UI {

namespace {
struct PresetEntry {
    std::string_view name;
    AnchorPreset preset;
    Vector2 min, max, pivot;
};
// Anchors and pivots run from 0 at the left or bottom to 1 at the right or top. Equal min and max
// pin the element to a point; an axis where they differ stretches with the parent.
constexpr std::array<PresetEntry, 16> kPresets = {{
    {"center", AnchorPreset::Center, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
    {"full", AnchorPreset::FullRect, {0, 0}, {1, 1}, {0.5f, 0.5f}},
    {"top-left", AnchorPreset::TopLeft, {0, 1}, {0, 1}, {0, 1}},
    {"top", AnchorPreset::Top, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}},
    {"top-right", AnchorPreset::TopRight, {1, 1}, {1, 1}, {1, 1}},
    {"left", AnchorPreset::Left, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}},
    {"right", AnchorPreset::Right, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}},
    {"bottom-left", AnchorPreset::BottomLeft, {0, 0}, {0, 0}, {0, 0}},
    {"bottom", AnchorPreset::Bottom, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}},
    {"bottom-right", AnchorPreset::BottomRight, {1, 0}, {1, 0}, {1, 0}},
    {"top-wide", AnchorPreset::TopWide, {0, 1}, {1, 1}, {0.5f, 1}},
    {"bottom-wide", AnchorPreset::BottomWide, {0, 0}, {1, 0}, {0.5f, 0}},
    {"left-tall", AnchorPreset::LeftTall, {0, 0}, {0, 1}, {0, 0.5f}},
    {"right-tall", AnchorPreset::RightTall, {1, 0}, {1, 1}, {1, 0.5f}},
    {"middle-wide", AnchorPreset::MiddleWide, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}},
    {"middle-tall", AnchorPreset::MiddleTall, {0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}},
}};
// A value without a row falls back to the first one, "center", so that row must stay first.
const PresetEntry& Find(AnchorPreset p) {
    for (const PresetEntry& e : kPresets)
        if (e.preset == p) return e;
    return kPresets[0];
}
}  // namespace

bool ParseAnchorPreset(std::string_view name, AnchorPreset& out) {
    for (const PresetEntry& e : kPresets)
        if (e.name == name) {
            out = e.preset;
            return true;
        }
    return false;
}

// Reverses offsetMin and offsetMax for the current pivot, so set the pivot first. With pivot 0.5,
// corners (10, 20) and (110, 60) give size delta (100, 40) and position (60, 40).
void RectTransform::SetOffsets(Vector2 min, Vector2 max) {
    const Vector2 size = max - min;
    SetSizeDelta(size);
    SetAnchoredPosition(min + size * pivot_);
}

void RectTransform::SetPreset(AnchorPreset preset) {
    const PresetEntry& e = Find(preset);
    SetAnchors(e.min, e.max);
    SetPivot(e.pivot);
}

void RectTransform::Place(AnchorPreset preset, Vector2 position, Vector2 size) {
    SetPreset(preset);
    SetAnchoredPosition(position);
    SetSizeDelta(size);
}

void RectTransform::SetScale(Vector2 s) {
    transform().SetLocalScale(Vector3(s.x, s.y, 1.0f));
}

Vector2 RectTransform::scale() const {
    const Vector3& s = transform().localScale();
    return {s.x, s.y};
}

void RectTransform::SetRotation(float degrees) {
    transform().SetLocalEulerAngles(Vector3(0.0f, 0.0f, degrees));
}

// Also null when the parent object has no RectTransform.
RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

// Looks the components up again only when their number has changed. siblingsFor_ starts at the
// largest size_t, so the first call fills the cache.
const RectTransform::Siblings& RectTransform::Cached() {
    const size_t count = gameObject().components().size();
    if (count == siblingsFor_) return siblings_;
    siblingsFor_ = count;
    siblings_.graphic = GetComponent<Graphic>();
    siblings_.group = GetComponent<CanvasGroup>();
    siblings_.mask = GetComponent<Mask>();
    siblings_.selectable = GetComponent<Selectable>();
    return siblings_;
}

bool RectTransform::Layout(const RectTransform*, const Rect& parentRect, const Affine2D& parentToCanvas,
                           bool parentChanged, Canvas* canvas) {
    const uint64_t version = transform().version();
    // With no change the last results still hold. dirty_ starts true, so the first call computes
    // them.
    if (!dirty_ && !parentChanged && version == transformVersion_ && canvas == canvas_) return false;
    dirty_ = false;
    transformVersion_ = version;
    canvas_ = canvas;
    ++layoutCount_;

    // The anchor box in the parent's own space (whose origin is the parent's pivot).
    const Vector2 parentMin(parentRect.x, parentRect.y);
    const Vector2 parentSize(parentRect.width, parentRect.height);
    // For a parent 400 wide with a centred pivot, x runs from -200 to 200. Anchors 0 to 1, size
    // delta -40, pivot 0.5 and position 0 give a width of 360, a pivot at 0 and a rect_ from -180
    // to 180.
    const Vector2 boxMin = parentMin + parentSize * anchorMin_;
    const Vector2 boxMax = parentMin + parentSize * anchorMax_;
    const Vector2 size = (boxMax - boxMin) + sizeDelta_;
    const Vector2 pivotInParent = boxMin + (boxMax - boxMin) * pivot_ + anchoredPosition_;
    rect_ = {-size.x * pivot_.x, -size.y * pivot_.y, size.x, size.y};

    const Transform& t = transform();
    const Vector3& s = t.localScale();
    const Quaternion& q = t.localRotation();
    // Rotation about the view axis only: the angle of the rotated x axis.
    const Vector3 xAxis = q * Vector3(1.0f, 0.0f, 0.0f);
    const float degrees = std::atan2(xAxis.y, xAxis.x) * 180.0f / 3.14159265358979f;
    // Applies from right to left: scale and rotate about the pivot, which is the origin of rect_,
    // then move to the parent's space, then to the canvas. In another order the element's position
    // would be scaled or turned as well.
    world_ = parentToCanvas * Affine2D::Translate(pivotInParent) * Affine2D::Rotate(degrees) *
             Affine2D::Scale({s.x, s.y});
    worldInverse_ = world_.Inverse();

    const Vector2 corners[4] = {world_.Apply({rect_.x, rect_.y}), world_.Apply({rect_.xMax(), rect_.y}),
                                world_.Apply({rect_.xMax(), rect_.yMax()}), world_.Apply({rect_.x, rect_.yMax()})};
    // All four corners are needed because rotation can make any of them the outermost: a 100 by
    // 100 square turned by 45 degrees has bounds of about 141 by 141.
    Vector2 lo = corners[0], hi = corners[0];
    for (const Vector2& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    bounds_ = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    return true;
}

}  // namespace Engine::UI
