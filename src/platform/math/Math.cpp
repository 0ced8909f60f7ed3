/*
 * Implements the engine's scalar, vector, quaternion and matrix helpers on top of GLM, plus colour
 * conversion and Perlin noise. The functions keep no state between calls; the Damp pair instead
 * updates a velocity that the caller stores. Larger operations build on the small ones: angle
 * functions wrap through Repeat, and rotation builders go through Normalize, whose zero result
 * tells them that a direction is unusable. Degenerate input there gives the identity rotation
 * rather than a division by zero.
 */
#include "platform/math/Math.h"

#include <algorithm>
#include <cmath>

#define STB_PERLIN_IMPLEMENTATION
#include <stb_perlin.h>

namespace Engine {

// Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7, ignoring higher bits:
// 0xFF8000 gives 1, about 0.502 and 0.
Color Color::FromHex(uint32_t rgb, float alpha) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = Math::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace Math {

float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

// Also works with a > b: for a = 10, b = 0, v = 2.5 it gives -7.5 / -10 = 0.75. Equal ends give 0
// instead of dividing by zero.
float InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

float StepTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

// Using floor rather than truncation wraps negative input upwards: Repeat(-30, 360) is -30 + 360 =
// 330. The clamp catches rounding just outside the range, so length itself can be returned.
float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Folds a sawtooth of twice the length into a triangle: PingPong(7, 5) gives 5 - |7 - 5| = 3.
float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// The shortest signed turn, from above -180 up to 180. From 10 to 350 the wrapped difference is
// 340, which becomes -20.
float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    // Within reach, the caller's own target comes back, not current + delta, which may lie a full
    // turn away: going from 350 to 10, current + delta is 370.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return StepTowards(current, current + delta, maxDelta);
}

float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}

// The tolerance scales with the larger magnitude, and the 1e-7 floor keeps comparisons near zero
// from demanding exact equality.
bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-7f);
}

int RoundToInt(float v) {
    return static_cast<int>(std::nearbyint(v));
}
int FloorToInt(float v) {
    return static_cast<int>(std::floor(v));
}
int CeilToInt(float v) {
    return static_cast<int>(std::ceil(v));
}

namespace {
struct DampTerms {
    float omega, exp;
};
// The fraction approximates exp(-x) without calling it. With smoothTime 0.2 and deltaTime 0.1,
// omega is 10 and x is 1, giving 1 / 2.715 = 0.3683 against 0.3679. smoothTime must be above zero,
// which both Damp forms check first.
DampTerms DampFactors(float smoothTime, float deltaTime) {
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    return {omega, 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x)};
}
}  // namespace

float Damp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    if (smoothTime <= 0.0f) {
        velocity = 0.0f;
        return target;
    }
    DampTerms k = DampFactors(smoothTime, deltaTime);
    float change = current - target;
    // temp uses the incoming velocity, and the next line overwrites that velocity, so this order
    // matters.
    float temp = (velocity + k.omega * change) * deltaTime;
    velocity = (velocity - k.omega * temp) * k.exp;
    float output = target + (change + temp) * k.exp;
    // Passed the target in the direction of travel: same test as the vector form, so a value
    // sitting on its target with some velocity left is free to swing out and back.
    if ((target - current) * (output - target) > 0.0f) {
        output = target;
        velocity = 0.0f;
    }
    return output;
}

float PerlinNoise(float x, float y) {
    float n = stb_perlin_noise3(x, y, 0.0f, 0, 0, 0);  // roughly [-1, 1]
    // The noise can slightly exceed its nominal range, so the remapped value is clamped.
    return Clamp01(n * 0.5f + 0.5f);
}

float Magnitude(const Vector3& v) {
    return std::sqrt(Dot(v, v));
}
float SqrMagnitude(const Vector3& v) {
    return Dot(v, v);
}

Vector3 Normalize(const Vector3& v) {
    float m = Magnitude(v);
    return m > 1e-5f ? v / m : Vector3(0.0f);
}

float Distance(const Vector3& a, const Vector3& b) {
    return Magnitude(a - b);
}
float Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vector3 Cross(const Vector3& a, const Vector3& b) {
    return glm::cross(a, b);
}
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * Clamp01(t);
}
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}

Vector3 StepTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float dist = Magnitude(d);
    // The zero test matters when maxDelta is negative, where the first test would let a zero
    // distance through to the division.
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}

// Dividing by the squared length means onNormal need not be unit length. One shorter than about
// 0.001 gives zero, so ProjectOnPlane then returns v unchanged.
Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    float sq = Dot(onNormal, onNormal);
    if (sq < Epsilon) return Vector3(0.0f);
    return onNormal * (Dot(v, onNormal) / sq);
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    return v - Project(v, planeNormal);
}

Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float sq = SqrMagnitude(v);
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

float Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1 or -1, where acos would return NaN.
    float dot = Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(dot) * Rad2Deg;
}

// Turning Forward to Right about Up gives +90, as their cross product is Up. Sign(0) is 1, so
// parallel or opposite vectors never give a negative angle.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float unsignedAngle = Angle(from, to);
    float sign = Sign(Dot(axis, Cross(from, to)));
    return unsignedAngle * sign;
}

