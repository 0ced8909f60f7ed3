// The obstacles of the shipped tracks: where they stand, and that they always leave a lane
// open, checked by running them; and the obstacles section of the track format.

#include "content/obstacles/ObstacleChecks.h"
#include "content/obstacles/ObstacleModels.h"
#include "content/obstacles/TrackObstacleBuilder.h"
#include "content/rigs/GameLayers.h"
#include "content/rigs/RaceFixture.h"
#include "content/track/TrackCenterLine.h"
#include "gameplay/obstacles/InteractableObstacles.h"
#include "gameplay/obstacles/RotatingObstacles.h"
#include "gameplay/track/ObstaclesStartTrigger.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "support/ShippedTracks.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace VoltrixTests {
namespace {

using TorvaneArcadeRacing::Content::LoadTrackData;
using TorvaneArcadeRacing::Content::ParseTrackData;
using TorvaneArcadeRacing::Content::TrackCenterLine;
using TorvaneArcadeRacing::Content::TrackData;
using TorvaneArcadeRacing::Content::TrackObstacleKind;
namespace Obs = TorvaneArcadeRacing::Gameplay::Obstacles;
namespace Math = Engine::Math;

// A small straight track as text, with `obstacles` spliced in.
std::string StraightTrack(const std::string& obstacles) {
    // The argument goes in as it is, so it must be a complete JSON array with its brackets. The
    // road runs 600 m straight along z from 0, which makes a distance along it equal to z, and
    // entries between 100 and 201 m stand well clear of the start slots and the finish.
    return R"({"anchors": [{"position": [0, 0, 0]}, {"position": [0, 0, 300]}, {"position": [0, 0, 600]}],
      "checkpoints": [{"along": 10}],
      "startSlots": [{"along": 10}, {"along": 12}, {"along": 14}, {"along": 16}, {"along": 18}, {"along": 20}],
      "parkingSlots": [{"along": 560}, {"along": 562}, {"along": 564}, {"along": 566}, {"along": 568}, {"along": 570}],
      "finishLine": {"along": 500}, "obstacles": )" +
           obstacles + "}";
}

TEST(TrackObstacleDataTest, BrokenEntriesAreNamedAndLeftOutNeverCrashing) {
    struct Case {
        const char* entry;
        const char* expected;  // part of the message
    };
    // Most messages are matched from the entry's index and key on, so that someone editing a track
    // can find the faulty setting. A misspelt key such as rotateSped has to be an error, not a
    // setting silently left at its default, and 9000 lies far beyond the 600 m of road.
    const Case cases[] = {
        {R"({"kind": "catapult", "along": 100})", "obstacles[0].kind: unknown kind"},
        {R"({"along": 100})", "obstacles[0].kind: missing"},
        {R"({"kind": "shutOpen"})", "obstacles[0].along: missing"},
        {R"({"kind": "shutOpen", "along": 9000})", "obstacles[0].along: must lie in"},
        {R"({"kind": "shutOpen", "along": 100, "rotateSped": 3})", "obstacles[0].rotateSped: not a setting"},
        {R"({"kind": "moving", "along": 100, "points": [[0, 0, 0]]})", "obstacles[0].points: expected 2"},
        {R"({"kind": "pathBall", "along": 100})", "obstacles[0].points: missing"},
        {R"({"kind": "semiRotating", "along": 100, "minAngleToRotate": 40, "maxAngleToRotate": 10})",
         "minAngleToRotate must be below"},
        {R"({"kind": "prop", "along": 100, "count": 0})", "obstacles[0].count"},
        {R"({"kind": "bouncing", "along": 100, "alwaysAnimate": 1})", "alwaysAnimate: expected true or false"},
        {R"({"kind": "fullyRotating", "along": 100, "rotateDirection": 0.5})", "must be 1 or -1"},
        {R"("hammer")", "obstacles[0]: expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Each entry is parsed alone in its array, which is why the messages speak of
        // obstacles[0].
        const auto result = ParseTrackData(StraightTrack(std::string("[") + c.entry + "]"), "t.json");
        EXPECT_FALSE(result.ok());
        bool found = false;
        // The message may be any one in the list, since a broken entry can be reported for more
        // than one reason.
        for (const auto& e : result.errors) found |= e.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << (result.errors.empty() ? "no message" : result.errors.front());
    }
    const auto good = ParseTrackData(
        StraightTrack(R"([{"kind": "shutOpen", "model": "toyHammer", "along": 100, "trigger": 60,
                           "fastRotateSpeed": 80, "shouldLoop": false}])"),
        "t.json");
    ASSERT_TRUE(good.ok());
    ASSERT_EQ(good.track->obstacles.size(), 1u);
    const auto& o = good.track->obstacles[0];
    EXPECT_EQ(o.kind, TrackObstacleKind::ShutOpen);
    // The fallbacks 0 and true differ from the written 80 and false, so these checks pass only if
    // the values were really read from the entry.
    EXPECT_EQ(o.Number("fastRotateSpeed", 0), 80.0f);
    EXPECT_FALSE(o.Flag("shouldLoop", true));
    EXPECT_EQ(o.trigger, 60.0f);
    EXPECT_NEAR(o.placement.position.z, 100.0f, 0.5f);
}

