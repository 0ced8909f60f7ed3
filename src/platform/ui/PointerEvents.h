#pragma once
// What widgets hear of a finger (or the mouse, which is one finger on the desktop). The UI
// system sends a press to the nearest handler above the topmost graphic under it; a drag goes
// to the nearest handler above it that takes drags (a scroll view), which cancels the press.

#include "platform/math/Math.h"

namespace Engine::UI {

class Canvas;

struct PointerEventData {
    int fingerId = 0;
    Vector2 position{0.0f};       // canvas units
    Vector2 pressPosition{0.0f};  // canvas units
    Vector2 delta{0.0f};          // canvas units since the last event
    Canvas* canvas = nullptr;
};

class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    // `cancelled` when the press ended without a click (dragged away, a drag took it over).
    virtual void OnPointerUp(const PointerEventData&, bool /*cancelled*/) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    // True to take the drag over.
    virtual bool OnBeginDrag(const PointerEventData&) { return false; }
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
};

}  // namespace Engine::UI
