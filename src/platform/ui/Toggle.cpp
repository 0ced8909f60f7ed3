/*
 * Keeps a toggle's value, its graphic and its group in step. Clicks and submits flow into SetIsOn,
 * which may refuse the change; otherwise it stores the value, enables or disables the graphic, has
 * the group switch the others off, and raises its own event last, so listeners hear the others go
 * off before this one comes on.
 */
#include "platform/ui/Toggle.h"

#include <algorithm>

namespace Engine::UI {

void Toggle::SetIsOn(bool on, bool notify) {
    ToggleGroup* g = group.Get();
    if (isOn_ == on) return;
    if (!on && g && !g->allowSwitchOff) {
        // The group needs one on: switching the last one off is refused.
        bool other = false;
        for (const auto& t : g->toggles())
            if (t && t.Get() != this && t->isOn()) other = true;
        if (!other) return;
    }
    isOn_ = on;
    if (Graphic* gr = graphic.Get()) gr->SetEnabled(on);
    if (on && g) g->NotifyToggleOn(this, notify);
    if (notify) onValueChanged.Raise(on);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    OnSubmit();
}

void Toggle::OnSubmit() {
    if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    // Runs at each enable; Register skips a toggle it already holds, and the entry stays until
    // OnDestroy.
    if (ToggleGroup* g = group.Get()) g->Register(this);
    if (Graphic* gr = graphic.Get()) gr->SetEnabled(isOn_);
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group.Get()) g->Unregister(this);
}

void ToggleGroup::Register(Toggle* toggle) {
    for (const auto& t : toggles_)
        if (t.Get() == toggle) return;
    toggles_.push_back(Ref<Toggle>(toggle));
}

void ToggleGroup::Unregister(Toggle* toggle) {
    // Also sweeps out references whose toggle is gone.
    std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.Get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
    for (const auto& t : toggles_)
        if (t && t.Get() != toggle && t->isOn()) {
            // Off first so the group's rule never sees two on.
            Toggle* other = t.Get();
            // With `group` empty, SetIsOn(false) cannot be refused, even if `toggle` itself is not
            // registered here.
            other->group.Reset();
            other->SetIsOn(false, notify);
            other->group = Ref<ToggleGroup>(this);
        }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

}  // namespace Engine::UI
