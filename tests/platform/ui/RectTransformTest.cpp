/*
 * These tests place elements on canvases in a test scene, run a frame and compare the resulting
 * rectangles with values worked out by hand. Bounds are in canvas units with the origin at the
 * bottom-left and y growing upward. Changes to anchors, scale, window or safe area are read back
 * only after a Frame(), so each step follows the same order: set, Frame(), compare. The last test
 * compares layout counters instead of rectangles, to show which elements a change reaches.
 */
#include "support/UITestScene.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

using namespace Engine;
using namespace Engine::UI;

namespace VoltrixTests {

namespace {
// Compares position and size field by field, with room for float rounding. The label is needed
// because table-driven cases share these four lines, and a failure would otherwise not say which
// case it came from.
void ExpectRect(const Rect& r, Rect expected, const std::string& what) {
    EXPECT_NEAR(r.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(r.y, expected.y, 0.01f) << what;
    EXPECT_NEAR(r.width, expected.width, 0.01f) << what;
    EXPECT_NEAR(r.height, expected.height, 0.01f) << what;
}
}  // namespace

class RectTransformTest : public UITestScene {};

// Canvas scale and size for windows of both shapes and odd sizes: the whole reference area
// (1080x1920 or 1920x1080) always fits, the spare room goes to the longer side.
TEST_F(RectTransformTest, TheCanvasFitsTheReferenceAreaIntoAnyWindow) {
    struct Case {
        int w, h;
        float scale;
        Vector2 size;
    };
    // The scale is the smaller of the two window-to-reference ratios, and the size is the window
    // divided by it. For 720x1600 the ratios are 720/1080 = 0.667 and 1600/1920 = 0.833, so the
    // scale is 0.667 and the height grows to 1600/0.667 = 2400. For 3440x1440 the height decides,
    // 1440/1080 = 1.333, and the width becomes 2580. A square window gives 1000/1920 with either
    // reference.
    const Case cases[] = {
        {540, 960, 0.5f, {1080, 1920}},           {1080, 1920, 1.0f, {1080, 1920}},
        {1280, 720, 2.0f / 3.0f, {1920, 1080}},   {2560, 1440, 4.0f / 3.0f, {1920, 1080}},
        {720, 1600, 2.0f / 3.0f, {1080, 2400}},   {1000, 1000, 1000.0f / 1920.0f, {1920, 1920}},
        {3440, 1440, 4.0f / 3.0f, {2580, 1080}},  {601, 999, 999.0f / 1920.0f, {601 * 1920.0f / 999, 1920}},
    };
    // One canvas goes through all the window sizes, so each case also shows that nothing of the
    // previous scale is left over.
    Canvas* canvas = CreateCanvas("Canvas", 0);
    for (const Case& c : cases) {
        Screen(c.w, c.h);
        Frame();
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << what;
        EXPECT_NEAR(canvas->size().x, c.size.x, 0.05f) << what;
        EXPECT_NEAR(canvas->size().y, c.size.y, 0.05f) << what;
    }
}

// Anchors, pivots, offsets and stretch, each element in a 1080x1920 canvas; bounds in canvas units.
TEST_F(RectTransformTest, AnchorsPivotsAndStretchPlaceTheRectangle) {
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, position, size;
        Rect bounds;
    };
    // The size is the anchor span plus the size delta, and the lower-left corner is the anchor
    // point plus position minus pivot times size. For "centred, moved": x = 540 + 100 - 100 = 540,
    // y = 960 - 50 - 50 = 860. For "stretch with margins": width = 1080 - 40 = 1040 and height =
    // 1920 - 100 = 1820, which leaves 20 and 50 on each side.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {440, 910, 200, 100}},
        {"centred, moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -50}, {200, 100}, {540, 860, 200, 100}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {300, 200}, {20, 1690, 300, 200}},
        {"bottom-right, pivot out", {1, 0}, {1, 0}, {0, 0}, {0, 0}, {50, 50}, {1080, 0, 50, 50}},
        {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1080, 1920}},
        {"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100}, {20, 50, 1040, 1820}},
        {"top-wide bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 150}, {0, 1760, 1080, 150}},
        {"middle third", {1 / 3.0f, 0}, {2 / 3.0f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {360, 0, 360, 1920}},
    };
    Canvas* canvas = CreateCanvas("Canvas", 0);
    std::vector<RectTransform*> rts;
    for (const Case& c : cases) {
        RectTransform* rt = CreateElement(canvas->transform(), c.what)->GetComponent<RectTransform>();
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetAnchoredPosition(c.position);
        rt->SetSizeDelta(c.size);
        // Kept in table order, because the check after the frame pairs rts[i] with cases[i].
        rts.push_back(rt);
    }
    Frame();
    for (size_t i = 0; i < rts.size(); ++i) ExpectRect(rts[i]->canvasBounds(), cases[i].bounds, cases[i].what);
}

// Children follow their parent's rectangle, scale and rotation; an element asking for the safe
// area takes that instead of the whole window.
TEST_F(RectTransformTest, NestedElementsFollowTheirParentsAndTheSafeArea) {
    Canvas* canvas = CreateCanvas("Canvas", 0);
    RectTransform* panel = CreateElement(canvas->transform(), "Panel")->GetComponent<RectTransform>();
    // The panel covers x 340 to 740 and y 860 to 1060. The corner element ends 10 units inside its
    // top-right, at (730, 1050), so it starts at (690, 1010).
    panel->Place(AnchorPreset::Center, {0, 0}, {400, 200});
    RectTransform* corner = CreateElement(panel->transform(), "Corner")->GetComponent<RectTransform>();
    corner->Place(AnchorPreset::TopRight, {-10, -10}, {40, 40});
    RectTransform* filler = CreateElement(panel->transform(), "Filler")->GetComponent<RectTransform>();
    filler->SetPreset(AnchorPreset::FullRect);
    filler->SetSizeDelta({-20, -20});
    RectTransform* safe = CreateElement(canvas->transform(), "Safe")->GetComponent<RectTransform>();
    safe->SetPreset(AnchorPreset::FullRect);
    safe->SetSizeDelta({0, 0});
    safe->fitSafeArea = true;
    Frame();
    ExpectRect(corner->canvasBounds(), {690, 1010, 40, 40}, "corner of the panel");
    ExpectRect(filler->canvasBounds(), {350, 870, 380, 180}, "filler inside the panel");

    // Scaling works around the panel's pivot at its centre, (540, 960). The corner element started
    // 150 right of and 50 above it; doubled, that is 300 and 100, giving (840, 1060) with sides of
    // 80.
    panel->SetScale({2, 2});
    Frame();
    ExpectRect(corner->canvasBounds(), {840, 1060, 80, 80}, "corner of the doubled panel");
    // Back to scale 1 first, so that the next rectangle shows the rotation alone. A quarter turn
    // takes (x, y) to (-y, x) around the centre: the spans 150..190 and 50..90 become -90..-50 and
    // 150..190.
    panel->SetScale({1, 1});
    panel->SetRotation(90);
    Frame();
    // A quarter turn anticlockwise: the top-right corner element ends up top-left of centre.
    ExpectRect(corner->canvasBounds(), {450, 1110, 40, 40}, "corner of the turned panel");

    // A notch of 44 px at the top of a 540x960 window: 88 canvas units.
    Canvas::SetSafeArea(Rect{0, 0, 540, 916});
    Frame();
    ExpectRect(safe->canvasBounds(), {0, 0, 1080, 1832}, "safe area");
}

// A rectangle is recomputed when it, its transform or its parent changed, and only then.
TEST_F(RectTransformTest, LayoutIsCachedUntilSomethingChanges) {
    Canvas* canvas = CreateCanvas("Canvas", 0);
    RectTransform* panel = CreateElement(canvas->transform(), "Panel")->GetComponent<RectTransform>();
    RectTransform* child = CreateElement(panel->transform(), "Child")->GetComponent<RectTransform>();
    RectTransform* sibling = CreateElement(canvas->transform(), "Sibling")->GetComponent<RectTransform>();
    Frame();
    // The first frame has already laid everything out, so the counts are taken as a baseline and
    // only the differences are checked.
    const uint64_t p0 = panel->layoutCount(), c0 = child->layoutCount(), s0 = sibling->layoutCount();
    Frames(3);
    EXPECT_EQ(panel->layoutCount(), p0);
    EXPECT_EQ(child->layoutCount(), c0);
    panel->SetAnchoredPosition({10, 0});
    Frame();
    EXPECT_EQ(panel->layoutCount(), p0 + 1);
    EXPECT_EQ(child->layoutCount(), c0 + 1) << "a child moves with its parent";
    EXPECT_EQ(sibling->layoutCount(), s0) << "a sibling does not";
    // This goes through the plain transform rather than a RectTransform setter, so the change has
    // to be noticed on that path too.
    child->transform().SetLocalScale({0.5f, 0.5f, 1});
    Frame();
    EXPECT_EQ(child->layoutCount(), c0 + 2) << "a transform change counts";
    // The sibling itself has not been touched since its baseline, so its single extra layout can
    // only come from the resize.
    Screen(960, 540);
    Frame();
    EXPECT_EQ(sibling->layoutCount(), s0 + 1) << "a new window size lays everything out again";
}

}  // namespace VoltrixTests
