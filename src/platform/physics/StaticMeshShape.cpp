#include "platform/physics/StaticMeshShape.h"

#include "platform/physics/BvhCache.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace Engine {
namespace {

// Bullet counts two corners as one when they are less than 1e-4 apart; cells ten times that size
// and their neighbours find every such pair.
constexpr double kCell = 1e-3;

struct CellKey {
    int64_t x, y, z;
    bool operator==(const CellKey&) const = default;
};
struct CellHash {
    size_t operator()(const CellKey& k) const {
        return size_t(k.x * 73856093) ^ size_t(k.y * 19349663) ^ size_t(k.z * 83492791);
    }
};

CellKey CellOf(const btVector3& p) {
    return {int64_t(std::floor(double(p.x()) / kCell)), int64_t(std::floor(double(p.y()) / kCell)),
            int64_t(std::floor(double(p.z()) / kCell))};
}

// The cell of `p` and those of its neighbours that a point less than 1e-4 away may fall in.
template <class Visit>
void ForEachCellNear(const btVector3& p, Visit visit) {
    constexpr double kReach = 1.5e-4 / kCell;  // a little more than Bullet's 1e-4, in cells
    const CellKey c = CellOf(p);
    const int64_t base[3] = {c.x, c.y, c.z};
    int64_t lo[3], hi[3];
    for (int axis = 0; axis < 3; ++axis) {
        const double f = double(p[axis]) / kCell - double(base[axis]);
        lo[axis] = f < kReach ? -1 : 0;
        hi[axis] = f > 1.0 - kReach ? 1 : 0;
    }
    for (int64_t dx = lo[0]; dx <= hi[0]; ++dx)
        for (int64_t dy = lo[1]; dy <= hi[1]; ++dy)
            for (int64_t dz = lo[2]; dz <= hi[2]; ++dz) visit(CellKey{c.x + dx, c.y + dy, c.z + dz});
}

// Pairs of corners closer than a millimetre: at least as many as Bullet's 1e-4 finds.
int SharedCorners(const btVector3* a, const btVector3* b) {
    int shared = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double dx = double(a[i].x()) - b[j].x(), dy = double(a[i].y()) - b[j].y(),
                         dz = double(a[i].z()) - b[j].z();
            if (dx * dx + dy * dy + dz * dz < kCell * kCell) ++shared;
        }
    return shared;
}

