/*
 * Checks that the track loader turns a small fixture file into the expected values, and that it
 * answers bad input with error messages instead of a track. Most tests parse the fixture into a
 * JSON object, change one or more fields, and hand the dumped text to ParseTrackData with a
 * made-up source name; the others load a path or pass raw text. The result is then read in a fixed
 * order: ok first, and the track only when that holds, otherwise the list of errors. Log output is
 * captured for each test, so both silence and reported problems can be checked.
 */
#include "TrackTestFiles.h"

#include "content/track/TrackData.h"
#include "platform/log/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace {

using namespace TorvaneArcadeRacing::Content;
using Engine::Vector3;
using nlohmann::json;

class TrackDataTest : public ::testing::Test {
protected:
    // Receives the log text while a test runs. The logger is given its address, so TearDown must
    // detach it before the fixture is destroyed, or later logging would write to a dead string.
    std::string log;
    void SetUp() override { Engine::Log::SetCapture(&log); }
    void TearDown() override { Engine::Log::SetCapture(nullptr); }
};

TEST_F(TrackDataTest, TheFixtureLoadsWithEveryAuthoredValue) {
    const auto result = LoadTrackData(TrackTest::FixturePath());
    // Fatal, because the next line dereferences the track; a failed load shows its first error
    // here.
    ASSERT_TRUE(result.ok()) << (result.errors.empty() ? "" : result.errors.front());
    const TrackData& t = *result.track;
    EXPECT_EQ(t.name, "Tiny");
    ASSERT_EQ(t.anchors.size(), 5u);
    EXPECT_EQ(t.anchors[0].spline.offsetDistance, 6.0f);
    EXPECT_EQ(t.anchors[3].spline.offsetDistance, 8.0f);  // the default
    EXPECT_TRUE(t.anchors[3].spline.fromAir);
    EXPECT_TRUE(t.anchors[3].gap);
    EXPECT_TRUE(t.anchors[4].barriers);
    EXPECT_FALSE(t.anchors[1].gap);

    // Automatic handles on a straight line stay on it, a third of the way to each neighbour.
    EXPECT_EQ(t.anchors[1].spline.forwardPoint.position, Vector3(0, 0, 40 + 40.0f / 3.0f));
    // Anchor 1 lies at z = 40 with its neighbours 40 units away, so the handles reach 13.33 units
    // to each side, to z = 53.33 and z = 26.67.
    EXPECT_EQ(t.anchors[1].spline.backwardPoint.position, Vector3(0, 0, 40 - 40.0f / 3.0f));
    EXPECT_NEAR(Engine::Math::Distance(t.anchors[1].spline.point.forward(), {0, 0, 1}), 0.0f, 1e-5f);

    ASSERT_EQ(t.checkpoints.size(), 2u);
    // This checkpoint is authored by distance along the road, so its position is computed and
    // compared with a tolerance; the next one must come back exactly.
    EXPECT_NEAR(t.checkpoints[0].position.z, 30.0f, 1e-3f);
    EXPECT_EQ(t.checkpoints[1].position, Vector3(0, 0, 110));
    ASSERT_EQ(t.startSlots.size(), 6u);
    EXPECT_NEAR(t.startSlots[0].position.x, -2.0f, 1e-4f);
    EXPECT_NEAR(t.startSlots[5].position.z, 8.0f, 1e-3f);
    EXPECT_NEAR(Engine::Math::Distance(t.startSlots[5].forward(), {0, 0, 1}), 0.0f, 1e-4f);
    ASSERT_EQ(t.parkingSlots.size(), 6u);
    EXPECT_EQ(t.finishLineSize, Vector3(24, 8, 2));
    EXPECT_NEAR(t.finishLine.position.z, 115.0f, 0.5f);  // arc length, over the hump of the gap
    // No authored camera points: the defaults start the shot before the line.
    EXPECT_LT(t.distanceChecker.position.z, t.finishLine.position.z);
    ASSERT_EQ(t.ramps.size(), 1u);
    EXPECT_EQ(t.ramps[0].height, 1.5f);
    // A good file must load without a single log line, warnings included.
    EXPECT_TRUE(log.empty()) << log;
}

