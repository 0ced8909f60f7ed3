#pragma once
// One named action of an input-action map: its bindings (control paths or one-dimensional
// composites of a negative and a positive path), its value this frame, and the started /
// performed / canceled callbacks.
//
// Button: started and performed when the actuation reaches the press point, canceled when it
// drops below it. A button held down when the action is enabled waits for its next press.
// Value: started and performed when it leaves zero, performed again whenever it changes,
// canceled when it returns to zero. A value reports its initial state: if the control is
// already actuated when the action is enabled, the next evaluation starts and performs it.

#include "platform/core/Event.h"
#include "platform/input/InputActionPath.h"

#include <string>
#include <vector>

namespace Engine {

class InputAction {
public:
    enum class Type { Button, Value };
    enum class Phase { Disabled, Waiting, Started, Performed, Canceled };

    struct CallbackContext {
        const InputAction* action = nullptr;
        Phase phase = Phase::Waiting;
        float value = 0.0f;
        float ReadValue() const { return value; }
    };
    using Callback = Event<const CallbackContext&>;

    InputAction(std::string name, Type type);
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    const std::string& name() const { return name_; }
    Type type() const { return type_; }

    // A path that does not resolve is logged and left out; returns whether it resolved.
    bool AddBinding(std::string_view path);
    // A one-dimensional axis composite: positive minus negative, 0 when both are held.
    bool AddAxisComposite(std::string name, std::string_view negativePath, std::string_view positivePath);
    size_t bindingCount() const { return bindings_.size(); }

    void Enable();
    void Disable();
    bool enabled() const { return phase_ != Phase::Disabled; }
    Phase phase() const { return phase_; }

    // Reads the bindings and raises the callbacks for this frame.
    void Update();
    float ReadValue() const { return value_; }
    bool IsPressed() const { return value_ >= kPressPoint || value_ <= -kPressPoint; }

    Callback started;
    Callback performed;
    Callback canceled;

    static constexpr float kPressPoint = 0.5f;

private:
    struct Binding {
        std::string compositeName;  // empty for a plain binding
        InputControl control;       // plain binding, or the composite's positive side
        InputControl negative;
        bool isComposite = false;
        float Read() const;
    };
    float ReadBindings() const;
    void UpdateButton(float value);
    void UpdateValue(float value);
    void Raise(Callback& callback, Phase phase, float value);

    std::string name_;
    Type type_;
    std::vector<Binding> bindings_;
    Phase phase_ = Phase::Disabled;
    float value_ = 0.0f;
    bool firstUpdateAfterEnable_ = false;
    bool heldSinceEnable_ = false;
};

}  // namespace Engine
