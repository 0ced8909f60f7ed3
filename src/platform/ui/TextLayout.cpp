/*
 * Turns rich text into placed glyphs, lines and strike bars for a box. SetText splits the text
 * into spans, shapes each one into advances in ems, which hold for any font size, and marks the
 * layout dirty. Arrange then picks a size and has Wrap break and place the shaped glyphs; best fit
 * first runs Wrap repeatedly just to measure. SetText must come before Arrange: until Arrange
 * runs, glyphs() still holds the old placement while spans() is already new.
 */
#include "platform/ui/TextLayout.h"

#include "platform/ui/SpriteAtlas.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

namespace {
constexpr float kSuperscriptScale = 0.6f;
constexpr float kSuperscriptRise = 0.42f;  // ems of the full size
constexpr float kIconAdvance = 1.15f;      // an inline sprite's width in ems

// Leaves out richText, because SetText compares that flag itself and marks the layout dirty when
// it changes. A new TextStyle field that affects layout must be compared here, or Arrange keeps
// the old result.
bool SameStyle(const TextStyle& a, const TextStyle& b) {
    return a.font == b.font && a.fontSize == b.fontSize && a.bestFit == b.bestFit && a.minSize == b.minSize &&
           a.maxSize == b.maxSize && a.wrap == b.wrap && a.lineSpacing == b.lineSpacing && a.hAlign == b.hAlign &&
           a.vAlign == b.vAlign;
}
}  // namespace

void TextLayout::SetText(std::string_view text, const TextStyle& style, std::string_view language) {
    if (!dirty_ && text == text_ && style.font == font_ && style.richText == rich_ && language == language_) return;
    text_.assign(text);
    language_.assign(language);
    font_ = style.font;
    rich_ = style.richText;
    dirty_ = true;
    if (rich_) {
        ParseRichText(text_, spans_);
    } else {
        spans_.clear();
        if (!text_.empty()) spans_.push_back({text_});
    }
    shaped_.clear();
    Font& font = FontLibrary::Shared().Get(font_);
    for (size_t s = 0; s < spans_.size(); ++s) {
        const TextSpan& span = spans_[s];
        if (!span.sprite.empty()) {
            Shaped icon;
            icon.span = uint16_t(s);
            icon.g.advance = kIconAdvance;
            icon.sprite = SpriteAtlas::Shared().Find(span.sprite);
            shaped_.push_back(icon);
            continue;
        }
        scratch_.clear();
        // Each span is shaped on its own, so no kerning or ligature crosses a tag.
        font.Shape(span.text, language_, scratch_);
        for (const ShapedGlyph& g : scratch_) {
            Shaped sh;
            sh.g = g;
            sh.span = uint16_t(s);
            // Looks at the first byte of the character behind the glyph. A no-break space begins
            // with 0xC2 in UTF-8, so it is not taken for a break; a cluster past the end reads as
            // '\0', an ordinary glyph.
            const char c = g.cluster < span.text.size() ? span.text[g.cluster] : '\0';
            sh.space = c == ' ' || c == '\t';
            sh.newline = c == '\n';
            if (sh.newline) sh.g.advance = 0;
            shaped_.push_back(sh);
        }
    }
}

float TextLayout::SpanScale(uint16_t span) const {
    return span < spans_.size() && spans_[span].superscript ? kSuperscriptScale : 1.0f;
}

