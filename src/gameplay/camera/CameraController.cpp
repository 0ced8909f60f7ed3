#include "gameplay/camera/CameraController.h"

#include "core/GameplayManager.h"
#include "core/ReferenceHolder.h"
#include "gameplay/camera/CameraOrientationHandler.h"
#include "gameplay/player/SphereController.h"
#include "gameplay/player/SphereFollower.h"
#include "gameplay/spline/SplineTracker.h"
#include "gameplay/track/FinishLineHandler.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "ui/PopupScreenHandler.h"

#include <algorithm>

namespace TorvaneArcadeRacing::Gameplay {

using Engine::Quaternion;
using Engine::Transform;
using Engine::Vector3;
using Singletons::GameplayManager;
using Singletons::RaceStatus;
namespace Math = Engine::Math;

// ---- lifecycle ----------------------------------------------------------------------------

void CameraController::Awake() {
    // The working offsets and angle begin at the start pose, so the race eases from there to the
    // chase values instead of jumping.
    tempPosOffset = startPosOffset;
    targetPosOffset = startPosOffset;
    targetCamAngle = startCamAngle;
    thisCamera = GetComponent<Engine::Camera>();
}

void CameraController::Start() {
    // Applied once directly, because the event only reports later switches.
    OrientationChanged();
    if (GameplayManager* session = GameplayManager::Instance()) {
        subscribedSession_ = session;
        orientationSubscription_ = session->onSwitchOrientation.Subscribe([this] { OrientationChanged(); });
    }
}

void CameraController::OnDestroy() {
    // Unsubscribes from the session remembered in Start, since the current instance may already be
    // gone or be another one.
    if (GameplayManager* session = subscribedSession_.Get())
        session->onSwitchOrientation.Unsubscribe(orientationSubscription_);
    subscribedSession_.Reset();
}

CameraOrientationHandler* CameraController::orientationHandler() {
    if (!orientationHandler_) orientationHandler_ = GetComponent<CameraOrientationHandler>();
    return orientationHandler_.Get();
}

void CameraController::OrientationChanged() {
    if (CameraOrientationHandler* handler = orientationHandler()) handler->SetOrientation();
}

// Copies the registry's handles as they are now, so it has to run again after those change. The
// tracked transform is the follower's, not the physics sphere's, and the body handle becomes empty
// when there is no follower.
void CameraController::AssignReferences() {
    Singletons::ReferenceHolder* registry = Singletons::ReferenceHolder::Instance();
    if (!registry) return;
    sphereController = registry->playerSphereController;
    playerTransform = registry->playerSphereFollowerTransform;
    Player::SphereFollower* follower = registry->playerSphereFollower.Get();
    carBodyTransform = follower ? follower->wholeBodyTransform : Engine::Ref<Transform>{};
}

// Every call retargets the camera to the named child of the given body. Only the first call also
// places the camera and hides the loading screen; later calls leave the current pose to the
// per-frame code.
void CameraController::SetCamRefPoint(Transform& carBody) {
    targetTrans = GameplayManager::FindChildRecursive(&carBody, kTargetPointName);
    if (!firstSetUp) return;
    firstSetUp = false;
    if (playerTransform && targetTrans) {
        PlaceAtStart(carBody.forward(), carBodyTransform ? carBodyTransform->up() : carBody.up());
    }
    if (GameplayManager* session = GameplayManager::Instance())
        if (PopupScreenHandler* popups = session->popupScreen.Get()) popups->ShowLoadingScreen(false);
}

// ---- per frame ----------------------------------------------------------------------------

void CameraController::LateUpdate() {
    const float dt = Engine::Time::deltaTime();
    switch (GameplayManager::raceStatus) {
        case RaceStatus::StartLine:
            // Repeated each frame, so the pose follows a track direction or car reference that
            // becomes available after the first placement.
            if (playerTransform && targetTrans) PlaceAtStart(TrackForward(), BodyUp());
            break;
        case RaceStatus::Race:
            // Once the finish shot has begun it replaces the chase entirely, even though the
            // status is still Race.
            if (finishLineAnimStart_) {
                UpdateFinishShot(dt);
            } else if (HasRaceReferences()) {
                // The order matters: the first step produces the angle, roll and offset that the
                // next two consume, and placement rotates its offset by the rotation just set.
                ValueAdjustment(dt);
                UpdateRotation(dt);
                UpdatePlacement(dt);
                CheckFinishShot();
            }
            break;
        case RaceStatus::FinishLine:
            UpdateFinishShot(dt);
            break;
        default:  // Idle, Crashed, Recover: the camera stays where it is
            break;
    }
}

// Guards the chase steps, which dereference all four handles without checking again.
bool CameraController::HasRaceReferences() const {
    return sphereController && playerTransform && carBodyTransform && targetTrans;
}

// The tracker's direction is used only when it has length, because a zero vector gives
// LookRotation no direction to face.
Vector3 CameraController::TrackForward() const {
    const Player::SphereController* car = sphereController.Get();
    const Spline::SplineTracker* tracker = car ? car->MySplineTracker.Get() : nullptr;
    if (tracker && Math::SqrMagnitude(tracker->CamTargetForward()) > 0.0f) return tracker->CamTargetForward();
    // No track known yet: look along the car rather than at an arbitrary world axis.
    return targetTrans ? targetTrans->forward() : transform().forward();
}

// Dereferences the target point unchecked; callers must have confirmed that it exists.
Vector3 CameraController::LookAheadPoint() const {
    return targetTrans->position() + targetTrans->forward() * lookAheadDistance;
}

float CameraController::RawThrottle() const {
    const Player::SphereController* car = sphereController.Get();
    const Interfaces::IInputProvider* input = car ? car->inputController() : nullptr;
    return input ? input->AccelInput() : 0.0f;
}

float CameraController::FieldOfView() const {
    const Engine::Camera* camera = thisCamera.Get();
    return camera ? camera->fieldOfView : startFOV;
}

void CameraController::SetFieldOfView(float fov) {
    if (Engine::Camera* camera = thisCamera.Get()) camera->fieldOfView = fov;
}

// ---- start pose and snap ------------------------------------------------------------------

Vector3 CameraController::BodyUp() const {
    if (carBodyTransform) return carBodyTransform->up();
    return targetTrans ? targetTrans->up() : Math::Up;
}

// The rotation is computed first because the offset is expressed in camera space. Storing the
// resulting direction and position gives the race filters their starting values, so the first
// chase frame continues from this pose.
void CameraController::PlaceAtStart(const Vector3& lookDirection, const Vector3& up) {
    SetFieldOfView(startFOV);
    const Quaternion rotation = Math::LookRotation(lookDirection, up) * Math::Euler(startCamAngle);
    transform().SetPositionAndRotation(LookAheadPoint() + rotation * startPosOffset, rotation);
    camForwardDirection = transform().forward();
    filteredPosition = transform().position();
}

// Applies the chase angle, base field of view and track direction at once, skipping the easing.
// The filtered position is set as well, otherwise the next frame would pull the camera back
// towards the old one.
void CameraController::SnapCamRotation() {
    if (!targetTrans) return;
    tempCamAngle = targetCamAngle = camAngle;
    SetFieldOfView(cameraFOVBase);
    camForwardDirection = TrackForward();
    const Quaternion rotation = Math::LookRotation(camForwardDirection, BodyUp()) * Math::Euler(tempCamAngle);
    const Vector3 position = LookAheadPoint() + rotation * posOffset;
    transform().SetPositionAndRotation(position, rotation);
    filteredPosition = position;
}

// ---- race ---------------------------------------------------------------------------------

void CameraController::ValueAdjustment(float dt) {
    const Player::SphereController& car = *sphereController;
    // Each frame closes a share of the remaining gap: with a shift speed of 5 and dt of 0.02, that
    // is a tenth of it.
    targetCamAngle = Math::Lerp(targetCamAngle, camAngle, camAngleShiftSpeed * dt);
    tempCamAngle = targetCamAngle;
    // On the ground the sideways offset follows the steering, easing out as it gets close; in the
    // air it returns to zero at a constant rate.
    if (car.PlayerOnGround)
        tempXOffsetWhileTurning =
            Math::Lerp(tempXOffsetWhileTurning, maxXOffsetWhileTurning * car.NormalizedSteerMovement,
                       xOffsetChangeSpeed * dt);
    else
        tempXOffsetWhileTurning = Math::StepTowards(tempXOffsetWhileTurning, 0.0f, xOffsetChangeSpeed * dt);
    targetPosOffset = Math::Lerp(targetPosOffset, posOffset, posOffsetShiftSpeed * dt);
    const Vector3 sideways{tempXOffsetWhileTurning, 0.0f, 0.0f};
    if (shouldShakeCam) {
        // With a shake time of 0.2 and dt of 0.02, t is 0.1 going in and 0.05 coming back. A shake
        // time of zero gives 1, which avoids the division and applies the target immediately.
        const float t = camShakeTime > 0.0f ? dt / camShakeTime : 1.0f;
        tempPosOffset = Math::Lerp(tempPosOffset, shakePosOffset + sideways, t);
        tempZRotation = Math::Lerp(tempZRotation, tempShakeZRotation, t);
    } else {
        // Back from a shake at half the rate it went in.
        const float t = camShakeTime > 0.0f ? dt / (2.0f * camShakeTime) : 1.0f;
        tempPosOffset = Math::Lerp(tempPosOffset, targetPosOffset + sideways, t);
        tempZRotation = Math::Lerp(tempZRotation, 0.0f, t);
    }
    AdjustFieldOfView(dt);
}

void CameraController::AdjustFieldOfView(float dt) {
    const Player::SphereController& car = *sphereController;
    const float fov = FieldOfView();
    // Nitro takes precedence over both ground and air, so the nitro view also holds during a jump.
    if (car.isNitroActive) {
        SetFieldOfView(Math::Lerp(fov, nitroFOV, nitroFOVChangeSpeed * dt));
    } else if (car.PlayerOnGround) {
        float target = cameraFOVBase;
        // Without throttle the view eases to the base value whatever the speed. With throttle, a
        // base of 60 and a top of 80 at a multiplier of 0.5 give 70.
        if (RawThrottle() != 0.0f)
            target = cameraFOVBase + (cameraFOVTop - cameraFOVBase) * Math::Clamp01(car.SpeedBasedMultiplier);
        SetFieldOfView(Math::Lerp(fov, target, groundFOVChangeSpeed * dt));
    } else {
        SetFieldOfView(Math::Lerp(fov, inAirFOV, inAirFOVChangeSpeed * dt));
    }
}

// Works on the angular difference so that the turn takes the short way round: from 350 to 10 the
// difference is 20, and a fraction of 0.5 gives 360, not 180. The clamp stops a long frame from
// overshooting.
float CameraController::StepAngleTowards(float current, float target, float fraction) {
    return current + Math::DeltaAngle(current, target) * Math::Clamp01(fraction);
}

void CameraController::UpdateRotation(float dt) {
    camForwardDirection = Math::Lerp(camForwardDirection, TrackForward(), camTargetChangeSpeed * dt);
    const Quaternion body = carBodyTransform->rotation();
    const Quaternion target = Math::LookRotation(camForwardDirection, carBodyTransform->up()) *
                              Math::Euler(tempCamAngle) * Math::AngleAxis(tempZRotation, Math::Forward);
    // Both rotations are expressed relative to the car body, so the easing covers only the
    // camera's own lag. The body's turn is put back in full when the result is applied.
    const Quaternion inverseBody = Math::Inverse(body);
    const Vector3 current = Math::EulerAngles(inverseBody * transform().rotation());
    const Vector3 wanted = Math::EulerAngles(inverseBody * target);
    // Pitch closes at half the rate: the camera must not bob with every ramp edge.
    const float t = rotationSpeed * dt;
    const Vector3 next{StepAngleTowards(current.x, wanted.x, t * xAxisSlowRotMultiplier),
                       StepAngleTowards(current.y, wanted.y, t), StepAngleTowards(current.z, wanted.z, t)};
    transform().SetRotation(body * Math::Euler(next));
}

// Gives the target for the extra offset along the camera's z axis. At full throttle and low speed
// it is negative and grows with speed: half the threshold gives minus half the maximum. Otherwise
// it is positive, in proportion to the top speed, or zero if no top speed is set. The caller eases
// towards it, which smooths the change of sign at the threshold.
float CameraController::SpeedShiftTarget() const {
    const Player::SphereController& car = *sphereController;
    if (car.SpeedKMPH <= kFallBackBelowKMPH && RawThrottle() >= 1.0f)
        return -maxSpeedOffset * Math::Clamp01(car.SpeedKMPH / kFallBackBelowKMPH);
    const float topSpeed = car.forwardVelocity;
    return topSpeed > 0.0f ? maxSpeedOffset * Math::Clamp01(car.Speed / topSpeed) : 0.0f;
}

// Noise is centred by subtracting 0.5, then weighted double vertically and half in depth. A sample
// of 0.75 on every axis with m of 1 gives 0.5, 1.0 and 0.25.
Vector3 CameraController::VibrationOffset(float v, float m) {
    return {(Math::PerlinNoise(v, 0.0f) - 0.5f) * 2.0f * m,
            (Math::PerlinNoise(0.0f, v) - 0.5f) * 2.0f * m * 2.0f,
            (Math::PerlinNoise(v, v) - 0.5f) * 2.0f * m * 0.5f};
}

void CameraController::UpdatePlacement(float dt) {
    const Player::SphereController& car = *sphereController;
    dynamicOffsetZ = Math::Lerp(dynamicOffsetZ, SpeedShiftTarget(), zOffsetSpeed * dt);
    const Vector3 offset{tempPosOffset.x, tempPosOffset.y, tempPosOffset.z + dynamicOffsetZ};
    Vector3 desired = LookAheadPoint() + transform().rotation() * offset;

    vibrationTime += dt;
    const Transform& visualCar = *playerTransform;
    const Vector3 local = visualCar.InverseTransformPoint(desired) +
                          VibrationOffset(vibrationTime, vibrateMagnitude * car.SpeedBasedMultiplier);
    desired = visualCar.TransformPoint(local);

    // Speed-limited so the camera never jumps with a teleported target point.
    filteredPosition =
        Math::StepTowards(filteredPosition, desired, dt * (car.Speed + additionalSmoothnessFactor));
    transform().SetPosition(
        Math::Damp(transform().position(), filteredPosition, smoothMoveVelocity, posSmoothDampTime, dt));
    KeepCarInSight();
}

void CameraController::KeepCarInSight() {
    if (occlusionLayer.value == 0) return;
    // Looked for from the car: a camera that has swung below a ramp's face or behind a barrier
    // is on the far side of it, and is brought back in front of it.
    const Vector3 from = targetTrans->position();
    const Vector3 toCamera = transform().position() - from;
    const float distance = Math::Magnitude(toCamera);
    if (distance < 1e-3f) return;
    const Vector3 direction = toCamera / distance;
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(from, direction, hit, distance + kOcclusionClearance, occlusionLayer.value,
                                  Engine::QueryTriggerInteraction::Ignore))
        return;
    const float kept = std::max(hit.distance - kOcclusionClearance, 0.0f);
    transform().SetPosition(from + direction * kept);
}

