// The race rendered offscreen through the real GL renderer (no display needed): the frame is a
// picture, not a cleared screen, and it shows the road and the player's car where the chase
// camera puts them.

#include "content/visuals/CarMaterials.h"
#include "content/visuals/RaceScreenshot.h"
#include "support/SessionFixture.h"

#include "platform/storage/Prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

using Content::Visuals::CaptureRaceFrame;
using Content::Visuals::RaceScreenshotOptions;
using Content::Visuals::RaceScreenshotResult;

struct Region {
    int x0, y0, x1, y1;  // pixels, top left origin, end exclusive
};

struct PixelCounts {
    int total = 0;
    int asphalt = 0;        // neutral mid greys
    int paint = 0;          // the test's magenta paint
    int factoryOrange = 0;  // the first car's own paint, which the race puts on the player's car
    std::set<int> colours;  // 5 bits a channel
};

PixelCounts Count(const RaceScreenshotResult& f, const Region& r) {
    PixelCounts c;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const uint8_t* p = &f.rgba[(size_t(y) * size_t(f.width) + size_t(x)) * 4];
            const int R = p[0], G = p[1], B = p[2];
            ++c.total;
            c.colours.insert(((R >> 3) << 10) | ((G >> 3) << 5) | (B >> 3));
            if (std::abs(R - G) < 14 && std::abs(G - B) < 18 && R > 30 && R < 130) ++c.asphalt;
            if (R > 140 && B > 140 && G < 100) ++c.paint;
            if (R > 170 && G > 60 && G < 160 && B < 80 && R - G > 60) ++c.factoryOrange;
        }
    return c;
}

class RaceScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        VoltrixTests::ResetSessionStatics();
        std::filesystem::remove(VoltrixTests::TestPrefsFile());
        Engine::Prefs::UseFile(VoltrixTests::TestPrefsFile());
        // A paint nothing else in the scene wears, so the car can be told from kerbs and props.
        Content::Visuals::CarMaterials::Instance().SetSkinColor(Engine::Color(1.0f, 0.0f, 1.0f), 0.0f, 0.3f);
    }
    void TearDown() override {
        Content::Visuals::CarMaterials::Instance().Reset();
        Engine::Prefs::Reset();
        std::filesystem::remove(VoltrixTests::TestPrefsFile());
        VoltrixTests::ResetSessionStatics();
    }
};

TEST_F(RaceScreenshotTest, TheChaseViewShowsTheRoadAndThePlayersCar) {
    RaceScreenshotOptions o;
    o.width = 320;
    o.height = 180;
    o.quality = 1;
    const RaceScreenshotResult frame = CaptureRaceFrame("", 4.0, o);
    if (!frame.ok && frame.error == "no offscreen GL context")
        GTEST_SKIP() << "no offscreen GL on this machine";
    ASSERT_TRUE(frame.ok) << frame.error;
    ASSERT_EQ(frame.width, 320);
    ASSERT_EQ(frame.height, 180);

    const PixelCounts whole = Count(frame, {0, 0, 320, 180});
    EXPECT_GT(whole.colours.size(), 150u) << "an empty or flat frame";
    // The middle of the picture, where the road runs and the car sits.
    const PixelCounts centre = Count(frame, {80, 60, 240, 180});
    EXPECT_GT(centre.colours.size(), 60u);
    EXPECT_GT(centre.asphalt, centre.total / 6) << "no road in the middle of the frame";
    EXPECT_GT(centre.factoryOrange, centre.total / 100) << "no car in the middle of the frame";
    // Sky on top: the upper band is brighter and bluer than the road below.
    const PixelCounts top = Count(frame, {0, 0, 320, 30});
    EXPECT_LT(top.asphalt, top.total / 4);
    EXPECT_EQ(top.factoryOrange, 0);
}

TEST_F(RaceScreenshotTest, TheShowroomLinesUpTheTenCarsInTheirOwnPaints) {
    RaceScreenshotOptions o;
    o.width = 320;
    o.height = 180;
    o.quality = 0;
    o.scene = Content::Visuals::ScreenshotScene::Showroom;
    const RaceScreenshotResult frame = CaptureRaceFrame("", 0.05, o);
    if (!frame.ok && frame.error == "no offscreen GL context")
        GTEST_SKIP() << "no offscreen GL on this machine";
    ASSERT_TRUE(frame.ok) << frame.error;
    const PixelCounts c = Count(frame, {0, 40, 320, 140});
    EXPECT_GT(c.colours.size(), 150u);
    // The shared magenta paint is replaced by each car's own for the line-up.
    EXPECT_LT(c.paint, c.total / 200);
}

}  // namespace
