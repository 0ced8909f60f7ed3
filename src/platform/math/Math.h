#pragma once
// Engine maths: GLM types with the engine's conventions.
// Left-handed axes (x right, y up, z forward), metres, angles in degrees.
// Euler(x, y, z) rotates about z first, then x, then y: q = qy * qx * qz.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <cstdint>

namespace Engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    static Color FromHex(uint32_t rgb, float alpha = 1.0f);
    static Color Lerp(const Color& a, const Color& b, float t);
    Vector4 ToVector() const { return {r, g, b, a}; }
    bool operator==(const Color&) const = default;
};

namespace Math {

inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;
inline constexpr float Epsilon = 1e-6f;

inline constexpr Vector3 Zero{0, 0, 0};
inline constexpr Vector3 One{1, 1, 1};
inline constexpr Vector3 Up{0, 1, 0};
inline constexpr Vector3 Down{0, -1, 0};
inline constexpr Vector3 Right{1, 0, 0};
inline constexpr Vector3 Left{-1, 0, 0};
inline constexpr Vector3 Forward{0, 0, 1};
inline constexpr Vector3 Back{0, 0, -1};

float Clamp(float v, float lo, float hi);
float Clamp01(float v);
int Clamp(int v, int lo, int hi);
// a + (b - a) * clamp01(t)
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);
// One step of at most maxDelta from current towards target.
float StepTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
float Repeat(float t, float length);
float PingPong(float t, float length);
float SmoothStep(float from, float to, float t);
float Sign(float v);  // 1 for v >= 0, -1 otherwise
bool Approximately(float a, float b);
// Rounds half to even (2.5 -> 2, 3.5 -> 4).
int RoundToInt(float v);
int FloorToInt(float v);
int CeilToInt(float v);
// Critically damped smoothing towards target with no speed cap; velocity is carried between
// calls. Passing the target snaps to it and zeroes the velocity. A smoothing time <= 0 snaps.
float Damp(float current, float target, float& velocity, float smoothTime, float deltaTime);
// 2D Perlin noise in [0, 1].
float PerlinNoise(float x, float y);

// Vector helpers
float Magnitude(const Vector3& v);
float SqrMagnitude(const Vector3& v);
// Length <= 1e-5 gives zero.
Vector3 Normalize(const Vector3& v);
float Distance(const Vector3& a, const Vector3& b);
float Dot(const Vector3& a, const Vector3& b);
Vector3 Cross(const Vector3& a, const Vector3& b);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
Vector3 StepTowards(const Vector3& current, const Vector3& target, float maxDelta);
Vector3 Project(const Vector3& v, const Vector3& onNormal);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
Vector3 ClampMagnitude(const Vector3& v, float maxLength);
// Unsigned angle in degrees between two vectors.
float Angle(const Vector3& from, const Vector3& to);
// Signed angle in degrees from `from` to `to` about `axis`.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
// The same per component, with the overshoot test on the whole vector.
Vector3 Damp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
             float deltaTime);
Vector3 Scale(const Vector3& a, const Vector3& b);

// Quaternion helpers
Quaternion Identity();
Quaternion Euler(float x, float y, float z);
Quaternion Euler(const Vector3& degrees);
// Euler angles in degrees, each in [0, 360).
Vector3 EulerAngles(const Quaternion& q);
Quaternion AngleAxis(float degrees, const Vector3& axis);
// A rotation whose z is `forward` and whose y is as close to `up` as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Up);
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
// Normalised linear interpolation, t clamped.
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
float Angle(const Quaternion& a, const Quaternion& b);
Quaternion Inverse(const Quaternion& q);
Vector3 Rotate(const Quaternion& q, const Vector3& v);

Matrix4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
Vector3 MultiplyPoint(const Matrix4& m, const Vector3& p);
Vector3 MultiplyVector(const Matrix4& m, const Vector3& v);

}  // namespace Math
}  // namespace Engine