// ---- finish shot --------------------------------------------------------------------------

void CameraController::CheckFinishShot() {
    Singletons::ReferenceHolder* registry = Singletons::ReferenceHolder::Instance();
    const FinishLineHandler* finish = registry ? registry->finishLineHandler.Get() : nullptr;
    if (!finish || finishLineAnimStart_) return;
    if (Math::Distance(playerTransform->position(), finish->distanceChecker.position) > kFinishShotDistance)
        return;
    // Set once so the cut to the finish position happens a single time; from the next frame
    // LateUpdate runs the finish shot instead of the chase.
    finishLineAnimStart_ = true;
    SetFieldOfView(finishInitialFOV);
    transform().SetPosition(finish->camStartPos.position);
    SetFinishTimeScale();
}

// Chooses slow motion if at least one other car that has not finished is within the close distance
// of the player, and the fast scale otherwise. One such rival settles it, so the search stops
// there.
void CameraController::SetFinishTimeScale() {
    const Vector3 player = playerTransform->position();
    if (const GameplayManager* session = GameplayManager::Instance()) {
        for (const auto& entry : session->playersSphereControllers) {
            const Player::SphereController* rival = entry.Get();
            if (!rival || rival == sphereController.Get() || rival->botStatus == RaceStatus::FinishLine)
                continue;
            if (Math::Distance(rival->transform().position(), player) <= kRivalCloseDistance) {
                Engine::Time::SetTimeScale(finishAnimSlowTimeScale);
                return;
            }
        }
    }
    Engine::Time::SetTimeScale(finishAnimFastTimeScale);
}