TEST_F(TrackDataTest, BankRaisesTheRightEdgeAndHandlesMirrorWhenOneIsGiven) {
    json j = json::parse(TrackTest::ReadText(TrackTest::FixturePath()));
    // The bank is in degrees. At 10 degrees the right axis climbs by sin(10) = 0.174, which clears
    // the 0.15 checked below, and the up axis leans to x = -0.174.
    j["anchors"][1]["bank"] = 10;
    // Only the outgoing handle is given, as an offset from the anchor: 40 + 5 puts it at z = 45,
    // and the incoming one is mirrored to 40 - 5 = 35.
    j["anchors"][1]["out"] = {0, 0, 5};
    const auto result = ParseTrackData(j.dump(), "banked");
    ASSERT_TRUE(result.ok());
    const auto& a = result.track->anchors[1].spline;
    EXPECT_GT(a.point.right().y, 0.15f);
    EXPECT_NEAR(a.point.up().x, -std::sin(10.0f * Engine::Math::Deg2Rad), 1e-4f);
    EXPECT_EQ(a.forwardPoint.position, Vector3(0, 0, 45));
    EXPECT_EQ(a.backwardPoint.position, Vector3(0, 0, 35));
}

// One row of the table: an edit that damages a good document, and a piece of text that one of the
// resulting errors must contain. The name becomes part of the test's name, so it must be unique
// and made of letters and digits.
struct BrokenCase {
    const char* name;
    std::function<void(json&)> breakIt;
    const char* expectedInMessage;
};

// Inherits the log capture from TrackDataTest and adds GetParam, which hands each run its own row.
class TrackDataBrokenTest : public TrackDataTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(TrackDataBrokenTest, IsRejectedWithAMessageNamingTheField) {
    // The fixture is parsed anew for each row, so one row's damage cannot reach another.
    json j = json::parse(TrackTest::ReadText(TrackTest::FixturePath()));
    GetParam().breakIt(j);
    const auto result = ParseTrackData(j.dump(), "broken.json");
    EXPECT_FALSE(result.ok());
    ASSERT_FALSE(result.errors.empty());
    // The expected text may be in any of the errors, since one edit can upset more than one check.
    bool found = false;
    for (const auto& e : result.errors)
        found = found || e.find(GetParam().expectedInMessage) != std::string::npos;
    EXPECT_TRUE(found) << "first error: " << result.errors.front();
    // The source name passed to the parser has to reach the log, so that a reader can tell which
    // file was bad.
    EXPECT_NE(log.find("broken.json"), std::string::npos) << "errors are logged";
}

