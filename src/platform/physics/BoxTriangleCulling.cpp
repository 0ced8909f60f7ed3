#include "platform/physics/BoxTriangleCulling.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btEmptyCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// Bullet's GJK never reports two shapes nearer than they are, so a gap wider than the margins,
// the manifold's contact breaking threshold and this allowance for rounding is never a contact.
constexpr double kAllowance = 1e-3;

// The widest gap between the box (half extents `h`, at the origin, on its own axes) and the
// triangle `v` along `axis`, or a negative number when they overlap along it.
double GapAlong(const double axis[3], const double h[3], const double v[3][3]) {
    const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    if (length < 1e-9) return -1.0;
    const double reach = h[0] * std::abs(axis[0]) + h[1] * std::abs(axis[1]) + h[2] * std::abs(axis[2]);
    double lo = 0, hi = 0;
    for (int i = 0; i < 3; ++i) {
        const double d = axis[0] * v[i][0] + axis[1] * v[i][1] + axis[2] * v[i][2];
        lo = i == 0 ? d : std::min(lo, d);
        hi = i == 0 ? d : std::max(hi, d);
    }
    return std::max(lo - reach, -reach - hi) / length;
}

// Whether some separating axis of a box and a triangle parts them by more than `gap`.
bool PartedBy(const double h[3], const double v[3][3], double gap) {
    const double edges[3][3] = {{v[1][0] - v[0][0], v[1][1] - v[0][1], v[1][2] - v[0][2]},
                                {v[2][0] - v[1][0], v[2][1] - v[1][1], v[2][2] - v[1][2]},
                                {v[0][0] - v[2][0], v[0][1] - v[2][1], v[0][2] - v[2][2]}};
    const double normal[3] = {edges[0][1] * edges[1][2] - edges[0][2] * edges[1][1],
                              edges[0][2] * edges[1][0] - edges[0][0] * edges[1][2],
                              edges[0][0] * edges[1][1] - edges[0][1] * edges[1][0]};
    if (GapAlong(normal, h, v) > gap) return true;
    for (int a = 0; a < 3; ++a) {
        const double face[3] = {a == 0 ? 1.0 : 0.0, a == 1 ? 1.0 : 0.0, a == 2 ? 1.0 : 0.0};
        if (GapAlong(face, h, v) > gap) return true;
    }
    for (int a = 0; a < 3; ++a)
        for (const auto& e : edges) {
            // The box's axis a crossed with the edge.
            const double axis[3] = {a == 0 ? 0.0 : (a == 1 ? -e[2] : e[1]), a == 1 ? 0.0 : (a == 0 ? e[2] : -e[0]),
                                    a == 2 ? 0.0 : (a == 0 ? -e[1] : e[0])};
            if (GapAlong(axis, h, v) > gap) return true;
        }
    return false;
}

}  // namespace

btCollisionAlgorithm* BoxTriangleCulling::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                                   const btCollisionObjectWrapper* boxWrap,
                                                                   const btCollisionObjectWrapper* triangleWrap) {
    const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
    const auto* triangle = static_cast<const btTriangleShape*>(triangleWrap->getCollisionShape());
    if (!info.m_manifold || box->getShapeType() != BOX_SHAPE_PROXYTYPE ||
        triangle->getShapeType() != TRIANGLE_SHAPE_PROXYTYPE)
        return bullet_->CreateCollisionAlgorithm(info, boxWrap, triangleWrap);
    // The triangle in the box's frame; the box's half extents already hold its margin.
    const btTransform toBox = boxWrap->getWorldTransform().inverseTimes(triangleWrap->getWorldTransform());
    double v[3][3];
    for (int i = 0; i < 3; ++i) {
        const btVector3 p = toBox(triangle->m_vertices1[i]);
        v[i][0] = p.x();
        v[i][1] = p.y();
        v[i][2] = p.z();
    }
    const btVector3 half = box->getHalfExtentsWithMargin();
    const double h[3] = {half.x(), half.y(), half.z()};
    // GJK reports a gap as the gap between the shapes' cores less both margins, and lets through
    // contacts up to both margins plus the breaking threshold; twice the margins cover both.
    const double gap = 2.0 * (double(box->getMargin()) + double(triangle->getMargin())) +
                       double(info.m_manifold->getContactBreakingThreshold()) + kAllowance;
    if (!PartedBy(h, v, gap)) return bullet_->CreateCollisionAlgorithm(info, boxWrap, triangleWrap);
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(btEmptyAlgorithm));
    return new (memory) btEmptyAlgorithm(info);
}

}  // namespace Engine
