#pragma once
// The text-fit check of the drawn interface tests: every visible text under a root must fit its
// box, stay inside its canvas and overlap no other text. Failures name the view, the text and
// the window in `where`, e.g. "(540x960 fr)".

#include <gtest/gtest.h>

#include "platform/render/Screenshot.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace VoltrixTests {

// The ink of a laid-out text in canvas units, from its box, its alignment and its extent.
inline Engine::UI::Rect TextInk(Engine::UI::Text& t, const Engine::UI::TextLayout& layout) {
    using namespace Engine;
    UI::RectTransform& rt = t.rectTransform();
    const UI::Rect& r = rt.rect();
    float x0 = 0;
    if (t.style.hAlign == UI::HAlign::Center) x0 = (r.width - layout.textWidth()) * 0.5f;
    if (t.style.hAlign == UI::HAlign::Right) x0 = r.width - layout.textWidth();
    float top = 0;
    if (t.style.vAlign == UI::VAlign::Middle) top = (r.height - layout.textHeight()) * 0.5f;
    if (t.style.vAlign == UI::VAlign::Bottom) top = r.height - layout.textHeight();
    const Vector2 a = rt.localToCanvas().Apply({r.x + x0, r.yMax() - top - layout.textHeight()});
    const Vector2 b = rt.localToCanvas().Apply({r.x + x0 + layout.textWidth(), r.yMax() - top});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// Texts whose object name starts with one of `skipPrefixes` are passed over (labels that ride on
// moving things and may bunch up, such as the racers' knob labels).
inline void ExpectTextsFit(Engine::GameObject& root, const std::string& view, const std::string& where,
                           std::initializer_list<std::string_view> skipPrefixes = {}) {
    using namespace Engine;
    std::vector<UI::Text*> texts;
    root.GetComponentsInChildren<UI::Text>(texts, false);
    std::vector<std::pair<UI::Rect, std::string>> boxes;
    for (UI::Text* t : texts) {
        if (t->text().empty() || t->color.a <= 0.01f) continue;
        const std::string& objectName = t->gameObject().name();
        if (std::any_of(skipPrefixes.begin(), skipPrefixes.end(),
                        [&](std::string_view p) { return objectName.rfind(p, 0) == 0; }))
            continue;
        const UI::TextLayout& layout = t->Arrange();
        const std::string what = fmt::format("{} '{}' {}", view, t->text(), where);
        EXPECT_FALSE(layout.overflows()) << what << " does not fit its box";
        const UI::Rect ink = TextInk(*t, layout);
        if (UI::Canvas* canvas = t->rectTransform().canvas()) {
            const Vector2 size = canvas->size();
            EXPECT_TRUE(ink.x >= -0.5f && ink.y >= -0.5f && ink.xMax() <= size.x + 0.5f && ink.yMax() <= size.y + 0.5f)
                << what << " is off screen";
        }
        for (const auto& [other, otherName] : boxes)
            EXPECT_FALSE(ink.Intersect(other).width > 2 && ink.Intersect(other).height > 2)
                << what << " overlaps " << otherName;
        boxes.push_back({ink, what});
    }
}

// With VX_UI_SHOTS_DIR set, the frame is kept there as `<stem>.png` for a person to look at.
inline void SaveShotIfAsked(const std::string& stem) {
    if (const char* dir = std::getenv("VX_UI_SHOTS_DIR")) Engine::Screenshot::SavePNG(fmt::format("{}/{}.png", dir, stem));
}

}  // namespace VoltrixTests