// To cover another rule, add a row here. Each edit starts from a valid fixture, so the named fault
// is the only one introduced, and the expected text gives the field's path and index where the
// message has one.
INSTANTIATE_TEST_SUITE_P(
    Table, TrackDataBrokenTest,
    ::testing::Values(
        BrokenCase{"NoAnchors", [](json& j) { j.erase("anchors"); }, "anchors: missing"},
        BrokenCase{"OneAnchor", [](json& j) { j["anchors"] = json::array({j["anchors"][0]}); },
                   "at least two anchors"},
        BrokenCase{"AnchorWithoutPosition", [](json& j) { j["anchors"][2].erase("position"); },
                   "anchors[2].position: missing"},
        BrokenCase{"PositionNotANumber", [](json& j) { j["anchors"][1]["position"][1] = "high"; },
                   "anchors[1].position[1]: expected a number"},
        BrokenCase{"PositionTooShort",
                   [](json& j) {
                       // Two numbers where a position needs three.
                       j["anchors"][1]["position"] = {1, 2};
                   },
                   "three numbers"},
        BrokenCase{"InfiniteCoordinate", [](json& j) { j["anchors"][1]["position"][0] = 1e300; },
                   "anchors[1].position[0]: must lie in"},
        BrokenCase{"CoincidentAnchors",
                   [](json& j) {
                       // Anchor 1 is at z = 40, so these are 0.1 apart. The check must therefore
                       // work with a minimum distance, not with equality.
                       j["anchors"][2]["position"] = {0, 0, 40.1};
                   },
                   "coincides with anchors[1]"},
        BrokenCase{"ZeroHalfWidth", [](json& j) { j["anchors"][0]["halfWidth"] = 0; },
                   "anchors[0].halfWidth"},
        BrokenCase{"FlagNotABool", [](json& j) { j["anchors"][3]["fromAir"] = 1; },
                   "anchors[3].fromAir: expected true or false"},
        BrokenCase{"GapBeforeFirstAnchor", [](json& j) { j["anchors"][0]["gap"] = true; },
                   "no stretch leads"},
        BrokenCase{"NoCheckpoints", [](json& j) { j["checkpoints"] = json::array(); },
                   "checkpoints: expected at least 1"},
        BrokenCase{"FiveStartSlots", [](json& j) { j["startSlots"].erase(5); },
                   "startSlots: expected exactly 6 entries, found 5"},
        BrokenCase{"SevenParkingSlots", [](json& j) { j["parkingSlots"].push_back(j["parkingSlots"][0]); },
                   "parkingSlots: expected exactly 6"},
        BrokenCase{"SlotBeyondTheEnd", [](json& j) { j["startSlots"][2]["along"] = 5000; },
                   "startSlots[2].along: must lie in"},
        BrokenCase{"PlacementWithBoth",
                   [](json& j) {
                       // Checkpoint 0 already has its distance along the road, so adding a
                       // position makes two competing placements.
                       j["checkpoints"][0]["position"] = {0, 0, 1};
                   },
                   "not both"},
        BrokenCase{"PlacementWithNeither", [](json& j) { j["checkpoints"][0] = json::object(); },
                   "checkpoints[0]: missing"},
        BrokenCase{"NoFinishLine", [](json& j) { j.erase("finishLine"); }, "finishLine: missing"},
        BrokenCase{"FinishLineFlat",
                   [](json& j) {
                       // Only the middle component is zero, so each size component has to be
                       // checked, not just the first.
                       j["finishLine"]["size"] = {24, 0, 2};
                   },
                   "finishLine.size"},
        BrokenCase{"RampOverTheGap", [](json& j) { j["ramps"][0]["along"] = 85; },
                   "ramps[0]: lies over a gap"},
        BrokenCase{"RampPastTheEnd", [](json& j) { j["ramps"][0]["along"] = 138; },
                   "ramps[0]: runs past the end"},
        BrokenCase{"WrongFormat", [](json& j) { j["format"] = 2; }, "unsupported format"},
        BrokenCase{"NotAnObject",
                   [](json& j) {
                       // Still valid JSON, so it passes the parser and must be stopped by the
                       // check on the root value.
                       j = json::array({1, 2});
                   },
                   "one JSON object"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrackDataTest, TextThatIsNotJsonIsRejected) {
    // Nothing at all, an object left open, a NaN literal that JSON does not have, and bytes that
    // are not valid UTF-8.
    for (const char* text : {"", "{", "{\"anchors\": [NaN]}", "\xff\xfe"}) {
        const auto result = ParseTrackData(text, "garbage.json");
        EXPECT_FALSE(result.ok());
        ASSERT_FALSE(result.errors.empty());
        EXPECT_NE(result.errors.front().find("not valid JSON"), std::string::npos) << result.errors.front();
    }
}

TEST_F(TrackDataTest, ANumberTooLargeForAFloatIsRejected) {
    std::string text = TrackTest::ReadText(TrackTest::FixturePath());
    // The number is put into the raw text because 1e400 is beyond even a double and could not
    // survive a trip through a json value. The 10 is the length of the text replaced; if the
    // fixture were reformatted so that it is not found, replace would throw.
    text.replace(text.find("[0, 0, 40]"), 10, "[0, 0, 1e400]");
    const auto result = ParseTrackData(text, "huge.json");
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.errors.empty());
}

TEST_F(TrackDataTest, AMissingFileIsReportedNotThrown) {
    const auto result = LoadTrackData(TrackData::PathFor(TrackTest::AssetsRoot(), "NoSuchScene", 9));
    EXPECT_FALSE(result.ok());
    // Exactly one error: with no file open there is nothing further to check.
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_NE(result.errors.front().find("NoSuchScene/Track_9.json: cannot open"), std::string::npos);
}

TEST_F(TrackDataTest, EveryProblemInAFileIsReportedAtOnce) {
    json j = json::parse(TrackTest::ReadText(TrackTest::FixturePath()));
    // Three unrelated faults: two slot lists cut from six entries to five, and a rotation that is
    // text. An exact count of three shows that the loader neither stops at the first nor adds
    // follow-up errors.
    j["startSlots"].erase(0);
    j["parkingSlots"].erase(0);
    j["checkpoints"][1]["rotation"] = "north";
    const auto result = ParseTrackData(j.dump(), "many.json");
    EXPECT_EQ(result.errors.size(), 3u);
}

// The index names a stretch, and the value comes from the anchor that ends it, index + 1, held
// within the list. With five anchors, -1 gives anchor 0 and 10 gives anchor 4.
TEST_F(TrackDataTest, BandHalfWidthIsTheAnchorAheadsValue) {
    const auto track = LoadTrackData(TrackTest::FixturePath()).track;
    ASSERT_TRUE(track);
    EXPECT_EQ(track->BandHalfWidth(0), 6.0f);   // stretch 0 -> 1 ends at anchor 1
    EXPECT_EQ(track->BandHalfWidth(1), 10.0f);  // stretch 1 -> 2 ends at anchor 2
    EXPECT_EQ(track->BandHalfWidth(-1), 6.0f);  // before the first anchor
    EXPECT_EQ(track->BandHalfWidth(10), 8.0f);  // past the end: the last anchor
}

}  // namespace
