#pragma once
// Small tracks for the driving tests, in the format of assets/tracks. Each is straight along +z
// with a band half-width of 10 (lanes at ±0.75 × 10 and ±0.375 × 10), the grid of the proving
// ground (slots 21 to 45 m along, 4 m either side), checkpoints at 70, 300 and 600 m.

#include <string>

namespace VoltrixTests::DrivingTracks {

inline std::string Slots(float finishAlong) {
    const std::string f = std::to_string(finishAlong);
    return R"(
  "checkpoints": [{"along": 70}, {"along": 300}, {"along": 600}],
  "startSlots": [
    {"along": 45, "across": -4.0}, {"along": 41, "across": 4.0}, {"along": 35, "across": -4.0},
    {"along": 31, "across": 4.0}, {"along": 25, "across": -4.0}, {"along": 21, "across": 4.0}],
  "parkingSlots": [
    {"along": )" +
           std::to_string(finishAlong + 40) + R"(, "across": -4.5}, {"along": )" +
           std::to_string(finishAlong + 40) + R"(, "across": 4.5},
    {"along": )" +
           std::to_string(finishAlong + 52) + R"(, "across": -4.5}, {"along": )" +
           std::to_string(finishAlong + 52) + R"(, "across": 4.5},
    {"along": )" +
           std::to_string(finishAlong + 64) + R"(, "across": -4.5}, {"along": )" +
           std::to_string(finishAlong + 64) + R"(, "across": 4.5}],
  "finishLine": {"along": )" +
           f + R"(, "size": [26, 10, 2]}
})";
}

// One kilometre of flat straight road.
inline std::string Straight() {
    return R"({
  "format": 1, "name": "Straight", "defaultHalfWidth": 10,
  "anchors": [
    {"position": [0, 0, -60]}, {"position": [0, 0, 0]}, {"position": [0, 0, 300]},
    {"position": [0, 0, 600]}, {"position": [0, 0, 900]}, {"position": [0, 0, 1000]}],)" +
           Slots(800.0f);
}

// The road stops at z = 200 and resumes 6 m lower at z = 205: an ordinary edge.
inline std::string EdgeAt200() {
    return R"({
  "format": 1, "name": "Edge", "defaultHalfWidth": 10,
  "anchors": [
    {"position": [0, 0, -60]}, {"position": [0, 0, 0]}, {"position": [0, 0, 200], "out": [0, 0, 5]},
    {"position": [0, -6, 205], "in": [0, 0, -2], "gap": true},
    {"position": [0, -6, 600]}, {"position": [0, -6, 900]}, {"position": [0, -6, 1000]}],)" +
           Slots(800.0f);
}

// A designated jump: the road stops at z = 200 and the gap to z = 240, 3 m lower, is flagged
// `fromAir`. The centre line leaves the edge level, so the car takes off without pitching.
inline std::string JumpAt200() {
    return R"({
  "format": 1, "name": "Jump", "defaultHalfWidth": 10,
  "anchors": [
    {"position": [0, 0, -60]}, {"position": [0, 0, 0]}, {"position": [0, 0, 200], "out": [0, 0, 15]},
    {"position": [0, -3, 240], "in": [0, 0, -10], "gap": true, "fromAir": true},
    {"position": [0, -3, 600]}, {"position": [0, -3, 900]}, {"position": [0, -3, 1000]}],)" +
           Slots(800.0f);
}

}  // namespace VoltrixTests::DrivingTracks