void CameraController::UpdateFinishShot(float dt) {
    // The time scale returns to 1 only after the status reaches FinishLine; until then the scale
    // chosen at the cut stays. With a position speed of 0.5 and dt of 0.02, a frame moves it by at
    // most 0.03.
    if (GameplayManager::raceStatus == RaceStatus::FinishLine)
        Engine::Time::SetTimeScale(
            Math::StepTowards(Engine::Time::timeScale(), 1.0f, finishPositionSpeed * 3.0f * dt));
    Singletons::ReferenceHolder* registry = Singletons::ReferenceHolder::Instance();
    if (const FinishLineHandler* finish = registry ? registry->finishLineHandler.Get() : nullptr) {
        transform().SetPosition(
            Math::Lerp(transform().position(), finish->camEndPos.position, finishPositionSpeed * dt));
        if (playerTransform) transform().LookAt(playerTransform->position());
    }
    // Runs even without a finish line handler, so the zoom completes although the camera cannot
    // travel.
    SetFieldOfView(Math::Lerp(FieldOfView(), finishEndFOV, finishPositionSpeed * dt));
}

// ---- shake --------------------------------------------------------------------------------

void CameraController::CameraShakeOnLanding(float shakeMultiplier) {
    // A new landing replaces a running shake. The old sequence is stopped so that its delayed
    // reset cannot cut the new shake short.
    if (shakeSequence_.IsRunning()) {
        shouldShakeCam = false;
        shakeSequence_.Stop();
    }
    shakeSequence_ = StartSequence(Shake(shakeMultiplier));
}

Engine::Sequence CameraController::Shake(float shakeMultiplier) {
    shouldShakeCam = true;
    // The sign flips on every shake, so successive landings roll to opposite sides: a stored 2
    // with a multiplier of 1.5 gives -3, then 3.
    shakeZRotation = -shakeZRotation;
    tempShakeZRotation = shakeMultiplier * shakeZRotation;
    co_await Engine::WaitForSeconds(camShakeTime);
    shouldShakeCam = false;
}

}  // namespace TorvaneArcadeRacing::Gameplay
