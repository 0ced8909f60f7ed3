/*
 * Drives a car's rigidbody along the track spline, for the player and for bots alike. Each frame
 * Update turns input into a smoothed throttle and lane, and these into an aim point ahead on the
 * track. Each physics step FixedUpdate probes the ground, applies gravity along its normal, and
 * steers velocity and rotation towards that aim. The two halves meet in shared members such as
 * AccelInput, forwardTargetPosition, PlayerOnGround and gravityMultiplier. The player obeys the
 * global raceStatus, while a bot past the start obeys its own botStatus. Most steps index the
 * spline data unchecked, so HasTrack has to hold before they run.
 */
#include "gameplay/player/SphereController.h"

#include "core/GameplayManager.h"
#include "core/ReferenceHolder.h"
#include "gameplay/player/CarSoundsHandler.h"
#include "gameplay/player/LevelCounters.h"
#include "gameplay/spline/SplineTracker.h"
#include "gameplay/track/StartLineHandler.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/time/Time.h"

#include <algorithm>
#include <cmath>

namespace TorvaneArcadeRacing::Gameplay::Player {

using Engine::Vector3;
using Singletons::GameplayManager;
using Singletons::PlayerType;
using Singletons::RaceStatus;
namespace Math = Engine::Math;

namespace {

// The start-line ray reaches this far below the slot, beyond the sphere's radius.
constexpr float kStartLineRayExtra = 50.0f;
// Distance from the player below which a bot ignores nothing; beyond it, ahead or behind, the
// bot stops colliding with some layers.
constexpr float kBotFarAheadDistance = 150.0f;
// Negative because the distance is the bot's minus the player's.
constexpr float kBotFarBehindDistance = -20.0f;
// The driven speed's forward part must reach this before the steer movement is refreshed,
// so a car standing still keeps its last body roll.
constexpr float kSteerMovementMinForwardSpeed = 2.0f;
constexpr float kNormalizeEpsilon = 1e-5f;

float Clamp01(float v) {
    return Math::Clamp01(v);
}

// Forward taken as near `forward` as the surface allows, up exactly on `up`.
Engine::Quaternion AlignedRotation(const Vector3& forward, const Vector3& up) {
    Vector3 onSurface = Math::ProjectOnPlane(forward, up);
    // A forward almost parallel to up leaves nothing after projection, and a zero vector gives no
    // heading. The raw forward is used then. Both sides are squared to spare a square root.
    if (Math::SqrMagnitude(onSurface) < kNormalizeEpsilon * kNormalizeEpsilon) onSurface = forward;
    return Math::LookRotation(onSurface, up);
}

// Triggers are skipped, so a volume such as the finish line is not taken for road.
bool RaycastGround(const Vector3& origin, const Vector3& direction, float length, Engine::LayerMask mask,
                   Engine::RaycastHit& hit) {
    return Engine::Physics::Raycast(origin, direction, hit, length, mask,
                                    Engine::QueryTriggerInteraction::Ignore);
}

}  // namespace

// ---- lifecycle ------------------------------------------------------------------------------

void SphereController::Awake() {
    FindReferences();
}

void SphereController::FindReferences() {
    MyRigidbody = GetComponent<Engine::Rigidbody>();
    MySphereCollider = GetComponentInChildren<Engine::SphereCollider>(true);
    boxCollider = GetComponentInChildren<Engine::BoxCollider>(true);
    MySplineTracker = GetComponent<Spline::SplineTracker>();
    Engine::Transform* root = transform().root();
    carSoundsHandler = root->gameObject().GetComponentInChildren<CarSoundsHandler>(true);
    // The input source is found by its interface, not by a concrete type, so player and bot inputs
    // are interchangeable. The first match wins.
    for (const auto& c : gameObject().components()) {
        if (auto* provider = dynamic_cast<const Interfaces::IInputProvider*>(c.get())) {
            inputComponent_ = c.get();
            input_ = provider;
            break;
        }
    }
}

// The interface pointer does not track the component's lifetime by itself, so it is handed out
// only while the reference beside it is set. Callers have to expect null.
const Interfaces::IInputProvider* SphereController::inputController() const {
    return inputComponent_ ? input_ : nullptr;
}

void SphereController::Start() {
    // Gives the bots' damping the authored values to start from; the player's copies are
    // recomputed each racing frame.
    tempAccelSpeed = accelSpeed;
    tempForwardVelocity = forwardVelocity;
    tempLateralOffsetSpeed = lateralOffsetSpeed;
    SubscribeToSession();
}

// The session's callbacks capture this car, so they have to be removed before it goes away.
void SphereController::OnDestroy() {
    UnsubscribeFromSession();
}

void SphereController::SubscribeToSession() {
    GameplayManager* session = GameplayManager::Instance();
    if (!session) return;
    raceStartedSubscription_ = session->raceJustStarted.Subscribe([this] { StartRace(); });
    // Only the player's car listens for nitro; a bot keeps a zero subscription, which the
    // unsubscribe skips.
    if (IsPlayer()) usedNitroSubscription_ = session->playerUsedNitro.Subscribe([this] { StartNitro(); });
}

void SphereController::UnsubscribeFromSession() {
    GameplayManager* session = GameplayManager::Instance();
    if (!session) return;
    if (raceStartedSubscription_) session->raceJustStarted.Unsubscribe(raceStartedSubscription_);
    if (usedNitroSubscription_) session->playerUsedNitro.Unsubscribe(usedNitroSubscription_);
    raceStartedSubscription_ = usedNitroSubscription_ = 0;
}

// ---- small helpers --------------------------------------------------------------------------

bool SphereController::HasTrack() const {
    // The precondition for code that reads the spline lists. With an empty list, size() - 1 would
    // wrap round to a huge index and the clamps would protect nothing.
    const Spline::SplineTracker* tracker = MySplineTracker.Get();
    return tracker && tracker->MySplineController() && !tracker->SplineMiniPoints().empty() &&
           !tracker->SplinePointDatas().empty();
}

float SphereController::SphereRadius() const {
    const Engine::SphereCollider* sphere = MySphereCollider.Get();
    return sphere ? sphere->worldRadius() : 0.0f;
}

float SphereController::OffsetDistanceAhead() const {
    // The usable track half-width at the next anchor. An index of -1 reads the first anchor and
    // one past the end reads the last.
    const auto& anchors = MySplineTracker->SplinePointDatas();
    const size_t i = std::clamp<size_t>(static_cast<size_t>(std::max(0, MySplineTracker->NextSplineIndex())),
                                        0, anchors.size() - 1);
    return anchors[i].offsetDistance;
}

void SphereController::SetKinematic(bool kinematic) {
    if (Engine::Rigidbody* body = MyRigidbody.Get(); body && body->isKinematic() != kinematic)
        body->SetIsKinematic(kinematic);
}

void SphereController::PlaceBody(const Vector3& position, const Engine::Quaternion& rotation) {
    if (Engine::Rigidbody* body = MyRigidbody.Get()) {
        body->SetPosition(position);
        body->SetRotation(rotation);
    } else {
        transform().SetPositionAndRotation(position, rotation);
    }
}

bool SphereController::IsDriving() const {
    if (IsPlayer()) return GameplayManager::raceStatus == RaceStatus::Race;
    // A finished bot also passes here, but FixedUpdate has already turned it away through
    // HasFinished.
    return botStatus != RaceStatus::Crashed && botStatus != RaceStatus::Recover;
}

bool SphereController::HasFinished() const {
    return IsPlayer() ? GameplayManager::raceStatus == RaceStatus::FinishLine
                      : botStatus == RaceStatus::FinishLine;
}

// ---- per frame ------------------------------------------------------------------------------

void SphereController::Update() {
    const RaceStatus race = GameplayManager::raceStatus;
    if (race == RaceStatus::StartLine) {
        // Kinematic while waiting, so neither gravity nor a neighbour can push the car out of its
        // slot.
        SetKinematic(true);
        if (HasTrack()) StartLinePlacement();
        return;
    }
    if (IsPlayer()) {
        if (race == RaceStatus::FinishLine) {
            FinishLineFunctionalities();
        } else if (race == RaceStatus::Race && HasTrack()) {
            // The order matters: GetInputs smooths with the rates set here, and SetTargetPosition
            // needs the steer GetInputs has just produced. The two checks come last because they
            // may crash the car.
            UpdatePhysicsValues();
            GetInputs();
            CalculateSpeed();
            SetTargetPosition();
            CheckForRecovery();
            CheckForStuck();
        }
        return;
    }
    // Unlike the player, a bot keeps running the steps below while it is crashed or recovering;
    // FixedUpdate is what stops it from driving.
    if (botStatus == RaceStatus::FinishLine) {
        FinishLineFunctionalities();
        return;
    }
    if (!HasTrack()) return;
    SetCollisionIgnore();
    UpdatePhysicsValues();
    GetInputs();
    CalculateSpeed();
    SetTargetPosition();
    CheckForRecovery();
    CheckForStuck();
}

void SphereController::StartLinePlacement() {
    auto* registry = Singletons::ReferenceHolder::Instance();
    const StartLineHandler* startLine = registry ? registry->startLineHandler.Get() : nullptr;
    if (!startLine || initialPosition < 0 ||
        static_cast<size_t>(initialPosition) >= startLine->startPosTarget.size())
        return;
    const Spline::Placement& slot = startLine->startPosTarget[static_cast<size_t>(initialPosition)];
    Engine::RaycastHit hit;
    // Casts along the slot's own down, so a tilted grid works too. The body is put on the hit
    // point itself because its origin sits at the bottom of the sphere. Without a hit the slot's
    // pose is used as it is.
    if (RaycastGround(slot.position, -slot.up(), SphereRadius() + kStartLineRayExtra, groundLayer, hit))
        PlaceBody(hit.point, AlignedRotation(slot.forward(), hit.normal));
    else
        PlaceBody(slot.position, slot.rotation);
    // Keeps the first ground contact of the race from counting as a landing, with its shake, sound
    // and event.
    PlayerOnGround = true;

    // Start holding the lane the car stands in.
    const Spline::SplineTracker& tracker = *MySplineTracker;
    const Vector3& point = tracker.SplineMiniPoints()[static_cast<size_t>(tracker.CurrentPointIndex())];
    const Vector3 local = transform().InverseTransformPoint(point);
    // Turns the car's sideways place into a lane. A car 3 units to the right of the track point
    // sees that point at x = -3; with an offset distance of 6 the lane is 3 / 6 = 0.5, halfway to
    // the right edge.
    SteerInput = currentBaseSteer = -local.x / tracker.SplinePointDatas()[0].offsetDistance;
    // The first aim point lies straight ahead, so the car does not swerve as it sets off.
    forwardTargetPosition = transform().position() + transform().forward() * local.z;
}

// A. Physics values
void SphereController::UpdatePhysicsValues() {
    if (IsPlayer()) {
        // The nitro bonuses are added to the base values afresh each frame, so they cannot pile up
        // and vanish as soon as nitro ends.
        tempAccelSpeed = accelSpeed + (isNitroActive ? nitroAccel : 0.0f);
        tempForwardVelocity = forwardVelocity + (isNitroActive ? nitroVelocity : 0.0f);
        tempLateralOffsetSpeed = lateralOffsetSpeed + (isNitroActive ? nitroSteer : 0.0f);
        return;
    }
    const float dt = Engine::Time::deltaTime();
    const float p = static_cast<float>(currentPosition);
    const float m = CalculateBotSpeedMultiplier();
    constexpr float kBotDampTime = 0.1f;
    // Place 0 keeps the full accelSpeed and place 5 loses all of botAccel. The damping spreads a
    // change of place over several frames.
    tempAccelSpeed = Math::Damp(tempAccelSpeed, accelSpeed - (botAccel / 5.0f) * p, accVel, kBotDampTime, dt);
    // The multiplier m scales top speed from 0.75 (m = 0) to 1.25 (m = 1). With forwardVelocity
    // 50, botVelocity 10, p = 2 and m = 0.5 the target is 1.0 * (50 - 4) = 46.
    tempForwardVelocity =
        Math::Damp(tempForwardVelocity, (0.75f + 0.5f * m) * (forwardVelocity - (botVelocity / 5.0f) * p),
                   forVel, kBotDampTime, dt);
    tempLateralOffsetSpeed =
        Math::Damp(tempLateralOffsetSpeed, lateralOffsetSpeed + (botSteer / 5.0f) * (5.0f - p), hanVel,
                   kBotDampTime, dt);
}

float SphereController::CalculateBotSpeedMultiplier() const {
    // Collects the live values for the static overload, which depends on its arguments alone. A
    // missing player counts as one without nitro, and missing progress as 0.
    auto* registry = Singletons::ReferenceHolder::Instance();
    const SphereController* player = registry ? registry->playerSphereController.Get() : nullptr;
    const GameplayManager* session = GameplayManager::Instance();
    const LevelCounters& levels = LevelCounters::Current();
    const float botPercentage = MySplineTracker ? MySplineTracker->CurrentDistancePercentage() : 0.0f;
    const float playerPercentage = session ? session->currentLvlCompletionPercent : 0.0f;
    return CalculateBotSpeedMultiplier(player && player->isNitroActive, currentPosition,
                                       levels.currentVisualLevel, levels.totalLevels, botPercentage,
                                       playerPercentage);
}

float SphereController::CalculateBotSpeedMultiplier(bool playerNitroActive, int32_t position,
                                                    int32_t currentVisualLevel, int32_t totalLevels,
                                                    float botPercentage, float playerPercentage) {
    // Bots drop to their slowest while the player burns nitro, so the boost visibly gains ground.
    if (playerNitroActive) return 0.0f;
    // Integer quotients on purpose: only the leader gets the position bonus, and only once
    // the player has gone round every level.
    const float positionFactor = Clamp01(static_cast<float>((4 - position) / 4));
    const float levelFactor =
        totalLevels > 0 ? Clamp01(static_cast<float>(currentVisualLevel / totalLevels)) : 0.0f;
    // Either 0 or 1. Place 0 gives 4 / 4 = 1 and place 1 gives 3 / 4 = 0; level 12 of 10 gives 1
    // and level 7 of 10 gives 0. At 1 the limits below shift in the bot's favour.
    const float a = positionFactor * levelFactor;
    const float diff = botPercentage - playerPercentage;
    // Catch-up comes first, so a bot well behind is helped even late in the level. With a = 0, a
    // bot at 0.60 against a player at 0.70 gets 0.75 here, although the late-level rule below
    // would give it 0.
    if (diff <= 0.06f * a - 0.07f) return Clamp01(0.75f + 0.25f * a);
    // Early in the level a bot runs fast even when it leads: up to 0.2 of the way with a = 0, up
    // to 0.7 with a = 1.
    if (botPercentage <= 0.2f + 0.5f * a) return 0.75f;
    // Late in the level a bot that is not far behind is held back, from 0.5 of the way with a = 0
    // and from 0.9 with a = 1.
    if (botPercentage >= 0.5f + 0.4f * a) return 0.0f;
    // In mid-level the lead decides. With a = 0, a bot at 0.40 against a player at 0.45 has a diff
    // of -0.05 and gets 0.5; at 0.40 against 0.35 it gets 0.25.
    return diff <= 0.02f + 0.05f * a ? 0.5f : 0.25f;
}

// B. Inputs
void SphereController::GetInputs() {
    const float dt = Engine::Time::deltaTime();
    const Interfaces::IInputProvider* input = inputController();
    const float rawAccel = input ? input->AccelInput() : 0.0f;
    const float rawSteer = input ? input->SteerInput() : 0.0f;

    // Easing off and speeding up have separate rates, chosen by comparing the raw throttle with
    // the smoothed one.
    float rate = rawAccel < AccelInput ? decelSpeed : tempAccelSpeed;
    float accelTarget = rawAccel;
    // The exact float comparison works because GetGroundNormal copies this very field into
    // gravityMultiplier when the next anchor is marked fromAir.
    if (!PlayerOnGround && gravityMultiplier == inAirGravityMultiplier) {
        // A designated jump: taken fast enough, the flight keeps full throttle; too slow, it fades.
        accelTarget = launchSpeed > minimumSpeedForLaunch ? 1.0f : 0.0f;
        rate = tempAccelSpeed;
    } else if (isNitroActive) {
        accelTarget = 1.0f;
        rate = tempAccelSpeed;
    }
    AccelInput = Math::Lerp(AccelInput, accelTarget, rate * dt);
    // Set after the smoothing, so the throttle is fully open at once during the finish shot.
    if (IsPlayer())
        if (ICameraEvents* camera = Camera(); camera && camera->finishLineAnimStart()) AccelInput = 1.0f;

    const float k = tempLateralOffsetSpeed * dt;
    float steerTarget = 0.0f;
    // On the ground a bot's input is the lane itself, not a drag, so no held lane may be added to
    // it.
    if (!IsPlayer() && PlayerOnGround) {
        steerTarget = rawSteer;
        currentBaseSteer = 0.0f;
        SteerInput = Math::Lerp(SteerInput, steerTarget, k);
    } else if (rawAccel != 0.0f && PlayerOnGround) {
        // Dragging: the finger's travel is added to the lane held at touch-down.
        steerTarget = std::clamp(currentBaseSteer + rawSteer, -1.0f, 1.0f);
        // With a held lane of 0.4, a drag of 0.3 aims for 0.7 and a drag of 0.9 stops at the edge,
        // 1.0.
        SteerInput = Math::Lerp(SteerInput, steerTarget, k);
        // A drag back across the touch-down point brings the held lane back to the centre.
        if (currentBaseSteer > 0.0f && rawSteer < 0.0f)
            currentBaseSteer =
                std::clamp(Math::StepTowards(currentBaseSteer, rawSteer, 100.0f * dt), 0.0f, 1.0f);
        else if (currentBaseSteer < 0.0f && rawSteer > 0.0f)
            currentBaseSteer =
                std::clamp(Math::StepTowards(currentBaseSteer, rawSteer, 100.0f * dt), -1.0f, 0.0f);
    } else {
        // Finger lifted or airborne: the lane reached becomes the lane held.
        steerTarget = std::clamp(currentBaseSteer + rawSteer, -1.0f, 1.0f);
        SteerInput = Math::Lerp(SteerInput, steerTarget, k);
        // Takes the smoothed lane, not the target, so the next drag starts from where the car has
        // really got to.
        currentBaseSteer = SteerInput;
    }
    if (LocalRigidbodyVelocity.z >= kSteerMovementMinForwardSpeed) {
        // Measures the steering still to be done, so it fades to 0 as the car reaches its lane.
        // The finite check is needed because std::clamp lets a NaN through.
        const float remaining = steerTarget - SteerInput;
        NormalizedSteerMovement = std::isfinite(remaining) ? std::clamp(remaining, -1.0f, 1.0f) : 0.0f;
    }
}

// C. Speed
void SphereController::CalculateSpeed() {
    const Engine::Rigidbody* body = MyRigidbody.Get();
    Speed = body ? Math::Magnitude(body->velocity()) : 0.0f;
    SpeedKMPH = std::floor(Speed * KMPH_MULTIPLIER);
    SpeedMPH = std::floor(Speed * MPH_MULTIPLIER);
    // A zero shown top speed would divide by zero; StartRace always sets a positive one.
    SpeedBasedMultiplier = visTopSpeed > 0 ? Clamp01(SpeedKMPH / static_cast<float>(visTopSpeed)) : 0.0f;
    // Reaches 1 at 25 km/h of sideways speed. The velocity is the one FixedUpdate last stored.
    sideSpeedBasedMultiplier = std::min(std::fabs(LocalRigidbodyVelocity.x) * KMPH_MULTIPLIER / 25.0f, 1.0f);
    if (IsPlayer())
        if (GameplayManager* session = GameplayManager::Instance())
            session->currentPlayerSpeed = static_cast<int32_t>(std::floor(Speed * KMPH_MULTIPLIER));
}

// D. Aim point
void SphereController::SetTargetPosition() {
    const Spline::SplineTracker& tracker = *MySplineTracker;
    const auto& points = tracker.SplineMiniPoints();
    // Sideways is taken from the track ahead, not from the car's heading, so a car that is turned
    // still aims at the right lane. The cross product needs normalising because the two vectors
    // need not be perpendicular.
    const Vector3 right = Math::Normalize(Math::Cross(transform().up(), tracker.NextPointForward()));
    lateralOffsetDistance = OffsetDistanceAhead();
    // A steer of 1 reaches the full offset: 0.5 with an offset distance of 6 aims 3 units off the
    // centre line.
    lateralOffset = right * SteerInput * lateralOffsetDistance;

    Vector3 toAim = transform().InverseTransformDirection(forwardTargetPosition - transform().position());
    // Height is dropped so that a slope or a jump does not make a near aim point look far away.
    toAim.y = 0.0f;
    // Too close an aim point would swing the car about; aim one mini point further instead.
    const bool tooClose = Math::Magnitude(toAim) < minimumTargetThresholdDistance;
    const size_t spotIndex =
        static_cast<size_t>(tooClose ? tracker.NextToNextPointIndex() : tracker.NextPointIndex());
    const Vector3& spot = points[std::min(spotIndex, points.size() - 1)];
    // The aim point glides instead of jumping when the tracked point or the lane changes.
    forwardTargetPosition =
        Math::Lerp(forwardTargetPosition, spot + lateralOffset, moveSpeed * Engine::Time::deltaTime());
}

// E. Off-track check
void SphereController::CheckForRecovery() {
    const Spline::SplineTracker& tracker = *MySplineTracker;
    const auto& points = tracker.SplineMiniPoints();
    const Vector3& point =
        points[std::min(static_cast<size_t>(tracker.CurrentPointIndex()), points.size() - 1)];
    // A straight distance with height included, so falling off the track counts as well as leaving
    // it sideways. With an offset of 6 and a margin of 10, the car crashes beyond 16 units.
    if (Math::Distance(transform().position(), point) > OffsetDistanceAhead() + maxDistanceFromPoint)
        PlayerCrashed();
}

void SphereController::CheckForStuck() {
    const float covered = MySplineTracker->CurrentDistanceCovered();
    const bool racing = IsPlayer() ? GameplayManager::raceStatus == RaceStatus::Race : botStatus == RaceStatus::Race;
    const Interfaces::IInputProvider* input = inputController();
    // Waiting with the throttle released is not being stuck.
    if (!racing || !input || input->AccelInput() <= 0.0f) {
        stuckSeconds_ = 0.0f;
        return;
    }
    // A window opens where the car is once it drives: the distance read while it was being put
    // back is that of the crash, not of the checkpoint it starts from again, and measured from
    // there a car that drove off well could be judged stuck again and again.
    if (stuckSeconds_ == 0.0f || covered < stuckFromDistance_) stuckFromDistance_ = covered;
    // Time adds up only while the car is racing with the throttle open; the branch above empties
    // it otherwise.
    stuckSeconds_ += Engine::Time::deltaTime();
    if (stuckSeconds_ < kStuckSeconds) return;
    // Progress is judged once per window, over the whole of it, so a short stop in an otherwise
    // moving window does no harm.
    const bool stuck = covered - stuckFromDistance_ < kStuckProgressMetres;
    // Zero also marks a fresh window, which makes the next racing frame take its own starting
    // distance.
    stuckSeconds_ = 0.0f;
    stuckFromDistance_ = covered;
    if (stuck) PlayerCrashed();
}

void SphereController::SetCollisionIgnore() {
    const GameplayManager* session = GameplayManager::Instance();
    const float playerDistance = session ? session->currentLvlDistanceCovered : 0.0f;
    const float d = MySplineTracker->CurrentDistanceCovered() - playerDistance;
    // Zero excludes nothing, which holds from 20 behind the player to 150 ahead. A bot at 480
    // against a player at 510 has d = -30 and gets botCompleteIgnoreLayer; one 200 ahead gets
    // botIgnoreLayer.
    int exclude = 0;
    if (d > kBotFarAheadDistance)
        exclude = botIgnoreLayer;
    else if (d < kBotFarBehindDistance)
        exclude = botCompleteIgnoreLayer;
    // Changing the filter re-filters the body's contacts, so only a real change is passed on.
    if (exclude == appliedExcludeLayers_) return;
    if (Engine::Rigidbody* body = MyRigidbody.Get()) body->SetExcludeLayers(exclude);
    appliedExcludeLayers_ = exclude;
}

// ---- per physics step -----------------------------------------------------------------------

void SphereController::FixedUpdate() {
    const RaceStatus race = GameplayManager::raceStatus;
    if (race == RaceStatus::Idle || race == RaceStatus::StartLine) return;
    Engine::Rigidbody* body = MyRigidbody.Get();
    if (!body || body->isKinematic() || HasFinished() || !HasTrack()) return;
    // Has to come before AccelPlayer, which carries this step's vertical speed over into the new
    // velocity.
    LocalRigidbodyVelocity = transform().InverseTransformDirection(body->velocity());
    // Sets the normal and the multiplier that ApplyGravity uses next.
    GetGroundNormal();
    ApplyGravity();
    // Placed after gravity, so a crashed car still falls and settles though it no longer drives or
    // turns.
    if (!IsDriving()) return;
    // A staggering car loses its drive but goes on turning with the track.
    if (!isStaggering) AccelPlayer();
    RotatePlayerToGroundNormal();
}

void SphereController::GetGroundNormal() {
    // The ray starts one radius above the body's origin, clear of the surface the car stands on,
    // and is longer by the same amount. It therefore reaches raycastDistance below the origin.
    const float radius = SphereRadius();
    const Vector3 up = transform().up();
    Engine::RaycastHit hit;
    if (!RaycastGround(transform().position() + up * radius, -up, raycastDistance + radius, groundLayer,
                       hit)) {
        if (PlayerOnGround) {
            PlayerOnGround = false;
            // Recorded only on the step that leaves the ground, so it stays the take-off speed for
            // the whole flight. It is in km/h, and minimumSpeedForLaunch is compared in the same
            // unit.
            launchSpeed = SpeedKMPH;
        }
        const auto& anchors = MySplineTracker->SplinePointDatas();
        const size_t next = std::min(static_cast<size_t>(std::max(0, MySplineTracker->NextSplineIndex())),
                                     anchors.size() - 1);
        // Chosen anew on each airborne step, since the next anchor can change in flight. It
        // separates a designed jump from a plain drop off a bump.
        gravityMultiplier = anchors[next].fromAir ? inAirGravityMultiplier : groundToAirGravityMultiplier;
        // groundNormal keeps its last value, so gravity in the air goes on pulling against the
        // surface the car left.
        return;
    }
    // Called while the flag still says airborne, which limits it to one call per landing.
    if (!PlayerOnGround) OnLanded();
    PlayerOnGround = true;
    gravityMultiplier = onGroundGravityMultiplier;
    // Not re-normalised: the smoothed normal is slightly short while it turns, as authored.
    groundNormal = Math::Lerp(groundNormal, hit.normal, groundNormalRotateSpeed * Engine::Time::deltaTime());
}

void SphereController::OnLanded() {
    // A bot's landing makes only the sound; the camera shake and the session event belong to the
    // player.
    if (IsPlayer()) {
        if (ICameraEvents* camera = Camera()) camera->CameraShakeOnLanding(1.0f);
        if (GameplayManager* session = GameplayManager::Instance()) session->playerJustLanded.Raise();
    }
    if (CarSoundsHandler* sounds = carSoundsHandler.Get()) sounds->PlayLandingSound();
}

void SphereController::ApplyGravity() {
    Engine::Rigidbody* body = MyRigidbody.Get();
    // Only the strength of the world's gravity is used. The direction comes from the ground
    // normal, which presses the car onto slopes and banked turns instead of letting it slide down
    // them.
    const float g = Math::Magnitude(Engine::Physics::gravity());
    body->AddForce(-groundNormal * gravityMultiplier * body->mass() * g, Engine::ForceMode::Acceleration);
}

void SphereController::AccelPlayer() {
    Engine::Rigidbody* body = MyRigidbody.Get();
    const float dt = Engine::Time::deltaTime();
    // Worked out in the car's own axes, so that the vertical part can be replaced separately
    // below.
    const Vector3 dir = transform().InverseTransformDirection(
        Math::Normalize(forwardTargetPosition - transform().position()));
    const Vector3 v = Math::Damp(finalVelocity, dir * AccelInput * tempForwardVelocity,
                                 velocitySmoothDampVelocity, velocitySmoothDampTime, dt);
    // The body keeps its own vertical motion, so gravity and ramps act on it.
    finalVelocity = Vector3(v.x, LocalRigidbodyVelocity.y, v.z);
    // The same test that gives full throttle in GetInputs, so both agree on which flights are
    // powered. In such a flight the height is also steered towards the aim point; in others it is
    // left to gravity.
    const bool launchedJump =
        !PlayerOnGround && gravityMultiplier == inAirGravityMultiplier && launchSpeed > minimumSpeedForLaunch;
    if (launchedJump)
        finalVelocity.y =
            Math::Damp(LocalRigidbodyVelocity.y, v.y, velocityYSmoothDamp, velocityYSmoothDampTime, dt);
    body->SetVelocity(transform().TransformDirection(finalVelocity));
}

void SphereController::RotatePlayerToGroundNormal() {
    const float dt = Engine::Time::deltaTime();
    // Despite its name this is a direction, not a rotation. Smoothing it rounds off the corners
    // between track points.
    nextTargetRotation =
        Math::Lerp(nextTargetRotation, MySplineTracker->NextPointForward(), targetRotateSpeed * dt);
    // Blending nearly opposite directions can pass through zero, which gives no heading; the car
    // then keeps its rotation for this step.
    if (Math::SqrMagnitude(nextTargetRotation) < kNormalizeEpsilon * kNormalizeEpsilon) return;
    Vector3 up = groundNormal;
    if (!PlayerOnGround) {
        const auto& anchors = MySplineTracker->SplinePointDatas();
        const size_t next = std::min(static_cast<size_t>(std::max(0, MySplineTracker->NextSplineIndex())),
                                     anchors.size() - 1);
        // In the air the next anchor's up replaces the old ground normal, so the car tilts to
        // match the track it is about to land on.
        up = anchors[next].point.up();
    }
    const Engine::Quaternion target = Math::LookRotation(nextTargetRotation, up);
    // The factor is capped at 1, so a long step cannot turn the car past its target.
    const Engine::Quaternion turned = Math::Lerp(transform().rotation(), target, Clamp01(upRotateSpeed * dt));
    if (Engine::Rigidbody* body = MyRigidbody.Get())
        body->SetRotation(turned);
    else
        transform().SetRotation(turned);
}

}  // namespace TorvaneArcadeRacing::Gameplay::Player
