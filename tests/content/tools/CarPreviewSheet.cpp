// Writes contact sheets of every car body (four views each) when VX_CAR_PREVIEW_DIR names a folder.
// For looking at the models while authoring them; skipped in normal runs.

#include "content/cars/CarModelLibrary.h"
#include "content/tools/MeshRaster.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using Content::Cars::CarModel;
using ContentTools::View;

bool WriteSheet(const std::vector<CarModel>& cars, const std::string& path) {
    const View views[] = {View::FrontThreeQuarter(), View::Side(), View::Top(), View::RearThreeQuarter()};
    constexpr int kCell = 230, kRow = 150;
    ContentTools::RasterImage image(kCell * 4, kRow * static_cast<int>(cars.size()));
    for (size_t i = 0; i < cars.size(); ++i)
        for (int v = 0; v < 4; ++v)
            ContentTools::DrawModel(image, cars[i], views[v], v * kCell, static_cast<int>(i) * kRow, kCell,
                                    kRow, v == 2 ? 0.034f : 0.022f);
    return ContentTools::WritePng(path, image);
}

TEST(CarPreviewSheet, WritesPngsWhenAsked) {
    const char* dir = std::getenv("VX_CAR_PREVIEW_DIR");
    if (!dir || !*dir) GTEST_SKIP() << "set VX_CAR_PREVIEW_DIR to write the car contact sheets";
    auto all = Content::Cars::CarModelLibrary::All();
    const std::vector<CarModel> players(all.begin(), all.begin() + 10), bots(all.begin() + 10, all.end());
    for (int half = 0; half < 2; ++half) {
        const auto& group = half == 0 ? players : bots;
        std::vector<CarModel> a(group.begin(), group.begin() + 5), b(group.begin() + 5, group.end());
        const std::string stem = std::string(dir) + (half == 0 ? "/cars_" : "/bots_");
        EXPECT_TRUE(WriteSheet(a, stem + "a.png"));
        EXPECT_TRUE(WriteSheet(b, stem + "b.png"));
    }
    // Close-ups of a few bodies, large enough to judge wheels, lights and glass.
    ContentTools::RasterImage close(1200, 800);
    const int picks[] = {0, 6, 8, 14};
    for (int k = 0; k < 4; ++k)
        ContentTools::DrawModel(close, all[static_cast<size_t>(picks[k])], View::FrontThreeQuarter(),
                                (k % 2) * 600, (k / 2) * 400, 600, 400, 0.009f);
    EXPECT_TRUE(ContentTools::WritePng(std::string(dir) + "/closeups.png", close));

    // What the player mostly sees: the car from the chase camera, behind and a little above.
    ContentTools::RasterImage chase(5 * 200, 4 * 150);
    for (size_t i = 0; i < all.size(); ++i)
        ContentTools::DrawModel(chase, all[i], View{22.0f, 0.0f}, static_cast<int>(i % 5) * 200,
                                static_cast<int>(i / 5) * 150, 200, 150, 0.016f);
    EXPECT_TRUE(ContentTools::WritePng(std::string(dir) + "/chase.png", chase));
}

}  // namespace
