#pragma once
// Plain mesh geometry, shared by the renderer (drawn) and the physics (static mesh colliders).
// Procedural builders (road, ramps, cars, scenery) produce it; neither side owns the other.

#include "platform/math/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

struct MeshData {
    std::string name;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;  // empty: computed flat by RecalculateNormals
    std::vector<Vector2> uvs;      // optional
    std::vector<Color> colors;     // optional per-vertex tint
    // One index list per material slot. Triangles wind clockwise as seen from their front
    // (left-handed frame), so Cross(b - a, c - a) points out of the front face.
    std::vector<std::vector<uint32_t>> submeshes;

    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const;
    // Smooth normals from the triangles (area-weighted).
    void RecalculateNormals();
    // Axis-aligned bounds of the positions.
    void Bounds(Vector3& min, Vector3& max) const;
    // Appends another mesh's vertices and its submeshes onto the given slots of this one.
    void Append(const MeshData& other, const Matrix4& transform, int submeshOffset = 0);
};

}  // namespace Engine
