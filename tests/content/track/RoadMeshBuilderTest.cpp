#include "TrackTestFiles.h"

#include "content/track/RoadMeshBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace TorvaneArcadeRacing::Content;
using Engine::MeshData;
using Engine::Vector3;
namespace Math = Engine::Math;

// Reports a failed load but still returns an empty track, because gtest's ASSERT macros cannot be
// used in a function that returns a value.
TrackData Fixture() {
    auto result = LoadTrackData(TrackTest::FixturePath());
    EXPECT_TRUE(result.ok());
    return result.ok() ? *result.track : TrackData{};
}

// Two anchors on the z axis with level, unrotated ends. Fields not set here keep the fixture's
// values.
TrackData StraightTrack(float length, float halfWidth) {
    TrackData t = Fixture();
    t.anchors.resize(2);
    t.anchors[0].spline.offsetDistance = t.anchors[1].spline.offsetDistance = halfWidth;
    // An anchor's flags apply to the stretch that ends at it, so clearing them on the second
    // anchor clears the whole road.
    t.anchors[1].barriers = t.anchors[1].gap = false;
    auto& a = t.anchors[0].spline;
    auto& b = t.anchors[1].spline;
    a.point.position = {0, 0, 0};
    // The handles sit at one and two thirds, so all four points are evenly spaced: 0, 13.3, 26.7
    // and 40 for a 40 m road.
    a.forwardPoint.position = {0, 0, length / 3.0f};
    b.point.position = {0, 0, length};
    b.backwardPoint.position = {0, 0, 2.0f * length / 3.0f};
    b.point.rotation = a.point.rotation = Math::Identity();
    t.ramps.clear();
    return t;
}

// Left unnormalised: its length is twice the triangle's area, so a collapsed triangle gives zero.
Vector3 FaceNormal(const MeshData& m, const std::vector<uint32_t>& list, size_t i) {
    return Math::Cross(m.positions[list[i + 1]] - m.positions[list[i]],
                       m.positions[list[i + 2]] - m.positions[list[i]]);
}

// Every stream has one entry per vertex, every index is in range, nothing is NaN, and every
// triangle winds so that its front is the side its normals face.
void ExpectWellFormed(const MeshData& m) {
    // A failed ASSERT leaves only this helper, and the calling test carries on.
    ASSERT_EQ(m.normals.size(), m.vertexCount());
    ASSERT_EQ(m.uvs.size(), m.vertexCount());
    ASSERT_EQ(m.colors.size(), m.vertexCount());
    ASSERT_EQ(m.submeshes.size(), size_t(RoadMeshBuilder::SubmeshCount));
    for (const auto& p : m.positions)
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    for (size_t s = 0; s < m.submeshes.size(); ++s) {
        const auto& list = m.submeshes[s];
        ASSERT_EQ(list.size() % 3, 0u);
        // Must come before the winding check, which uses these indices to read positions and
        // normals.
        for (uint32_t index : list) ASSERT_LT(index, m.vertexCount());
        // Compares with the normal of the triangle's first vertex. The strict comparison also
        // rejects triangles without area.
        for (size_t i = 0; i < list.size(); i += 3)
            ASSERT_GT(Math::Dot(FaceNormal(m, list, i), m.normals[list[i]]), 0.0f)
                << "submesh " << s << " triangle " << i / 3;
    }
}

TEST(RoadMeshBuilderTest, AStraightRoadIsAStripOfTheBandsWidthFacingUp) {
    const MeshData mesh = RoadMeshBuilder::Build(StraightTrack(40, 5));
    ExpectWellFormed(mesh);
    // 40 m at 2 m spacing: 21 cross-sections of two vertices, 20 quads.
    const auto& surface = mesh.submeshes[RoadMeshBuilder::Surface];
    EXPECT_EQ(surface.size(), 20u * 6u);
    for (size_t i = 0; i < surface.size(); i += 3) EXPECT_GT(FaceNormal(mesh, surface, i).y, 0.0f);
    // Relies on the surface vertices coming first in the mesh, as left and right pairs: ring 3 is
    // vertices 6 and 7, at z = 6.
    for (uint32_t ring = 0; ring < 21; ++ring) {
        const Vector3 left = mesh.positions[2 * ring], right = mesh.positions[2 * ring + 1];
        EXPECT_NEAR(Math::Distance(left, right), 10.0f, 1e-4f);
        EXPECT_NEAR(left.x, -5.0f, 1e-4f);
        EXPECT_EQ(mesh.normals[2 * ring], Vector3(0, 1, 0));
        EXPECT_EQ(mesh.uvs[2 * ring].x, 0.0f);
        EXPECT_EQ(mesh.uvs[2 * ring + 1].x, 1.0f);
        // The texture runs once across the road, and along it repeats by distance, so its scale
        // does not depend on the road's length.
        EXPECT_NEAR(mesh.uvs[2 * ring].y, left.z / RoadMeshOptions{}.uvMetresPerRepeat, 1e-4f);
    }
    EXPECT_TRUE(mesh.submeshes[RoadMeshBuilder::Barriers].empty());
    EXPECT_TRUE(mesh.submeshes[RoadMeshBuilder::Ramps].empty());
    // The slab hangs below the road: kerbs, sides, underside and the two end caps.
    Vector3 lo, hi;
    mesh.Bounds(lo, hi);
    EXPECT_NEAR(lo.y, -RoadMeshOptions{}.skirtDepth, 1e-4f);
    EXPECT_NEAR(hi.x, 5.0f + RoadMeshOptions{}.kerbWidth, 1e-4f);
}

