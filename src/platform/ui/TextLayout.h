#pragma once
// A text shaped once and laid out for a box: the spans of its rich text are shaped by
// HarfBuzz whenever the text changes, and broken into lines (at spaces, never at a no-break
// space, so "Bravo !" keeps its French spacing) whenever the size or the box width changes.
// Drawing then walks the cached glyphs.

#include "platform/ui/Font.h"
#include "platform/ui/RichText.h"
#include "platform/ui/UIGeometry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::UI {

struct Sprite;

enum class HAlign : uint8_t { Left, Center, Right };
enum class VAlign : uint8_t { Top, Middle, Bottom };

struct TextStyle {
    FontRole font = FontRole::Body;
    float fontSize = 36.0f;
    bool bestFit = false;
    float minSize = 18.0f, maxSize = 72.0f;
    bool wrap = true;
    bool richText = true;
    float lineSpacing = 1.0f;  // a multiple of the font's own line height
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
};

class TextLayout {
public:
    struct Glyph {
        uint32_t glyph = 0;
        float x = 0, y = 0;  // pen position on the baseline, box space (its top-left is 0,0; y up)
        float size = 0;      // this glyph's font size (superscripts are smaller)
        uint16_t span = 0;
        uint32_t cluster = 0;  // byte offset of its first character in its span's text
        const Sprite* sprite = nullptr;
    };
    struct Line {
        uint32_t begin = 0, end = 0;  // range in glyphs()
        float width = 0;
        float baseline = 0;
    };
    struct Strike {
        float x0, x1, y, thickness;
        uint16_t span;
    };

    // Shapes `text` when it (or the font or language) differs from the last call.
    void SetText(std::string_view text, const TextStyle& style, std::string_view language);
    // Lays the text out in a box `width` x `height`; cached while nothing changed.
    void Arrange(float width, float height, const TextStyle& style);

    const std::vector<TextSpan>& spans() const { return spans_; }
    const std::vector<Glyph>& glyphs() const { return placed_; }
    const std::vector<Line>& lines() const { return lines_; }
    const std::vector<Strike>& strikes() const { return strikes_; }
    // The size chosen (the style's, or the best fit).
    float fontSize() const { return size_; }
    // Extent of the laid-out text in box space.
    float textWidth() const { return textWidth_; }
    float textHeight() const { return textHeight_; }
    // The box could not hold the text (even at the smallest best-fit size).
    bool overflows() const { return overflow_; }
    // The plain characters shown, tags removed (tests, accessibility).
    std::string PlainText() const;
    // Bumped when the placed glyphs change, so a drawer can keep resolved atlas entries.
    uint64_t revision() const { return revision_; }

private:
    struct Shaped {
        ShapedGlyph g;
        uint16_t span = 0;
        bool space = false;    // a break opportunity (its width is dropped at a line end)
        bool newline = false;  // a forced break
        const Sprite* sprite = nullptr;
    };
    // Breaks into lines at `size`; true if it fits the box.
    bool Wrap(float size, float width, float height, const TextStyle& style, bool keep);
    float SpanScale(uint16_t span) const;

    std::string text_, language_;
    FontRole font_ = FontRole::Body;
    bool rich_ = true;
    std::vector<TextSpan> spans_;
    std::vector<Shaped> shaped_;
    std::vector<ShapedGlyph> scratch_;
    std::vector<Glyph> placed_;
    std::vector<Line> lines_;
    std::vector<Strike> strikes_;
    float size_ = 0, boxWidth_ = -1, boxHeight_ = -1;
    TextStyle arranged_;
    bool dirty_ = true;
    bool overflow_ = false;
    float textWidth_ = 0, textHeight_ = 0;
    uint64_t revision_ = 0;
};

}  // namespace Engine::UI
