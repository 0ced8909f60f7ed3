#pragma once
// The authored look of a car's effects, by the name of the child that carries them: nitro
// flames, drift smoke, crash fire, sparks, skid marks and tail-light trails. Everything starts
// idle (no play on awake, trails not emitting); the car's effects controller switches them.

#include <string_view>

namespace Engine {
class GameObject;
}
namespace TorvaneArcadeRacing::Gameplay::Player {
class PlayerParticlesController;
}

namespace Content::Visuals {

class CarEffects {
public:
    // Adds the particle system authored for `nodeName`; an unknown name gets a small white puff.
    static void AddParticles(Engine::GameObject& node, std::string_view nodeName);
    // Adds the trail authored for `nodeName` (skid marks or light trails).
    static void AddTrail(Engine::GameObject& node, std::string_view nodeName);
    // The player's high-speed effect on its effects object: streaks rushing past above and
    // beside the car and a haze blown off the road, wired into `effects` (which must not have
    // bound a car model yet, since binding reads their full rates).
    static void AddSpeedLines(Engine::GameObject& effectsObject,
                              TorvaneArcadeRacing::Gameplay::Player::PlayerParticlesController& effects);
};

}  // namespace Content::Visuals
