#pragma once
// Shapes swept from 2D outlines: lathes, extrusions along a path, lofts through rings, and the
// polygon triangulation their caps need.

#include "platform/geometry/MeshData.h"

#include <span>
#include <vector>

namespace Content::Meshes {

using Engine::Vector2;
using Engine::Vector3;

// Revolves a profile of (radius, height) points around the y axis. Walk the profile with the
// outside of the surface on the right (for a solid: counter-clockwise with radius to the right and
// height up). Points with radius 0 close the surface at the axis. `segmentSlots`, when given,
// puts the faces of profile segment i into submesh segmentSlots[i]; otherwise all go to slot 0.
Engine::MeshData Lathe(std::span<const Vector2> profile, int segments, bool smooth = false,
                       std::span<const int> segmentSlots = {});

// Sweeps a closed 2D outline (x right, y up in the path's frame) along a polyline. The frame at
// each point has its z along the path and its y as close to `up` as possible.
// The outline may be concave; either winding is accepted. Caps close both ends when `capped`.
Engine::MeshData Extrude(std::span<const Vector2> outline, std::span<const Vector3> path,
                         const Vector3& up = Engine::Math::Up, bool capped = true);

// Joins rings of equal size in order. Each ring must wind counter-clockwise seen from behind, that
// is looking from the first ring towards the last (with x right and y up for a loft along +z).
// Caps are fanned, so they must be convex.
Engine::MeshData Loft(const std::vector<std::vector<Vector3>>& rings, bool capStart = true,
                      bool capEnd = true);

// Ear-clipping triangulation of a simple polygon; triangles come out counter-clockwise (the
// polygon's own winding is detected). Returns indices into `polygon`, empty for fewer than 3 points.
std::vector<uint32_t> TriangulatePolygon(std::span<const Vector2> polygon);
// Twice the signed area: positive for a counter-clockwise polygon.
float SignedArea2(std::span<const Vector2> polygon);

// Mirrors a mesh across the plane x = 0 and keeps its faces facing out.
void MirrorX(Engine::MeshData& mesh);
// (1/6) sum of a . (b x c) over every triangle: the enclosed volume of a closed mesh whose faces
// point out, negative when they point in. The tests lean on it to check windings.
float SignedVolume(const Engine::MeshData& mesh);

}  // namespace Content::Meshes
