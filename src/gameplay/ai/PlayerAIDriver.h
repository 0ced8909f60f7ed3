#pragma once
// The bots' driver at the wheel of the player's car, for simulated races that show what a
// player who steers would meet. The player's driving model reads steer as a drag added to the
// lane held when the finger went down; this driver reports its target lane as that drag, so
// the model heads for the same lane a bot would.

#include "gameplay/ai/AIInputHandler.h"

namespace TorvaneArcadeRacing::Gameplay::AI {

class PlayerAIDriver : public AIInputHandler {
public:
    float SteerInput() const override;
    // Over the line the player's car parks: nothing is left to choose.
    void Update() override;
};

}  // namespace TorvaneArcadeRacing::Gameplay::AI
