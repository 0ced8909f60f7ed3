#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/RenderSurface.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/scene/Runtime.h"
#include "platform/time/Clock.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Theme.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widgets.h"

#include <cstdlib>
#include <memory>

using namespace Engine;
using namespace Engine::UI;

namespace {

class UIRenderTest : public ::testing::Test {
protected:
    void Open(int w, int h) {
        context_ = OffscreenContext::Create(w, h);
        if (!context_) GTEST_SKIP() << "no offscreen GL context on this machine";
        renderer_ = std::make_unique<RenderSystem>(*context_);
        ASSERT_TRUE(renderer_->ready());
        runtime_ = std::make_unique<Runtime>(clock_);
        runtime_->AddSystem(&tweens_);
        runtime_->AddSystem(&ui_);
        runtime_->AddSystem(renderer_.get());
        InputFeed::SetScreenSize({float(w), float(h)});
        runtime_->LoadSceneImmediate("Empty");
    }
    void TearDown() override {
        runtime_.reset();
        renderer_.reset();
        context_.reset();
    }
    void Frame() {
        runtime_->StepFrame(1.0 / 60.0);
        ASSERT_TRUE(Screenshot::Capture(frame_, width_, height_));
    }
    std::array<int, 4> PixelAt(int x, int yFromTop) const {
        const uint8_t* p = &frame_[(size_t(yFromTop) * size_t(width_) + size_t(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    VirtualClock clock_;
    TweenManager tweens_;
    UISystem ui_;
    std::unique_ptr<OffscreenContext> context_;
    std::unique_ptr<RenderSystem> renderer_;
    std::unique_ptr<Runtime> runtime_;
    std::vector<uint8_t> frame_;
    int width_ = 0, height_ = 0;
};

// A panel, a button and a label reach the screen in their places and colours, in one or two
// draw calls, over the 3D frame.
TEST_F(UIRenderTest, DrawsPanelsAndTextInFewDrawCalls) {
    Open(540, 960);
    Canvas* canvas = CreateCanvas("Canvas", 0);
    GameObject* panel = CreateImage(canvas->transform(), "Panel", "Panel", Theme::Go());
    panel->GetComponent<RectTransform>()->Place(AnchorPreset::Center, {0, 0}, {800, 600});
    Text* t = CreateText(panel->transform(), "Title", "Félicitations !", FontRole::Heavy, 80, Theme::Ink());
    (void)t;
    Button* b = CreateButton(canvas->transform(), "Ok", "OK", Theme::Stop());
    b->GetComponent<RectTransform>()->Place(AnchorPreset::Bottom, {0, 100}, {400, 140});
    Frame();
    if (const char* dir = std::getenv("VX_UI_SHOTS_DIR")) Screenshot::SavePNG(std::string(dir) + "/sanity.png");
    EXPECT_LE(ui_.stats().drawCalls, 2u);
    // The panel's green fills the middle band of the window (away from the title).
    const auto mid = PixelAt(270 - 180, 480 + 100);
    EXPECT_GT(mid[1], 150);
    EXPECT_LT(mid[0], 120);

    // A key shows the focus: a yellow ring just outside the button's edge (its top at y = 100 +
    // 140 units, 120 px from the bottom; the ring sits 10 units = 5 px beyond it).
    const auto before = PixelAt(270, 960 - 120 - 3);
    InputFeed::SetKey(Key::Down, true);
    Frame();
    InputFeed::BeginFrame();
    InputFeed::SetKey(Key::Down, false);
    Frame();
    if (const char* dir = std::getenv("VX_UI_SHOTS_DIR")) Screenshot::SavePNG(std::string(dir) + "/focus.png");
    const auto ring = PixelAt(270, 960 - 120 - 3);
    EXPECT_LT(before[0] + before[1], 60) << "nothing there before";
    EXPECT_GT(ring[0], 150) << "the ring is there";
    EXPECT_GT(ring[1], 100);
    EXPECT_LT(ring[2], 120) << "and it is the accent yellow";
}

// The game's window frees the art atlas on the CPU once uploaded; the interface looks the same,
// the same scale is not rasterised again, and a context that comes later gets the art back.
TEST_F(UIRenderTest, TheAtlasLetsGoOfItsPixelsOnceUploadedAndRedrawsThemForANewContext) {
    Open(270, 480);
    Canvas* canvas = CreateCanvas("Canvas", 0);
    GameObject* panel = CreateImage(canvas->transform(), "Panel", "Panel", Theme::Go());
    panel->GetComponent<RectTransform>()->Place(AnchorPreset::Center, {0, 0}, {800, 600});
    Frame();
    const std::vector<uint8_t> kept = frame_;
    SpriteAtlas& atlas = SpriteAtlas::Shared();
    RenderSurface::SetDropCpuCopiesAfterUpload(true);
    atlas.Redraw();  // a new revision, so that it goes up again under the new rule
    Frame();
    EXPECT_TRUE(atlas.pixelsReleased());
    EXPECT_TRUE(atlas.pixels().empty());
    EXPECT_EQ(frame_, kept);
    const uint64_t revision = atlas.revision();
    Frame();
    EXPECT_EQ(atlas.revision(), revision) << "the same scale is not rasterised again";
    EXPECT_EQ(frame_, kept);
    RenderSurface::SetDropCpuCopiesAfterUpload(false);

    runtime_.reset();
    renderer_.reset();
    context_.reset();
    Open(270, 480);
    canvas = CreateCanvas("Canvas", 0);
    panel = CreateImage(canvas->transform(), "Panel", "Panel", Theme::Go());
    panel->GetComponent<RectTransform>()->Place(AnchorPreset::Center, {0, 0}, {800, 600});
    Frame();
    EXPECT_FALSE(atlas.pixelsReleased());
    EXPECT_EQ(frame_, kept) << "the art is back in the new context";
}

}  // namespace