Vector3 Damp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
             float deltaTime) {
    if (smoothTime <= 0.0f) {
        velocity = Vector3(0.0f);
        return target;
    }
    DampTerms k = DampFactors(smoothTime, deltaTime);
    Vector3 change = current - target;
    Vector3 temp = (velocity + k.omega * change) * deltaTime;
    velocity = (velocity - k.omega * temp) * k.exp;
    Vector3 output = target + (change + temp) * k.exp;
    // A positive dot product means the output lies beyond the target as seen from current.
    if (Dot(target - current, output - target) > 0.0f) {
        output = target;
        velocity = Vector3(0.0f);
    }
    return output;
}

Vector3 Scale(const Vector3& a, const Vector3& b) {
    return a * b;
}

Quaternion Identity() {
    // GLM's constructor takes w first.
    return Quaternion(1, 0, 0, 0);
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = Normalize(axis);
    if (Dot(n, n) == 0.0f) return Identity();
    return glm::angleAxis(degrees * Deg2Rad, n);
}

Quaternion Euler(float x, float y, float z) {
    return AngleAxis(y, Up) * AngleAxis(x, Right) * AngleAxis(z, Forward);
}

Quaternion Euler(const Vector3& d) {
    return Euler(d.x, d.y, d.z);
}

static float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // A tiny negative remainder plus 360 can round to exactly 360, which this brings back to 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

// The angles reproduce the rotation, not necessarily the numbers it was built from: cosX is never
// negative, so x stays within 90 degrees of zero before wrapping, and Euler(100, 0, 0) reads back
// as about (80, 180, 180).
Vector3 EulerAngles(const Quaternion& qIn) {
    // Inverse of q = qy * qx * qz, read from the rotation matrix R = Ry Rx Rz.
    Quaternion q = glm::normalize(qIn);
    glm::mat3 m = glm::mat3_cast(q);  // column-major: m[col][row]
    // R(1,2) = -sin(x); cos(x) from the rest of column 2, so x stays accurate near +-90.
    float sinX = -m[2][1];
    float cosX = std::sqrt(m[2][0] * m[2][0] + m[2][2] * m[2][2]);
    float x = std::atan2(sinX, cosX);
    float y, z;
    if (cosX > 1e-4f) {
        y = std::atan2(m[2][0], m[2][2]);  // R(0,2), R(2,2)
        z = std::atan2(m[0][1], m[1][1]);  // R(1,0), R(1,1)
    } else {
        // Gimbal lock: y and z turn about the same axis; fold z into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = Normalize(forward);
    if (Dot(f, f) == 0.0f) return Identity();
    Vector3 r = Cross(up, f);
    // This limit is the square of Normalize's 1e-5 cutoff, so any r that passes can still be
    // normalised.
    if (SqrMagnitude(r) < 1e-10f) {
        // up is parallel to forward: pick any perpendicular right axis.
        r = Cross(std::fabs(f.y) < 0.99f ? Up : Forward, f);
    }
    r = Normalize(r);
    Vector3 u = Cross(f, r);
    glm::mat3 m(r, u, f);  // columns: x, y, z axes
    return glm::normalize(glm::quat_cast(m));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = Normalize(from), b = Normalize(to);
    float d = Dot(a, b);
    if (d >= 1.0f - 1e-6f) return Identity();
    // Opposite vectors leave the axis undefined, so any perpendicular will do. Right serves to
    // find one unless a lies along it, when Up takes over.
    if (d <= -1.0f + 1e-6f) {
        Vector3 axis = Cross(Right, a);
        if (SqrMagnitude(axis) < 1e-6f) axis = Cross(Up, a);
        return AngleAxis(180.0f, axis);
    }
    return glm::normalize(glm::rotation(a, b));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::slerp(a, b, Clamp01(t));
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Clamp01(t);
    // q and -q are the same rotation; flipping b when the dot product is negative makes the blend
    // take the shorter way.
    Quaternion bb = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(Quaternion(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
                                     a.z + (bb.z - a.z) * t));
}

// The dot product is the cosine of half the angle, hence the doubling. Differences under about
// 0.16 degrees read as exactly 0, which RotateTowards takes as arrived and so avoids dividing by
// zero.
float Angle(const Quaternion& a, const Quaternion& b) {
    float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion Inverse(const Quaternion& q) {
    return glm::inverse(q);
}
Vector3 Rotate(const Quaternion& q, const Vector3& v) {
    return q * v;
}

// Scaling the rotation's columns applies scale first, then rotation, then translation.
Matrix4 TRS(const Vector3& p, const Quaternion& r, const Vector3& s) {
    glm::mat3 rm = glm::mat3_cast(r);
    Matrix4 m(1.0f);
    m[0] = Vector4(rm[0] * s.x, 0.0f);
    m[1] = Vector4(rm[1] * s.y, 0.0f);
    m[2] = Vector4(rm[2] * s.z, 0.0f);
    m[3] = Vector4(p, 1.0f);
    return m;
}

Vector3 MultiplyPoint(const Matrix4& m, const Vector3& p) {
    // w = 1 brings in the translation. The resulting w is dropped without a divide, so this suits
    // affine matrices, not projections.
    return Vector3(m * Vector4(p, 1.0f));
}
Vector3 MultiplyVector(const Matrix4& m, const Vector3& v) {
    // w = 0 leaves out the translation but keeps rotation and scale.
    return Vector3(m * Vector4(v, 0.0f));
}

}  // namespace Math
}  // namespace Engine