void BoundsOf(const btVector3* v, btVector3& lo, btVector3& hi) {
    lo.setValue(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    hi.setValue(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    for (int i = 0; i < 3; ++i) {
        lo.setMin(v[i]);
        hi.setMax(v[i]);
    }
}

}  // namespace

StaticMeshShape::StaticMeshShape(btStridingMeshInterface* mesh)
    : btBvhTriangleMeshShape(mesh, true, false) {
    tree_ = BvhCache::TreeFor(*mesh, m_localAabbMin, m_localAabbMax, &cacheKey_);
    setOptimizedBvh(tree_.get());
}

bool StaticMeshShape::ReadTriangles(std::vector<btVector3>& corners) const {
    const btStridingMeshInterface* mesh = getMeshInterface();
    if (mesh->getNumSubParts() != 1) return false;
    const unsigned char* vertices = nullptr;
    const unsigned char* indices = nullptr;
    int vertexCount = 0, stride = 0, indexStride = 0, faces = 0;
    PHY_ScalarType type = PHY_FLOAT, indexType = PHY_INTEGER;
    mesh->getLockedReadOnlyVertexIndexBase(&vertices, vertexCount, type, stride, &indices, indexStride, faces,
                                           indexType, 0);
    const bool readable = type == PHY_FLOAT && (indexType == PHY_INTEGER || indexType == PHY_SHORT);
    if (readable) {
        const btVector3& scale = mesh->getScaling();
        corners.resize(size_t(faces) * 3);
        for (int t = 0; t < faces; ++t) {
            const unsigned char* face = indices + size_t(t) * size_t(indexStride);
            // Read as Bullet's own tree walk reads them, last corner first.
            for (int j = 2; j >= 0; --j) {
                const int index = indexType == PHY_SHORT ? int(reinterpret_cast<const unsigned short*>(face)[j])
                                                         : int(reinterpret_cast<const unsigned int*>(face)[j]);
                const float* p = reinterpret_cast<const float*>(vertices + size_t(index) * size_t(stride));
                corners[size_t(t) * 3 + size_t(j)] =
                    btVector3(p[0] * scale.getX(), p[1] * scale.getY(), p[2] * scale.getZ());
            }
        }
    }
    mesh->unLockReadOnlyVertexBase(0);
    return readable;
}

void StaticMeshShape::GenerateEdgeInfo(btTriangleInfoMap& edges) {
    const int triangles = tree_ ? tree_->getQuantizedNodeArray().size() / 2 : 0;  // room for two nodes each
    if (cacheKey_ && BvhCache::LoadEdges(*cacheKey_, triangles, edges)) {
        setTriangleInfoMap(&edges);  // as btGenerateInternalEdgeInfo attaches it
        return;
    }
    WorkOutEdgeInfo(edges);
    if (cacheKey_) BvhCache::StoreEdges(*cacheKey_, triangles, edges);
}

void StaticMeshShape::WorkOutEdgeInfo(btTriangleInfoMap& edges) {
    std::vector<btVector3> corners;
    btOptimizedBvh* tree = getOptimizedBvh();
    if (!tree || !tree->isQuantized() || !ReadTriangles(corners)) {
        btGenerateInternalEdgeInfo(this, &edges);
        return;
    }
    const size_t count = corners.size() / 3;
    // Where each triangle comes in the tree's walk: its leaves are met in the order they are stored.
    // The array has room for more nodes than the tree uses; the unused ones come last and read as
    // leaves of triangle 0, so only a triangle's first leaf counts.
    std::vector<int> rank(count, -1);
    int next = 0;
    const auto& nodes = tree->getQuantizedNodeArray();
    for (int i = 0; i < nodes.size() && next < int(count); ++i) {
        if (!nodes[i].isLeafNode()) continue;
        const size_t t = size_t(nodes[i].getTriangleIndex());
        if (t < count && rank[t] < 0) rank[t] = next++;
    }
    if (std::count(rank.begin(), rank.end(), -1) != 0) {
        btGenerateInternalEdgeInfo(this, &edges);
        return;
    }
    // Corners by cell, as linked lists through one array: the cell's latest corner, then each
    // corner's predecessor in its cell.
    std::unordered_map<CellKey, int, CellHash> latest;
    latest.reserve(corners.size());
    std::vector<int> previous(corners.size(), -1);
    for (size_t c = 0; c < corners.size(); ++c) {
        auto [slot, fresh] = latest.try_emplace(CellOf(corners[c]), int(c));
        if (!fresh) {
            previous[c] = slot->second;
            slot->second = int(c);
        }
    }
    // Every triangle with two corners near two of this one's: all that can share an edge with it.
    // One found through two of this triangle's corners is worth checking; the rest share one
    // corner at most. Kept as one array with each triangle's share marked by `first`.
    std::vector<int> first(count + 1, 0);
    std::vector<int> neighbours;
    neighbours.reserve(count * 4);
    std::vector<int> near;
    for (size_t t = 0; t < count; ++t) {
        near.clear();
        for (size_t j = 0; j < 3; ++j) ForEachCellNear(corners[t * 3 + j], [&](const CellKey& cell) {
            auto found = latest.find(cell);
            for (int c = found == latest.end() ? -1 : found->second; c >= 0; c = previous[size_t(c)])
                if (size_t(c) / 3 != t) near.push_back(int(size_t(c) / 3));
        });
        std::sort(near.begin(), near.end());
        const size_t begin = neighbours.size();
        for (size_t i = 0; i + 1 < near.size(); ++i) {
            if (near[i] != near[i + 1] || (i > 0 && near[i - 1] == near[i])) continue;
            if (SharedCorners(&corners[t * 3], &corners[size_t(near[i]) * 3]) >= 2) neighbours.push_back(near[i]);
        }
        std::sort(neighbours.begin() + std::ptrdiff_t(begin), neighbours.end(),
                  [&](int a, int b) { return rank[size_t(a)] < rank[size_t(b)]; });
        first[t + 1] = int(neighbours.size());
    }
    neighbours_ = &neighbours;
    firstNeighbour_ = &first;
    corners_ = &corners;
    nextQuery_ = 0;
    btGenerateInternalEdgeInfo(this, &edges);
    neighbours_ = nullptr;
    firstNeighbour_ = nullptr;
    corners_ = nullptr;
}

void StaticMeshShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                          const btVector3& aabbMax) const {
    if (!neighbours_) {
        btBvhTriangleMeshShape::processAllTriangles(callback, aabbMin, aabbMax);
        return;
    }
    // The edge code asks about each triangle in turn, with that triangle's own bounds.
    const size_t query = nextQuery_++;
    btVector3 lo, hi;
    const size_t count = firstNeighbour_->size() - 1;
    if (query < count) BoundsOf(&(*corners_)[query * 3], lo, hi);
    if (query >= count || !(lo == aabbMin) || !(hi == aabbMax)) {
        btBvhTriangleMeshShape::processAllTriangles(callback, aabbMin, aabbMax);
        return;
    }
    for (int i = (*firstNeighbour_)[query]; i < (*firstNeighbour_)[query + 1]; ++i) {
        const int t = (*neighbours_)[size_t(i)];
        btVector3 v[3] = {(*corners_)[size_t(t) * 3], (*corners_)[size_t(t) * 3 + 1], (*corners_)[size_t(t) * 3 + 2]};
        callback->processTriangle(v, 0, t);
    }
}

}  // namespace Engine

