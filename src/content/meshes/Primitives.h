#pragma once
// Closed low-poly solids, centred on the origin unless said otherwise, each in one submesh.
// Faces wind clockwise seen from outside (Cross(b - a, c - a) points out); flat solids get planar
// UVs over their bounds and hard edges, round ones UVs around them and smooth normals.

#include "platform/geometry/MeshData.h"

namespace Content::Meshes {

using Engine::Vector2;
using Engine::Vector3;

// size is the full extent along x, y and z.
Engine::MeshData Box(const Vector3& size);
// A box with every edge cut at 45 degrees by `bevel` metres (clamped to below half the smallest
// side): reads as rounded at phone size for 26 faces.
Engine::MeshData BevelBox(const Vector3& size, float bevel);
// A ramp-like prism: width along x, length along z, the floor at y = 0, the top rising from
// `frontHeight` at +z/2 to `backHeight` at -z/2. Either height may be 0 (a sharp edge).
Engine::MeshData Wedge(float width, float length, float backHeight, float frontHeight);
// A cylinder along y, capped, with `segments` sides (at least 3). Smooth sides shade round.
Engine::MeshData Cylinder(float radius, float length, int segments, bool smooth = true);
// A UV sphere (segments around y, rings from pole to pole).
Engine::MeshData Sphere(float radius, int segments, int rings);
// A capsule along y: `length` is the distance between the centres of its two half spheres.
Engine::MeshData Capsule(float radius, float length, int segments, int ringsPerCap);

}  // namespace Content::Meshes
