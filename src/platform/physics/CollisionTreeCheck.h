#pragma once
// For tests and tools: the road's collision tree as BvhCache hands it out (from memory, from the
// cache folder or freshly built) against the tree Bullet builds itself, on the same mesh.

#include "platform/geometry/MeshData.h"

#include <filesystem>
#include <string>

namespace Engine {

struct CollisionTreeCounts {
    int built = 0;       // by Bullet, for want of a usable cached tree
    int fromMemory = 0;  // kept from earlier in this process
    int fromFile = 0;    // read from the cache folder and checked
    int rejected = 0;    // files found but not used
    // The same for the edge information kept beside the tree.
    int edgesBuilt = 0, edgesFromMemory = 0, edgesFromFile = 0, edgesRejected = 0;
};

struct CollisionTreeComparison {
    int triangles = 0;
    std::string difference;  // the first way the trees differ, empty when they do not
};

// Meshes with fewer triangles are built every time: faster than finding and reading a file.
inline constexpr int kCollisionTreeMinTriangles = 1024;

// Loads the tree of `mesh` (unscaled, as a MeshCollider builds it) through the cache and compares
// it with Bullet's own build: every node, the subtree headers and the quantisation.
CollisionTreeComparison LoadCollisionTreeAndCompare(const MeshData& mesh);
// Where the tree of `mesh` is kept.
std::filesystem::path CollisionTreeFile(const MeshData& mesh);
const CollisionTreeCounts& CollisionTreeCacheCounts();
// Forgets the trees kept in memory (and the counts), as a new process would start.
void ForgetCollisionTreesInMemory();

}  // namespace Engine
