#pragma once
// The tree Bullet builds over a static triangle mesh (the road), built once per track and kept:
// in memory for the rest of the process (a restart or the next race loads the same track again)
// and in the player's cache folder (Paths::CacheDir()/collision) for the next start. Internal to
// the physics sources (it includes Bullet).
//
// A file is named by a BLAKE2b of the triangles, the file format and Bullet's version, and is
// checked through before Bullet sees it: its own checksum, every count and size, the shape of the
// tree (each node's children fill its range exactly, each triangle is one leaf) and every box
// (a leaf's is the one Bullet works out for its triangle, an inner node's the one Bullet merges
// from its children). Anything short of that is logged and the tree is built again, so a cached tree is
// either the tree Bullet would build or not used at all.

#include "platform/physics/CollisionTreeCheck.h"
#include "platform/storage/Blake2b.h"

#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/CollisionShapes/btStridingMeshInterface.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <filesystem>
#include <memory>
#include <optional>

namespace Engine {

class BvhCache {
public:
    static constexpr int kMinTriangles = kCollisionTreeMinTriangles;
    // Part of every key and file: a change to what is stored or how it is checked changes it.
    static constexpr uint32_t kFormatVersion = 1;

    using Key = Blake2b::Digest;

    // The quantised tree over `mesh`, as btBvhTriangleMeshShape would build it with the shape's
    // local bounds `aabbMin`..`aabbMax`. Never null. `key` is set when the mesh is one the cache
    // keeps (big enough, one part), for the edge information below.
    static std::unique_ptr<btOptimizedBvh> TreeFor(btStridingMeshInterface& mesh, const btVector3& aabbMin,
                                                   const btVector3& aabbMax, std::optional<Key>* key = nullptr);

    // The mesh's edge information (btGenerateInternalEdgeInfo's result), kept beside its tree in
    // `<key>.edges`. Load fills the empty `edges` and returns true only with information worked
    // out for these triangles with the same thresholds as `edges` carries; Store keeps it.
    static bool LoadEdges(const Key& key, int triangles, btTriangleInfoMap& edges);
    static void StoreEdges(const Key& key, int triangles, const btTriangleInfoMap& edges);

    // Where the tree of `mesh` is kept.
    static std::filesystem::path FileFor(btStridingMeshInterface& mesh, const btVector3& aabbMin,
                                         const btVector3& aabbMax);

    using Counts = CollisionTreeCounts;
    static const Counts& counts();
    // Forgets the trees kept in memory (and the counts), as a new process would start.
    static void ForgetInMemory();
};

}  // namespace Engine
