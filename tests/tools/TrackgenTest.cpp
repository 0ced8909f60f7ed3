// The track authoring tool: the checked-in tracks are what their descriptions generate, the
// turtle lays the road where the description says, and bad descriptions are refused with the
// line at fault.
#include "TrackDescription.h"

#include "content/track/TrackCenterLine.h"
#include "content/track/TrackData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using TorvaneArcadeRacing::Content::ParseTrackData;
using TorvaneArcadeRacing::Content::TrackCenterLine;

// Opened in binary so the bytes reach the comparison unchanged. A file that cannot be opened gives
// an empty string, not an error, so a caller that needs the file has to check for it separately.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One message per line; empty when there are none, so a search for an expected message then fails
// as it should.
std::string Errors(const TrackGen::GenerateResult& r) {
    std::string all;
    for (const auto& e : r.errors) all += e + "\n";
    return all;
}

// Compares whole file texts, not parsed values, so a change in number formatting or key order in
// the generator fails here too until the tracks are generated again. The ASSERTs end the walk at
// the first broken description, while a mere difference lets it go on to the next track.
TEST(Trackgen, EveryCommittedTrackIsWhatItsDescriptionGenerates) {
    int descriptions = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(VX_SOURCE_ASSETS) / "tracks")) {
        if (entry.path().extension() != ".track") continue;
        ++descriptions;
        // replace_extension changes the path it is called on, so it works on a copy: a/b.track
        // gives a/b.json beside it.
        const fs::path json = fs::path(entry.path()).replace_extension(".json");
        const auto generated = TrackGen::Generate(ReadText(entry.path()), entry.path().filename().string());
        ASSERT_TRUE(generated.ok()) << Errors(generated);
        ASSERT_TRUE(fs::exists(json)) << json << " is missing";
        EXPECT_EQ(generated.json, ReadText(json))
            << json << " differs from its description; run: build/release/trackgen --all assets/tracks";
        EXPECT_LT(fs::file_size(json), 300u * 1024u) << json;
    }
    // Without this a folder holding no descriptions would pass, since the loop would have checked
    // nothing.
    EXPECT_GT(descriptions, 0);
}

// Four complete lines that bring the turtle to 100 m. A middle part is pasted straight after them
// and before the closing, so it has to end with a newline of its own.
constexpr const char* kOpening = "name \"T\"\nwidth 8\nstraight 100\ncheckpoint\n";
// Puts the finish 200 m past the end of the middle part, with a 250 m run-out behind it.
constexpr const char* kClosing =
    "checkpoint\nstraight 100\ncheckpoint\nstraight 100\ncheckpoint\nfinish\nstraight 250\n";

// Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value. A
// refused description therefore comes back as a null JSON value, and callers assert is_object()
// before they index it.
nlohmann::json GenerateJson(const std::string& middle) {
    const auto r = TrackGen::Generate(std::string(kOpening) + middle + kClosing, "t.track");
    EXPECT_TRUE(r.ok()) << Errors(r);
    return r.ok() ? nlohmann::json::parse(r.json) : nlohmann::json();
}

TEST(Trackgen, TheTurtleTurnsClimbsAndMeasuresOnTheCurve) {
    const nlohmann::json t = GenerateJson("right 90 radius 50 bank 10\nstraight 100 rise 12\n");
    ASSERT_TRUE(t.is_object());
    const auto& anchors = t["anchors"];
    // 100 m ahead, a quarter circle to the right (ends at x = 50, z = 150) and 100 m along +x,
    // 12 m up; then the 200 m of the closing straights.
    bool sawBankedRight = false, sawClimbEnd = false;
    for (const auto& a : anchors) {
        const double x = a["position"][0], y = a["position"][1], z = a["position"][2];
        if (a.contains("bank")) {
            // The description says bank 10 for a right turn, yet the stored value has to be
            // negative.
            EXPECT_LT(a["bank"].get<double>(), 0.0) << "a right turn raises the left edge";
            sawBankedRight = true;
        }
        // Anchors are matched on x and z alone: the curve ends at x = 50 and the straight adds
        // 100. Height is checked apart, so a wrong climb shows up as a wrong y and not as a
        // missing anchor.
        if (std::abs(x - 150.0) < 0.05 && std::abs(z - 150.0) < 0.05) {
            EXPECT_NEAR(y, 12.0, 0.01);
            sawClimbEnd = true;
        }
    }
    EXPECT_TRUE(sawBankedRight);
    EXPECT_TRUE(sawClimbEnd) << "the climb should end 100 m past the curve, at (150, 12, 150)";
    // The finish sits at the turtle's distance measured on the curve: 100 + 78.5 + 100.7 + 200.
    const double finish = t["finishLine"]["along"];
    // The sum is 100 + 78.5 + 100.7 + 200 = 479.3, so about 476.3 to 482.3 passes. The rise counts
    // towards the distance: 100 m along the ground with 12 m of climb is 100.7 m of road.
    EXPECT_NEAR(finish, 100 + 50 * 3.14159265 / 2 + std::hypot(100.0, 12.0) + 200, 3.0);
    // And it is where the game resolves it: on the centre line at that arc length.
    const auto loaded = ParseTrackData(t.dump(), "t");
    ASSERT_TRUE(loaded.ok());
    const TrackCenterLine line(loaded.track->SplinePointDatas(), 1.0f);
    // After the climb the road still runs along +x, so the 200 m of closing straights lead from x
    // = 150 to x = 350.
    EXPECT_NEAR(line.At(float(finish)).position.x, 150.0 + 200.0, 1.0);
}

