/*
 * Keeps a car's place on the track's centre line: which mini point, anchor and checkpoint come
 * next, how far it has driven and how far it sits from the middle. Update chooses the work by race
 * status: on the start line it only moves the indices, and from the race on it also measures
 * distances and writes them to the session. The indices must be moved first, because the distances
 * are measured from the mini point behind the car and the direction stored for it. Crossing a
 * checkpoint saves the current indices, and RecoverPlayer goes back to that saved place.
 */
#include "gameplay/spline/SplineTracker.h"

#include "core/GameplayManager.h"
#include "core/ReferenceHolder.h"
#include "gameplay/track/FinishLineHandler.h"
#include "platform/log/Log.h"

#include <cfloat>
#include <string>

namespace TorvaneArcadeRacing::Gameplay::Spline {

using Engine::Vector3;
using Singletons::GameplayManager;
using Singletons::PlayerType;
using Singletons::RaceStatus;

namespace {
// The list accessors return references, so they need objects that outlive the call when there is
// no spline. These empty lists serve that purpose, and callers need only test for size zero.
const std::vector<SplinePointData> kNoAnchors;
const std::vector<Vector3> kNoPoints;
const std::vector<Placement> kNoCheckpoints;

bool IsHaltedState(RaceStatus status) {
    return status == RaceStatus::Crashed || status == RaceStatus::Recover || status == RaceStatus::FinishLine;
}
}  // namespace

// --- references -------------------------------------------------------------------------------

const ITrackedCar* SplineTracker::sphereController() const {
    // The interface pointer cannot tell by itself whether its car still exists, so it is handed
    // out only while the component reference beside it is set. Callers must expect null.
    return sphereControllerComponent_ ? sphereController_ : nullptr;
}

const std::vector<SplinePointData>& SplineTracker::SplinePointDatas() const {
    const SplineController* spline = mySplineController_.Get();
    return spline ? spline->splinePointDatas : kNoAnchors;
}

const std::vector<Vector3>& SplineTracker::SplineMiniPoints() const {
    const SplineController* spline = mySplineController_.Get();
    return spline ? spline->SplineMiniPoints() : kNoPoints;
}

const std::vector<Placement>& SplineTracker::checkpoints() const {
    const SplineController* spline = mySplineController_.Get();
    return spline ? spline->checkpoints : kNoCheckpoints;
}

void SplineTracker::TakeSplineReferences() {
    auto* holder = Singletons::ReferenceHolder::Instance();
    // The spline registers itself in its own Start, which may run after this one. A missing entry
    // leaves the present reference alone, so the call can be repeated until it succeeds, as Update
    // does.
    if (holder && holder->splineController) mySplineController_ = holder->splineController;
}

void SplineTracker::SetSplineController(SplineController* spline) {
    mySplineController_ = spline;
}

void SplineTracker::Start() {
    for (const auto& component : gameObject().components()) {
        // The car is found by the interface it implements, not by a concrete class. The first live
        // component that matches wins.
        if (auto* car = dynamic_cast<const ITrackedCar*>(component.get());
            car && Engine::GameObject::IsLive(component.get())) {
            sphereControllerComponent_ = component.get();
            sphereController_ = car;
            break;
        }
    }
    TakeSplineReferences();
}

// --- per frame --------------------------------------------------------------------------------

void SplineTracker::Update() {
    switch (GameplayManager::raceStatus) {
        case RaceStatus::Idle:
            return;
        case RaceStatus::StartLine:
            if (!mySplineController_) {
                TakeSplineReferences();
                return;
            }
            // No distance is measured before the race, so the session's progress values are not
            // written from here.
            CheckCurrentPointIndex();
            return;
        case RaceStatus::Race:
        case RaceStatus::Crashed:
        case RaceStatus::Recover:
        case RaceStatus::FinishLine:
            // The car is over the line before the tracker sees it there (the trigger has depth).
            if (HasFinished()) MarkFinished();
            if (!ShouldTrackThisFrame()) return;
            // A race started before the spline registered would otherwise index empty lists.
            if (!mySplineController_) {
                TakeSplineReferences();
                if (!mySplineController_) return;
            }
            CheckCurrentPointIndex();
            FindCurrentDistance();
            return;
    }
}

// The player's finish is read from the session-wide race status, a bot's from its own state, since
// bots can finish at other times than the player.
bool SplineTracker::HasFinished() const {
    const ITrackedCar* car = sphereController();
    if (!car) return false;
    if (car->TrackedPlayerType() == PlayerType::Player) return GameplayManager::raceStatus == RaceStatus::FinishLine;
    return car->TrackedBotStatus() == RaceStatus::FinishLine;
}

bool SplineTracker::ShouldTrackThisFrame() const {
    if (GameplayManager::raceStatus == RaceStatus::Race) return true;
    // While the player is crashed, recovering or finished, bots keep being tracked unless they
    // are crashed, recovering or finished themselves.
    const ITrackedCar* car = sphereController();
    return car && car->TrackedPlayerType() == PlayerType::Bot && !IsHaltedState(car->TrackedBotStatus());
}

// Tests which side of a plane the car is on; the plane stands at the target and faces the next
// target. With the target at z = 10 and the next at z = 16, a car at z = 11 gives 1 * 6 = 6 and
// has passed; at exactly z = 10 the result is 0 and it has not. Sideways offset from that line
// does not matter.
bool SplineTracker::HasPassedTargetPoint(const Vector3& car, const Vector3& target,
                                         const Vector3& nextTarget) {
    return Engine::Math::Dot(car - target, nextTarget - target) > 0.0f;
}

// --- step A: indices --------------------------------------------------------------------------

void SplineTracker::CheckCurrentPointIndex() {
    // The checkpoint step comes last because it saves the mini point and anchor indices that the
    // first two steps have just updated.
    AdvanceMiniPoints();
    AdvanceSplineIndex();
    FindCheckpointIndexes();
}

void SplineTracker::AdvanceMiniPoints() {
    const auto& points = SplineMiniPoints();
    const int32_t count = static_cast<int32_t>(points.size());
    if (count == 0) return;
    const Vector3 car = transform().position();
    // The scan starts at the current target, so it never steps back, and a fast car can pass
    // several points in one frame.
    int32_t k = currentPointIndex_;
    while (k < count && HasPassedTargetPoint(car, points[k], points[(k + 1) % count])) ++k;
    // Past the very last point nothing changes: the line ends there.
    if (k >= count || k == currentPointIndex_) return;
    // k is the first point not yet passed, so the point before it becomes the previous one. With k
    // = 5 the four indices become 4, 5, 6 and 7 on a line that long.
    SetMiniPointIndexes((k + count - 1) % count);
    FindForwards();
}

void SplineTracker::AdvanceSplineIndex() {
    const auto& anchors = SplinePointDatas();
    const int32_t count = static_cast<int32_t>(anchors.size());
    if (count == 0) return;
    const Vector3 car = transform().position();
    int32_t j = nextSplineIndex_;
    while (j < count &&
           HasPassedTargetPoint(car, anchors[j].point.position, anchors[(j + 1) % count].point.position))
        ++j;
    // An index past the end is dropped, so the anchor in use stays one that exists.
    if (j < count) nextSplineIndex_ = j;
}

// `previous` must already be a valid index, as it is stored unchanged; the other three wrap. With
// 10 points, a previous index of 8 gives 9, 0 and 1.
void SplineTracker::SetMiniPointIndexes(int32_t previous) {
    const int32_t count = static_cast<int32_t>(SplineMiniPoints().size());
    if (count == 0) return;
    previousPointIndex_ = previous;
    currentPointIndex_ = (previous + 1) % count;
    nextPointIndex_ = (previous + 2) % count;
    nextToNextPointIndex_ = (previous + 3) % count;
}

Vector3 SplineTracker::DirectionBetween(const Vector3& from, const Vector3& to) {
    return Engine::Math::Normalize(to - from);
}

// Must follow each change of the mini point indices, or the stored directions would belong to the
// old place on the line.
void SplineTracker::FindForwards() {
    const auto& points = SplineMiniPoints();
    const int32_t count = static_cast<int32_t>(points.size());
    if (count == 0) return;
    previousPointForward_ = DirectionBetween(points[previousPointIndex_], points[currentPointIndex_]);
    currentPointForward_ = DirectionBetween(points[currentPointIndex_], points[nextPointIndex_]);
    nextPointForward_ = DirectionBetween(points[nextPointIndex_], points[nextToNextPointIndex_]);
    camTargetForward_ =
        DirectionBetween(points[nextToNextPointIndex_], points[(nextToNextPointIndex_ + 1) % count]);
}

void SplineTracker::FindCheckpointIndexes() {
    if (finalCheckpointReached_) return;
    const auto& list = checkpoints();
    const int32_t count = static_cast<int32_t>(list.size());
    // A track without checkpoints has nowhere to recover to; the safe indices stay at the start.
    if (count == 0 || nextCheckpointIndex_ >= count) return;
    const Placement& checkpoint = list[nextCheckpointIndex_];
    // The second target is the checkpoint moved along its own forward axis, so the plane faces the
    // driving direction authored for the checkpoint rather than the next checkpoint.
    if (!HasPassedTargetPoint(transform().position(), checkpoint.position,
                              checkpoint.position + checkpoint.forward()))
        return;
    // The plane reaches across the whole world: on a hairpin the way out crosses the plane of a
    // checkpoint on the way back. The car must also have come along the line to about there.
    if (!HasReachedAlongLine(nextCheckpointIndex_)) return;
    // This pair is what RecoverPlayer restores, so both values have to come from the same moment.
    currentSafeMiniPointIndex_ = previousPointIndex_;
    currentSafeSplinePointIndex_ = nextSplineIndex_;
    if (nextCheckpointIndex_ < count - 1) {
        currentCheckpointIndex_ = nextCheckpointIndex_;
        ++nextCheckpointIndex_;
    } else {
        // The index stays on the last checkpoint instead of running past the list, and the flag
        // ends further checks. With three checkpoints, crossing the last leaves both indices at 2.
        finalCheckpointReached_ = true;
        currentCheckpointIndex_ = nextCheckpointIndex_;
    }
}

bool SplineTracker::HasReachedAlongLine(int32_t checkpointIndex) {
    const SplineController* spline = mySplineController_.Get();
    // Without a line there is nothing to measure along, so the plane test alone decides.
    if (!spline || spline->SplineMiniPoints().empty()) return true;
    const auto& list = spline->checkpoints;
    // DistanceAlong walks the whole polyline, so the checkpoint distances are kept and measured
    // again only when the spline or the size of either list differs.
    if (checkpointDistancesFor_ != spline || checkpointDistances_.size() != list.size() ||
        checkpointDistancesPoints_ != spline->SplineMiniPoints().size()) {
        checkpointDistances_.clear();
        for (const Placement& checkpoint : list) checkpointDistances_.push_back(spline->DistanceAlong(checkpoint.position));
        checkpointDistancesFor_ = spline;
        checkpointDistancesPoints_ = spline->SplineMiniPoints().size();
    }
    // Measured from the point behind the car, so the window also covers the gap to the car.
    const float carAlong = spline->FindTrackDistance(previousPointIndex_ + 1);
    return checkpointDistances_[static_cast<size_t>(checkpointIndex)] <= carAlong + kCheckpointReach;
}

// --- step B: distances ------------------------------------------------------------------------

void SplineTracker::FindCurrentDistance() {
    const SplineController* spline = mySplineController_.Get();
    if (!spline || spline->SplineMiniPoints().empty()) return;
    const auto& points = spline->SplineMiniPoints();

    FindLateralPosition();

    const Vector3 beyondPrevious = transform().position() - points[previousPointIndex_];
    float progress = 0.0f;
    const float sqrLength = Engine::Math::Dot(previousPointForward_, previousPointForward_);
    // Two coinciding points give no direction to project on. Progress then stays 0, which avoids a
    // division by zero.
    if (sqrLength >= FLT_MIN) {
        const Vector3 projection =
            previousPointForward_ * (Engine::Math::Dot(beyondPrevious, previousPointForward_) / sqrLength);
        progress = Engine::Math::Magnitude(projection);
    }
    // FindTrackDistance takes a number of points, not an index, hence the + 1. If the previous
    // point lies 100 m along the line and the car is 3 m ahead of it and 1 m to the side, the
    // result is 103 m.
    currentDistanceCovered_ = spline->FindTrackDistance(previousPointIndex_ + 1) + progress;

    const float total = CompletionDistance(*spline);
    // A fraction from 0 to 1 despite its name: 450 m of 900 m gives 0.5. The clamp holds it at 1
    // for a car that rolls on beyond the finish.
    currentDistancePercentage_ =
        total > 0.0f ? Engine::Math::Clamp(currentDistanceCovered_ / total, 0.0f, 1.0f) : 0.0f;

    WriteSessionOutputs();
}

float SplineTracker::CompletionDistance(const SplineController& spline) {
    // Zero means not measured yet. Until the finish line is available, the full line length stands
    // in and the lookup is repeated on the next call.
    if (finishDistance_ > 0.0f) return finishDistance_;
    // The line ends well beyond the parking slots; measured to its end a race would be over
    // at nine tenths.
    auto* holder = Singletons::ReferenceHolder::Instance();
    const FinishLineHandler* finish = holder ? holder->finishLineHandler.Get() : nullptr;
    if (!finish || !finish->finishLine) return spline.TotalTrackDistance();
    finishDistance_ = spline.DistanceAlong(finish->finishLine->position);
    return finishDistance_ > 0.0f ? finishDistance_ : spline.TotalTrackDistance();
}

void SplineTracker::MarkFinished() {
    // Update calls this on each frame after the finish, so a car already at 1 returns without
    // writing again. The distance covered keeps its last measured value.
    if (currentDistancePercentage_ >= 1.0f) return;
    currentDistancePercentage_ = 1.0f;
    WriteSessionOutputs();
}

// The caller must have checked that the line has mini points, since one is read here by index.
void SplineTracker::FindLateralPosition() {
    const auto& anchors = SplinePointDatas();
    if (anchors.empty() || nextSplineIndex_ >= static_cast<int32_t>(anchors.size())) return;
    const float halfWidth = anchors[nextSplineIndex_].offsetDistance;
    // The centre line seen from the car: a point on the car's left means the car is right of it.
    const float x = transform().InverseTransformPoint(SplineMiniPoints()[previousPointIndex_]).x;
    // The result runs from -1 at the left edge to 1 at the right. With a half-width of 8, a centre
    // point at local x = -4 puts the car at 0.5.
    currentXDistance_ = halfWidth > 0.0f ? Engine::Math::Clamp(-x / halfWidth, -1.0f, 1.0f) : 0.0f;
}

void SplineTracker::WriteSessionOutputs() const {
    const ITrackedCar* car = sphereController();
    GameplayManager* session = GameplayManager::Instance();
    if (!car || !session) return;

    const int32_t slot = car->TrackedInitialPosition();
    if (slot >= 0 && slot < static_cast<int32_t>(session->playersDistanceCovered.size())) {
        session->playersDistanceCovered[static_cast<size_t>(slot)] = currentDistanceCovered_;
    } else if (!warnedBadSlot_) {
        // Outputs are written frame after frame, so the flag limits the warning to one per
        // tracker.
        warnedBadSlot_ = true;
        Engine::Log::Warning("SplineTracker on '" + gameObject().name() + "': start slot " +
                             std::to_string(slot) +
                             " has no entry in the session's distance list; its distance is not recorded");
    }

    if (car->TrackedPlayerType() == PlayerType::Player) {
        session->currentLvlCompletionPercent = currentDistancePercentage_;
        session->currentLvlDistanceCovered = currentDistanceCovered_;
    }
}

// --- recovery ---------------------------------------------------------------------------------

void SplineTracker::RecoverPlayer() {
    // A checkpoint crossed on the way into the crash still counts.
    FindCheckpointIndexes();
    // This is the one place where the indices move backwards. The checkpoint indices are left
    // alone, so checkpoints already crossed stay crossed, and the distances follow when tracking
    // next runs.
    SetMiniPointIndexes(currentSafeMiniPointIndex_);
    FindForwards();
    nextSplineIndex_ = currentSafeSplinePointIndex_;
}

}  // namespace TorvaneArcadeRacing::Gameplay::Spline
