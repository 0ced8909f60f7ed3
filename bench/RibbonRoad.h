#pragma once
// The road the physics and query benchmarks drive on: a 3 km ribbon, 16 m wide, that winds and
// rises gently, in 2 m rows of two triangles (about as fine as a track's road).

#include "platform/geometry/MeshData.h"
#include "platform/math/Math.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace BenchRoad {

constexpr float kRoadLength = 3000.0f;
constexpr float kHalfWidth = 8.0f;
constexpr float kSegment = 2.0f;

inline Engine::Vector3 RoadCentre(float z) {
    return {std::sin(z * 0.004f) * 60.0f, std::sin(z * 0.01f) * 6.0f, z};
}

inline Engine::MeshData Ribbon() {
    Engine::MeshData m;
    const int rows = int(kRoadLength / kSegment) + 1;
    for (int i = 0; i < rows; ++i) {
        const Engine::Vector3 c = RoadCentre(float(i) * kSegment);
        m.positions.push_back(c + Engine::Vector3(-kHalfWidth, 0, 0));
        m.positions.push_back(c + Engine::Vector3(kHalfWidth, 0, 0));
    }
    std::vector<uint32_t> tri;
    for (uint32_t i = 0; i + 1 < uint32_t(rows); ++i) {
        const uint32_t l0 = 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
        tri.insert(tri.end(), {l0, l1, r1, l0, r1, r0});
    }
    m.submeshes.push_back(std::move(tri));
    return m;
}

}  // namespace BenchRoad
