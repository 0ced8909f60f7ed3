#include "support/UITestScene.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

#include <cmath>

using namespace Engine;
using namespace Engine::UI;

namespace VoltrixTests {

namespace {
// Area of the triangles the list holds (pixels), and the share of it in each quadrant
// around `center` (by each triangle's centroid, after splitting it into small pieces).
struct Coverage {
    double area = 0;
    double quadrant[4] = {0, 0, 0, 0};  // top-right, top-left, bottom-left, bottom-right
};
Coverage Measure(const DrawList& list, Vector2 center) {
    Coverage c;
    const auto& v = list.vertices();
    const auto& idx = list.indices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vector2 a(v[idx[i]].x, v[idx[i]].y), b(v[idx[i + 1]].x, v[idx[i + 1]].y), d(v[idx[i + 2]].x, v[idx[i + 2]].y);
        const double area = 0.5 * ((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y));
        c.area += std::fabs(area);
        // Fine sampling by barycentric subdivision.
        const int n = 24;
        for (int s = 0; s < n; ++s)
            for (int t = 0; t + s < n; ++t) {
                const Vector2 p = a + (b - a) * ((s + 1.0f / 3) / n) + (d - a) * ((t + 1.0f / 3) / n);
                const int q = p.y >= center.y ? (p.x >= center.x ? 0 : 1) : (p.x < center.x ? 2 : 3);
                c.quadrant[q] += std::fabs(area) / (n * (n + 1) / 2.0);
            }
    }
    return c;
}
}  // namespace

class ImageFillTest : public UITestScene {
protected:
    Image* MakeImage(Vector2 size) {
        Canvas* canvas = CreateCanvas("Canvas", 0);
        GameObject* go = CreateImage(canvas->transform(), "Fill", "", Color(1, 1, 1, 1));
        go->GetComponent<RectTransform>()->Place(AnchorPreset::BottomLeft, {0, 0}, size);
        Image* img = go->GetComponent<Image>();
        img->type = ImageType::Filled;
        return img;
    }
    Coverage Draw() {
        Frame();
        return Measure(ui.drawList(), {100, 50});
    }
};

// Radial fills sweep from their origin in their direction: the quadrants covered first are the
// ones next to the origin on the side the fill turns to.
TEST_F(ImageFillTest, RadialFillsCoverTheRightShareFromTheirOrigin) {
    Screen(1080, 1920);  // one canvas unit per pixel
    struct Case {
        const char* what;
        int origin;
        bool clockwise;
        float amount;
        double quadrant[4];  // expected shares of the whole rectangle
    };
    const Case cases[] = {
        {"top, clockwise, a quarter", 2, true, 0.25f, {0.25, 0, 0, 0}},
        {"top, anticlockwise, a quarter", 2, false, 0.25f, {0, 0.25, 0, 0}},
        {"bottom, clockwise, half", 0, true, 0.5f, {0, 0.25, 0.25, 0}},
        {"right, anticlockwise, three quarters", 1, false, 0.75f, {0.25, 0.25, 0.25, 0}},
        {"left, clockwise, an eighth (a 2:1 box)", 3, true, 0.125f, {0, 0.1875, 0, 0}},
        {"full", 2, true, 1.0f, {0.25, 0.25, 0.25, 0.25}},
        {"empty", 2, true, 0.0f, {0, 0, 0, 0}},
    };
    Image* img = MakeImage({200, 100});
    img->fillMethod = FillMethod::Radial360;
    for (const Case& c : cases) {
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        img->SetFillAmount(c.amount);
        const Coverage cov = Draw();
        const double total = 200.0 * 100.0;
        for (int q = 0; q < 4; ++q) EXPECT_NEAR(cov.quadrant[q] / total, c.quadrant[q], 0.02) << c.what << " quadrant " << q;
    }
}

// Linear fills keep the origin's side and cut the rest away, with texture coordinates cut to match.
TEST_F(ImageFillTest, LinearFillsGrowFromTheirOriginEdge) {
    Screen(1080, 1920);
    Image* img = MakeImage({200, 100});
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        Rect expected;
    };
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.25f, {0, 0, 50, 100}},
        {FillMethod::Horizontal, 1, 0.25f, {150, 0, 50, 100}},
        {FillMethod::Vertical, 0, 0.6f, {0, 0, 200, 60}},
        {FillMethod::Vertical, 1, 0.6f, {0, 40, 200, 60}},
    };
    for (const Case& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->SetFillAmount(c.amount);
        Frame();
        const auto& v = ui.drawList().vertices();
        ASSERT_EQ(v.size(), 4u);
        EXPECT_NEAR(v[0].x, c.expected.x, 0.01f);
        EXPECT_NEAR(v[0].y, c.expected.y, 0.01f);
        EXPECT_NEAR(v[2].x, c.expected.xMax(), 0.01f);
        EXPECT_NEAR(v[2].y, c.expected.yMax(), 0.01f);
    }
    img->SetFillAmount(1.7f);
    EXPECT_EQ(img->fillAmount, 1.0f) << "fill amounts are clamped";
}

}  // namespace VoltrixTests
