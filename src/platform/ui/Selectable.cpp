/*
 * Derives a widget's state from its flags and enclosing groups, and shows it by scale and tint.
 * Pointer events set and clear the pressed flag and start the scale tween, while LateUpdate
 * applies the tint. The state is computed on each request and never stored, so a change to a group
 * takes effect at once. Button adds a click event, raised by the pointer or by submit.
 */
#include "platform/ui/Selectable.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"

namespace Engine::UI {

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // The walk starts at this object, so a group on the widget itself counts too.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>(); g && !g->interactable) return false;
    return true;
}

SelectionState Selectable::state() const {
    // The order is the priority: a widget disabled while held shows as disabled, though pressed_
    // is still set.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pressed_) return SelectionState::Pressed;
    if (focused_) return SelectionState::Focused;
    return SelectionState::Normal;
}

void Selectable::SetFocused(bool focused) {
    focused_ = focused;
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    PressAnimation(true);
}

void Selectable::OnPointerUp(const PointerEventData&, bool) {
    // Tests pressed_ and not IsInteractable, so a widget disabled while held still gets its scale
    // back on release.
    if (!pressed_) return;
    pressed_ = false;
    PressAnimation(false);
}

void Selectable::OnDisable() {
    pressed_ = false;
    focused_ = false;
    if (pressTween_) pressTween_.Kill();
    // A killed tween would leave the scale part-way. With a pressScale of 1 nothing here animates
    // the scale, so it is left as it is.
    if (pressScale != 1.0f) transform().SetLocalScale(Vector3(1.0f));
}

void Selectable::PressAnimation(bool down) {
    if (pressScale == 1.0f) return;
    // Two tweens at once would both write the scale.
    if (pressTween_) pressTween_.Kill();
    // Unscaled: buttons answer while the race is frozen under the pause popup.
    pressTween_ = Engine::Tweens::Scale(transform(), down ? pressScale : 1.0f, down ? 0.06f : 0.12f)
                      .SetEase(down ? Ease::OutQuad : Ease::OutBack)
                      .SetUnscaled(true);
}

void Selectable::LateUpdate() {
    // The tint is only ever seen; a runtime nobody watches (a headless race) skips it.
    if (const Runtime* rt = Runtime::Current(); rt && !rt->presented()) return;
    Graphic* g = targetGraphic ? targetGraphic.Get() : GetComponent<Graphic>();
    if (!g) return;
    const SelectionState s = state();
    const bool tint = s == SelectionState::Pressed || s == SelectionState::Disabled;
    // tinted_ lets one more pass run after the tint ends, to put the remembered colour back.
    if (!tint && !tinted_) return;
    // The tint multiplies the graphic's own colour, remembered when the tint begins, and
    // leaves its alpha (fades) alone.
    if (!tinted_) base_ = g->color;
    const Color m = s == SelectionState::Pressed ? pressedColor : s == SelectionState::Disabled ? disabledColor : Color();
    // Multiplies base_ and not the current colour; otherwise a held button would darken every
    // frame, 0.84 and then 0.71 of its red.
    g->color = Color(base_.r * m.r, base_.g * m.g, base_.b * m.b, g->color.a);
    tinted_ = tint;
}

void Button::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) onClick.Raise();
}

void Button::OnSubmit() {
    Click();
}

void Button::Click() {
    if (!IsInteractable()) return;
    PressAnimation(true);
    PressAnimation(false);
    // Raised last, so this method touches nothing of the widget after its listeners have run.
    onClick.Raise();
}

}  // namespace Engine::UI
