#pragma once
// The finish of a track: one parking slot per final race position (0 = winner), the points of
// the camera's finish shot, and the celebration when the player crosses the line.

#include "gameplay/spline/Placement.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/physics/Layers.h"
#include "platform/scene/Component.h"

#include <optional>
#include <vector>

namespace Engine {
class ParticleSystem;
}

namespace TorvaneArcadeRacing::Gameplay {

class CelebrationSound;

class FinishLineHandler : public Engine::Component {
public:
    static constexpr int kSlotCount = 6;
    // How far below an authored parking slot the ground is looked for.
    static constexpr float kSettleRayLength = 60.0f;

    std::vector<Spline::Placement> stopPosTarget;
    // Where the line crosses the road: a race's completion is measured up to it.
    std::optional<Spline::Placement> finishLine;
    Spline::Placement distanceChecker;
    Spline::Placement camStartPos;
    Spline::Placement camEndPos;
    // Fireworks and confetti, and the cheering.
    Engine::Ref<Engine::ParticleSystem> celebrationParticles;
    Engine::Ref<CelebrationSound> celebrationSound;
    Engine::LayerMask groundLayer{0};

    // Settles every parking slot on the ground below it; a slot with no ground within reach
    // stays where it was authored.
    void FindPositions();
    // Subscribed to playerJustFinished.
    void PlayerFinished();
    // The result screen stops the cheering when it opens.
    void StopCelebration();

    void Start() override;
    void OnDestroy() override;

    // Whether sound effects are on (the sound manager's switch).
    static bool IsSoundOn();

private:
    Engine::EventSubscription finishedSubscription_ = 0;
};

}  // namespace TorvaneArcadeRacing::Gameplay
