// The track's dressing: the road drawn with one material per part, an arch per checkpoint, props
// that stay off the road, and a scatter that is the same every time for the same seed.

#include "content/rigs/TestRaceScene.h"
#include "content/scenery/TrackScenery.h"
#include "content/track/RoadMeshBuilder.h"
#include "content/track/TrackCenterLine.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using Content::Scenery::SceneryStats;
using Content::Scenery::TrackScenery;
using TorvaneArcadeRacing::Content::TrackData;

// Loads the test track and theme and gives each test an empty scene on a renderer that needs no
// display. Tests call Build and then inspect the objects it made.
class TrackSceneryTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto loaded = TorvaneArcadeRacing::Content::LoadTrackData(
            TrackData::PathFor(Content::AssetsRoot(), Content::kTestSceneName, Content::kTestTrackLevel));
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a track that
        // did not load.
        ASSERT_TRUE(loaded.ok());
        track = *loaded.track;
        theme = Content::Themes::LoadThemeOrDefault(Content::AssetsRoot(), Content::Themes::kTestSceneTheme);
        rt = std::make_unique<Engine::Runtime>(clock);
        rt->AddSystem(&renderer);
        // The scene is registered with nothing in it, so the scenery under test does not mix with
        // other objects. Loading it again also gives a test a fresh start.
        rt->RegisterScene("Empty", [](Engine::Scene&) {});
        rt->LoadSceneImmediate("Empty");
    }

    // Returns the root object that holds the scenery; the counts come back through stats.
    Engine::GameObject* Build(SceneryStats& stats) {
        return TrackScenery::Build(track, theme, rt->activeScene(), &stats);
    }

    TrackData track;
    Content::Themes::ThemeDefinition theme;
    Engine::VirtualClock clock;
    Engine::NullRenderSystem renderer;
    // Declared after the clock and the renderer it is given, so it is destroyed before them.
    std::unique_ptr<Engine::Runtime> rt;
};

TEST_F(TrackSceneryTest, TheRoadIsDrawnWithAMaterialPerPartAndAnArchPerCheckpoint) {
    SceneryStats stats;
    Engine::GameObject* root = Build(stats);
    Engine::Transform* road = root->transform().Find("RoadVisual");
    ASSERT_NE(road, nullptr);
    // In cells, for culling; together they are the whole road mesh.
    ASSERT_GT(road->childCount(), 4u);
    // The triangles of the cells are added up and compared with a road mesh built in one piece. A
    // triangle dropped at a cell border, or put into two cells, would change the sum.
    size_t triangles = 0;
    for (size_t i = 0; i < road->childCount(); ++i)
        triangles +=
            road->GetChild(i)->gameObject().GetComponent<Engine::MeshFilter>()->sharedMesh->triangleCount();
    EXPECT_EQ(triangles, TorvaneArcadeRacing::Content::RoadMeshBuilder::Build(track).triangleCount());
    // The first cell stands for the rest here: it must have one material slot per submesh, which
    // also makes the indices below valid.
    auto* r = road->GetChild(0)->gameObject().GetComponent<Engine::MeshRenderer>();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->sharedMaterials().size(),
              size_t(TorvaneArcadeRacing::Content::RoadMeshBuilder::SubmeshCount));
    // The asphalt carries the lane markings, the ramps their chevrons.
    EXPECT_NE(r->sharedMaterials()[0]->mainTexture(), nullptr);
    EXPECT_NE(r->sharedMaterials()[3]->mainTexture(), nullptr);
    EXPECT_EQ(stats.arches, int(track.checkpoints.size()));
    EXPECT_NE(root->transform().Find("StartGantry"), nullptr);
    EXPECT_NE(root->transform().Find("FinishGantry"), nullptr);
    EXPECT_NE(root->transform().Find("Ground"), nullptr);
    EXPECT_GT(stats.props, 100);
}

