#pragma once
// The base of everything a player can press or focus: interactable state, colour tint of its
// graphic per state, a short press animation, and focus neighbours for keyboard and gamepad
// (found from the layout's geometry when not set).

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"

namespace Engine::UI {

enum class SelectionState { Normal, Focused, Pressed, Disabled };

class Selectable : public Component, public IPointerHandler {
public:
    bool interactable = true;
    // Tinted by state; the graphic on the same object when not set.
    Ref<Graphic> targetGraphic;
    Color pressedColor{0.84f, 0.84f, 0.9f, 1};
    Color disabledColor{0.62f, 0.62f, 0.68f, 0.75f};
    // Scale the widget shrinks to while held (1 for none).
    float pressScale = 0.93f;
    // Reached by arrows and d-pad; off for race controls, which the keys drive directly.
    bool navigable = true;
    Ref<Selectable> navUp, navDown, navLeft, navRight;

    // Its own flag and every enclosing group's.
    bool IsInteractable() const;
    SelectionState state() const;
    bool pressed() const { return pressed_; }
    bool focused() const { return focused_; }

    // Enter or the south button while focused.
    virtual void OnSubmit() {}
    void SetFocused(bool focused);

    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&, bool cancelled) override;
    void OnDisable() override;
    void LateUpdate() override;

protected:
    void PressAnimation(bool down);

private:
    bool pressed_ = false;
    bool focused_ = false;
    Tween pressTween_;
    bool tinted_ = false;
    Color base_;
};

class Button : public Selectable {
public:
    Event<> onClick;
    void OnPointerClick(const PointerEventData&) override;
    void OnSubmit() override;
    // A click as the player makes it (tests, the focus key).
    void Click();
};

}  // namespace Engine::UI
