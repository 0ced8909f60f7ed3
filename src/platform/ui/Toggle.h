#pragma once
// An on/off switch, and a group in which at most one is on (tabs, the language picker).

#include "platform/ui/Selectable.h"

#include <vector>

namespace Engine::UI {

class ToggleGroup;

class Toggle : public Selectable {
public:
    // Shown while on (a check mark, a knob's highlight); optional.
    Ref<Graphic> graphic;
    Ref<ToggleGroup> group;
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Sets the value; listeners hear of a change only with `notify`.
    void SetIsOn(bool on, bool notify = true);

    void OnPointerClick(const PointerEventData&) override;
    void OnSubmit() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    bool isOn_ = false;
};

class ToggleGroup : public Component {
public:
    // With false, the last toggle on cannot be switched off by pressing it.
    bool allowSwitchOff = false;
    void Register(Toggle* toggle);
    void Unregister(Toggle* toggle);
    // A member was switched on: the others go off.
    void NotifyToggleOn(Toggle* toggle, bool notify);
    bool AnyTogglesOn() const;
    const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }

private:
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace Engine::UI
