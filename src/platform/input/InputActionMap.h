#pragma once
// A named set of input actions that are enabled, disabled and evaluated together.

#include "platform/input/InputAction.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class InputActionMap {
public:
    explicit InputActionMap(std::string name);

    const std::string& name() const { return name_; }
    // Actions keep their address for the life of the map.
    InputAction& AddAction(std::string name, InputAction::Type type);
    InputAction* FindAction(std::string_view name) const;
    const std::vector<std::unique_ptr<InputAction>>& actions() const { return actions_; }

    void Enable();
    void Disable();
    bool enabled() const { return enabled_; }

    // Evaluates every action once per frame; later calls in the same frame do nothing, so
    // every reader of the map may call it.
    void Update();

private:
    std::string name_;
    std::vector<std::unique_ptr<InputAction>> actions_;
    bool enabled_ = false;
    uint64_t lastUpdatedFrame_ = UINT64_MAX;
};

}  // namespace Engine
