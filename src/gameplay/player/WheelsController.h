#pragma once
// The wheels of a visual car: the ground plane under the four wheels (from one ray per wheel),
// the front-wheel steer and the spin of all four. It sits on the whole body, the object that
// yaws with the drift; the car model below it tilts to `finalRotation` (SphereFollower).

#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/physics/Layers.h"
#include "platform/scene/Component.h"

#include <array>

namespace Engine {
class Transform;
}

namespace TorvaneArcadeRacing::Gameplay::Player {

class WheelsController : public Engine::Component {
public:
    // Degrees per second; higher rolling rates only blur on screen.
    static constexpr float kMaxSpinRate = 2000.0f;
    static constexpr float kSpinFraction = 0.5f;
    static constexpr float kWheelYawRate = 5.0f;
    // How far above the wheel each ground ray starts, so a wheel sunk into a ramp still finds it.
    static constexpr float kRayLift = 2.0f;

    Engine::LayerMask groundLayer{0};
    Engine::Ref<Engine::Transform> frontLeftWheel;
    Engine::Ref<Engine::Transform> frontRightWheel;
    Engine::Ref<Engine::Transform> rearLeftWheel;
    Engine::Ref<Engine::Transform> rearRightWheel;
    Engine::Ref<Engine::Transform> frontLeftWheelChild;
    Engine::Ref<Engine::Transform> frontRightWheelChild;
    Engine::Ref<Engine::Transform> rearLeftWheelChild;
    Engine::Ref<Engine::Transform> rearRightWheelChild;
    Engine::Vector3 frontLeftGroundPoint{0.0f};
    Engine::Vector3 frontRightGroundPoint{0.0f};
    Engine::Vector3 rearLeftGroundPoint{0.0f};
    Engine::Vector3 rearRightGroundPoint{0.0f};
    Engine::Vector3 carUpDirection = Engine::Math::Up;
    Engine::Vector3 carForwardDirection = Engine::Math::Forward;
    float raycastDistance = 1.0f;
    Engine::Quaternion finalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Engine::Vector3 finalPosition{0.0f};
    float maxSteerAngle = 25.0f;
    float steerSmoothing = 10.0f;
    float smoothedSteerInput = 0.0f;
    float wheelRadius = 0.33f;

    // Binds the four wheels of a newly built model by name, each with its first child (the part
    // that spins). A wheel the model lacks stays empty.
    void FindWheelReference(Engine::Transform& carTrans);
    // Ground points, then the ground plane, then the final rotation and position.
    void UpdateMethod();
    // Front-wheel steer towards `steerInput` (-1 ... 1) and wheel spin for `speed` (m/s).
    void Steer(float steerInput, float speed);

    // --- the steps, on plain values -----------------------------------------------------------
    // Up of the plane through the four contact points; zero when they are degenerate.
    static Engine::Vector3 GroundUp(const Engine::Vector3& fl, const Engine::Vector3& fr,
                                    const Engine::Vector3& rl, const Engine::Vector3& rr);
    // From the middle of the rear contacts to the middle of the front ones, unit or zero.
    static Engine::Vector3 GroundForward(const Engine::Vector3& fl, const Engine::Vector3& fr,
                                         const Engine::Vector3& rl, const Engine::Vector3& rr);
    // Rolling rate of a wheel in degrees per second, within [0, kMaxSpinRate].
    static float WheelSpinRate(float speed, float radius);

private:
    void FindGroundPoints();
    void FindOrientation();
    void FindFinalRotationAndPosition();
    Engine::Vector3 FindGroundPoint(const Engine::Transform* wheel, const Engine::Vector3& up) const;
    static void TurnWheelYawTowards(Engine::Transform* wheel, float angle, float fraction);
    static void SpinWheel(Engine::Transform* spinningPart, float degrees);
};

}  // namespace TorvaneArcadeRacing::Gameplay::Player