#include "platform/physics/EdgeInfoCheck.h"

#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include <cstring>
#include <memory>
#include <string>

namespace Engine {

std::unique_ptr<btTriangleMesh> TriangleMeshOf(const MeshData& mesh) {
    auto triangles = std::make_unique<btTriangleMesh>(true, false);
    for (const auto& indices : mesh.submeshes)
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            const Vector3 &a = mesh.positions[indices[i]], &b = mesh.positions[indices[i + 1]],
                          &c = mesh.positions[indices[i + 2]];
            triangles->addTriangle({a.x, a.y, a.z}, {b.x, b.y, b.z}, {c.x, c.y, c.z}, false);
        }
    return triangles;
}

EdgeInfoComparison CompareEdgeInfoWithBullet(const MeshData& mesh) {
    EdgeInfoComparison out;
    auto meshA = TriangleMeshOf(mesh), meshB = TriangleMeshOf(mesh);
    out.triangles = meshA->getNumTriangles();
    if (out.triangles == 0) return out;
    btBvhTriangleMeshShape bullet(meshA.get(), true);
    btTriangleInfoMap expected;
    btGenerateInternalEdgeInfo(&bullet, &expected);
    StaticMeshShape ours(meshB.get());
    btTriangleInfoMap actual;
    ours.GenerateEdgeInfo(actual);
    if (ours.getTriangleInfoMap() != &actual) out.difference = "the information is not attached to the shape";
    if (actual.size() != expected.size())
        out.difference = std::to_string(actual.size()) + " triangles with information instead of " +
                         std::to_string(expected.size());
    for (int t = 0; t < out.triangles; ++t) {
        const btTriangleInfo* e = expected.find(btHashInt(t));
        const btTriangleInfo* a = actual.find(btHashInt(t));
        if (e) ++out.withEdges;
        if (!out.difference.empty()) continue;
        if ((e == nullptr) != (a == nullptr) || (e && std::memcmp(e, a, sizeof(btTriangleInfo)) != 0)) {
            auto describe = [](const btTriangleInfo* i) {
                if (!i) return std::string("none");
                return "flags " + std::to_string(i->m_flags) + ", angles " + std::to_string(i->m_edgeV0V1Angle) +
                       " " + std::to_string(i->m_edgeV1V2Angle) + " " + std::to_string(i->m_edgeV2V0Angle);
            };
            out.difference = "triangle " + std::to_string(t) + ": " + describe(a) + " instead of " + describe(e);
        }
    }
    return out;
}

}  // namespace Engine
