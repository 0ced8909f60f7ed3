// The checks every track passes as it loads: a good track passes, and each fault a track file
// can hold while still being well-formed JSON is refused with a message naming the track and
// the item at fault.
#include "TrackTestFiles.h"

#include "content/track/TrackData.h"
#include "content/track/TrackValidator.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace {

using namespace TorvaneArcadeRacing::Content;
using nlohmann::json;

// A small valid track written out by hand: 100 m of grid, a curve, and a long finish straight.
json GoodTrack() {
    json t;
    t["name"] = "Fixture";
    t["defaultHalfWidth"] = 8;
    // The road runs 100 m along +z, bends through two anchors and then heads along +x to x 700.
    // The cases below pick anchors by index, so adding or moving one here changes what they spoil.
    t["anchors"] = json::array({
        {{"position", {0, 0, 0}}},
        {{"position", {0, 0, 100}}},
        {{"position", {30, 0, 170}}},
        {{"position", {100, 0, 200}}},
        {{"position", {250, 0, 200}}},
        {{"position", {450, 0, 200}}},
        {{"position", {700, 0, 200}}},
    });
    // Four is the fewest the validator takes, so erasing one is enough to trip that check.
    t["checkpoints"] = json::array({{{"along", 60}}, {{"along", 150}}, {{"along", 250}}, {{"along", 350}}});
    // The slot list starts as a null value, whose size is 0, and the first push_back turns it into
    // an array. The size before each push picks the side: slot 0 goes to -4, slot 1 to 4, and so
    // on.
    for (double along : {45, 41, 35, 31, 25, 21})
        t["startSlots"].push_back({{"along", along}, {"across", t["startSlots"].size() % 2 ? 4 : -4}});
    // Three rows 12 m apart, with the two cars of a row 9 m from each other.
    for (double along : {445, 445, 457, 457, 469, 469})
        t["parkingSlots"].push_back(
            {{"along", along}, {"across", t["parkingSlots"].size() % 2 ? 4.5 : -4.5}});
    // The finish stands 45 m before the first parking row, and its 24 m width spans the 16 m road.
    t["finishLine"] = {{"along", 400}, {"size", {24, 10, 2}}};
    return t;
}

// A track that fails to parse comes back as one "did not load" message, so a missing track is not
// dereferenced and the caller's text comparison fails with the reason in view.
std::vector<std::string> Validate(const json& t) {
    auto loaded = ParseTrackData(t.dump(), "fixture.json");
    if (!loaded.ok()) return {"did not load: " + (loaded.errors.empty() ? std::string() : loaded.errors[0])};
    return TrackValidator::Validate(*loaded.track, "Desert/Track_9").errors;
}

// A list without errors joins to an empty string, so comparing with "" prints the messages
// themselves on failure.
std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& e : v) s += e + "\n";
    return s;
}

TEST(TrackValidator, AGoodTrackAndTheProvingGroundPass) {
    EXPECT_EQ(Join(Validate(GoodTrack())), "");
    auto proving = LoadTrackData(TrackData::PathFor(TrackTest::AssetsRoot(), "TestScene", 1));
    ASSERT_TRUE(proving.ok());
    EXPECT_EQ(Join(TrackValidator::Validate(*proving.track, "TestScene/Track_1").errors), "");
}