TEST_F(TrackSceneryTest, PropsStandClearOfTheRoad) {
    SceneryStats stats;
    Engine::GameObject* root = Build(stats);
    const TorvaneArcadeRacing::Content::TrackCenterLine line(track.SplinePointDatas(), 2.0f);
    // Half widths are computed from the same centre line, so widths[k] belongs to
    // line.samples()[k].
    const auto widths = TorvaneArcadeRacing::Content::RoadMeshBuilder::RoadHalfWidths(track, line, 0.2f);
    int checked = 0;
    for (size_t i = 0; i < root->transform().childCount(); ++i) {
        Engine::Transform* cell = root->transform().GetChild(i);
        // rfind with position 0 is a prefix test. It keeps the prop cells and passes over the
        // road, the ground and the gantries.
        if (cell->gameObject().name().rfind("Scenery_", 0) != 0) continue;
        const auto& mesh = cell->gameObject().GetComponent<Engine::MeshFilter>()->sharedMesh->data();
        // Every 29th vertex is tested, since each one is measured against all the samples of the
        // line.
        for (size_t v = 0; v < mesh.positions.size(); v += 29) {
            const Engine::Vector3 p = mesh.positions[v];
            // Ends as the smallest gap, seen from above, between the vertex and the road's edge. A
            // vertex 9 from a sample whose half width is 6 gives 3; a negative value means it
            // stands on the road. Height is left out.
            float edge = 1e9f;
            for (size_t k = 0; k < line.samples().size(); ++k) {
                const auto& s = line.samples()[k].position;
                edge = std::min(edge, std::hypot(p.x - s.x, p.z - s.z) - widths[k]);
            }
            // Canopies may lean out a little; trunks and walls never reach the kerb.
            ASSERT_GT(edge, 0.5f) << "prop vertex at " << p.x << ", " << p.z;
            ++checked;
        }
    }
    // Without this the test would pass when no cell matched the prefix and nothing was measured.
    EXPECT_GT(checked, 100);
}

TEST_F(TrackSceneryTest, TheSameSeedPlacesTheSamePropsAndAnotherSeedOthers) {
    // Boils a scattering down to its prop count and one weighted sum of vertex positions. The axes
    // have different weights, so swapping x and z changes the sum as well.
    auto fingerprint = [&](uint32_t seed) {
        theme.seed = seed;
        // Starts from a fresh scene for each seed, so the runs do not build on top of each other.
        rt->LoadSceneImmediate("Empty");
        SceneryStats stats;
        Engine::GameObject* root = Build(stats);
        double sum = 0.0;
        for (size_t i = 0; i < root->transform().childCount(); ++i) {
            Engine::Transform* cell = root->transform().GetChild(i);
            if (cell->gameObject().name().rfind("Scenery_", 0) != 0) continue;
            for (const auto& p :
                 cell->gameObject().GetComponent<Engine::MeshFilter>()->sharedMesh->data().positions)
                sum += double(p.x) * 0.37 + double(p.z) * 0.11 + double(p.y);
        }
        return std::make_pair(stats.props, sum);
    };
    const auto a = fingerprint(5), b = fingerprint(5), c = fingerprint(6);
    // Exact equality of doubles is right here: the same positions added in the same order give the
    // same sum to the last bit.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(TrackSceneryTest, LightingFollowsTheTheme) {
    TrackScenery::ApplyLighting(theme, rt->activeScene());
    const auto& rs = Engine::RenderSettings::Of(rt->activeScene());
    EXPECT_EQ(rs.skyTopColor, theme.skyTop);
    EXPECT_TRUE(rs.fog);
    EXPECT_FLOAT_EQ(rs.fogEndDistance, theme.fogEnd);
    // Asserted before the next line reads the sun's colour through the pointer.
    ASSERT_NE(rs.ResolveSun(), nullptr);
    EXPECT_EQ(rs.ResolveSun()->color, theme.sunColor);
}

}  // namespace
