// Prints each body's size and triangle count when VX_CAR_PREVIEW_DIR is set (authoring aid).

#include "content/cars/CarModelLibrary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

// Length, width and height are the bounds' extents along z, x and y. The radii come from wheels 0
// and 2, so a model needs at least three wheels. An unset or empty variable skips the test.
TEST(CarPreviewSheet, PrintsFiguresWhenAsked) {
    const char* dir = std::getenv("VX_CAR_PREVIEW_DIR");
    if (!dir || !*dir) GTEST_SKIP() << "set VX_CAR_PREVIEW_DIR to print the car figures";
    for (const auto& m : Content::Cars::CarModelLibrary::All()) {
        Engine::Vector3 mn, mx;
        m.Bounds(mn, mx);
        std::printf("%-10s L %.2f W %.2f H %.2f  tris %zu  wheel r %.2f/%.2f  %s\n", m.name.c_str(),
                    mx.z - mn.z, mx.x - mn.x, mx.y - mn.y, m.triangleCount(), m.wheels[0].radius,
                    m.wheels[2].radius, m.style.c_str());
    }
}
