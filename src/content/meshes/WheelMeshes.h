#pragma once
// Wheels in two meshes, because the paint and the rim colour are applied to different renderers:
// the tyre (submesh 0 rubber, submesh 1 a painted band on the outer sidewall) and the rim (one
// submesh). Both turn about the x axis, centred on the origin, with their outer face towards +x;
// mirror them (MirrorX) for the wheels on the left of a car.

#include "platform/geometry/MeshData.h"

namespace Content::Meshes {

struct WheelShape {
    float radius = 0.33f;     // tyre outer radius, metres
    float width = 0.26f;      // tyre width along the axle
    float rimRadius = 0.21f;  // where the rubber meets the rim
    int segments = 18;        // sides around the axle
    int spokes = 5;           // 0 gives a plain dish
};

Engine::MeshData Tyre(const WheelShape& shape);
Engine::MeshData Rim(const WheelShape& shape);
// Both in one mesh for a single renderer: submesh 0 rubber, 1 painted band, 2 rim.
Engine::MeshData Wheel(const WheelShape& shape);

}  // namespace Content::Meshes
