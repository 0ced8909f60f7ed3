/*
 * Checks the wheel calculations at two levels. Plain tests pass hand-made contact points, speeds
 * and radii to static functions for the ground plane and the spin rate. Scene tests build a car
 * over road boxes, call the update or steer method directly, and read the contact points,
 * directions and wheel rotations it leaves behind. Lengths are in metres and angles in degrees.
 */
#include "gameplay/camera/CarRigFixture.h"

#include <cmath>

using namespace TorvaneArcadeRacing::Gameplay::Player;
using Engine::Vector3;
namespace Math = Engine::Math;

namespace {

// Comparing axis by axis makes a failure name the component that is off.
void ExpectNear(const Vector3& expected, const Vector3& actual, float tolerance = 1e-4f) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// ---- the ground plane from four contact points --------------------------------------------

struct GroundCase {
    const char* name;
    // Contacts are ordered front left, front right, rear left, rear right. Swapping two of them
    // would flip or skew the resulting plane.
    Vector3 fl, fr, rl, rr;
    Vector3 up, forward;
};

// In the nose-up row the front is 2 higher than the rear over a length of 2, so forward is (0, s,
// s) and up leans back to (0, s, -s), with s about 0.707. The row far from the origin shows that
// only differences between contacts count.
TEST(WheelsControllerGround, PlaneThroughTheFourContacts) {
    const float s = std::sqrt(0.5f);
    const GroundCase cases[] = {
        {"flat", {-1, 0, 1}, {1, 0, 1}, {-1, 0, -1}, {1, 0, -1}, {0, 1, 0}, {0, 0, 1}},
        {"nose up 45", {-1, 1, 1}, {1, 1, 1}, {-1, -1, -1}, {1, -1, -1}, {0, s, -s}, {0, s, s}},
        {"right side down 45", {-1, 1, 1}, {1, -1, 1}, {-1, 1, -1}, {1, -1, -1}, {s, s, 0}, {0, 0, 1}},
        {"raised far off the origin", {9, 5, 21}, {11, 5, 21}, {9, 5, 19}, {11, 5, 19}, {0, 1, 0}, {0, 0, 1}},
        // Every wheel missing puts every contact at the origin: no plane, no direction.
        {"all contacts at one point", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const GroundCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(c.up, WheelsController::GroundUp(c.fl, c.fr, c.rl, c.rr));
        ExpectNear(c.forward, WheelsController::GroundForward(c.fl, c.fr, c.rl, c.rr));
    }
}

// A wheel of radius 0.33 turns about 173.6 degrees per metre. At 10 m/s that is 1736 degrees per
// second, under the cap; at 60 m/s it would be over 10000 and is held at 2000. Reversing gives 0,
// not a negative rate.
TEST(WheelsControllerSpin, RollingRateIsCappedAt2000DegreesPerSecond) {
    const float r = 0.33f;
    const float perMetre = 360.0f / (2.0f * Math::Pi * r);
    const struct {
        float speed, expected;
    } cases[] = {{0.0f, 0.0f}, {1.0f, perMetre}, {10.0f, 10.0f * perMetre}, {60.0f, 2000.0f}, {-5.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        EXPECT_NEAR(c.expected, WheelsController::WheelSpinRate(c.speed, r), 1e-3f);
    }
    // A zero radius has no circumference to divide by and must give 0.
    EXPECT_EQ(0.0f, WheelsController::WheelSpinRate(10.0f, 0.0f));
}

// ---- in a scene ---------------------------------------------------------------------------

class WheelsControllerTest : public VoltrixTests::CarRigFixture {};

TEST_F(WheelsControllerTest, RaysFindTheRoadAndMissesFallOneRadiusBelowTheWheel) {
    Road();
    VoltrixTests::CarRig car = BuildCar(false, {0.0f, 0.2f, 0.0f});
    WheelsController& wheels = *car.wheels;
    wheels.UpdateMethod();
    ExpectNear({-kWheelX, 0.0f, kWheelZ}, wheels.frontLeftGroundPoint);
    ExpectNear({kWheelX, 0.0f, -kWheelZ}, wheels.rearRightGroundPoint);
    ExpectNear(Math::Up, wheels.carUpDirection);
    ExpectNear(Math::Forward, wheels.carForwardDirection);
    // The body stands 0.2 above the road, so the contacts' centre is 0.2 below it.
    ExpectNear({0.0f, -0.2f, 0.0f}, wheels.finalPosition);

    // Over a gap, on a body rolled 90 degrees: the miss point lies along the body's own up axis.
    car.wholeBody->SetRotation(Math::Euler(0.0f, 0.0f, 90.0f));
    // At a height of 50 the road is out of the rays' reach.
    car.wholeBody->SetPosition({0.0f, 50.0f, 0.0f});
    wheels.UpdateMethod();
    const Vector3 up = car.wholeBody->up();
    ExpectNear(wheels.frontLeftWheel->position() - up * kWheelRadius, wheels.frontLeftGroundPoint);
    ExpectNear(wheels.rearRightWheel->position() - up * kWheelRadius, wheels.rearRightGroundPoint);
    ExpectNear(up, wheels.carUpDirection);
}

// Both extra boxes have their tops above the road, at 1.5 and 1.6. Had either been accepted, the
// contacts would not lie at height 0.
TEST_F(WheelsControllerTest, OnlyTheGroundLayerCountsAndTriggersAreNotGround) {
    Road();
    Engine::GameObject* other = Road({0.0f, 1.0f, 0.0f}, {40.0f, 1.0f, 200.0f});
    other->SetLayer(0);
    Engine::GameObject* trigger = Road({0.0f, 1.1f, 0.0f}, {40.0f, 1.0f, 200.0f});
    // The trigger keeps the road's layer, so it has to be rejected for being a trigger and not by
    // the layer filter.
    trigger->GetComponent<Engine::BoxCollider>()->SetIsTrigger(true);
    VoltrixTests::CarRig car = BuildCar(false, {0.0f, 0.5f, 0.0f});
    car.wheels->UpdateMethod();
    EXPECT_NEAR(0.0f, car.wheels->frontLeftGroundPoint.y, 1e-4f);
    EXPECT_NEAR(0.0f, car.wheels->rearRightGroundPoint.y, 1e-4f);
}

TEST_F(WheelsControllerTest, ARampUnderTheFrontWheelsPitchesTheFinalRotation) {
    // Front contacts 0.5 higher than the rear ones over the 2.6 m wheelbase.
    Road();
    Road({0.0f, 0.0f, kWheelZ}, {40.0f, 1.0f, 0.5f});
    VoltrixTests::CarRig car = BuildCar(false, {0.0f, 0.0f, 0.0f});
    car.wheels->UpdateMethod();
    const float pitch = std::atan2(0.5f, 2.0f * kWheelZ) * Math::Rad2Deg;
    const Vector3 forward = car.wheels->finalRotation * Math::Forward;
    // The y part of a unit forward vector is the sine of its pitch, here about 10.9 degrees. The
    // level right axis below shows that no roll slips in.
    EXPECT_NEAR(pitch, std::asin(forward.y) * Math::Rad2Deg, 0.05f);
    EXPECT_NEAR(0.0f, (car.wheels->finalRotation * Math::Right).y, 1e-4f);
}

TEST_F(WheelsControllerTest, MissingWheelsAreEmptyAndGiveTheOrigin) {
    VoltrixTests::CarRig car = BuildCar(false, {3.0f, 2.0f, 1.0f});
    Engine::Destroy(&car.Part("FrontLeftWheel")->gameObject());
    // The wheel must be gone before the lookup is repeated, or the search would still find it.
    Frame();
    car.wheels->FindWheelReference(*car.model);
    EXPECT_FALSE(car.wheels->frontLeftWheel);
    EXPECT_FALSE(car.wheels->frontLeftWheelChild);
    ASSERT_TRUE(car.wheels->frontRightWheelChild);
    EXPECT_EQ("Spin", car.wheels->frontRightWheelChild->gameObject().name());
    car.wheels->UpdateMethod();
    // The car stands at (3, 2, 1), so the zero result is the fallback for an empty wheel and not a
    // real contact.
    ExpectNear(Math::Zero, car.wheels->frontLeftGroundPoint);
}

TEST_F(WheelsControllerTest, SteerEasesTheFrontWheelsAndSpinsAllFourAtHalfTheCappedRate) {
    VoltrixTests::CarRig car = BuildCar(false);
    WheelsController& wheels = *car.wheels;
    // The time step is set by hand and Steer is called once, so exactly one easing step is
    // measured.
    Engine::Time::State().deltaTime = 0.02f;
    wheels.Steer(2.0f, 100.0f);  // beyond full lock and far beyond the spin cap
    // Steer eases by 10 x 0.02 towards 1; the wheel's yaw by 5 x 0.02 towards 25 x that.
    EXPECT_NEAR(0.2f, wheels.smoothedSteerInput, 1e-5f);
    EXPECT_NEAR(0.5f, Math::DeltaAngle(0.0f, wheels.frontLeftWheel->localEulerAngles().y), 1e-3f);
    EXPECT_NEAR(0.5f, Math::DeltaAngle(0.0f, wheels.frontRightWheel->localEulerAngles().y), 1e-3f);
    EXPECT_NEAR(0.0f, Math::DeltaAngle(0.0f, wheels.rearLeftWheel->localEulerAngles().y), 1e-3f);
    // 2000 deg/s capped, halved, over 0.02 s: 20 degrees about each spinning part's x axis.
    for (const char* name : {"FrontLeftWheel", "FrontRightWheel", "RearLeftWheel", "RearRightWheel"}) {
        SCOPED_TRACE(name);
        // The spin sits on the wheel's child, which keeps it apart from the steering yaw on the
        // wheel itself.
        const Engine::Quaternion spin = car.Part(name)->GetChild(0)->localRotation();
        EXPECT_NEAR(20.0f, Math::Angle(Math::Identity(), spin), 1e-2f);
        // A turn about x leaves the x axis where it was; a turn about another axis would move it.
        ExpectNear(Math::Right, spin * Math::Right);  // about the part's own x axis
    }
}

}  // namespace
