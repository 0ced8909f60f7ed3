/*
 * Turns control readings into callbacks through a small state machine. Each Update takes one value
 * from the bindings and passes it to the button or the value rules, which move the phase and raise
 * the events. Update does nothing until Enable has been called, and Disable cancels an action in
 * progress so that its listeners get a closing event.
 */
#include "platform/input/InputAction.h"

#include "platform/log/Log.h"

#include <cmath>

namespace Engine {

InputAction::InputAction(std::string name, Type type) : name_(std::move(name)), type_(type) {}

bool InputAction::AddBinding(std::string_view path) {
    auto control = ParseControlPath(path);
    if (!control) {
        Log::Warning("Input action '" + name_ + "': unknown control path '" + std::string(path) +
                     "' left out");
        return false;
    }
    Binding b;
    b.control = *control;
    bindings_.push_back(b);
    return true;
}

bool InputAction::AddAxisComposite(std::string name, std::string_view negativePath,
                                   std::string_view positivePath) {
    auto negative = ParseControlPath(negativePath);
    auto positive = ParseControlPath(positivePath);
    // Both sides must resolve before anything is stored; one bad path drops the whole composite.
    if (!negative || !positive) {
        Log::Warning("Input action '" + name_ + "': composite '" + name +
                     "' has an unknown control path; left out");
        return false;
    }
    Binding b;
    b.compositeName = std::move(name);
    b.isComposite = true;
    b.control = *positive;
    b.negative = *negative;
    bindings_.push_back(b);
    return true;
}

float InputAction::Binding::Read() const {
    if (!isComposite) return control.Read();
    return control.Read() - negative.Read();
}

float InputAction::ReadBindings() const {
    // The most actuated binding wins, as when two devices drive the same action.
    float best = 0.0f;
    for (const Binding& b : bindings_) {
        float v = b.Read();
        // The comparison is strict, so on equal strength the earlier binding wins: readings of -1
        // and then 1 give -1.
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return best;
}

void InputAction::Enable() {
    if (enabled()) return;
    phase_ = Phase::Waiting;
    value_ = 0.0f;
    firstUpdateAfterEnable_ = true;
}

void InputAction::Disable() {
    if (!enabled()) return;
    // The context carries 0 here, while ReadValue() on the action still returns the last reading,
    // because value_ is cleared only afterwards.
    if (phase_ == Phase::Started || phase_ == Phase::Performed) Raise(canceled, Phase::Canceled, 0.0f);
    phase_ = Phase::Disabled;
    value_ = 0.0f;
}

void InputAction::Update() {
    if (!enabled()) return;
    float v = ReadBindings();
    if (type_ == Type::Button)
        UpdateButton(v);
    else
        UpdateValue(v);
    firstUpdateAfterEnable_ = false;
}

void InputAction::UpdateButton(float v) {
    value_ = v;
    const bool pressed = IsPressed();
    if (firstUpdateAfterEnable_) heldSinceEnable_ = pressed;
    // While the button stays held from before enabling, value_ follows it but no callback is
    // raised. The release that clears the flag is silent too, so the first event comes from the
    // next press.
    if (heldSinceEnable_) {
        if (!pressed) heldSinceEnable_ = false;
        return;
    }
    if (pressed && phase_ == Phase::Waiting) {
        Raise(started, Phase::Started, v);
        Raise(performed, Phase::Performed, v);
    } else if (!pressed && phase_ == Phase::Performed) {
        Raise(canceled, Phase::Canceled, v);
        phase_ = Phase::Waiting;
    }
}

// Readings of 0, 0.4, 0.4, 0.7 and 0 raise nothing, started and performed, nothing, performed,
// then canceled.
void InputAction::UpdateValue(float v) {
    const float previous = value_;
    value_ = v;
    const bool actuated = v != 0.0f;
    if (phase_ == Phase::Waiting) {
        if (!actuated) return;
        Raise(started, Phase::Started, v);
        Raise(performed, Phase::Performed, v);
        // A value action rests in Started between changes, unlike a button, which rests in
        // Performed while held.
        phase_ = Phase::Started;
        return;
    }
    if (!actuated) {
        Raise(canceled, Phase::Canceled, v);
        phase_ = Phase::Waiting;
    } else if (v != previous) {
        Raise(performed, Phase::Performed, v);
        phase_ = Phase::Started;
    }
}

void InputAction::Raise(Callback& callback, Phase phase, float value) {
    // The phase is set before the listeners run, so phase() agrees with the context they receive.
    phase_ = phase;
    CallbackContext context{this, phase, value};
    callback.Raise(context);
}

}  // namespace Engine
