#pragma once
// The authored look of a car's effects, by the name of the child that carries them: nitro
// flames, drift smoke, crash fire, sparks, skid marks and tail-light trails. Everything starts
// idle (no play on awake, trails not emitting); the car's effects controller switches them.

#include <string_view>

namespace Engine {
class GameObject;
}

namespace Content::Visuals {

class CarEffects {
public:
    // Adds the particle system authored for `nodeName`; an unknown name gets a small white puff.
    static void AddParticles(Engine::GameObject& node, std::string_view nodeName);
    // Adds the trail authored for `nodeName` (skid marks or light trails).
    static void AddTrail(Engine::GameObject& node, std::string_view nodeName);
};

}  // namespace Content::Visuals
