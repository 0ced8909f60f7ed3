#pragma once
// A check for tests and tools: the edge information the road's collider works out from shared
// corners (StaticMeshShape) against Bullet's own btGenerateInternalEdgeInfo, on the same mesh.

#include "platform/geometry/MeshData.h"

#include <string>

namespace Engine {

struct EdgeInfoComparison {
    int triangles = 0;
    int withEdges = 0;       // triangles Bullet gives edge information to
    std::string difference;  // the first triangle whose information differs, empty when none does
};

EdgeInfoComparison CompareEdgeInfoWithBullet(const MeshData& mesh);

}  // namespace Engine
