#pragma once
// Simple shapes as MeshData (one submesh, flat-coloured by vertex colour): for placeholder
// props, tests and tools. Triangles wind clockwise seen from outside, like every mesh.

#include "platform/geometry/MeshData.h"

namespace Engine::Primitives {

MeshData Box(const Vector3& size = Math::One, const Color& color = Color());
MeshData Sphere(float radius = 0.5f, int segments = 24, int rings = 16, const Color& color = Color());
// Axis along local x (a wheel), centred on the origin.
MeshData Cylinder(float radius = 0.5f, float width = 1.0f, int segments = 24, const Color& color = Color());
// Horizontal, facing up, centred on the origin, `tiles` UV repeats.
MeshData Plane(float sizeX = 10.0f, float sizeZ = 10.0f, float tiles = 1.0f, const Color& color = Color());

}  // namespace Engine::Primitives
