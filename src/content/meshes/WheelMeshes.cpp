/*
 * Builds a car wheel from two lathed shapes, the tyre and a rim with box spokes, in a frame where
 * y is the axle, then turns each onto the x axis as it is appended to the result. Both pass the
 * rim radius through the same clamp, so they fit each other, and the combined wheel stacks the two
 * finished meshes.
 */
#include "content/meshes/WheelMeshes.h"

#include "content/meshes/MeshBuilder.h"
#include "content/meshes/Primitives.h"
#include "content/meshes/Sweeps.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace Content::Meshes {

namespace Math = Engine::Math;

namespace {

// Lathes turn about y; wheels turn about x with +y becoming the outer side (+x).
Engine::Matrix4 AxleAlongX() {
    return glm::rotate(Engine::Matrix4(1.0f), -0.5f * Math::Pi, Vector3(0, 0, 1));
}

}  // namespace

Engine::MeshData Tyre(const WheelShape& shape) {
    const float r = shape.radius, w2 = shape.width * 0.5f;
    // Keeping the bore between 5% and 95% of the radius leaves the wall below with a positive
    // thickness.
    const float in = std::clamp(shape.rimRadius, 0.05f * r, 0.95f * r);
    const float s = std::min({0.06f, 0.3f * (r - in), 0.4f * w2});  // shoulder chamfer
    const float wall = r - s - in;
    const float bandOuter = in + wall * 0.62f, bandInner = in + wall * 0.38f;
    // The first point is repeated last, which closes the loop through the bore. With the default
    // shape s = 0.036 and wall = 0.084, so the band runs from radius 0.262 down to 0.242.
    const Vector2 profile[] = {{in, -w2},       {r - s, -w2},    {r, -w2 + s}, {r, w2 - s}, {r - s, w2},
                               {bandOuter, w2}, {bandInner, w2}, {in, w2},     {in, -w2}};
    const int slots[] = {0, 0, 0, 0, 0, 1, 0, 0};
    Engine::MeshData lathe = Lathe(profile, shape.segments, true, slots);
    Engine::MeshData out;
    out.Append(lathe, AxleAlongX());
    out.name = "Tyre";
    return out;
}

Engine::MeshData Rim(const WheelShape& shape) {
    const float w2 = shape.width * 0.5f;
    // The factor 0.98 keeps the rim just inside the tyre's bore, 0.2058 against 0.21 by default.
    const float rr = std::clamp(shape.rimRadius, 0.05f * shape.radius, 0.95f * shape.radius) * 0.98f;
    const float e = std::min(0.01f, 0.1f * w2);
    const float dish = std::min(0.07f, shape.width * 0.35f);
    const Vector2 profile[] = {{0.0f, -w2 + e},
                               {rr, -w2 + e},
                               {rr, w2 - e},
                               {rr * 0.86f, w2 - e},
                               {rr * 0.78f, w2 - dish},
                               {rr * 0.3f, w2 - dish},
                               {rr * 0.26f, w2 - dish * 0.4f},
                               {0.0f, w2 - dish * 0.4f}};
    MeshBuilder b("Rim");
    b.Add("0", Lathe(profile, std::max(6, shape.segments - 4), false), Engine::Matrix4(1.0f));

    // Spokes stand proud of the dish so the spin reads even at a distance.
    const float depth = dish * 0.7f, inner = rr * 0.28f, outer = rr * 0.8f;
    const Engine::MeshData spoke = Box({outer - inner, depth, std::max(0.025f, rr * 0.16f)});
    for (int k = 0; k < shape.spokes; ++k) {
        const float angle = 2.0f * Math::Pi * static_cast<float>(k) / static_cast<float>(shape.spokes);
        // Vertices are translated first and rotated second, so each spoke moves out along x and
        // then swings to its angle: k = 1 of 5 turns 72 degrees.
        Engine::Matrix4 t = glm::rotate(Engine::Matrix4(1.0f), angle, Vector3(0, 1, 0));
        t = glm::translate(t, Vector3((inner + outer) * 0.5f, w2 - dish + depth * 0.5f, 0.0f));
        b.Add("0", spoke, t);
    }
    Engine::MeshData out;
    out.Append(std::move(b).Build().mesh, AxleAlongX());
    out.name = "Rim";
    return out;
}

Engine::MeshData Wheel(const WheelShape& shape) {
    Engine::MeshData out = Tyre(shape);
    out.Append(Rim(shape), Engine::Matrix4(1.0f), 2);
    out.name = "Wheel";
    return out;
}

}  // namespace Content::Meshes