TEST(TrackObstacleDataTest, PlacementRulesCatchObstaclesOnTheGridByTheFinishOffTheRoadOverAGapOrJustBeforeAJump) {
    // Ten entries, of which 6 and 7 break no rule: the windmill may stand 14 m out, though the
    // bouncing obstacle at 12 m may not, and the row of three props stays on the road. The gap
    // lies before the anchor that carries the flag, between 300 and 330 m, so 315 is in it.
    const auto parsed = ParseTrackData(
        R"({"anchors": [{"position": [0, 0, 0]}, {"position": [0, 0, 300]}, {"position": [0, 2, 330], "gap": true},
                        {"position": [0, 0, 700]}],
            "checkpoints": [{"along": 10}, {"along": 150}, {"along": 345}],
            "startSlots": [{"along": 10}, {"along": 12}, {"along": 14}, {"along": 16}, {"along": 18}, {"along": 20}],
            "parkingSlots": [{"along": 660}, {"along": 662}, {"along": 664}, {"along": 666}, {"along": 668}, {"along": 670}],
            "finishLine": {"along": 640},
            "obstacles": [
              {"kind": "shutOpen", "along": 40},
              {"kind": "shutOpen", "along": 620},
              {"kind": "bouncing", "along": 400, "across": 12},
              {"kind": "static", "along": 315},
              {"kind": "prop", "along": 500, "across": 7.8},
              {"kind": "shutOpen", "along": 450, "trigger": 440},
              {"kind": "fullyRotating", "model": "windmill", "along": 420, "across": 14},
              {"kind": "prop", "along": 430, "count": 3, "spacing": [-2, 0, 2]},
              {"kind": "bouncing", "along": 200},
              {"kind": "bouncing", "along": 370}
            ]})",
        "t.json");
    // Badly placed obstacles still parse. The placement rules are a separate check on the finished
    // track data.
    ASSERT_TRUE(parsed.ok());
    const auto problems = Content::Obstacles::CheckObstaclePlacement(*parsed.track);
    // Read in pairs, in the order of the problems: the entry, then a word from its message.
    // Problem 6 uses items 12 and 13, for instance. Entry 8 breaks two rules and so appears twice,
    // which makes nine problems from eight faulty entries.
    const char* expected[] = {"obstacles[0]", "grid",         "obstacles[1]", "finish",
                              "obstacles[2]", "off the road", "obstacles[3]", "gap",
                              "obstacles[4]", "off the road", "obstacles[5]", "trigger",
                              "obstacles[8]", "approach to a jump", "obstacles[8]", "before a jump",
                              "obstacles[9]", "landing"};
    // Has to stop the test on a mismatch, because the loop below indexes nine problems.
    ASSERT_EQ(problems.size(), 9u) << ::testing::PrintToString(problems);
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_NE(problems[i].find(expected[2 * i]), std::string::npos) << problems[i];
        EXPECT_NE(problems[i].find(expected[2 * i + 1]), std::string::npos) << problems[i];
    }
}

