/*
 * Gives the five game layers, numbers 8 to 12, their names in the engine's layer table.
 */
#include "content/rigs/GameLayers.h"

namespace Content::GameLayers {

void Define() {
    Engine::Layers::Define(Ground, "Ground");
    Engine::Layers::Define(Player, "Player");
    Engine::Layers::Define(Bot, "Bot");
    Engine::Layers::Define(Obstacle, "Obstacle");
    Engine::Layers::Define(Trigger, "Trigger");
}

}  // namespace Content::GameLayers
