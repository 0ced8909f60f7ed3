/*
 * Owns a group of actions and passes Enable, Disable and Update on to each of them. Its own flag
 * and the last evaluated frame number stop repeated calls from reaching the actions.
 */
#include "platform/input/InputActionMap.h"

#include "platform/time/Time.h"

namespace Engine {

InputActionMap::InputActionMap(std::string name) : name_(std::move(name)) {}

InputAction& InputActionMap::AddAction(std::string name, InputAction::Type type) {
    actions_.push_back(std::make_unique<InputAction>(std::move(name), type));
    if (enabled_) actions_.back()->Enable();
    return *actions_.back();
}

InputAction* InputActionMap::FindAction(std::string_view name) const {
    for (const auto& a : actions_)
        if (a->name() == name) return a.get();
    return nullptr;
}

void InputActionMap::Enable() {
    if (enabled_) return;
    enabled_ = true;
    // Forgetting the last frame lets a map that is disabled and enabled again within one frame be
    // evaluated again in that frame.
    lastUpdatedFrame_ = UINT64_MAX;
    for (auto& a : actions_) a->Enable();
}

void InputActionMap::Disable() {
    if (!enabled_) return;
    enabled_ = false;
    for (auto& a : actions_) a->Disable();
}

void InputActionMap::Update() {
    if (!enabled_) return;
    const uint64_t frame = Time::frameCount();
    if (frame == lastUpdatedFrame_) return;
    lastUpdatedFrame_ = frame;
    for (auto& a : actions_) a->Update();
}

}  // namespace Engine
