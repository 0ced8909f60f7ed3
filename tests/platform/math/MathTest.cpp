/*
 * Pins down the conventions of the math library: rotation order, axis directions, damping,
 * rounding and clamping. Tables of cases run through one loop per test, and the failure text names
 * the case by its inputs. Rotations are compared either by what they do to a vector or by their
 * quaternions with the sign ignored, since different angles can describe the same rotation.
 * Tolerances are chosen per check, because the results are floats of very different sizes.
 */
#include <gtest/gtest.h>

#include "platform/math/Math.h"

#include <cmath>
#include <sstream>

using namespace Engine;

namespace {

// Names a case without string concatenation (which trips a false -Wrestrict in GCC 12 at -O3).
std::string Describe(const Vector3& v) {
    std::ostringstream out;
    out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}

// The tolerance is absolute and applies to each component; a tolerance of 0 demands equality.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tol, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
    EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

// Two quaternions for the same rotation may differ in sign.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b, const std::string& what) {
    // The dot product is the cosine of half the angle between the rotations, so a limit of 1 -
    // 1e-5 lets them differ by about half a degree. Normalising first keeps length drift out of
    // the result.
    EXPECT_GT(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f - 1e-5f) << what;
}

TEST(MathEuler, RotatesAboutZThenXThenY) {
    struct Case {
        Vector3 euler, input, expected;
    };
    // Single-axis cases fix the directions, and the two-axis ones fix the order. With yaw before
    // pitch, {90, 90, 0} would leave up unturned by the yaw and then pitch it to forward instead
    // of right.
    const Case cases[] = {
        {{0, 90, 0}, Math::Forward, Math::Right},  // yaw right: left-handed, y up
        {{90, 0, 0}, Math::Forward, Math::Down},   // pitch down
        {{0, 0, 90}, Math::Right, Math::Up},       // roll
        {{90, 90, 0}, Math::Up, Math::Right},      // x before y: up -> forward -> right
        {{0, 90, 90}, Math::Right, Math::Up},      // z before y: right -> up, stays up
        {{-90, 0, 0}, Math::Forward, Math::Up},   {{0, 180, 0}, Math::Right, Math::Left},
    };
    for (const Case& c : cases) {
        ExpectNear(Math::Euler(c.euler) * c.input, c.expected, 1e-5f, Describe(c.euler));
    }
}

TEST(MathEuler, AnglesReadBackInZeroTo360AndRebuildTheRotation) {
    // At a pitch of 90 or -90 yaw and roll turn about the same axis, so the angles read back need
    // not be those put in. That is why the loop compares the rebuilt rotation and not the angles.
    const Vector3 cases[] = {{0, 0, 0},   {10, 20, 30}, {-10, -20, -30}, {80, 200, 350},  {89.99f, 45, 30},
                             {90, 30, 0}, {-90, 10, 0}, {270, 0, 0},     {45, 725, -400}, {0, 359.5f, 0}};
    for (const Vector3& e : cases) {
        Quaternion q = Math::Euler(e);
        Vector3 back = Math::EulerAngles(q);
        std::string what = Describe(e);
        for (float a : {back.x, back.y, back.z}) {
            EXPECT_GE(a, 0.0f) << what;
            // The upper bound is strict: a full turn must read as 0, even where adding 360 to a
            // tiny negative angle would round to 360.
            EXPECT_LT(a, 360.0f) << what;
        }
        ExpectSameRotation(Math::Euler(back), q, what);
    }
    ExpectNear(Math::EulerAngles(Math::Euler(-10, -20, -30)), {350, 340, 330}, 1e-3f, "negative angles wrap");
}

TEST(MathLookRotation, ZIsForwardAndYIsAsCloseToUpAsPossible) {
    struct Case {
        Vector3 forward, up;
    };
    const Case cases[] = {{{0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}},     {{0, 0, -1}, {0, 1, 0}},
                          {{1, 1, 1}, {0, 1, 0}}, {{0, -1, 0.2f}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}},
                          {{0, 1, 0}, {0, 1, 0}}};  // last: up parallel to forward
    for (const Case& c : cases) {
        Quaternion q = Math::LookRotation(c.forward, c.up);
        Vector3 f = Math::Normalize(c.forward);
        ExpectNear(q * Math::Forward, f, 1e-5f, "z is forward");
        Vector3 y = q * Math::Up;
        EXPECT_NEAR(Math::Dot(y, f), 0.0f, 1e-5f);
        // Removing the part of up that lies along forward leaves the closest direction y can take.
        // When the two are parallel nothing remains, Normalize gives zero, and the check below is
        // skipped.
        Vector3 wantedUp = Math::Normalize(Math::ProjectOnPlane(c.up, f));
        if (Math::SqrMagnitude(wantedUp) > 0.0f) ExpectNear(y, wantedUp, 1e-5f, "y towards up");
        // A proper rotation: x = y cross z in these left-handed axes.
        ExpectNear(q * Math::Right, Math::Cross(y, f), 1e-5f, "right-handed basis in memory");
    }
    ExpectSameRotation(Math::LookRotation(Vector3(0.0f)), Math::Identity(), "zero forward");
    ExpectSameRotation(Math::LookRotation(Math::Right), Math::Euler(0, 90, 0), "matches yaw");
}

