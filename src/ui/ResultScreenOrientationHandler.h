#pragma once
// Swaps the result screen between its portrait and its landscape layout: shows the layout root
// of the current orientation and hands its widgets and values to the result screen.

#include "platform/scene/Component.h"
#include "ui/ResultScreenVariables.h"

#include <nlohmann/json_fwd.hpp>

#include <array>

class ResultScreenHandler;

class ResultScreenOrientationHandler : public Engine::Component {
public:
    Engine::Ref<ResultScreenHandler> resultScreenHandler;
    std::array<Engine::Ref<Engine::GameObject>, 2> resultScreenGOs;
    std::array<ResultScreenVariables, 2> resultScreenVariables;

    void SetOrientation();
    // Builds both layouts (assets/layouts/result.portrait.json and result.landscape.json) under
    // this object, fills the roots and records, and binds their buttons to the result screen
    // on this object.
    void BuildLayouts();
    static ResultScreenVariables Bind(Engine::GameObject& root, const nlohmann::json& values);
};