// Volume enclosed by the triangles of the given submeshes, seen from `origin`; positive when every
// face winds outwards. A face lying in a plane through `origin` adds nothing, so a solid left open
// on such a plane (a ramp on the road) still measures right.
float SignedVolume(const MeshData& m, std::initializer_list<int> submeshes,
                   const Vector3& origin = Vector3(0.0f)) {
    // Each triangle spans a tetrahedron with the origin, and the parts outside the solid cancel in
    // the sum. The sum is kept in double to limit rounding over many triangles.
    double volume = 0.0;
    for (int s : submeshes) {
        const auto& list = m.submeshes[static_cast<size_t>(s)];
        for (size_t i = 0; i < list.size(); i += 3)
            volume +=
                Math::Dot(m.positions[list[i]] - origin,
                          Math::Cross(m.positions[list[i + 1]] - origin, m.positions[list[i + 2]] - origin));
    }
    // The triple product is six times the tetrahedron's volume: corners at 1 on x, y and z give 1,
    // so 1/6.
    return static_cast<float>(volume / 6.0);
}

TEST(RoadMeshBuilderTest, EverySolidPartIsClosedWithItsFacesOutwards) {
    TrackData track = StraightTrack(40, 5);
    track.anchors[1].barriers = true;
    track.ramps.push_back({10.0f, 8.0f, 1.5f, 4.0f, 0.0f});
    const RoadMeshOptions o;
    const MeshData mesh = RoadMeshBuilder::Build(track, o);
    ExpectWellFormed(mesh);
    // Slab under the road plus the two kerbs on top of it, and the shoulders carrying the barriers.
    const float slab = 2.0f * (5.0f + o.kerbWidth) * o.skirtDepth + 2.0f * o.kerbWidth * o.kerbHeight;
    const float shoulders =
        2.0f * (o.barrierClearance + o.barrierThickness - o.kerbWidth) * (o.skirtDepth + o.kerbHeight);
    EXPECT_NEAR(SignedVolume(mesh, {RoadMeshBuilder::Surface, RoadMeshBuilder::Kerbs}), (slab + shoulders) * 40.0f,
                0.05f);
    EXPECT_NEAR(SignedVolume(mesh, {RoadMeshBuilder::Barriers}, {0, o.kerbHeight, 0}),
                2.0f * o.barrierThickness * o.barrierHeight * 40.0f, 0.05f);
    EXPECT_NEAR(SignedVolume(mesh, {RoadMeshBuilder::Ramps}), 0.5f * 8.0f * 8.0f * 1.5f, 0.05f);
}

// A car is a metre either side of its centre: on the edge of the band it must not touch the wall,
// and the wall must stand on road, not in the air beside it.
TEST(RoadMeshBuilderTest, BarriersClearACarOnTheEdgeOfTheBandAndStandOnTheShoulder) {
    TrackData track = StraightTrack(40, 5);
    track.anchors[1].barriers = true;
    const RoadMeshOptions o;
    const MeshData mesh = RoadMeshBuilder::Build(track, o);
    const float carHalfWidth = 1.0f;
    float innerFace = 1e9f, outerFace = 0.0f;
    for (uint32_t i : mesh.submeshes[RoadMeshBuilder::Barriers]) {
        innerFace = std::min(innerFace, std::fabs(mesh.positions[i].x));
        outerFace = std::max(outerFace, std::fabs(mesh.positions[i].x));
    }
    EXPECT_GT(innerFace, 5.0f + carHalfWidth);
    float slabEdge = 0.0f;
    for (uint32_t i : mesh.submeshes[RoadMeshBuilder::Kerbs])
        if (std::fabs(mesh.positions[i].y - o.kerbHeight) < 1e-4f)
            slabEdge = std::max(slabEdge, std::fabs(mesh.positions[i].x));
    EXPECT_NEAR(slabEdge, outerFace, 1e-4f) << "the barrier's foot is carried by the slab";
}

