#pragma once
// The physics rigs of the cars as templates: "Cars/Racer" for the player and "Bots/Bot" for a
// bot. A rig is a root holding the physics sphere (body, sphere and hull colliders, tracker,
// driving model and driver) and an empty "CarFollower" object where the visual body with its
// follower and wheels is built.
//
//   Racer (root, CarSoundsHandler)
//   ├── PlayerSphere   tag "Player", layer Player: Rigidbody, SphereCollider, BoxCollider,
//   │                  PlayerInputHandler, SplineTracker, SphereController
//   └── CarFollower    SphereFollower; its children Effects (PlayerParticlesController) and
//                      WholeBody (WheelsController), under which the body template goes
//
// A bot's sphere is tagged "Bot" on layer Bot and drives with an AIInputHandler.
//
// The sphere object's origin is the bottom of the sphere, so "the car's position" is where
// it touches the road: placements and ground rays put it on the hit point.

#include <string>

namespace Engine {
class GameObject;
class Runtime;
}  // namespace Engine

namespace TorvaneArcadeRacing::Gameplay::AI {
class AIInputHandler;
}

namespace Content::CarRigs {

inline constexpr const char* kRacerPath = "Cars/Racer";
inline constexpr const char* kBotPath = "Bots/Bot";
inline constexpr const char* kPlayerSphereName = "PlayerSphere";
inline constexpr const char* kBotSphereName = "BotSphere";
inline constexpr const char* kFollowerSlotName = "CarFollower";

inline constexpr float kSphereRadius = 1.0f;
inline constexpr float kBodyMass = 1.0f;
// How far ahead the AI driver's lane probes reach, in metres.
inline constexpr float kAIDetectionDistance = 40.0f;

// Who drives the player's car: the player's input, or the bots' driver (simulated races).
enum class RacerDriver { Player, AI };

void Register(Engine::Runtime& rt, RacerDriver driver = RacerDriver::Player);

Engine::GameObject* BuildRacer(RacerDriver driver = RacerDriver::Player);
Engine::GameObject* BuildBot();

// The bots' driver with its probe layers, added to a car's sphere before its controller so
// that it decides before the controller reads it each frame.
TorvaneArcadeRacing::Gameplay::AI::AIInputHandler& AddAIDriver(Engine::GameObject& sphere);

}  // namespace Content::CarRigs
