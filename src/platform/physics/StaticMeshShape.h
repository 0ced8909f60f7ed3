#pragma once
// The road's triangle mesh as Bullet sees it. Internal to the physics sources (it includes
// Bullet). It works out the edge information that keeps a rolling sphere from being kicked up by
// the seams between triangles the cheap way: Bullet's btGenerateInternalEdgeInfo looks for the
// neighbours of each triangle with a box query through the mesh's tree, which for a long road
// ribbon of thin triangles meets dozens of triangles per query and was the largest part of
// building a race. Here the neighbours come from the vertices the triangles share, handed to
// Bullet's own edge code in the order its tree walk would have met them, so the result is the
// same, value for value. Its tree and edge information come from BvhCache: worked out once per
// track, then kept.

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include "platform/storage/Blake2b.h"

#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include <memory>
#include <optional>
#include <vector>

namespace Engine {

struct MeshData;

// The unscaled triangles of `mesh`, every submesh in order, as a MeshCollider hands them to
// Bullet: what the checks of the tree and the edge information build their meshes from.
std::unique_ptr<btTriangleMesh> TriangleMeshOf(const MeshData& mesh);

class StaticMeshShape final : public btBvhTriangleMeshShape {
public:
    explicit StaticMeshShape(btStridingMeshInterface* mesh);

    // Fills `edges` exactly as btGenerateInternalEdgeInfo would and attaches it to the shape.
    void GenerateEdgeInfo(btTriangleInfoMap& edges);

    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override;

private:
    bool ReadTriangles(std::vector<btVector3>& corners) const;

    void WorkOutEdgeInfo(btTriangleInfoMap& edges);

    std::unique_ptr<btOptimizedBvh> tree_;  // the shape only observes it (setOptimizedBvh)
    std::optional<Blake2b::Digest> cacheKey_;  // set when BvhCache keeps this mesh's data

    // While the edge information is worked out: each triangle's neighbours, in tree order, those
    // of triangle t from firstNeighbour_[t] to firstNeighbour_[t + 1].
    const std::vector<int>* neighbours_ = nullptr;
    const std::vector<int>* firstNeighbour_ = nullptr;
    const std::vector<btVector3>* corners_ = nullptr;  // three per triangle
    mutable size_t nextQuery_ = 0;
};

}  // namespace Engine
