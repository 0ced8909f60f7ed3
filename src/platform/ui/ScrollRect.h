#pragma once
// A scroll view: its content (a child of the viewport) follows the finger along the enabled
// axes, keeps moving after a flick and slows down, stretches elastically past its ends and
// springs back, and can settle on pages of a fixed interval (carousels). It runs on unscaled
// time so that menus over a paused race still scroll.

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

namespace Engine::UI {

class ScrollRect : public Component, public IPointerHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // this object's rectangle when not set
    bool horizontal = false;
    bool vertical = true;
    bool elastic = true;
    float elasticity = 0.1f;  // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    // Pages: the resting positions are multiples of this distance from the start (0: none).
    float snapInterval = 0.0f;
    Vector2 velocity{0.0f};
    Event<int> onPageChanged;

    bool dragging() const { return dragging_; }
    // How far the content has moved from its start along the scroll axis, in canvas units.
    float ScrollDistance() const;
    // The page the view rests on or moves to (snapping only).
    int page() const { return page_; }
    void ScrollToPage(int page, bool instant = false);

    bool OnBeginDrag(const PointerEventData&) override;
    void OnDrag(const PointerEventData&) override;
    void OnEndDrag(const PointerEventData&) override;
    void LateUpdate() override;

private:
    RectTransform* View();
    // Content and view rectangles in the view's own space.
    bool Rects(Rect& contentRect, Rect& viewRect);
    // The move that brings the content back within its bounds.
    Vector2 OutOfBounds(Vector2 extraMove = Vector2(0.0f));
    float MaxDistance();
    Vector2 Axis() const { return {horizontal ? 1.0f : 0.0f, vertical ? 1.0f : 0.0f}; }

    bool dragging_ = false;
    int page_ = 0;
    bool hasTargetPage_ = false;
};

}  // namespace Engine::UI
