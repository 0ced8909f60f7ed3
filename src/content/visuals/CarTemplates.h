#pragma once
// The car body templates: "Cars/Car_1" .. "Cars/Car_10" (the player's bodies, painted with the
// shared skin and rim) and "Bots/BotCar_1" .. "Bots/BotCar_10" (each in its own paint). An
// instance is the model's object tree with mesh renderers per mesh node, the shadow-only hull as
// the one shadow caster, emissive lights, and the particle systems and trails the car's effects
// controller binds by name.

#include <string_view>

namespace Engine {
class GameObject;
class Runtime;
class Transform;
}  // namespace Engine

namespace Content::Visuals {

void RegisterCarTemplates(Engine::Runtime& rt);

// One body, built now under `parent` (or at the scene root); nullptr for an unknown path.
Engine::GameObject* BuildCarBody(std::string_view resourcePath, Engine::Transform* parent = nullptr);

}  // namespace Content::Visuals
