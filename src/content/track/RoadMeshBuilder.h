#pragma once
// Extrudes a track's road along its centre line: the driving surface (lane-marking UVs: u runs
// 0 to 1 from the left edge to the right, v counts metres along the track / uvMetresPerRepeat),
// kerbs with the slab's sides and underside, optional barriers, and the ramps' kickers. The same
// mesh is drawn and used as the road's static collider.

#include "content/track/TrackCenterLine.h"
#include "content/track/TrackData.h"
#include "platform/geometry/MeshData.h"

#include <vector>

namespace TorvaneArcadeRacing::Content {

struct RoadMeshOptions {
    float sampleSpacing = 2.0f;      // metres between cross-sections
    float uvMetresPerRepeat = 8.0f;  // one lane-marking texture repeat
    float kerbWidth = 0.8f;
    float kerbHeight = 0.1f;
    float kerbStripeLength = 4.0f;  // red and white bands
    float skirtDepth = 1.5f;        // thickness of the road slab below the surface
    float barrierHeight = 1.0f;
    float barrierThickness = 0.4f;
    // From the band's edge to a barrier's inner face: more than half a car, so a car driving on
    // the edge of the band does not rub the wall.
    float barrierClearance = 1.3f;
    // How fast the drawn width changes where the band's half-width steps at an anchor, in metres
    // of half-width per metre along. The road is widened ahead of a wider stretch, never narrowed
    // below the band that cars drive in.
    float widthTaperSlope = 0.2f;
};

class RoadMeshBuilder {
public:
    enum Submesh : int { Surface = 0, Kerbs = 1, Barriers = 2, Ramps = 3, SubmeshCount = 4 };

    static Engine::MeshData Build(const TrackData& track, const RoadMeshOptions& options = {});

    // The drawn half-width at every sample of `line`: at least the band cars use there (at an
    // anchor, the wider of the two stretches meeting there), with linear tapers between bands.
    static std::vector<float> RoadHalfWidths(const TrackData& track, const TrackCenterLine& line,
                                             float taperSlope);
};

}  // namespace TorvaneArcadeRacing::Content
