/*
 * Moves a content rectangle inside a view, first under the finger and then on its own until it
 * settles. The drag handlers shift the content's anchored position and keep a smoothed velocity.
 * Once the drag ends, LateUpdate eases to a chosen page, or else springs back from an end or
 * coasts. Positions are worked out afresh from the content's anchors each time, so a move made
 * earlier in the same frame is already counted.
 */
#include "platform/ui/ScrollRect.h"

#include "platform/time/Time.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

namespace {
// How far a drag past the end moves the content: less and less the further it goes.
float RubberDelta(float overStretch, float viewSize) {
    // A view without size has no stretch to scale by, and the division below needs a non-zero
    // size.
    if (viewSize <= 0) return 0;
    // The result grows with the stretch but stays below viewSize: in a 400-unit view a stretch of
    // 100 gives about 48, and one of 400 about 142.
    return (1.0f - 1.0f / (std::fabs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overStretch < 0 ? -1.0f : 1.0f);
}
}  // namespace

RectTransform* ScrollRect::View() {
    return viewport ? viewport.Get() : GetComponent<RectTransform>();
}

// False when there is no view or content; callers then report no distance and no correction. The
// content's anchors are resolved against the view's rectangle, so the content has to be its direct
// child.
bool ScrollRect::Rects(Rect& c, Rect& v) {
    RectTransform* view = View();
    RectTransform* ct = content.Get();
    if (!view || !ct) return false;
    v = view->rect();
    // The content's rectangle from its current values, as the next layout will place it.
    const Vector2 boxMin = Vector2(v.x, v.y) + Vector2(v.width, v.height) * ct->anchorMin();
    const Vector2 boxMax = Vector2(v.x, v.y) + Vector2(v.width, v.height) * ct->anchorMax();
    // With both anchors on one point the box is empty and sizeDelta is the whole size; with
    // stretched anchors it is added to the box's.
    const Vector2 size = boxMax - boxMin + ct->sizeDelta();
    const Vector2 pivot = boxMin + (boxMax - boxMin) * ct->pivot() + ct->anchoredPosition();
    c = {pivot.x - size.x * ct->pivot().x, pivot.y - size.y * ct->pivot().y, size.x, size.y};
    return true;
}

// The result is a correction to add to the anchored position: content starting 30 units right of
// the view's left edge gives x = -30. `extra` tries out a move before it is made.
Vector2 ScrollRect::OutOfBounds(Vector2 extra) {
    Rect c, v;
    if (!Rects(c, v)) return Vector2(0.0f);
    c.x += extra.x, c.y += extra.y;
    Vector2 out(0.0f);
    // Horizontal content starts at the left edge, vertical content at the top.
    if (c.width <= v.width) out.x = v.x - c.x;
    else if (c.x > v.x) out.x = v.x - c.x;
    else if (c.xMax() < v.xMax()) out.x = v.xMax() - c.xMax();
    // Content that fits the view has a single resting place, so a shift either way is corrected.
    if (c.height <= v.height) out.y = v.yMax() - c.yMax();
    else if (c.yMax() < v.yMax()) out.y = v.yMax() - c.yMax();
    else if (c.y > v.y) out.y = v.y - c.y;
    return out * Axis();
}

float ScrollRect::ScrollDistance() const {
    // Rects is not const, but it changes nothing in this object, so the cast only lets a const
    // getter use it.
    auto* self = const_cast<ScrollRect*>(this);
    Rect c, v;
    if (!self->Rects(c, v)) return 0;
    // Grows as the content moves left or up: content at x = -300 in a view starting at 0 has
    // scrolled 300. With both axes enabled, the horizontal one counts.
    return horizontal ? v.x - c.x : c.yMax() - v.yMax();
}

float ScrollRect::MaxDistance() {
    Rect c, v;
    if (!Rects(c, v)) return 0;
    return std::max(0.0f, horizontal ? c.width - v.width : c.height - v.height);
}

void ScrollRect::ScrollToPage(int page, bool instant) {
    if (snapInterval <= 0) return;
    // Rounds to the nearest whole page: with 950 units to scroll and pages of 300, 950 / 300 + 0.5
    // is 3.67, so the last page is 3.
    const int last = int(std::floor(MaxDistance() / snapInterval + 0.5f));
    page = std::clamp(page, 0, std::max(0, last));
    // The event fires only for a new page, but the target below is set even for the same one, so a
    // short drag still returns to its page. page_ is stored first, so listeners read the new
    // value.
    if (page != page_) {
        page_ = page;
        onPageChanged.Raise(page_);
    }
    hasTargetPage_ = true;
    velocity = Vector2(0.0f);
    if (instant && content) {
        // Positive when scrolled too far: at 700 with page 2 of 300 units, move is 100 and the
        // content goes 100 right, or down when vertical. hasTargetPage_ stays set until the next
        // LateUpdate finds the content in place.
        const float move = ScrollDistance() - float(page_) * snapInterval;
        content->SetAnchoredPosition(content->anchoredPosition() + (horizontal ? Vector2(move, 0) : Vector2(0, -move)));
    }
}

bool ScrollRect::OnBeginDrag(const PointerEventData& e) {
    if (!content || !isActiveAndEnabled()) return false;
    // Measured from the press and not from the last event, so the direction is that of the whole
    // gesture. An exact diagonal is accepted.
    const Vector2 d = e.position - e.pressPosition;
    // Only a drag along a scroll axis is ours; the other way stays with the widget pressed.
    if (horizontal && !vertical && std::fabs(d.x) < std::fabs(d.y)) return false;
    if (vertical && !horizontal && std::fabs(d.y) < std::fabs(d.x)) return false;
    dragging_ = true;
    // Grabbing the content stops a page move or coasting in progress, which would otherwise resume
    // after the drag.
    hasTargetPage_ = false;
    velocity = Vector2(0.0f);
    return true;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    if (!dragging_ || !content) return;
    Vector2 delta = e.delta * Axis();
    RectTransform* view = View();
    if (elastic && view) {
        // Past an end the content follows the finger less and less.
        const Vector2 over = OutOfBounds(delta);
        const Vector2 size(view->rect().width, view->rect().height);
        // Adding `over` alone would land exactly on the end; taking away the rubber delta, which
        // has the same sign, leaves a shortened stretch beyond it.
        if (over.x != 0) delta.x = delta.x + over.x - RubberDelta(over.x, size.x);
        if (over.y != 0) delta.y = delta.y + over.y - RubberDelta(over.y, size.y);
    } else if (!elastic) {
        delta += OutOfBounds(delta);
    }
    content->SetAnchoredPosition(content->anchoredPosition() + delta);
    // The floor keeps the division below finite in a frame with no elapsed time.
    const float dt = std::max(Time::unscaledDeltaTime(), 1e-4f);
    // Half old, half new, to smooth out uneven events: 10 units in 0.02 s is 500 per second, so
    // from rest the velocity becomes 250, then 375. It follows the finger's own movement, not the
    // shortened one.
    velocity += (e.delta * Axis() / dt - velocity) * 0.5f;
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
    dragging_ = false;
    // Done before the speed is read, so without inertia a release settles on the nearest page,
    // however fast it was.
    if (!inertia) velocity = Vector2(0.0f);
    if (snapInterval > 0) {
        // A flick turns the page the way it went; a slow release settles on the nearest one.
        const float speed = horizontal ? -velocity.x : velocity.y;
        const float at = ScrollDistance() / snapInterval;
        int target = int(std::lround(at));
        // At 1.2 pages a forward flick gives page 2 and a backward one page 1; at exactly 1 they
        // give 2 and 0. ScrollToPage clamps the result and clears the velocity.
        if (std::fabs(speed) > 400.0f) target = speed > 0 ? int(std::floor(at)) + 1 : int(std::ceil(at)) - 1;
        ScrollToPage(target);
    }
}

void ScrollRect::LateUpdate() {
    if (dragging_ || !content) return;
    const float dt = Time::unscaledDeltaTime();
    if (dt <= 0) return;
    Vector2 pos = content->anchoredPosition();
    if (hasTargetPage_ && snapInterval > 0) {
        // Ease towards the page: a fixed fraction of the way each 1/60 s.
        const float move = ScrollDistance() - float(page_) * snapInterval;
        // 0.1% of the distance is left after three times `elasticity`, whatever the frame rate.
        // With the default 0.1 that is 0.3 s, and a 1/60 s frame covers about 32%.
        const float step = move * (1.0f - std::pow(0.001f, dt / std::max(elasticity * 3.0f, 0.05f)));
        pos += horizontal ? Vector2(step, 0) : Vector2(0, -step);
        // The easing alone would never quite arrive, so the last half unit is taken at once and
        // the target is dropped.
        if (std::fabs(move - step) < 0.5f) {
            pos += horizontal ? Vector2(move - step, 0) : Vector2(0, -(move - step));
            hasTargetPage_ = false;
        }
        content->SetAnchoredPosition(pos);
        return;
    }
    const Vector2 offset = OutOfBounds();
    // Each axis settles by itself: one may spring back while the other still coasts.
    for (int axis = 0; axis < 2; ++axis) {
        if (offset[axis] != 0 && elastic) {
            // Spring back, critically damped over `elasticity` seconds.
            const float k = 1.0f - std::exp(-dt * 4.0f / std::max(elasticity, 0.01f));
            float step = offset[axis] * k;
            if (std::fabs(offset[axis] - step) < 0.5f) step = offset[axis];
            pos[axis] += step;
            velocity[axis] = 0;
        } else if (offset[axis] != 0) {
            pos[axis] += offset[axis];
            velocity[axis] = 0;
        } else if (inertia) {
            // Raising the rate to dt makes the slowdown independent of the frame rate: at 0.135, a
            // speed of 1000 is 135 after one second.
            velocity[axis] *= std::pow(decelerationRate, dt);
            if (std::fabs(velocity[axis]) < 1.0f) velocity[axis] = 0;
            pos[axis] += velocity[axis] * dt;
        }
    }
    if (pos != content->anchoredPosition()) content->SetAnchoredPosition(pos);
}

}  // namespace Engine::UI