TEST(TrackValidator, EachFaultIsNamedWithTheTrackAndTheItem) {
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        const char* expected;
    };
    // Each expected text is a fragment, so a spoiled track may raise further errors without
    // failing its case.
    const Case cases[] = {
        {"anchors 3 m apart",
         [](json& t) {
             t["anchors"].insert(t["anchors"].begin() + 2, json::object({{"position", {0, 0, 103}}}));
         },
         "track Desert/Track_9: anchors[2]: lies 3.00 m from anchors[1]; anchors closer than the sampling "
         "step"},
        {"checkpoints swapped", [](json& t) { std::swap(t["checkpoints"][1], t["checkpoints"][2]); },
         "checkpoints[2]: at 150 m comes before"},
        {"a checkpoint facing back", [](json& t) { t["checkpoints"][0]["yaw"] = 180; },
         "checkpoints[0]: does not face the driving direction"},
        {"three checkpoints", [](json& t) { t["checkpoints"].erase(3); }, "at least 4 checkpoints, found 3"},
        {"a grid slot off the road", [](json& t) { t["startSlots"][2]["across"] = 7.5; },
         "startSlots[2]: a car there (7.5 m across) would stick out"},
        {"a parking slot in the air", [](json& t) { t["parkingSlots"][4]["height"] = 6; },
         "parkingSlots[4]: does not settle on the road"},
        {"two slots on one spot", [](json& t) { t["startSlots"][1] = t["startSlots"][0]; },
         "startSlots[1]: overlaps startSlots[0]"},
        {"a narrow stretch", [](json& t) { t["anchors"][3]["halfWidth"] = 3; },
         "anchors[3].halfWidth: 3.0 m leaves no room for a car"},
        {"parking before the finish", [](json& t) { t["finishLine"]["along"] = 460; },
         "parkingSlots[0]: lies before the finish line"},
        {"no run-out",
         [](json& t) {
             // With the last anchor gone and the new end at x 400, the straight lines between
             // anchors add up to about 552 m, some 83 m past the last parking slot at 469.
             t["anchors"].erase(6);
             t["anchors"][5]["position"] = {400, 0, 200};
         },
         "m past the last parking slot"},
        {"the road folding back onto itself",
         [](json& t) {
             // Round and back across the grid straight, 2 m above it.
             t["anchors"][5]["position"] = {450, 0, 400};
             t["anchors"][6]["position"] = {0, 2, 400};
             // The straight line between these two anchors crosses x = 0 at z 60, inside the first
             // 100 m of road.
             t["anchors"].push_back(json::object({{"position", {-100, 2, 160}}}));
             t["anchors"].push_back(json::object({{"position", {100, 2, -40}}}));
             t["anchors"].push_back(json::object({{"position", {300, 2, -240}}}));
         },
         "the road runs into itself"},
        {"a checkpoint just short of a gap",
         [](json& t) {
             // The flag covers the stretch leading up to its anchor, so the gap opens at
             // anchors[3], about 252 m along. The checkpoint at 230 lies short of it and still
             // after the one at 150, which keeps the order valid.
             t["anchors"][4]["gap"] = true;
             t["checkpoints"][2]["along"] = 230;
         },
         "checkpoints[2]: a car starting here from rest meets the gap"},
        {"a finish narrower than the road", [](json& t) { t["finishLine"]["size"][0] = 10; },
         "finishLine.size: is narrower than the road"},
    };
    for (const Case& c : cases) {
        // A new copy for each case keeps one fault from leaking into the next.
        json t = GoodTrack();
        c.spoil(t);
        const std::string errors = Join(Validate(t));
        EXPECT_NE(errors.find(c.expected), std::string::npos) << c.what << " gave:\n" << errors;
        // Checked apart from the fragment because nearly all the fragments leave the track's name
        // out.
        EXPECT_NE(errors.find("track Desert/Track_9: "), std::string::npos) << c.what;
    }
}

TEST(TrackValidator, AHoleInTheSampledLineIsFound) {
    // A 7 m segment before a 300 m one: the sampler's overshoot from the short segment skips
    // tens of metres of the long one.
    json t = GoodTrack();
    // Anchors at z 100, 107 and 700 give a 7 m stretch followed by one of 593 m. The slots,
    // checkpoints and finish of the good track still fit on the 700 m of road.
    t["anchors"] = json::array({{{"position", {0, 0, 0}}},
                                {{"position", {0, 0, 100}}},
                                {{"position", {0, 0, 107}}},
                                {{"position", {0, 0, 700}}}});
    const std::string errors = Join(Validate(t));
    EXPECT_NE(errors.find("the centre line has a hole of"), std::string::npos) << errors;
}

}  // namespace
