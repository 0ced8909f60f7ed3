/*
 * Turns one ground ray per wheel into a target pose for the car model, and a steer input and a
 * speed into visible wheel motion. FindWheelReference has to bind a model before either half has
 * wheels to work on. UpdateMethod leaves its contact points, directions and final pose in public
 * fields for others to read. Steer keeps its own smoothing state and uses none of the ground
 * results; the two halves share only the wheel references and wheelRadius.
 */
#include "gameplay/player/WheelsController.h"

#include "core/GameplayManager.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace TorvaneArcadeRacing::Gameplay::Player {

using Engine::Transform;
using Engine::Vector3;
namespace Math = Engine::Math;

namespace {
// Lengths up to this count as no direction at all, so normalising never divides by almost nothing.
constexpr float kDegenerateLength = 1e-5f;

Vector3 NormalizedOrZero(const Vector3& v) {
    return Math::Magnitude(v) > kDegenerateLength ? v / Math::Magnitude(v) : Math::Zero;
}

Transform* FirstChild(Transform* wheel) {
    return wheel && wheel->childCount() > 0 ? wheel->GetChild(0) : nullptr;
}
}  // namespace

// The wheels are bound before their children, because each child is taken from the wheel found
// just above. The steer smoothing state is left alone, so a new model carries on from the steer
// the old one had.
void WheelsController::FindWheelReference(Transform& carTrans) {
    using Singletons::GameplayManager;
    frontLeftWheel = GameplayManager::FindChildRecursive(&carTrans, "FrontLeftWheel");
    frontRightWheel = GameplayManager::FindChildRecursive(&carTrans, "FrontRightWheel");
    rearLeftWheel = GameplayManager::FindChildRecursive(&carTrans, "RearLeftWheel");
    rearRightWheel = GameplayManager::FindChildRecursive(&carTrans, "RearRightWheel");
    frontLeftWheelChild = FirstChild(frontLeftWheel.Get());
    frontRightWheelChild = FirstChild(frontRightWheel.Get());
    rearLeftWheelChild = FirstChild(rearLeftWheel.Get());
    rearRightWheelChild = FirstChild(rearRightWheel.Get());
}

// ---- ground -------------------------------------------------------------------------------

void WheelsController::UpdateMethod() {
    // Each step reads fields the step before it wrote; in another order the pose would mix this
    // frame's contacts with the last frame's directions.
    FindGroundPoints();
    FindOrientation();
    FindFinalRotationAndPosition();
}

void WheelsController::FindGroundPoints() {
    const Vector3 up = transform().up();
    frontLeftGroundPoint = FindGroundPoint(frontLeftWheel.Get(), up);
    frontRightGroundPoint = FindGroundPoint(frontRightWheel.Get(), up);
    rearLeftGroundPoint = FindGroundPoint(rearLeftWheel.Get(), up);
    rearRightGroundPoint = FindGroundPoint(rearRightWheel.Get(), up);
}

Vector3 WheelsController::FindGroundPoint(const Transform* wheel, const Vector3& up) const {
    if (!wheel) return Math::Zero;
    const Vector3 wheelPosition = wheel->position();
    Engine::RaycastHit hit;
    // Trigger volumes on the road (start triggers, the finish line) are not ground to stand on.
    if (Engine::Physics::Raycast(wheelPosition + up * kRayLift, -up, hit,
                                 wheelRadius + kRayLift + raycastDistance, groundLayer,
                                 Engine::QueryTriggerInteraction::Ignore))
        return hit.point;
    // With no ground in reach the bottom of the tyre is used, so the plane keeps the body's own
    // attitude. At the default radius 0.33 and reach 1 the ray is 3.33 long and ends 1.33 below
    // the wheel's centre.
    return wheelPosition - up * wheelRadius;
}

void WheelsController::FindOrientation() {
    carUpDirection =
        GroundUp(frontLeftGroundPoint, frontRightGroundPoint, rearLeftGroundPoint, rearRightGroundPoint);
    carForwardDirection =
        GroundForward(frontLeftGroundPoint, frontRightGroundPoint, rearLeftGroundPoint, rearRightGroundPoint);
}

