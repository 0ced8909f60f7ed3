#pragma once
// What a track must hold beyond being a well-formed file, checked as every track loads and by
// the content test: a centre line the cars can follow without holes, checkpoints in driving
// order, a grid and a parking area that sit on the road with room for the cars, a finish
// between them, and road enough beyond it. Each message names the track and the item.

#include "content/track/TrackData.h"

#include <string>
#include <string_view>
#include <vector>

namespace TorvaneArcadeRacing::Content {

struct TrackValidation {
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

class TrackValidator {
public:
    // The centre line's sampling step: closer anchors cut the next segment short.
    static constexpr float kMinAnchorSpacing = 6.0f;
    // Mini points further apart than this are a hole the trackers would jump. The sampler
    // itself leaves up to 4 + 6 m where a segment is shorter than the one before it (a sample
    // closer than 4 m to the last is dropped), so a hole is more than two steps.
    static constexpr float kMaxSampleGap = 12.0f;
    static constexpr size_t kMinCheckpoints = 4;
    // A car is about this wide; a lane needs that much road on either side of it.
    static constexpr float kCarWidth = 2.2f;
    // The band must leave a car's width free either side of a car on the centre line.
    static constexpr float kMinHalfWidth = kCarWidth * 1.5f + 1.0f;
    // A slot this far above or below the road would drop or sink its car.
    static constexpr float kMaxSlotHeight = 2.5f;
    // The trackers count the last anchor as passed early, so the line runs on past the cars.
    static constexpr float kRunOutPastParking = 150.0f;
    // Where the road passes over or under itself it needs this much height between the two, or
    // the stretches are one slab and the cars hit the other road.
    static constexpr float kMinCrossingClearance = 8.0f;
    // A car starts from rest on the grid and on a checkpoint it is put back on; before a gap it
    // needs this much road to get up to the speed that clears it, or it falls in again and again.
    static constexpr float kMinRunUpToGap = 120.0f;

    static TrackValidation Validate(const TrackData& track, std::string_view trackName);
};

}  // namespace TorvaneArcadeRacing::Content