TEST(RoadMeshBuilderTest, DrawnWidthCoversTheBandAndTapersAheadOfAWiderStretch) {
    const TrackData track = Fixture();  // band 6 up to anchor 1 (z 40), then 10
    const TrackCenterLine line(track.SplinePointDatas(), 1.0f);
    // The last argument limits the taper to 0.2 m of half width per metre of road. Going from 6 to
    // 10 therefore takes 20 m, starting at z 20 and ending at the anchor at z 40; at z 25 it has
    // gained 5 * 0.2 = 1.
    const auto widths = RoadMeshBuilder::RoadHalfWidths(track, line, 0.2f);
    struct Case {
        float z;
        float expected;
    };
    for (const Case c :
         {Case{10, 6}, Case{20, 6}, Case{25, 7}, Case{30, 8}, Case{35, 9}, Case{40, 10}, Case{60, 10}}) {
        // Finds the first sample at the wanted z, with a millimetre to spare for rounding. The
        // search has no end check, so the track must reach past the largest z listed.
        size_t i = 0;
        while (line.samples()[i].position.z < c.z - 1e-3f) ++i;
        EXPECT_NEAR(widths[i], c.expected, 1e-3f) << "z " << c.z;
    }
    // The taper may only add width: the drawn road must reach at least as far as the band of its
    // segment.
    for (size_t i = 0; i < widths.size(); ++i)
        EXPECT_GE(widths[i], track.BandHalfWidth(line.samples()[i].segment));
}

TEST(RoadMeshBuilderTest, GapsHaveNoRoadBarriersAndRampsSitWhereMarked) {
    const TrackData track = Fixture();
    const MeshData mesh = RoadMeshBuilder::Build(track);
    ExpectWellFormed(mesh);
    for (int s : {RoadMeshBuilder::Surface, RoadMeshBuilder::Kerbs}) {
        const auto& list = mesh.submeshes[static_cast<size_t>(s)];
        for (size_t i = 0; i < list.size(); i += 3) {
            // A triangle is placed by its centre, and the half metre left at each end of the range
            // allows for the edges of the gap.
            const float z =
                (mesh.positions[list[i]].z + mesh.positions[list[i + 1]].z + mesh.positions[list[i + 2]].z) /
                3.0f;
            EXPECT_FALSE(z > 80.5f && z < 99.5f) << "road in the gap at z " << z;
        }
    }
    const auto& barriers = mesh.submeshes[RoadMeshBuilder::Barriers];
    ASSERT_FALSE(barriers.empty());
    for (uint32_t i : barriers) EXPECT_GE(mesh.positions[i].z, 99.9f);

    const auto& ramps = mesh.submeshes[RoadMeshBuilder::Ramps];
    ASSERT_FALSE(ramps.empty());
    float top = -1.0f;
    for (uint32_t i : ramps) {
        EXPECT_GE(mesh.positions[i].z, 60.0f - 1e-3f);
        EXPECT_LE(mesh.positions[i].z, 68.0f + 1e-3f);
        EXPECT_LE(std::fabs(mesh.positions[i].x), 4.0f + 1e-4f);
        // Highest ramp vertex, compared below with the lip at 68, which is the ramp's start at 60
        // plus its length of 8.
        top = std::max(top, mesh.positions[i].y);
    }
    // The lip stands the ramp's height above the road under it.
    const auto lip = TrackCenterLine(track.SplinePointDatas(), 1.0f).At(68.0f);
    // The height is added along the road's own up direction, since the road may be sloped there.
    EXPECT_NEAR(top, (lip.position + lip.up * 1.5f).y, 1e-3f);
}

TEST(RoadMeshBuilderTest, TheShippedTrackBuildsAWellFormedRoad) {
    const auto result = LoadTrackData(TrackData::PathFor(TrackTest::AssetsRoot(), "TestScene", 1));
    ASSERT_TRUE(result.ok());
    const MeshData mesh = RoadMeshBuilder::Build(*result.track);
    ExpectWellFormed(mesh);
    const auto& surface = mesh.submeshes[RoadMeshBuilder::Surface];
    // An empty surface would let the loop below pass without checking anything. In that loop, y of
    // the unit normal is the cosine of the tilt, and 0.5 is the cosine of 60 degrees.
    ASSERT_FALSE(surface.empty());
    // Banked and sloped, but never steeper than 60 degrees where the cars drive.
    for (size_t i = 0; i < surface.size(); i += 3)
        EXPECT_GT(Math::Normalize(FaceNormal(mesh, surface, i)).y, 0.5f);
    EXPECT_FALSE(mesh.submeshes[RoadMeshBuilder::Ramps].empty());
    EXPECT_FALSE(mesh.submeshes[RoadMeshBuilder::Barriers].empty());
    EXPECT_LT(mesh.vertexCount(), 200000u);
}

// One anchor makes no stretch of road. The submesh lists must still be there, though empty, so
// that indexing them by part stays valid.
TEST(RoadMeshBuilderTest, TooFewAnchorsGiveAnEmptyMesh) {
    TrackData track = Fixture();
    track.anchors.resize(1);
    const MeshData mesh = RoadMeshBuilder::Build(track);
    EXPECT_EQ(mesh.vertexCount(), 0u);
    EXPECT_EQ(mesh.submeshes.size(), size_t(RoadMeshBuilder::SubmeshCount));
}

}  // namespace