TEST(TrackObstaclesTest, EveryShippedTrackHasObstaclesThatMatterWhereTheirKindsBelong) {
    const auto tracks = ShippedTracks();
    // Without this an empty list of tracks would pass with nothing looked at.
    ASSERT_FALSE(tracks.empty());
    for (const auto& path : tracks) {
        SCOPED_TRACE(ShippedTrackName(path));
        const auto loaded = LoadTrackData(path);
        ASSERT_TRUE(loaded.ok());
        const TrackData& track = *loaded.track;
        int moving = 0, props = 0, triggered = 0;
        for (const auto& o : track.obstacles) {
            // Each comparison adds 0 or 1. Whatever is neither a prop nor static counts as moving.
            moving += o.kind != TrackObstacleKind::Prop && o.kind != TrackObstacleKind::Static;
            props += o.kind == TrackObstacleKind::Prop;
            // A path ball counts as triggered even when its entry sets no trigger distance.
            triggered += o.trigger.has_value() || o.kind == TrackObstacleKind::PathBall;
        }
        EXPECT_GE(moving, 3) << "obstacles that matter for the race";
        EXPECT_GE(props, 2) << "breakable props along the road";
        EXPECT_GE(triggered, 1) << "some obstacles wait behind start triggers";
        for (const auto& problem : Content::Obstacles::CheckObstaclePlacement(track)) ADD_FAILURE() << problem;
    }
}

// Runs a track's obstacles, woken and near the player, and at every sampled moment looks along the
// road for a stretch where what would crash a car leaves no gap a car fits through.
class ObstacleLaneCheck : public RaceFixture {
protected:
    // With the margin a gap must be at least 2.5 m wide to count as open. The centre lane is just
    // as wide, 1.25 m to each side of the middle.
    static constexpr float kCarWidth = 2.0f;
    static constexpr float kCarLength = 4.2f;
    static constexpr float kCarHeight = 1.8f;
    static constexpr float kMargin = 0.5f;
    // A player who only holds the throttle stays in the middle of the road, where every crash
    // puts him back: what shuts that lane may do so for a moment, never for this long.
    static constexpr float kCentreLaneHalfWidth = kCarWidth * 0.5f + kMargin * 0.5f;
    static constexpr int kLongestCentreClosureLooks = 32;  // 8 s

    // Metres in the road's own frame: along is the distance from the start of the centre line,
    // across is measured from the middle and is positive to the right.
    struct Footprint {
        float along0, along1, across0, across1;
    };

    void SetUp() override {
        // Must be set before the base SetUp runs. Each check builds its own scene from the track
        // it is given.
        loadRaceScene = false;
        RaceFixture::SetUp();
    }

