#pragma once
// The game's physics layers and the masks the car rigs use. Layers 0 to 7 are the engine's.

#include "platform/physics/Layers.h"

namespace Content::GameLayers {

inline constexpr int Ground = 8;     // road surfaces and ramps: what the cars' rays look for
inline constexpr int Player = 9;     // the player's car
inline constexpr int Bot = 10;       // the bots
inline constexpr int Obstacle = 11;  // everything that crashes a car
inline constexpr int Trigger = 12;   // finish line, obstacle start triggers

// Names the layers above (idempotent).
void Define();

inline constexpr Engine::LayerMask GroundMask{1 << Ground};
// What a bot's driver steers round: obstacles and other cars in its way, and in its lane scan
// only the obstacles, so that a car ahead never closes a lane the way a wall does.
inline constexpr Engine::LayerMask AIBlocksMask{(1 << Obstacle) | (1 << Player) | (1 << Bot)};
inline constexpr Engine::LayerMask AIObstacleMask{1 << Obstacle};
// Far ahead of the player a bot stops hitting obstacles the player has not woken yet.
inline constexpr Engine::LayerMask BotIgnoreMask{1 << Obstacle};
// Far behind, out of sight, it no longer touches obstacles or other cars either.
inline constexpr Engine::LayerMask BotCompleteIgnoreMask{(1 << Obstacle) | (1 << Player) | (1 << Bot)};

}  // namespace Content::GameLayers
