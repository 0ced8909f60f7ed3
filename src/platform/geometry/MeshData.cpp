/*
 * Works on indexed triangle lists: counts them, derives normals and bounds from them, and merges
 * one mesh into another. Submesh indices refer to the shared vertex arrays, so the index loops
 * rely on every index being below the position count.
 */
#include "platform/geometry/MeshData.h"

#include <algorithm>

namespace Engine {

size_t MeshData::triangleCount() const {
    size_t n = 0;
    for (const auto& s : submeshes) n += s.size() / 3;
    return n;
}

void MeshData::RecalculateNormals() {
    normals.assign(positions.size(), Vector3(0.0f));
    for (const auto& s : submeshes) {
        // The bound skips an incomplete tail, matching triangleCount: 7 indices give two
        // triangles.
        for (size_t i = 0; i + 2 < s.size(); i += 3) {
            const Vector3& a = positions[s[i]];
            const Vector3& b = positions[s[i + 1]];
            const Vector3& c = positions[s[i + 2]];
            // Left-handed: front faces wind clockwise seen from the front, so (b-a)x(c-a) points out.
            Vector3 n = Math::Cross(b - a, c - a);
            // The cross product's length is twice the triangle's area, so adding it unnormalized
            // lets large triangles weigh more.
            normals[s[i]] += n;
            normals[s[i + 1]] += n;
            normals[s[i + 2]] += n;
        }
    }
    for (auto& n : normals) n = Math::Normalize(n);
}

void MeshData::Bounds(Vector3& min, Vector3& max) const {
    if (positions.empty()) {
        min = max = Vector3(0.0f);
        return;
    }
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    min = max = positions.front();
    for (const auto& p : positions) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
}

void MeshData::Append(const MeshData& other, const Matrix4& transform, int submeshOffset) {
    const uint32_t base = static_cast<uint32_t>(positions.size());
    // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
    // turns (1,1,0) into (0.5,1,0) before normalizing.
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(Math::MultiplyPoint(transform, other.positions[i]));
        if (!other.normals.empty()) normals.push_back(Math::Normalize(normalMatrix * other.normals[i]));
        if (!other.uvs.empty()) uvs.push_back(other.uvs[i]);
        if (!other.colors.empty()) colors.push_back(other.colors[i]);
    }
    // Keep the optional streams the same length as positions.
    if (!normals.empty() && normals.size() < positions.size()) normals.resize(positions.size(), Math::Up);
    if (!uvs.empty() && uvs.size() < positions.size()) uvs.resize(positions.size(), Vector2(0.0f));
    if (!colors.empty() && colors.size() < positions.size()) colors.resize(positions.size(), Color());
    for (size_t s = 0; s < other.submeshes.size(); ++s) {
        // Submesh 1 with offset 2 lands in slot 3; a negative offset counts as 0, and skipped
        // slots stay empty.
        size_t slot = s + static_cast<size_t>(std::max(0, submeshOffset));
        if (submeshes.size() <= slot) submeshes.resize(slot + 1);
        for (uint32_t idx : other.submeshes[s]) submeshes[slot].push_back(base + idx);
    }
}

}  // namespace Engine