TEST(Trackgen, JumpsLeaveAGapEnteredFromTheAirAndKickersPlaceARamp) {
    const nlohmann::json t = GenerateJson("straight 100\njump 30 lip 6\nkicker height 2.5 run 80\n");
    ASSERT_TRUE(t.is_object());
    int gaps = 0;
    double lipTop = 0;
    for (const auto& a : t["anchors"]) {
        // Anchors without a gap key count as ordinary road, because value() falls back to false.
        if (a.value("gap", false)) {
            ++gaps;
            EXPECT_TRUE(a.value("fromAir", false));
        }
        // This is the highest anchor of the whole track, starting from 0, and not one picked out
        // as the lip.
        lipTop = std::max(lipTop, a["position"][1].get<double>());
    }
    EXPECT_EQ(gaps, 2) << "the gap is two anchors in the air";
    EXPECT_GE(lipTop, 6.0);
    EXPECT_NEAR(t["anchors"].back()["position"][1].get<double>(), 0.0, 0.01) << "the landing comes back down";
    ASSERT_EQ(t["ramps"].size(), 1u);
    EXPECT_EQ(t["ramps"][0]["height"], 2.5);
}

TEST(Trackgen, AddedCheckpointsFillLongStretchesButNeverJustBeforeAGap) {
    const auto r = TrackGen::Generate(
        "checkpoints every 300\nwidth 9\nstraight 200\ncheckpoint\nstraight 600\nright 90 radius 120\n"
        "straight 400\njump 30 lip 6\nstraight 500\nfinish\nstraight 250\n",
        "t.track");
    ASSERT_TRUE(r.ok()) << Errors(r);
    const nlohmann::json t = nlohmann::json::parse(r.json);
    std::vector<double> at;
    for (const auto& c : t["checkpoints"]) at.push_back(c["along"]);
    // Fatal, because at[0] is read next.
    ASSERT_GE(at.size(), 6u) << r.json;
    EXPECT_DOUBLE_EQ(at[0], 200.0) << "the description's own checkpoint stays where it was put";
    // The gap starts after 200 + 600 + 188.5 + 400 + the 50 m lip.
    const double gap = 200 + 600 + 120 * 3.14159265 / 2 + 400 + 50;
    // Starts at 1 because each step compares a checkpoint with the one before it; the first was
    // checked above.
    for (size_t i = 1; i < at.size(); ++i) {
        EXPECT_GT(at[i], at[i - 1]);
        // The limit is 540 m, well over the 300 m asked for, because the next check bars
        // checkpoints from a stretch around the gap.
        EXPECT_LT(at[i] - at[i - 1], 300.0 + 140.0 + 100.0) << "a long stretch without a checkpoint";
        // With the gap at about 1438.5 m, no checkpoint may lie between 1298.5 m and 1468.5 m.
        EXPECT_FALSE(at[i] > gap - 140.0 && at[i] < gap + 30.0) << at[i] << " is too close before the gap";
    }
}

TEST(Trackgen, ObstaclesPassThroughWithTheirPlaceAlongTheTrack) {
    const nlohmann::json t = GenerateJson(
        "obstacle ahead 20 {\"kind\": \"fullyRotating\", \"across\": 2}\n"
        "obstacle {\"kind\": \"prop\", \"along\": 55}\nstraight 60\n");
    ASSERT_TRUE(t.is_object());
    ASSERT_EQ(t["obstacles"].size(), 2u);
    EXPECT_EQ(t["obstacles"][0]["kind"], "fullyRotating");
    // The obstacle is written when the turtle stands at 100 m, so 20 ahead means 120. The place is
    // computed, hence the tolerance.
    EXPECT_NEAR(t["obstacles"][0]["along"].get<double>(), 120.0, 0.2);
    // 55 lies behind the turtle's 100 m, which shows that a given place is not shifted by the
    // turtle's position.
    EXPECT_EQ(t["obstacles"][1]["along"], 55) << "an along that is given is kept";
}

TEST(Trackgen, BadDescriptionsAreRefusedWithTheLineAtFault) {
    struct Case {
        // Pasted between the opening and the closing, so each entry ends with a newline.
        const char* middle;
        const char* expected;  // part of the message
    };
    // The opening takes lines 1 to 4, so the middle starts on line 5.
    const Case cases[] = {
        {"strait 100\n", "t.track:5: unknown command 'strait'"},
        {"right 10 radius 20\n", "t.track:5: this piece is only"},
        {"left 90 radius 80 camber 4\n", "'left' takes no 'camber'"},
        {"straight\n", "'straight' needs a length"},
        {"straight 100\nstraight -4\n", "t.track:6:"},
        {"kicker run 10\n", "needs a run at least 6 m longer"},
        {"obstacle ahead 5\n", "'obstacle' needs a JSON object"},
        {"barriers maybe\n", "'barriers' takes 'on' or 'off'"},
        {"width 2\nstraight 60\n", "leaves no room for a car"},
    };
    for (const Case& c : cases) {
        const auto r = TrackGen::Generate(std::string(kOpening) + c.middle + kClosing, "t.track");
        EXPECT_FALSE(r.ok()) << c.middle;
        EXPECT_NE(Errors(r).find(c.expected), std::string::npos) << c.middle << "gave:\n" << Errors(r);
        EXPECT_TRUE(r.json.empty());
    }
    const auto noFinish = TrackGen::Generate("straight 100\n", "t.track");
    EXPECT_NE(Errors(noFinish).find("no 'finish'"), std::string::npos) << Errors(noFinish);
    // The closing already has a straight after the finish, which the other tests accept; it is the
    // turn added behind it that has to be refused.
    const auto afterFinish = TrackGen::Generate(std::string(kOpening) + kClosing + "left 90\n", "t.track");
    EXPECT_NE(Errors(afterFinish).find("only the run-out"), std::string::npos) << Errors(afterFinish);
}

}  // namespace