TEST(MathDamp, FollowsTheCriticallyDampedFormula) {
    struct Case {
        float current, target, velocity, smoothTime, dt, result, newVelocity;
    };
    // Expected values worked out from the formula in double precision.
    const Case cases[] = {
        {0, 10, 0, 1, 0.1f, 0.172634f, 3.275789f},
        {9.9f, 10, 50, 1, 0.1f, 10, 0},                // passes the target: snaps and stops
        {10, 10, -5, 1, 0.1f, 9.590526f, -3.275789f},  // on the target: no direction to pass
        {5, -3, 2, 0.3f, 1.0f / 60, 4.985096f, -3.712456f},
        {100, 0, 0, 0.01f, 0.02f, 18.037518f, -2886.0029f},  // very short smoothing, no cap
        {1, 2, 0, 0.5f, 0, 1, 0},                            // no time passes
        {3, 7, 4, 0, 0.1f, 7, 0},                            // no smoothing time: snaps
    };
    for (const Case& c : cases) {
        // Damp reads the velocity and writes the new one back through this variable, so it works
        // on a copy of the table's value.
        float v = c.velocity;
        float r = Math::Damp(c.current, c.target, v, c.smoothTime, c.dt);
        // The tolerance grows with the expected value but never drops below 1e-4: a velocity of
        // -2886 may be off by about 0.29, a result of 0.17 by 0.0001.
        EXPECT_NEAR(r, c.result, 1e-4f * std::max(1.0f, std::fabs(c.result)))
            << c.current << " -> " << c.target;
        EXPECT_NEAR(v, c.newVelocity, 1e-4f * std::max(1.0f, std::fabs(c.newVelocity))) << c.current;
    }
}

TEST(MathDamp, VectorFormTestsOvershootOnTheWholeVector) {
    // The target lies along x, yet y has speed too; passing the target along the line towards it
    // snaps both components.
    Vector3 v(100, 5, 0);
    ExpectNear(Math::Damp(Vector3(0.0f), {1, 0, 0}, v, 1, 0.1f), {1, 0, 0}, 1e-6f, "passes along its travel");
    ExpectNear(v, Vector3(0.0f), 1e-6f, "velocity zeroed");
    // x alone passes its target but the vector as a whole does not: no snap.
    Vector3 w(20, -30, 0);
    // The result is (0.66, -3.44) from the target while the way there was (1, 1). Their dot
    // product is about -2.8, so the target has not been passed, although x is beyond 1.
    ExpectNear(Math::Damp(Vector3(0.0f), {1, 1, 0}, w, 1, 0.1f), {1.655158f, -2.439578f, 0}, 1e-4f,
               "no snap");
    ExpectNear(w, {13.430733f, -19.327153f, 0}, 1e-3f, "velocity carried");
}

TEST(MathScalar, RoundingClampingAndSteps) {
    struct Round {
        float in;
        int out;
    };
    // Exact halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; anything off the half
    // goes to the nearest integer.
    for (Round r : {Round{0.5f, 0},
                    {1.5f, 2},
                    {2.5f, 2},
                    {3.5f, 4},
                    {-0.5f, 0},
                    {-1.5f, -2},
                    {-2.5f, -2},
                    {2.4999f, 2},
                    {2.5001f, 3}})
        EXPECT_EQ(Math::RoundToInt(r.in), r.out) << r.in;
    // The factor is clamped to 0..1, so 1.5 returns the end and -1 the start.
    EXPECT_FLOAT_EQ(Math::Lerp(2, 4, 1.5f), 4);
    EXPECT_FLOAT_EQ(Math::Lerp(2, 4, -1), 2);
    EXPECT_FLOAT_EQ(Math::Lerp(2, 4, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(Math::StepTowards(0, 10, 3), 3);
    // The step is a maximum: 9 plus 3 would pass 10, so it stops there.
    EXPECT_FLOAT_EQ(Math::StepTowards(9, 10, 3), 10);
    EXPECT_FLOAT_EQ(Math::StepTowards(0, -10, 3), -3);
    ExpectNear(Math::Normalize({1e-6f, 0, 0}), Vector3(0.0f), 0, "too short to normalise");
    ExpectNear(Math::Normalize({0, 3, 4}), {0, 0.6f, 0.8f}, 1e-6f, "unit");
}

TEST(MathNoise, PerlinStaysInUnitRange) {
    // Both start at the wrong end of the range, so the first sample replaces them.
    float lo = 1, hi = 0;
    for (int i = 0; i < 400; ++i) {
        // Fractional steps keep the samples mostly off the whole-number lattice, where Perlin
        // noise takes one constant value.
        float n = Math::PerlinNoise(i * 0.37f, i * 0.11f + 3.3f);
        lo = std::min(lo, n);
        hi = std::max(hi, n);
    }
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 1.0f);
    // A constant would pass the range checks alone.
    EXPECT_GT(hi - lo, 0.2f) << "it varies";
}

}  // namespace
