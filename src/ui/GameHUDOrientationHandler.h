#pragma once
// Swaps the race HUD between its portrait and its landscape layout: shows the layout root of
// the current orientation and hands its widgets and values to the HUD.

#include "platform/scene/Component.h"
#include "ui/GameHUDVariables.h"

#include <nlohmann/json_fwd.hpp>

#include <array>

class GameHUDHandler;

class GameHUDOrientationHandler : public Engine::Component {
public:
    Engine::Ref<GameHUDHandler> gameHUDHandler;
    std::array<Engine::Ref<Engine::GameObject>, 2> GameHUDGOs;
    std::array<GameHUDVariables, 2> gameHUDVariables;

    void SetOrientation();
    // Builds both layouts (assets/layouts/hud.portrait.json and hud.landscape.json) under this
    // object, fills the roots and records, and binds their buttons to the HUD on this object.
    void BuildLayouts();
    // The record of one built layout root: widgets by name, numbers from the file's "values".
    static GameHUDVariables Bind(Engine::GameObject& root, const nlohmann::json& values);
};
