#pragma once
// A bot's driver. Full throttle once the race runs; across the road it picks a lane: it sweeps
// a wide box ahead, and when something is there it splits the road into lanes one car wide,
// sweeps each lane for obstacles and heads for the free run of lanes nearest the car. On open
// road it moves to a random free lane now and then.
//
// SteerInput is a lateral position (-1 left edge, 0 centre line, +1 right edge), which the
// bot's driving model eases towards.

#include "gameplay/inputs/IInputProvider.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/physics/Layers.h"
#include "platform/scene/Component.h"

#include <vector>

namespace Engine {
class BoxCollider;
}
namespace TorvaneArcadeRacing::Gameplay::Player {
class SphereController;
}
namespace TorvaneArcadeRacing::Gameplay::Spline {
class SplineTracker;
}

namespace TorvaneArcadeRacing::Gameplay::AI {

// What one frame's lane scan found: per lane whether it is free, and how far ahead its
// obstacle is (0 for a free lane).
struct LaneScan {
    std::vector<bool> freePaths;
    std::vector<float> hitDistances;
};

class AIInputHandler : public Engine::Component, public Interfaces::IInputProvider {
public:
    Engine::Ref<Player::SphereController> sphereController;
    Engine::Ref<Spline::SplineTracker> splineTracker;
    Engine::Ref<Engine::BoxCollider> boxCollider;
    float _steerInput = 0.0f;
    float _accelInput = 0.0f;
    float detectionDistance = 10.0f;
    Engine::LayerMask blocksLayer{0};
    Engine::LayerMask obstacleLayer{0};
    float randomSteerTimer = 0.0f;
    float randomSteerInterval = 2.0f;
    // Seconds of game time between two lane choices (30 a second; every frame below 30 fps).
    float decisionInterval = 1.0f / 30.0f;
    // The lane probes' origins and free flags of the last lane scan (kept for a debug view).
    std::vector<Engine::Vector3> raycastDirections;
    std::vector<bool> freePaths;

    float SteerInput() const override { return _steerInput; }
    float AccelInput() const override { return _accelInput; }
    // A NaN is stored as 0.
    void SetSteerInput(float value);
    void SetAccelInput(float value);

    void CalculateSteerInput();
    void PerformRandomSteering();
    // The lane indices of the unbroken free run that holds the current lane: the current lane,
    // then down to the left, then up to the right.
    std::vector<int> GetValidFreePaths(const std::vector<bool>& paths) const;
    void CalculateAccelInput() { SetAccelInput(1.0f); }

    // --- the decisions, free of the physics so that they can be checked on their own ----------
    // Lane i of 2n + 1 sits at i / n - 1.
    static float LanePosition(int lane, int n) { return static_cast<float>(lane) / static_cast<float>(n) - 1.0f; }
    static void ValidFreePaths(const std::vector<bool>& paths, float steer, std::vector<int>& out);
    // Steps 6 to 9 of the lane choice, with some lane blocked: the new steer, or `steer` kept.
    static float ChooseFromBlockedScan(const LaneScan& scan, int n, float currentXDistance, float steer);
    // Step 5, every lane free but something in the lane headed for: one lane away from the side
    // it lies on. `blockOnLeft` is whether the object hit lies left of the car.
    static float StepAwayFromBlock(float steer, int n, bool blockOnLeft);

    void Start() override;
    void Update() override;

    // Sweeps issued so far by every AI driver (for the benchmarks).
    static inline long long probeCount = 0;

private:
    struct Frame;  // the car's placement and the track there, read once per decision
    bool ReadFrame(Frame& frame) const;
    bool Probe(const Frame& frame, const Engine::Vector3& origin, const Engine::Vector3& halfExtents,
               const Engine::Vector3& direction, float distance, int mask, float* hitDistance,
               Engine::Vector3* hitPosition) const;
    // Whether such a sweep meets anything at all, when which one and where do not matter.
    bool Meets(const Frame& frame, const Engine::Vector3& origin, const Engine::Vector3& halfExtents,
               const Engine::Vector3& direction, float distance, int mask) const;
    void PickRandomFreeLane(const Frame& frame);
    // True when no lane of the scan can meet anything: the box that spans every lane, swept
    // once, meets nothing and starts clear.
    bool EveryLaneClear(const Frame& frame, const Engine::Vector3& direction, float distance, int mask) const;

    static constexpr float kDecisionSlack = 1e-4f;  // rounding of the summed frame times
    float sinceDecision_ = 0.0f;
    float decisionElapsed_ = 0.0f;  // game time the last choice stood for
    LaneScan scan_;
    std::vector<bool> randomFree_;
    std::vector<int> candidates_;
};

}  // namespace TorvaneArcadeRacing::Gameplay::AI