    // The extent of a collider in the road frame of the centre-line sample nearest to it.
    static bool FootprintOf(const Engine::Collider& c, const TrackCenterLine& line, size_t& hint, Footprint& out) {
        std::vector<Engine::Vector3> points;
        const Engine::Transform& t = c.transform();
        if (const auto* box = dynamic_cast<const Engine::BoxCollider*>(&c)) {
            // The three bits of i choose the signs of the corner: 5, binary 101, gives +x, -y, +z.
            // The corners go through the transform one by one, so a turned or scaled box gets its
            // true extent.
            for (int i = 0; i < 8; ++i) {
                const Engine::Vector3 h = box->size() * 0.5f;
                points.push_back(t.TransformPoint(
                    box->center() + Engine::Vector3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z)));
            }
        } else if (const auto* ball = dynamic_cast<const Engine::SphereCollider*>(&c)) {
            const Engine::Vector3 center = t.TransformPoint(ball->center());
            // The largest of the three scales is used, so an unevenly scaled ball is taken at its
            // widest.
            const float r = ball->radius() * std::max({t.lossyScale().x, t.lossyScale().y, t.lossyScale().z});
            for (const auto& d : {Math::Right, Math::Left, Math::Up, Math::Down, Math::Forward, Math::Back})
                points.push_back(center + d * r);
        } else {
            // Colliders of other shapes take no part in the check, and their hint stays as it was.
            return false;
        }
        Engine::Vector3 mid(0.0f);
        for (const auto& p : points) mid += p / float(points.size());
        const auto& samples = line.samples();
        // Colliders move a few metres between looks: search near the last answer, else everywhere.
        auto nearest = [&](size_t from, size_t to) {
            size_t best = from;
            float bestD = 1e30f;
            for (size_t i = from; i < to; ++i)
                if (float d = Math::SqrMagnitude(samples[i].position - mid); d < bestD) bestD = d, best = i;
            return best;
        };
        // The value size_t(-1) marks a collider that has not been placed yet and gets a search of
        // the whole line. Later looks try 40 samples to either side; the test against 40 keeps the
        // unsigned subtraction from wrapping, so a hint of 10 starts at 0. The window also keeps a
        // collider from jumping to another part of the track that passes close by.
        hint = hint == size_t(-1) ? nearest(0, samples.size())
                                  : nearest(hint > 40 ? hint - 40 : 0, std::min(samples.size(), hint + 40));
        const auto& s = samples[hint];
        // Starts inside out, so that the first point sets both ends of each range.
        out = {1e9f, -1e9f, 1e9f, -1e9f};
        float low = 1e9f, high = -1e9f;
        for (const auto& p : points) {
            const Engine::Vector3 d = p - s.position;
            // The offset along the sample's forward direction is added to its distance: a corner 3
            // m ahead of and 2 m to the left of the sample at 200 m lies at along 203, across -2.
            const float along = s.distance + Math::Dot(d, s.forward), across = Math::Dot(d, s.right);
            const float up = Math::Dot(d, s.up);
            out.along0 = std::min(out.along0, along), out.along1 = std::max(out.along1, along);
            out.across0 = std::min(out.across0, across), out.across1 = std::max(out.across1, across);
            low = std::min(low, up), high = std::max(high, up);
        }
        // Something whose lowest point is 2 m up lets a car pass below it, and something sunk
        // under the road cannot be hit. The caller must not use the footprint when this is false.
        return high > 0.05f && low < kCarHeight;  // within a car's height above the road
    }

    // Every moment and place where no lane is open (at most three), as messages.
    std::vector<std::string> BlockedMoments(const TrackData& data) {
        // The scene builder is stored in the runtime and captures the pointer by value, so the
        // data lives as long as the builder does.
        auto track = std::make_shared<TrackData>(data);
        rt->RegisterScene("LaneCheck", [track](Engine::Scene& scene) { Content::BuildRaceScene(*track, scene, false); });
        rt->LoadSceneImmediate("LaneCheck");
        Frames(3);
        StartRace();
        std::vector<Engine::Collider*> colliders;
        for (Engine::Component* c : rt->components()) {
            if (auto* trigger = dynamic_cast<TorvaneArcadeRacing::Gameplay::ObstaclesStartTrigger*>(c))
                trigger->gameObject().SetActive(false);
            if (auto* r = dynamic_cast<Obs::RotatingObstacles*>(c)) r->obsParticleDistance = 1e9f;
        }
        const TrackCenterLine line(track->SplinePointDatas(), 1.0f);
        std::vector<size_t> hints;
        std::vector<std::string> moments;
        size_t seen = 0;
        // Looks in a row for which each metre of the centre lane has been shut.
        std::vector<int> centreShut(size_t(line.length()) + 1, 0);
        std::vector<bool> toldCentre(centreShut.size(), false);
        for (int look = 0; look < 160 && moments.size() < 3; ++look) {  // 40 s, four looks a second
            Frames(15);
            // Collected again at each look, because obstacles may be switched off or destroyed in
            // the frames between and old pointers could not be followed.
            colliders.clear();
            for (Engine::Component* c : rt->components())
                if (auto* col = dynamic_cast<Engine::Collider*>(c);
                    col && !col->isTrigger() && col->isActiveAndEnabled() &&
                    col->gameObject().layer() == Content::GameLayers::Obstacle)
                    colliders.push_back(col);
            // The list only grows. Hints already found are kept and new places start as not yet
            // searched.
            hints.resize(std::max(hints.size(), colliders.size()), size_t(-1));
            std::vector<Footprint> prints;
            for (size_t i = 0; i < colliders.size(); ++i) {
                Footprint f;
                if (FootprintOf(*colliders[i], line, hints[i], f)) prints.push_back(f);
            }
            // The largest number seen at one look, used at the end to show that the check had
            // something to look at.
            seen = std::max(seen, prints.size());
            std::vector<bool> shutNow(centreShut.size(), false);
            for (const Footprint& f : prints) {
                // Touching the edge of the lane does not shut it: a block from 1.3 to 3 m across
                // is passed over, one from 1.0 to 3 m is not.
                if (f.across1 <= -kCentreLaneHalfWidth || f.across0 >= kCentreLaneHalfWidth) continue;
                // Half a car's length is added at both ends, since the car's middle cannot come
                // closer than that. An obstacle from 199 to 201 m shuts 196.9 to 203.1, which
                // marks metres 196 to 202.
                const float from = std::max(0.0f, f.along0 - kCarLength * 0.5f);
                const float to = std::min(float(centreShut.size() - 1), f.along1 + kCarLength * 0.5f);
                for (float along = from; along <= to; along += 1.0f) shutNow[size_t(along)] = true;
            }
            bool told = false;  // one message for each stretch shut at this look
            for (size_t m = 0; m < centreShut.size() && moments.size() < 3; ++m) {
                // Counts looks for the metre and not for an obstacle, so two that take turns in
                // shutting it add up. A single look with the metre open starts the count again.
                centreShut[m] = shutNow[m] ? centreShut[m] + 1 : 0;
                if (!shutNow[m]) told = false;
                if (centreShut[m] >= kLongestCentreClosureLooks && !told && !toldCentre[m]) {
                    std::ostringstream msg;
                    // The count first reaches 32 at look 31, and (31 + 1 - 32) * 0.25 gives 0 s,
                    // the start of the closure and not the moment it was noticed.
                    msg << "the centre lane stays shut at " << m << " m for " << kLongestCentreClosureLooks * 0.25
                        << " s from " << (look + 1 - kLongestCentreClosureLooks) * 0.25 << " s";
                    moments.push_back(msg.str());
                    told = true;
                }
                // Marks the rest of the stretch as well, including metres whose own count is still
                // below the limit. Otherwise they would be reported again at later looks and use
                // up the three messages.
                if (told) toldCentre[m] = true;
            }
            for (const Footprint& f : prints) {
                // Only places beside an obstacle need a look, since elsewhere the whole width is
                // free.
                for (float along = f.along0; along <= f.along1 + 0.5f && moments.size() < 3; along += 1.0f) {
                    const float hw = track->BandHalfWidth(line.At(along).segment);
                    std::vector<std::pair<float, float>> blocked;
                    // Takes every footprint that overlaps a car's length centred here, not just
                    // the one being walked. The spans are cut to the road, which leaves one wholly
                    // outside it back to front: 9 to 11 m on a half width of 8 becomes 9 to 8 and
                    // is skipped below.
                    for (const Footprint& g : prints)
                        if (g.along1 > along - kCarLength * 0.5f && g.along0 < along + kCarLength * 0.5f)
                            blocked.push_back({std::max(g.across0, -hw), std::min(g.across1, hw)});
                    std::sort(blocked.begin(), blocked.end());
                    // Sweeps from the left edge of the road, with edge as the right end of all
                    // that is blocked so far. On a half width of 8, the spans -8 to -5, -3 to 1
                    // and 0 to 6 give gaps of 0, 2 and -1, then 2 up to the right edge. The widest
                    // is 2 m, below the 2.5 m needed, so the place is reported.
                    float edge = -hw, widest = 0.0f;
                    for (auto [a, b] : blocked) {
                        if (b < a) continue;
                        widest = std::max(widest, a - edge);
                        // A short span may lie inside a longer one before it, so the edge must
                        // never move back.
                        edge = std::max(edge, b);
                    }
                    widest = std::max(widest, hw - edge);
                    if (widest < kCarWidth + kMargin) {
                        std::ostringstream m;
                        m << "no lane open at " << along << " m after " << (look + 1) * 0.25 << " s: widest gap "
                          << widest << " m";
                        moments.push_back(m.str());
                    }
                }
            }
        }
        const auto crashing = std::count_if(track->obstacles.begin(), track->obstacles.end(),
                                            [](const auto& o) { return o.kind != TrackObstacleKind::Prop; });
        // Guards against passing on an empty scene: with seven obstacles that are not props, at
        // least three footprints must have been seen at one look.
        EXPECT_GE(seen, size_t(crashing) / 2) << "the obstacles' colliders were looked at";
        return moments;
    }
};

