// The track loader against damaged files: cut short, bytes flipped, every field given the wrong
// type, absurd sizes and nesting. Whatever comes in, it must not throw or hang, and its answer
// must be consistent: a track with every list complete and finite, or no track and the reasons.

#include "TrackTestFiles.h"

#include "content/track/TrackData.h"
#include "platform/log/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <random>

namespace {

using namespace TorvaneArcadeRacing::Content;
using Engine::Vector3;
using nlohmann::json;

class TrackDataGarbageTest : public ::testing::Test {
protected:
    std::string log;
    std::string fixture = TrackTest::ReadText(TrackTest::FixturePath());
    void SetUp() override { Engine::Log::SetCapture(&log); }
    void TearDown() override { Engine::Log::SetCapture(nullptr); }
};

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The loader's promise, checked on any answer it gives.
void ExpectConsistent(const TrackLoadResult& result) {
    EXPECT_EQ(result.ok(), result.errors.empty()) << (result.errors.empty() ? "" : result.errors.front());
    // A library exception past the parser's type checks lands in its catch-all; each problem
    // should be caught by a check that names the field instead.
    for (const auto& e : result.errors) {
        const bool fromTheParser = e.find("not valid JSON") != std::string::npos;
        EXPECT_TRUE(fromTheParser || e.find("[json.exception") == std::string::npos) << e;
    }
    if (!result.ok()) return;
    const TrackData& t = *result.track;
    EXPECT_GE(t.anchors.size(), 2u);
    EXPECT_GE(t.checkpoints.size(), 1u);
    EXPECT_EQ(t.startSlots.size(), TrackData::kSlotCount);
    EXPECT_EQ(t.parkingSlots.size(), TrackData::kSlotCount);
    for (const auto& a : t.anchors) {
        EXPECT_TRUE(Finite(a.spline.point.position) && Finite(a.spline.forwardPoint.position) &&
                    Finite(a.spline.backwardPoint.position));
    }
    for (const auto& p : t.startSlots) EXPECT_TRUE(Finite(p.position));
    EXPECT_TRUE(Finite(t.finishLine.position) && Finite(t.camStartPos.position));
}

TrackLoadResult Parse(const std::string& text) {
    TrackLoadResult result;
    EXPECT_NO_THROW(result = ParseTrackData(text, "garbage.json"));
    return result;
}

TEST_F(TrackDataGarbageTest, EveryTruncationIsRejected) {
    // Only cuts inside the trailing whitespace leave a whole document.
    const size_t end = fixture.find_last_not_of(" \n\r\t") + 1;
    for (size_t cut = 0; cut < end; ++cut) {
        SCOPED_TRACE("cut at byte " + std::to_string(cut));
        const auto result = Parse(fixture.substr(0, cut));
        EXPECT_FALSE(result.ok());
        ExpectConsistent(result);
    }
}

TEST_F(TrackDataGarbageTest, FlippedBytesNeverBreakTheLoader) {
    std::mt19937 random(20261223);
    for (int round = 0; round < 400; ++round) {
        std::string text = fixture;
        const int flips = 1 + round % 4;
        for (int i = 0; i < flips; ++i) text[random() % text.size()] = static_cast<char>(random() & 0xff);
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectConsistent(Parse(text));
    }
}

// Every value in the fixture, one at a time, replaced by each of these.
TEST_F(TrackDataGarbageTest, EveryFieldWithTheWrongTypeIsRejectedOrIgnored) {
    const json original = json::parse(fixture);
    const json flat = original.flatten();
    std::vector<json::json_pointer> pointers;
    for (const auto& [path, value] : flat.items()) {
        // The slots past the first two repeat them field for field.
        if (path.find("Slots/") != std::string::npos && path.find("Slots/0") == std::string::npos &&
            path.find("Slots/1") == std::string::npos)
            continue;
        // Each leaf and each of its parents (whole arrays and objects) is a target.
        for (json::json_pointer p(path); !p.empty(); p = p.parent_pointer())
            if (std::find(pointers.begin(), pointers.end(), p) == pointers.end()) pointers.push_back(p);
    }
    // One of each kind: nothing, text, a negative and a huge number, empty containers.
    const json replacements[] = {nullptr, "text", -1, 1e30, json::array(), json::object()};
    for (const auto& pointer : pointers) {
        for (const json& replacement : replacements) {
            json broken = original;
            broken[pointer] = replacement;
            SCOPED_TRACE(pointer.to_string() + " = " + replacement.dump());
            ExpectConsistent(Parse(broken.dump()));
        }
    }
    EXPECT_NE(std::find(pointers.begin(), pointers.end(), json::json_pointer("/parkingSlots/1/across")),
              pointers.end())
        << "the walk reaches into every list";
}

TEST_F(TrackDataGarbageTest, NumbersAtTheEdgesAreRejectedWithAReason) {
    for (const char* number : {"1e400", "-1e400", "1e39", "3.5e38", "18446744073709551616",
                               "-9223372036854775809", "100000.001"}) {
        std::string text = fixture;
        text.replace(text.find("[0, 0, 40]"), 10, std::string("[0, 0, ") + number + "]");
        SCOPED_TRACE(number);
        const auto result = Parse(text);
        EXPECT_FALSE(result.ok());
        ExpectConsistent(result);
    }
}

TEST_F(TrackDataGarbageTest, DeepNestingIsRejected) {
    // Deep enough to overflow the stack of any parser or destructor that recursed per level.
    const size_t depth = 50000;
    const std::string deep = std::string(depth, '[') + std::string(depth, ']');
    const std::string nested = std::string(100, '[') + std::string(100, ']');
    for (const std::string& text :
         {"{\"anchors\": " + deep + "}",
          "{\"anchors\": [{\"position\": " + nested + "}, {\"position\": [0,0,9]}]}",
          "{\"anchors\": " + std::string(100, '[')}) {
        const auto result = Parse(text);
        EXPECT_FALSE(result.ok());
        ExpectConsistent(result);
    }
}

// The most a file within the coordinate limits can ask for: long zig-zag stretches corner to
// corner of the allowed box, thousands of kilometres in all. Sampling that would take minutes
// and gigabytes; it is refused at once instead.
TEST_F(TrackDataGarbageTest, AHugeTrackIsRefusedWithItsLength) {
    json j = json::parse(fixture);
    json anchors = json::array();
    for (int i = 0; i < 400; ++i) {
        const double side = i % 2 == 0 ? -99999.0 : 99999.0;
        anchors.push_back({{"position", {side, side * 0.5, i % 4 < 2 ? -99999.0 : 99999.0}}});
    }
    j["anchors"] = anchors;
    j["ramps"] = json::array({{{"along", 9.0e6}, {"length", 100}}});
    const auto result = Parse(j.dump());
    EXPECT_FALSE(result.ok());
    ExpectConsistent(result);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_NE(result.errors.front().find("anchors: the track is too long"), std::string::npos)
        << result.errors.front();
}

TEST_F(TrackDataGarbageTest, AStraightJustWithinTheLimitLoadsWithARampNearItsEnd) {
    json j = json::parse(fixture);
    j["anchors"] = json::array({{{"position", {0, 0, -49000}}}, {{"position", {0, 0, 49000}}}});
    j["ramps"] = json::array({{{"along", 97800}, {"length", 100}}});
    const auto result = Parse(j.dump());
    ASSERT_TRUE(result.ok()) << result.errors.front();
    ExpectConsistent(result);
    ASSERT_EQ(result.track->ramps.size(), 1u);
    EXPECT_EQ(result.track->ramps[0].along, 97800.0f);
}

TEST_F(TrackDataGarbageTest, AFileOfRandomBytesIsRejected) {
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        std::string text(1 + random() % 2000, '\0');
        for (char& c : text) c = static_cast<char>(random() & 0xff);
        const auto result = Parse(text);
        EXPECT_FALSE(result.ok());
        ExpectConsistent(result);
    }
}

}  // namespace
