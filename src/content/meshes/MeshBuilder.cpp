/*
 * Collects vertices in one shared set of arrays while the indices go to the submesh of the named
 * material slot. Faces given by their corners all end in Triangle, which gives each corner a
 * vertex of its own; finished meshes are copied in by the second Add and keep their normals. Slot
 * grows the list of names and the list of submeshes together, and both must stay in step. Build
 * moves the result out, so it comes last.
 */
#include "content/meshes/MeshBuilder.h"

#include <cmath>

namespace Content::Meshes {

namespace {

Vector3 FaceNormal(const Vector3& a, const Vector3& b, const Vector3& c) {
    return Engine::Math::Normalize(Engine::Math::Cross(b - a, c - a));
}

// Metre-scaled planar UV by the face's dominant axis; ProjectUVs rescales bodies later.
Vector2 PlanarUV(const Vector3& p, const Vector3& n) {
    Vector3 an(std::fabs(n.x), std::fabs(n.y), std::fabs(n.z));
    if (an.x >= an.y && an.x >= an.z) return {p.z, p.y};
    if (an.y >= an.z) return {p.x, p.z};
    return {p.x, p.y};
}

}  // namespace

MeshBuilder::MeshBuilder(std::string name) {
    mesh_.name = std::move(name);
}

int MeshBuilder::Slot(std::string_view material) {
    for (size_t i = 0; i < out_.materials.size(); ++i)
        if (out_.materials[i] == material) return static_cast<int>(i);
    out_.materials.emplace_back(material);
    mesh_.submeshes.emplace_back();
    return static_cast<int>(out_.materials.size()) - 1;
}

void MeshBuilder::DeclareSlots(std::initializer_list<std::string_view> materials) {
    for (auto m : materials) Slot(m);
}

uint32_t MeshBuilder::AddVertex(const Vector3& p, const Vector3& n, const Vector2& uv) {
    mesh_.positions.push_back(p);
    mesh_.normals.push_back(n);
    mesh_.uvs.push_back(uv);
    return static_cast<uint32_t>(mesh_.positions.size() - 1);
}

void MeshBuilder::Triangle(std::string_view material, const Vector3& a, const Vector3& b, const Vector3& c) {
    // Faces with no area would only add slivers with undefined normals.
    if (Engine::Math::SqrMagnitude(Engine::Math::Cross(b - a, c - a)) < 1e-12f) return;
    const Vector3 n = FaceNormal(a, b, c);
    // This reference must be taken after Slot, which may grow the submesh vector. AddVertex
    // touches only the vertex arrays, so it stays valid below.
    auto& indices = mesh_.submeshes[static_cast<size_t>(Slot(material))];
    indices.push_back(AddVertex(a, n, PlanarUV(a, n)));
    indices.push_back(AddVertex(b, n, PlanarUV(b, n)));
    indices.push_back(AddVertex(c, n, PlanarUV(c, n)));
}

void MeshBuilder::Quad(std::string_view material, const Vector3& a, const Vector3& b, const Vector3& c,
                       const Vector3& d) {
    // Split along the shorter diagonal: a bent quad then folds where it looks least wrong.
    if (Engine::Math::SqrMagnitude(c - a) <= Engine::Math::SqrMagnitude(d - b)) {
        // Both splits keep the winding of a, b, c, d. When two neighbouring corners coincide, one
        // half has no area and Triangle drops it, leaving a single triangle.
        Triangle(material, a, b, c);
        Triangle(material, a, c, d);
    } else {
        Triangle(material, a, b, d);
        Triangle(material, b, c, d);
    }
}

void MeshBuilder::ConvexPolygon(std::string_view material, std::span<const Vector3> corners) {
    // Five corners give three triangles. Comparing i + 1 instead of subtracting from the unsigned
    // size keeps an empty span from wrapping round.
    for (size_t i = 1; i + 1 < corners.size(); ++i)
        Triangle(material, corners[0], corners[i], corners[i + 1]);
}

void MeshBuilder::TriangleFacingAway(std::string_view material, const Vector3& inside, Vector3 a, Vector3 b,
                                     Vector3 c) {
    const Vector3 n = Engine::Math::Cross(b - a, c - a);
    // The normal must agree with the direction from `inside` to the face's centre; if not,
    // swapping two corners turns the face.
    if (Engine::Math::Dot(n, (a + b + c) / 3.0f - inside) < 0.0f) std::swap(b, c);
    Triangle(material, a, b, c);
}

void MeshBuilder::QuadFacingAway(std::string_view material, const Vector3& inside, const Vector3& a,
                                 const Vector3& b, const Vector3& c, const Vector3& d) {
    // The cross product of the diagonals still gives the facing when two neighbouring corners
    // coincide, where three of the corners might give zero. The corners may go round the rim
    // either way, but in rim order.
    const Vector3 n = Engine::Math::Cross(c - a, d - b);
    if (Engine::Math::Dot(n, (a + b + c + d) / 4.0f - inside) < 0.0f)
        Quad(material, a, d, c, b);
    else
        Quad(material, a, b, c, d);
}

void MeshBuilder::Add(std::string_view material, const Engine::MeshData& piece,
                      const Engine::Matrix4& transform) {
    SlottedMesh one{piece, {}};
    one.materials.assign(piece.submeshes.size(), std::string(material));
    Add(one, transform);
}

void MeshBuilder::Add(const SlottedMesh& piece, const Engine::Matrix4& transform) {
    Engine::MeshData source = piece.mesh;
    if (source.normals.size() != source.positions.size()) source.RecalculateNormals();
    const uint32_t base = static_cast<uint32_t>(mesh_.positions.size());
    // Normals need the inverse transpose to stay perpendicular under uneven scale: scale (2, 1, 1)
    // turns the normal (1, 1, 0) towards (0.5, 1, 0), not (2, 1, 0). The 3x3 part must be
    // invertible.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (size_t i = 0; i < source.positions.size(); ++i) {
        mesh_.positions.push_back(Engine::Math::MultiplyPoint(transform, source.positions[i]));
        mesh_.normals.push_back(Engine::Math::Normalize(normalMatrix * source.normals[i]));
        mesh_.uvs.push_back(i < source.uvs.size() ? source.uvs[i] : Vector2(0.0f));
    }
    // A mirroring transform turns every face inside out; swap two corners to keep them facing out.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    for (size_t s = 0; s < source.submeshes.size() && s < piece.materials.size(); ++s) {
        // Looked up anew for each submesh, since Slot may move the vector's contents. Indices are
        // shifted by `base`, the vertex count before this piece.
        auto& target = mesh_.submeshes[static_cast<size_t>(Slot(piece.materials[s]))];
        const auto& from = source.submeshes[s];
        for (size_t i = 0; i + 2 < from.size(); i += 3) {
            target.push_back(base + from[i]);
            target.push_back(base + from[mirrored ? i + 2 : i + 1]);
            target.push_back(base + from[mirrored ? i + 1 : i + 2]);
        }
    }
}

SlottedMesh MeshBuilder::Build() && {
    return std::move(out_);
}

void ProjectUVs(Engine::MeshData& mesh, const Vector3& boundsMin, const Vector3& boundsMax) {
    // The floor on the size keeps a flat mesh from dividing by zero. With z running from -2 to 2,
    // a vertex at z = 1 gets (1 + 2) / 4 = 0.75.
    const Vector3 size = glm::max(boundsMax - boundsMin, Vector3(1e-4f));
    mesh.uvs.resize(mesh.positions.size());
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vector3 t = (mesh.positions[i] - boundsMin) / size;
        const Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Engine::Math::Up;
        const Vector3 an(std::fabs(n.x), std::fabs(n.y), std::fabs(n.z));
        if (an.x >= an.y && an.x >= an.z)
            mesh.uvs[i] = {t.z, t.y};
        else if (an.y >= an.z)
            mesh.uvs[i] = {t.x, t.z};
        else
            mesh.uvs[i] = {t.x, t.y};
    }
}

}  // namespace Content::Meshes
