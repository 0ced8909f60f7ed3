/*
 * Turns pointer calls into events and tracks the press, ignoring a release once disabling the
 * component has cleared it.
 */
#include "platform/ui/PressArea.h"

namespace Engine::UI {

void PressArea::OnPointerDown(const PointerEventData&) {
    held_ = true;
    onDown.Raise();
}

void PressArea::OnPointerUp(const PointerEventData&, bool) {
    if (!held_) return;
    held_ = false;
    onUp.Raise();
}

void PressArea::OnPointerClick(const PointerEventData&) {
    onClick.Raise();
}

}  // namespace Engine::UI
