#pragma once
// Layout files as the game builds them: the platform loader plus the game's own node keys
// ("key": a fixed label in the selected language, through StaticUIText).

#include "platform/ui/LayoutLoader.h"

Engine::GameObject* BuildUILayout(Engine::Transform& parent, const nlohmann::json& node);
