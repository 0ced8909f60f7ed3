#pragma once
// Swaps the settings screen between its portrait and its landscape layout: shows the layout
// root of the current orientation and hands its widgets and values to the settings screen.

#include "platform/scene/Component.h"
#include "ui/SettingsScreenVariables.h"

#include <nlohmann/json_fwd.hpp>

#include <array>

class SettingsScreenHandler;

class SettingsScreenOrientationHandler : public Engine::Component {
public:
    Engine::Ref<SettingsScreenHandler> settingsScreenHandler;
    std::array<Engine::Ref<Engine::GameObject>, 2> settingsScreenGOs;
    std::array<SettingsScreenVariables, 2> settingsScreenVariables;

    void SetOrientation();
    // Builds both layouts (assets/layouts/settings.portrait.json and settings.landscape.json)
    // under this object, fills the roots and records and binds their buttons and switches to
    // the screen on this object.
    void BuildLayouts();
    static SettingsScreenVariables Bind(Engine::GameObject& root, const nlohmann::json& values);
};
