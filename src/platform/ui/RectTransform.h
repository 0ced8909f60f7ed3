#pragma once
// The rectangle of an interface element relative to its parent's: anchors (fractions of the
// parent's rectangle), a pivot (fraction of its own), an anchored position and a size delta,
// so a layout file can pin a widget to an edge or stretch it with its parent. Scale and rotation
// (about the view axis) are those of the object's Transform, so the scene's transform tweens
// animate widgets too.
//
// The canvas lays the tree out top-down once per frame; a rectangle is recomputed only when
// one of its values, its Transform or its parent's rectangle changed.

#include "platform/scene/Component.h"
#include "platform/ui/UIGeometry.h"

#include <cstdint>
#include <string_view>

namespace Engine::UI {

class Canvas;
class CanvasGroup;
class Graphic;
class Mask;
class Selectable;

// Common anchor setups, named like the layout files name them.
enum class AnchorPreset {
    Center, FullRect, TopLeft, Top, TopRight, Left, Right, BottomLeft, Bottom, BottomRight,
    TopWide, BottomWide, LeftTall, RightTall, MiddleWide, MiddleTall
};
// Parses a preset name ("center", "full", "top-left", "top-wide", …); false if unknown.
bool ParseAnchorPreset(std::string_view name, AnchorPreset& out);

class RectTransform : public Component {
public:
    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v) { Set(anchorMin_, v); }
    void SetAnchorMax(Vector2 v) { Set(anchorMax_, v); }
    void SetAnchors(Vector2 min, Vector2 max) { Set(anchorMin_, min), Set(anchorMax_, max); }
    void SetPivot(Vector2 v) { Set(pivot_, v); }
    void SetAnchoredPosition(Vector2 v) { Set(anchoredPosition_, v); }
    void SetSizeDelta(Vector2 v) { Set(sizeDelta_, v); }
    // Edges relative to the anchors, as Godot's offsets: min is the bottom-left corner's, max
    // the top-right's.
    Vector2 offsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }
    Vector2 offsetMax() const { return anchoredPosition_ + sizeDelta_ * (Vector2(1.0f) - pivot_); }
    void SetOffsets(Vector2 min, Vector2 max);
    // Anchors and pivot of the preset; the size and position stay as they are.
    void SetPreset(AnchorPreset preset);
    // Anchors at one point with a fixed size: the common case for buttons and icons.
    void Place(AnchorPreset preset, Vector2 position, Vector2 size);
    // Local scale and rotation, through the Transform.
    void SetScale(Vector2 s);
    Vector2 scale() const;
    void SetRotation(float degrees);
    // Takes the window's safe area as its parent rectangle (children of a canvas root only).
    bool fitSafeArea = false;

    // Results of the last layout, in canvas units.
    // The rectangle in its own space: the pivot is the origin.
    const Rect& rect() const { return rect_; }
    // Own space (pivot origin) to canvas space.
    const Affine2D& localToCanvas() const { return world_; }
    // Axis-aligned bounds of the transformed rectangle in canvas space.
    const Rect& canvasBounds() const { return bounds_; }
    Vector2 CanvasToLocal(Vector2 canvasPoint) const { return worldInverse_.Apply(canvasPoint); }
    bool ContainsCanvasPoint(Vector2 p) const { return rect_.Contains(CanvasToLocal(p)); }
    // The canvas this element was last laid out by (null before its first layout).
    Canvas* canvas() const { return canvas_; }

    // Layout, driven by the canvas. Returns true when this rectangle changed.
    bool Layout(const RectTransform* parent, const Rect& parentRect, const Affine2D& parentToCanvas,
                bool parentChanged, Canvas* canvas);
    void MarkDirty() { dirty_ = true; }
    // How often its rectangle was recomputed (tests check that layout is cached).
    uint64_t layoutCount() const { return layoutCount_; }

    // Components on the same object that the canvas needs every frame, found once.
    Graphic* graphic() { return Cached().graphic; }
    CanvasGroup* canvasGroup() { return Cached().group; }
    Mask* mask() { return Cached().mask; }
    Selectable* selectable() { return Cached().selectable; }
    // The parent element, or null at the top of the tree.
    RectTransform* parentRect() const;

private:
    struct Siblings {
        Graphic* graphic = nullptr;
        CanvasGroup* group = nullptr;
        Mask* mask = nullptr;
        Selectable* selectable = nullptr;
    };
    template <class T>
    void Set(T& field, const T& value) {
        if (field == value) return;
        field = value;
        dirty_ = true;
    }
    const Siblings& Cached();

    Vector2 anchorMin_{0.5f}, anchorMax_{0.5f}, pivot_{0.5f};
    Vector2 anchoredPosition_{0.0f}, sizeDelta_{100.0f};
    Rect rect_;
    Affine2D world_, worldInverse_;
    Rect bounds_;
    Canvas* canvas_ = nullptr;
    bool dirty_ = true;
    uint64_t transformVersion_ = 0;
    uint64_t layoutCount_ = 0;
    Siblings siblings_;
    size_t siblingsFor_ = size_t(-1);
};

}  // namespace Engine::UI
