/*
 * Builds each shape by appending vertices that carry their own normals, then index triangles into
 * the single submesh that Empty creates. AddTriangle reads those vertices back to settle the
 * winding, so a triangle's vertices must be added first and the shape code may name corners in
 * either direction. Faces with different normals do not share vertices, which keeps their edges
 * hard.
 */
#include "platform/render/Primitives.h"

#include <cmath>

namespace Engine::Primitives {
namespace {

uint32_t AddVertex(MeshData& m, const Vector3& p, const Vector3& n, const Vector2& uv, const Color& c) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    m.colors.push_back(c);
    return uint32_t(m.positions.size() - 1);
}

// Adds (a, b, c) so that its front faces along the vertices' normals.
void AddTriangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
    const auto& p = m.positions;
    // In this left-handed space the cross product points to the side from which a, b, c look
    // clockwise. If it opposes the summed normals, swapping b and c turns the triangle round.
    Vector3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
    Vector3 n = m.normals[a] + m.normals[b] + m.normals[c];
    auto& tris = m.submeshes[0];
    if (glm::dot(face, n) >= 0.0f)
        tris.insert(tris.end(), {a, b, c});
    else
        tris.insert(tris.end(), {a, c, b});
}

void AddQuad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    AddTriangle(m, a, b, c);
    AddTriangle(m, a, c, d);
}

MeshData Empty(const char* name) {
    MeshData m;
    m.name = name;
    m.submeshes.resize(1);
    return m;
}
}  // namespace

MeshData Box(const Vector3& size, const Color& color) {
    MeshData m = Empty("Box");
    const Vector3 h = size * 0.5f;
    const Vector3 normals[6] = {Math::Right, Math::Left, Math::Up, Math::Down, Math::Forward, Math::Back};
    for (const Vector3& n : normals) {
        // The helper axis must not be parallel to n, or the cross product below would be zero; top
        // and bottom faces therefore use Right.
        Vector3 u = std::abs(n.y) > 0.5f ? Math::Right : Math::Up;
        Vector3 v = glm::cross(n, u);
        Vector3 c = n * h;
        // For size (2, 4, 6) and the Right face, h is (1, 2, 3), c is (1, 0, 0), hu is (0, 2, 0)
        // and hv is (0, 0, 3), so the first corner is (1, -2, -3).
        Vector3 hu = u * h, hv = v * h;
        uint32_t a = AddVertex(m, c - hu - hv, n, {0, 0}, color);
        uint32_t b = AddVertex(m, c + hu - hv, n, {1, 0}, color);
        uint32_t cc = AddVertex(m, c + hu + hv, n, {1, 1}, color);
        uint32_t d = AddVertex(m, c - hu + hv, n, {0, 1}, color);
        AddQuad(m, a, b, cc, d);
    }
    return m;
}

MeshData Sphere(float radius, int segments, int rings, const Color& color) {
    MeshData m = Empty("Sphere");
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    for (int r = 0; r <= rings; ++r) {
        float lat = Math::Pi * (float(r) / float(rings) - 0.5f);
        // The last column repeats the first one's positions with u = 1, so the texture does not
        // run backwards across the seam. The defaults give 17 x 25 = 425 vertices.
        for (int s = 0; s <= segments; ++s) {
            float lon = 2.0f * Math::Pi * float(s) / float(segments);
            Vector3 n{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
            AddVertex(m, n * radius, n, {float(s) / float(segments), float(r) / float(rings)}, color);
        }
    }
    const uint32_t row = uint32_t(segments + 1);
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            uint32_t a = uint32_t(r) * row + uint32_t(s);
            uint32_t b = a + 1, c = a + row + 1, d = a + row;
            // In the bottom ring a and b meet at the pole, and in the top ring c and d do.
            // Skipping those flat triangles leaves 720 of 768 with the defaults.
            if (r > 0) AddTriangle(m, a, b, c);
            if (r < rings - 1) AddTriangle(m, a, c, d);
        }
    }
    return m;
}

MeshData Cylinder(float radius, float width, int segments, const Color& color) {
    MeshData m = Empty("Cylinder");
    segments = std::max(segments, 3);
    const float hw = width * 0.5f;
    for (int s = 0; s < segments; ++s) {
        float a0 = 2.0f * Math::Pi * float(s) / float(segments);
        float a1 = 2.0f * Math::Pi * float(s + 1) / float(segments);
        Vector3 n0{0, std::cos(a0), std::sin(a0)}, n1{0, std::cos(a1), std::sin(a1)};
        uint32_t a = AddVertex(m, n0 * radius + Vector3(-hw, 0, 0), n0, {0, 0}, color);
        uint32_t b = AddVertex(m, n0 * radius + Vector3(hw, 0, 0), n0, {1, 0}, color);
        uint32_t c = AddVertex(m, n1 * radius + Vector3(hw, 0, 0), n1, {1, 1}, color);
        uint32_t d = AddVertex(m, n1 * radius + Vector3(-hw, 0, 0), n1, {0, 1}, color);
        AddQuad(m, a, b, c, d);
        // Cap vertices are separate from the side's because their normals point along x. Each
        // segment adds 10 vertices and 4 triangles.
        for (float side : {-1.0f, 1.0f}) {
            Vector3 n{side, 0, 0};
            uint32_t ctr = AddVertex(m, Vector3(side * hw, 0, 0), n, {0.5f, 0.5f}, color);
            uint32_t e0 = AddVertex(m, n0 * radius + Vector3(side * hw, 0, 0), n, {0, 0}, color);
            uint32_t e1 = AddVertex(m, n1 * radius + Vector3(side * hw, 0, 0), n, {1, 0}, color);
            AddTriangle(m, ctr, e0, e1);
        }
    }
    return m;
}

MeshData Plane(float sizeX, float sizeZ, float tiles, const Color& color) {
    MeshData m = Empty("Plane");
    const float hx = sizeX * 0.5f, hz = sizeZ * 0.5f;
    // UVs run from 0 to `tiles`, so values above 1 repeat only if the texture wraps.
    uint32_t a = AddVertex(m, {-hx, 0, -hz}, Math::Up, {0, 0}, color);
    uint32_t b = AddVertex(m, {hx, 0, -hz}, Math::Up, {tiles, 0}, color);
    uint32_t c = AddVertex(m, {hx, 0, hz}, Math::Up, {tiles, tiles}, color);
    uint32_t d = AddVertex(m, {-hx, 0, hz}, Math::Up, {0, tiles}, color);
    AddQuad(m, a, b, c, d);
    return m;
}

}  // namespace Engine::Primitives
