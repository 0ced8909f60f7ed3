#pragma once
// Follows one car along the track's centre line: the mini points just behind and ahead of it,
// the track direction there, the anchor it is heading for, its lateral place in the band, the
// distance it has covered, and the last checkpoint it passed with the indices to restore when it
// is put back there after a crash.

#include "gameplay/spline/ITrackedCar.h"
#include "gameplay/spline/Placement.h"
#include "gameplay/spline/SplineController.h"
#include "gameplay/spline/SplinePointData.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <vector>

namespace TorvaneArcadeRacing::Gameplay::Spline {

class SplineTracker : public Engine::Component {
public:
    // --- references -------------------------------------------------------------------------
    // The car's physics controller on the same object (any component implementing ITrackedCar),
    // or null. Without one the tracker follows the player's race state and writes nothing.
    const ITrackedCar* sphereController() const;
    SplineController* MySplineController() const { return mySplineController_.Get(); }
    // Shared with the spline (empty while no spline is known).
    const std::vector<SplinePointData>& SplinePointDatas() const;
    const std::vector<Engine::Vector3>& SplineMiniPoints() const;
    const std::vector<Placement>& checkpoints() const;

    // --- indices along the centre line --------------------------------------------------------
    int32_t PreviousPointIndex() const { return previousPointIndex_; }
    int32_t CurrentPointIndex() const { return currentPointIndex_; }
    int32_t NextPointIndex() const { return nextPointIndex_; }
    int32_t NextToNextPointIndex() const { return nextToNextPointIndex_; }
    int32_t NextSplineIndex() const { return nextSplineIndex_; }

    // --- track directions (unit, or zero for coincident points) -------------------------------
    const Engine::Vector3& PreviousPointForward() const { return previousPointForward_; }
    const Engine::Vector3& CurrentPointForward() const { return currentPointForward_; }
    const Engine::Vector3& NextPointForward() const { return nextPointForward_; }
    const Engine::Vector3& CamTargetForward() const { return camTargetForward_; }

    // --- checkpoints --------------------------------------------------------------------------
    int32_t CurrentCheckpointIndex() const { return currentCheckpointIndex_; }
    int32_t nextCheckpointIndex() const { return nextCheckpointIndex_; }
    int32_t currentSafeMiniPointIndex() const { return currentSafeMiniPointIndex_; }
    int32_t currentSafeSplinePointIndex() const { return currentSafeSplinePointIndex_; }
    bool finalCheckpointReached() const { return finalCheckpointReached_; }

    // --- progress -----------------------------------------------------------------------------
    // -1 at the left edge of the band, 0 on the centre line, +1 at the right edge.
    float CurrentXDistance() const { return currentXDistance_; }
    float CurrentDistanceCovered() const { return currentDistanceCovered_; }
    float CurrentDistancePercentage() const { return currentDistancePercentage_; }

    // --- operations ---------------------------------------------------------------------------
    // Called by the crash sequences before the car is put back on checkpoints[CurrentCheckpointIndex].
    void RecoverPlayer();
    // Lateral position and distances, written into the session; normally run every frame.
    void FindCurrentDistance();
    // Takes the spline's lists from the registry; kept when the registry has none.
    void TakeSplineReferences();
    // For tools and tests that run without the registry.
    void SetSplineController(SplineController* spline);

    // The passed test: `car` lies strictly beyond the plane through `target` facing `nextTarget`.
    static bool HasPassedTargetPoint(const Engine::Vector3& car, const Engine::Vector3& target,
                                     const Engine::Vector3& nextTarget);

    void Start() override;
    void Update() override;

private:
    bool ShouldTrackThisFrame() const;
    void CheckCurrentPointIndex();
    void AdvanceMiniPoints();
    void AdvanceSplineIndex();
    void SetMiniPointIndexes(int32_t previous);
    void FindForwards();
    void FindCheckpointIndexes();
    bool HasReachedAlongLine(int32_t checkpointIndex);
    void FindLateralPosition();
    void WriteSessionOutputs() const;
    float CompletionDistance(const SplineController& spline);
    bool HasFinished() const;
    void MarkFinished();
    static Engine::Vector3 DirectionBetween(const Engine::Vector3& from, const Engine::Vector3& to);

    Engine::Ref<Engine::Component> sphereControllerComponent_;
    const ITrackedCar* sphereController_ = nullptr;  // valid while sphereControllerComponent_ lives
    Engine::Ref<SplineController> mySplineController_;

    int32_t previousPointIndex_ = 0;
    int32_t currentPointIndex_ = 0;
    int32_t nextPointIndex_ = 0;
    int32_t nextToNextPointIndex_ = 0;
    int32_t nextSplineIndex_ = 0;
    Engine::Vector3 previousPointForward_{0.0f};
    Engine::Vector3 currentPointForward_{0.0f};
    Engine::Vector3 nextPointForward_{0.0f};
    Engine::Vector3 camTargetForward_{0.0f};
    int32_t currentCheckpointIndex_ = 0;
    int32_t nextCheckpointIndex_ = 0;
    int32_t currentSafeMiniPointIndex_ = 0;
    int32_t currentSafeSplinePointIndex_ = 0;
    bool finalCheckpointReached_ = false;
    float currentXDistance_ = 0.0f;
    float currentDistanceCovered_ = 0.0f;
    float currentDistancePercentage_ = 0.0f;
    // Distance along the centre line to the finish line, once the finish line is known.
    float finishDistance_ = -1.0f;
    mutable bool warnedBadSlot_ = false;
    // How far along the line a checkpoint may lie ahead of the point behind the car and still be
    // taken: more than the gap between points, far less than the two legs of any hairpin.
    static constexpr float kCheckpointReach = 30.0f;
    // Each checkpoint's distance along the line, for the spline and line they were measured on.
    std::vector<float> checkpointDistances_;
    const SplineController* checkpointDistancesFor_ = nullptr;
    size_t checkpointDistancesPoints_ = 0;
};

}  // namespace TorvaneArcadeRacing::Gameplay::Spline