void WheelsController::FindFinalRotationAndPosition() {
    finalRotation = Math::LookRotation(carForwardDirection, carUpDirection);
    const Vector3 centre =
        (frontLeftGroundPoint + frontRightGroundPoint + rearLeftGroundPoint + rearRightGroundPoint) * 0.25f;
    // Kept in this object's local space, so it only makes sense relative to this transform.
    finalPosition = transform().InverseTransformPoint(centre);
}

Vector3 WheelsController::GroundUp(const Vector3& fl, const Vector3& fr, const Vector3& rl,
                                   const Vector3& rr) {
    // Averaging opposite edges gives one usable direction even when the four contacts do not share
    // a plane.
    const Vector3 right = ((fr - fl) + (rr - rl)) * 0.5f;
    const Vector3 back = ((rr - fr) + (rl - fl)) * 0.5f;
    // The operand order sets the sign: right (2, 0, 0) and back (0, 0, -3) cross to (0, 6, 0),
    // which becomes (0, 1, 0). Swapped, up would point into the road.
    return NormalizedOrZero(Math::Cross(right, back));
}

Vector3 WheelsController::GroundForward(const Vector3& fl, const Vector3& fr, const Vector3& rl,
                                        const Vector3& rr) {
    return NormalizedOrZero((fl + fr) * 0.5f - (rl + rr) * 0.5f);
}

// ---- steer and spin -----------------------------------------------------------------------

void WheelsController::Steer(float steerInput, float speed) {
    const float dt = Engine::Time::deltaTime();
    smoothedSteerInput =
        Math::Lerp(smoothedSteerInput, Math::Clamp(steerInput, -1.0f, 1.0f), steerSmoothing * dt);
    const float steerAngle = Math::Clamp(maxSteerAngle * smoothedSteerInput, -maxSteerAngle, maxSteerAngle);
    // The yaw eases a second time, on top of the smoothed input. From rest at full input and dt
    // 0.02, the input reaches 0.2, the target angle 5 degrees, and the wheel turns a tenth of the
    // way, 0.5 degrees.
    const float yawFraction = Math::Clamp01(kWheelYawRate * dt);
    TurnWheelYawTowards(frontLeftWheel.Get(), steerAngle, yawFraction);
    TurnWheelYawTowards(frontRightWheel.Get(), steerAngle, yawFraction);

    const float spin = WheelSpinRate(speed, wheelRadius) * kSpinFraction * dt;
    SpinWheel(frontLeftWheelChild.Get(), spin);
    SpinWheel(frontRightWheelChild.Get(), spin);
    SpinWheel(rearLeftWheelChild.Get(), spin);
    SpinWheel(rearRightWheelChild.Get(), spin);
}

float WheelsController::WheelSpinRate(float speed, float radius) {
    if (radius <= 0.0f) return 0.0f;
    // Radius 0.33 rolls about 2.07 m per turn, so 10 m/s gives about 1736 degrees per second and
    // the cap is met near 11.5 m/s. A negative speed gives 0, so the wheels stand still in
    // reverse.
    return Math::Clamp(speed * 360.0f / (2.0f * Math::Pi * radius), 0.0f, kMaxSpinRate);
}

void WheelsController::TurnWheelYawTowards(Transform* wheel, float angle, float fraction) {
    if (!wheel) return;
    const Vector3 euler = wheel->localEulerAngles();
    wheel->SetLocalEulerAngles({euler.x, Math::LerpAngle(euler.y, angle, fraction), euler.z});
}

void WheelsController::SpinWheel(Transform* spinningPart, float degrees) {
    // The spin goes on the child and the steer on its parent, so the Euler angles read for
    // steering are not disturbed by the rolling.
    if (spinningPart) spinningPart->Rotate({degrees, 0.0f, 0.0f}, true);
}

}  // namespace TorvaneArcadeRacing::Gameplay::Player
