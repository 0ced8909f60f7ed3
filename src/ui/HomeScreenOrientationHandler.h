#pragma once
// Swaps the home screen between its portrait and its landscape layout: shows the layout root
// of the current orientation and hands its widgets and values to the home screen.

#include "platform/scene/Component.h"
#include "ui/HomeScreenVariables.h"

#include <nlohmann/json_fwd.hpp>

#include <array>

class HomeScreenHandler;

class HomeScreenOrientationHandler : public Engine::Component {
public:
    Engine::Ref<HomeScreenHandler> homeScreenHandler;
    std::array<Engine::Ref<Engine::GameObject>, 2> homeScreenGOs;
    std::array<HomeScreenVariables, 2> homeScreenVariables;

    void SetOrientation();
    // Builds both layouts (assets/layouts/home.portrait.json and home.landscape.json) under
    // this object, fills the roots and records from them and binds their buttons to the
    // screen on this object.
    void BuildLayouts();
    // The record of one built layout root: widgets by name, values from the file's "values".
    static HomeScreenVariables Bind(Engine::GameObject& root, const nlohmann::json& values);
};
