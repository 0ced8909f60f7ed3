#pragma once
// Assembles one flat-shaded mesh out of faces and finished pieces, keeping one submesh per named
// material slot. Slots are created in the order they are first used, so the caller decides which
// material comes first (the paint must be slot 0 of a car body: the garage glow writes to it).

#include "platform/geometry/MeshData.h"

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Content::Meshes {

using Engine::Vector2;
using Engine::Vector3;

// A mesh together with the material slot name of each of its submeshes.
struct SlottedMesh {
    Engine::MeshData mesh;
    std::vector<std::string> materials;  // one per submesh, same order
};

class MeshBuilder {
public:
    explicit MeshBuilder(std::string name);

    // Index of the named slot, created empty on first use.
    int Slot(std::string_view material);
    // Reserves slots in this order, so that an empty slot still keeps its place.
    void DeclareSlots(std::initializer_list<std::string_view> materials);

    // Faces wind clockwise seen from the front (Cross(b - a, c - a) points out). Each face gets its
    // own vertices with its face normal: the stylised low-poly look wants hard edges everywhere.
    void Triangle(std::string_view material, const Vector3& a, const Vector3& b, const Vector3& c);
    void Quad(std::string_view material, const Vector3& a, const Vector3& b, const Vector3& c,
              const Vector3& d);
    // A convex polygon, clockwise seen from the front, fanned from its first corner.
    void ConvexPolygon(std::string_view material, std::span<const Vector3> corners);
    // The same faces, turned to face away from `inside` (for convex solids built by hand).
    void TriangleFacingAway(std::string_view material, const Vector3& inside, Vector3 a, Vector3 b,
                            Vector3 c);
    void QuadFacingAway(std::string_view material, const Vector3& inside, const Vector3& a, const Vector3& b,
                        const Vector3& c, const Vector3& d);

    // Adds a finished mesh (all its submeshes) onto one slot, placed by `transform`.
    void Add(std::string_view material, const Engine::MeshData& piece, const Engine::Matrix4& transform);
    // Adds a finished mesh slot by slot: piece.materials[i] names the slot of submesh i.
    void Add(const SlottedMesh& piece, const Engine::Matrix4& transform);

    size_t triangleCount() const { return mesh_.triangleCount(); }
    SlottedMesh Build() &&;

private:
    uint32_t AddVertex(const Vector3& p, const Vector3& n, const Vector2& uv);

    SlottedMesh out_;
    Engine::MeshData& mesh_ = out_.mesh;
};

// Planar UVs chosen per vertex by the dominant axis of its normal and scaled into [0, 1] over the
// given box: sides map (z, y), top and bottom (x, z), front and back (x, y). A paint texture laid on
// a car body this way runs along the car from nose to tail.
void ProjectUVs(Engine::MeshData& mesh, const Vector3& boundsMin, const Vector3& boundsMax);

}  // namespace Content::Meshes
