// The road's edge information, worked out from shared corners, must be Bullet's own to the bit:
// it decides how a rolling car is turned at every seam of the road.

#include "content/track/RoadMeshBuilder.h"
#include "content/track/TrackData.h"
#include "platform/physics/EdgeInfoCheck.h"
#include "support/ShippedTracks.h"

#include <gtest/gtest.h>

namespace {

using Engine::Vector3;

TEST(StaticMeshShape, EdgeInfoOfShippedRoadsIsBulletsOwn) {
    const auto tracks = VoltrixTests::ShippedTracks();
    ASSERT_FALSE(tracks.empty());
    // Three of them keep the test short; between them they have ramps, barriers and gaps.
    for (size_t i = 0; i < tracks.size(); i += tracks.size() / 3 + 1) {
        const auto loaded = TorvaneArcadeRacing::Content::LoadTrackData(tracks[i]);
        ASSERT_TRUE(loaded.ok()) << tracks[i];
        const auto check =
            Engine::CompareEdgeInfoWithBullet(TorvaneArcadeRacing::Content::RoadMeshBuilder::Build(*loaded.track));
        const std::string name = VoltrixTests::ShippedTrackName(tracks[i]);
        EXPECT_EQ(check.difference, "") << name;
        EXPECT_GT(check.withEdges, check.triangles / 2) << name << ": most triangles have neighbours";
    }
}

TEST(StaticMeshShape, EdgeInfoMatchesBulletOnAwkwardSeams) {
    // Corners that are the same only to within Bullet's 1e-4, on either side of a millimetre cell;
    // an edge shared by three triangles, where the last one met decides; a fold; a corner shared
    // without an edge; and a triangle with no area.
    const float e = 0.00003f;
    Engine::MeshData m;
    m.positions = {
        {0, 0, 0}, {0.001f, 0, 0}, {0, 0, 1},                 // 0
        {0.001f + e, 0, 0}, {0.001f, 0, 1}, {0, 0, 1.0f - e},  // 1: shares 0's edge to within 1e-4
        {0, 0, 0}, {0, 0, 1}, {-1, 0.5f, 0.5f},                // 2: a fold on 0's other edge
        {0, 0, 0}, {0, 0, 1}, {-1, -0.7f, 0.5f},               // 3: a third triangle on that edge
        {0, 0, 1}, {0, 0, 1}, {0, 0, 1},                       // 4: no area
        {0.001f, 0, 0}, {2, 0, -1}, {2, 1, -1},                // 5: one corner in common only
        {0.001f, 0, 1}, {0.001f + e, 0, 0}, {1, 0.2f, 0.5f},   // 6: 1's far edge, the other way round
    };
    m.submeshes.resize(1);
    for (uint32_t i = 0; i < m.positions.size(); ++i) m.submeshes[0].push_back(i);
    const auto check = Engine::CompareEdgeInfoWithBullet(m);
    EXPECT_EQ(check.difference, "");
    EXPECT_GE(check.withEdges, 4);
}

}  // namespace