TEST_F(ObstacleLaneCheck, EveryShippedTrackKeepsALaneOpenAtEveryMoment) {
    for (const auto& path : ShippedTracks()) {
        SCOPED_TRACE(ShippedTrackName(path));
        const auto loaded = LoadTrackData(path);
        ASSERT_TRUE(loaded.ok());
        for (const auto& moment : BlockedMoments(*loaded.track)) ADD_FAILURE() << moment;
    }
}

// A satellite turning over the middle of the road leaves room beside it, but a player who only
// holds the throttle meets its body every time he is put back.
TEST_F(ObstacleLaneCheck, SeesAnObstacleThatShutsTheCentreLaneForGood) {
    const auto parsed = ParseTrackData(
        StraightTrack(R"([{"kind": "fullyRotating", "model": "satellite", "along": 200, "across": 0}])"), "t.json");
    ASSERT_TRUE(parsed.ok());
    const auto moments = BlockedMoments(*parsed.track);
    ASSERT_FALSE(moments.empty());
    // A gap that is too narrow can be reported from the first look on, a shut centre lane only
    // after 8 s. That this message comes first shows there was still room beside the satellite
    // until then.
    EXPECT_NE(moments[0].find("centre lane stays shut"), std::string::npos) << moments[0];
}

// Four blocks across the road leave gaps narrower than a car: the check must see it, or it proves
// nothing about the shipped tracks.
TEST_F(ObstacleLaneCheck, SeesARowOfBlocksThatLeavesNoGapACarFits) {
    // The two pairs stand a metre apart, less than the 4.2 m length of a car, so the check has to
    // take all four as one row. Either pair alone would leave half the road free.
    const auto parsed = ParseTrackData(StraightTrack(R"([
        {"kind": "static", "model": "neonCube", "along": 200, "across": -6},
        {"kind": "static", "model": "neonCube", "along": 200, "across": -2},
        {"kind": "static", "model": "neonCube", "along": 201, "across": 2},
        {"kind": "static", "model": "neonCube", "along": 201, "across": 6}])"),
                                       "t.json");
    ASSERT_TRUE(parsed.ok());
    EXPECT_FALSE(BlockedMoments(*parsed.track).empty());
}

}  // namespace
}  // namespace VoltrixTests
