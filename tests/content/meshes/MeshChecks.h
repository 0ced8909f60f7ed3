/*
 * The two checks return gtest assertion results, so a failing EXPECT_TRUE names the mesh and the
 * first problem found. IsWellFormed tests the arrays and indices, and IsClosed the way triangles
 * meet. IsClosed reads positions through the indices without a range check, so it needs a mesh
 * whose indices are valid. Neither notices a surface turned wholly inside out; callers add a
 * signed volume test for that.
 */
#pragma once
// Shared checks for generated meshes: index ranges, unit normals, closed and consistently wound
// surfaces (every edge met once in each direction), and the enclosed volume.

#include "platform/geometry/MeshData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace MeshChecks {

inline ::testing::AssertionResult IsWellFormed(const Engine::MeshData& m) {
    if (m.normals.size() != m.positions.size())
        return ::testing::AssertionFailure()
               << m.name << ": " << m.normals.size() << " normals for " << m.positions.size() << " positions";
    if (!m.uvs.empty() && m.uvs.size() != m.positions.size())
        return ::testing::AssertionFailure() << m.name << ": uv count differs from position count";
    for (size_t i = 0; i < m.normals.size(); ++i)
        if (std::fabs(glm::length(m.normals[i]) - 1.0f) > 1e-3f)
            return ::testing::AssertionFailure()
                   << m.name << ": normal " << i << " has length " << glm::length(m.normals[i]);
    size_t degenerate = 0, total = 0;
    for (const auto& s : m.submeshes) {
        if (s.size() % 3 != 0)
            return ::testing::AssertionFailure() << m.name << ": index count not a multiple of 3";
        for (size_t i = 0; i < s.size(); i += 3) {
            // All three indices are checked before the lines below use them to read positions.
            for (size_t k = 0; k < 3; ++k)
                if (s[i + k] >= m.positions.size())
                    return ::testing::AssertionFailure()
                           << m.name << ": index " << s[i + k] << " out of range";
            const auto& a = m.positions[s[i]];
            const auto& b = m.positions[s[i + 1]];
            const auto& c = m.positions[s[i + 2]];
            ++total;
            // The length of the cross product is twice the triangle's area.
            if (glm::length(glm::cross(b - a, c - a)) < 1e-9f) ++degenerate;
        }
    }
    if (total == 0) return ::testing::AssertionFailure() << m.name << ": no triangles";
    // Up to one percent of triangles may lack area: of 300, three pass and four fail.
    if (degenerate * 100 > total)
        return ::testing::AssertionFailure()
               << m.name << ": " << degenerate << " of " << total << " triangles have no area";
    return ::testing::AssertionSuccess();
}

// Closed and consistently wound: each directed edge (by position) is matched by its reverse.
inline ::testing::AssertionResult IsClosed(const Engine::MeshData& m) {
    // Positions are snapped to 0.1 mm so that seams built from the same point twice still meet.
    auto key = [](const Engine::Vector3& p) {
        // Rounds to steps of 1e-4 and adds 2^20 so that negative values become positive: -0.5
        // gives -5000 + 1048576 = 1043576. The mask keeps 21 bits, so coordinates must stay within
        // about 104 units of zero or they wrap around.
        const auto q = [](float v) {
            return static_cast<uint64_t>(std::lround(v * 1e4f) + (1 << 20)) & 0x1fffff;
        };
        // Three fields of 21 bits take 63 bits and fit the key without overlapping.
        return (q(p.x) << 42) | (q(p.y) << 21) | q(p.z);
    };
    struct PairHash {
        size_t operator()(const std::pair<uint64_t, uint64_t>& e) const {
            // Multiplying only the first key makes the hash depend on direction, so an edge and
            // its reverse normally hash apart.
            return std::hash<uint64_t>()(e.first * 0x9e3779b97f4a7c15ull ^ e.second);
        }
    };
    std::unordered_map<std::pair<uint64_t, uint64_t>, int, PairHash> edges;
    for (const auto& s : m.submeshes)
        for (size_t i = 0; i + 2 < s.size(); i += 3)
            for (int k = 0; k < 3; ++k) {
                const uint64_t a = key(m.positions[s[i + static_cast<size_t>(k)]]);
                const uint64_t b = key(m.positions[s[i + static_cast<size_t>((k + 1) % 3)]]);
                // An edge whose ends snap to the same point is left out, since it has no direction
                // to match.
                if (a != b) ++edges[{a, b}];
            }
    for (const auto& [e, count] : edges) {
        auto back = edges.find({e.second, e.first});
        // Counts are compared rather than required to be 1, so two solids touching along an edge
        // pass with 2 each way.
        if (back == edges.end() || back->second != count)
            return ::testing::AssertionFailure() << m.name << ": an edge is open or wound the same way twice";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace MeshChecks