void TextLayout::Arrange(float width, float height, const TextStyle& style) {
    if (!dirty_ && width == boxWidth_ && height == boxHeight_ && SameStyle(style, arranged_)) return;
    dirty_ = false;
    boxWidth_ = width;
    boxHeight_ = height;
    arranged_ = style;
    ++revision_;
    float size = style.fontSize;
    if (style.bestFit && style.maxSize > style.minSize) {
        // The largest whole size that fits, by bisection; the smallest if none does.
        int lo = int(std::ceil(style.minSize)), hi = int(std::floor(style.maxSize));
        int best = lo;
        // Relies on text that fits at one size also fitting at smaller ones. With sizes 18 to 72
        // the first try is 45; if it fits, the next is (46 + 72) / 2 = 59, otherwise (18 + 44) / 2
        // = 31.
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (Wrap(float(mid), width, height, style, false)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        size = float(best);
    }
    size_ = size;
    overflow_ = !Wrap(size, width, height, style, true);
}

// With `keep` false this changes no member, so Arrange can probe sizes freely; with `keep` true it
// rebuilds the lines, glyphs and strikes and the text extent.
bool TextLayout::Wrap(float size, float width, float height, const TextStyle& style, bool keep) {
    const Font& font = FontLibrary::Shared().Get(style.font);
    const float lineHeight = (font.ascender() - font.descender() + font.lineGap()) * size * style.lineSpacing;
    if (keep) {
        lines_.clear();
        placed_.clear();
        strikes_.clear();
    }
    bool fits = true;
    int lineCount = 0;
    float widest = 0;
    auto advance = [&](const Shaped& s) { return s.g.advance * size * SpanScale(s.span); };
    auto endLine = [&](uint32_t begin, uint32_t end, float w) {
        ++lineCount;
        widest = std::max(widest, w);
        // Half a unit of slack, so rounding in the summed advances does not count as overflow.
        if (w > width + 0.5f) fits = false;
        if (keep) lines_.push_back({begin, end, w, 0});
    };
    const uint32_t n = uint32_t(shaped_.size());
    uint32_t begin = 0;
    float w = 0;
    uint32_t lastBreak = UINT32_MAX;  // index of the last space on this line
    float widthAtBreak = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const Shaped& s = shaped_[i];
        if (s.newline) {
            endLine(begin, i, w);
            begin = i + 1, w = 0, lastBreak = UINT32_MAX;
            continue;
        }
        const float a = advance(s);
        // Spaces may hang past the edge without causing a break, and i > begin gives the line at
        // least one glyph, so a glyph wider than the box does not produce an empty line before it.
        if (style.wrap && !s.space && w + a > width && i > begin) {
            if (lastBreak != UINT32_MAX) {
                // The glyphs after the last space move to the new line and their width is summed
                // again. In a box 100 wide with glyphs and space 20 wide each, "aaa bbb" reaches
                // 120 at the second b: the first line ends at the space with width 60, and the
                // next starts with w = 20 for the first b.
                endLine(begin, lastBreak, widthAtBreak);
                begin = lastBreak + 1;
                w = 0;
                for (uint32_t k = begin; k < i; ++k) w += advance(shaped_[k]);
            } else {
                // One word wider than the box: it goes on its own line, and does not fit.
                endLine(begin, i, w);
                begin = i, w = 0;
            }
            lastBreak = UINT32_MAX;
        }
        if (s.space) {
            lastBreak = i;
            widthAtBreak = w;
        }
        w += a;
    }
    // Trailing spaces take no room.
    uint32_t end = n;
    while (end > begin && shaped_[end - 1].space) w -= advance(shaped_[--end]);
    // Empty text still gets one line when kept, so textHeight() is then one line high. A newline
    // at the very end adds an empty line too.
    if (n > 0 || keep) endLine(begin, end, std::max(0.0f, w));
    const float total = float(lineCount) * lineHeight;
    if (total > height + 0.5f) fits = false;
    if (!keep) return fits;

    textWidth_ = widest;
    textHeight_ = total;
    // Box space: x from the left edge, y from the top edge (down is negative).
    float top = 0;
    if (style.vAlign == VAlign::Middle) top = -(height - total) * 0.5f;
    if (style.vAlign == VAlign::Bottom) top = -(height - total);
    // The bracket comes down to the font's line gap at this size, of which half goes above the
    // text. With ascender 0.9, descender -0.3, gap 0.2, size 10 and spacing 1, lineHeight is 14
    // and the first baseline lies 9 + (14 - 12) / 2 = 10 below the top.
    const float ascent = font.ascender() * size * style.lineSpacing +
                         (lineHeight / style.lineSpacing - (font.ascender() - font.descender()) * size) * 0.5f;
    for (size_t li = 0; li < lines_.size(); ++li) {
        Line& line = lines_[li];
        line.baseline = top - float(li) * lineHeight - ascent;
        float x = 0;
        if (style.hAlign == HAlign::Center) x = (width - line.width) * 0.5f;
        if (style.hAlign == HAlign::Right) x = width - line.width;
        float strikeStart = x;
        int strikeSpan = -1;
        const uint32_t shapedBegin = line.begin, shapedEnd = line.end;
        // From here on a line names its range of placed glyphs (the break spaces are not placed).
        line.begin = uint32_t(placed_.size());
        for (uint32_t i = shapedBegin; i < shapedEnd; ++i) {
            const Shaped& s = shaped_[i];
            const float scale = SpanScale(s.span);
            const bool struck = s.span < spans_.size() && spans_[s.span].strike;
            if (struck && strikeSpan < 0) strikeStart = x, strikeSpan = s.span;
            Glyph g;
            g.glyph = s.g.glyph;
            g.span = s.span;
            g.cluster = s.g.cluster;
            g.sprite = s.sprite;
            g.size = size * scale;
            g.x = x + s.g.xOffset * g.size;
            // At size 40 a superscript glyph has size 24 and is raised by 16.8.
            g.y = line.baseline + s.g.yOffset * g.size + (scale < 1.0f ? kSuperscriptRise * size : 0.0f);
            placed_.push_back(g);
            x += advance(s);
            const bool nextStruck = i + 1 < shapedEnd && shaped_[i + 1].span < spans_.size() &&
                                    spans_[shaped_[i + 1].span].strike;
            // One bar runs on across neighbouring struck spans and keeps the index of the first.
            // It also closes at the end of the line, so a strike that wraps gets a bar per line.
            if (strikeSpan >= 0 && !nextStruck) {
                strikes_.push_back({strikeStart, x, line.baseline + size * 0.3f, std::max(2.0f, size * 0.08f),
                                    uint16_t(strikeSpan)});
                strikeSpan = -1;
            }
        }
        line.end = uint32_t(placed_.size());
    }
    return fits;
}

std::string TextLayout::PlainText() const {
    std::string out;
    for (const TextSpan& s : spans_) out += s.text;
    return out;
}

}  // namespace Engine::UI
