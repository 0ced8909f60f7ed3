/*
 * These tests cover text from markup to placed lines. The parser tests turn tagged strings into
 * spans and compare them in a compact written form. The layout tests shape a string with SetText,
 * then call Arrange with a box and a style, and read back lines, glyphs and font size; Arrange can
 * be repeated with another box or alignment without setting the text again. They are skipped when
 * the body font is not available.
 */
#include <gtest/gtest.h>

#include "platform/ui/Font.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextLayout.h"

using namespace Engine;
using namespace Engine::UI;

namespace {

// Writes each span in brackets with its flags in a fixed order, so a whole parse compares as one
// string. A sprite name takes the place of the text. Only the presence of a colour is shown, not
// its value.
std::string Describe(const std::vector<TextSpan>& spans) {
    std::string out;
    for (const TextSpan& s : spans) {
        out += "[";
        if (!s.sprite.empty()) out += "sprite:" + s.sprite;
        else out += s.text;
        if (s.hasColor) out += "|c";
        if (s.superscript) out += "|sup";
        if (s.strike) out += "|s";
        out += "]";
    }
    return out;
}

// Tags the game's texts use, nested, and everything that is not a proper tag left as it is.
TEST(RichText, ParsesTagsAndShowsAnythingElseAsWritten) {
    struct Case {
        const char* input;
        const char* spans;
    };
    // Each change of style starts a new span that carries all the styles open at that point, so
    // "c" inside color, s and sup has three flags. Text after an inner colour closes is still
    // coloured by the outer one. A malformed or unclosed tag stays in the surrounding span as
    // plain characters, without splitting it.
    const Case cases[] = {
        {"plain", "[plain]"},
        {"Hold to <color=#FF0000>Race</color>.", "[Hold to ][Race|c][.]"},
        {"<color=red>a<s>b<sup>c</sup></s></color>d", "[a|c][b|c|s][c|c|sup|s][d]"},
        {"<sprite name=Cash>500", "[sprite:Cash][500]"},
        {"<sprite name=\"Diamond\"> x2", "[sprite:Diamond][ x2]"},
        {"10<sup>th</sup>", "[10][th|sup]"},
        {"<b>bold</b>", "[<b>bold</b>]"},
        {"<color=#FF0000>never closed", "[<color=#FF0000>never closed]"},
        {"stray </color> close", "[stray </color> close]"},
        {"<color=#GG0000>bad colour</color>", "[<color=#GG0000>bad colour</color>]"},
        {"a < b and <sup>x</sup>", "[a < b and ][x|sup]"},
        {"<sprite name=>", "[<sprite name=>]"},
        {"half <tag", "[half <tag]"},
        {"<color=#00FF00>out <color=#0000FF>in</color> out</color>", "[out |c][in|c][ out|c]"},
    };
    // The same vector serves every case, so the parser has to replace its contents; spans left
    // from the previous case would show up in the description.
    std::vector<TextSpan> spans;
    for (const Case& c : cases) {
        ParseRichText(c.input, spans);
        EXPECT_EQ(Describe(spans), c.spans) << c.input;
    }
    // With eight hex digits the last two are alpha: 80 is 128, so 128/255 or about 0.502.
    ParseRichText("<color=#00FF0080>x</color>", spans);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_NEAR(spans[0].color.g, 1.0f, 1e-6f);
    EXPECT_NEAR(spans[0].color.a, 128 / 255.0f, 1e-3f);
}

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so a machine without the font
        // reports a skip and not a failure.
        if (!FontLibrary::Shared().Get(FontRole::Body).valid()) GTEST_SKIP() << "fonts not installed";
    }
    TextStyle Style(float size, HAlign h = HAlign::Left) {
        TextStyle s;
        s.font = FontRole::Body;
        s.fontSize = size;
        s.hAlign = h;
        s.vAlign = VAlign::Top;
        return s;
    }
};

// French shapes with its accents as single glyphs and never breaks before the no-break space
// that French puts in front of "!" and "?".
TEST_F(TextLayoutTest, FrenchWrapsAtSpacesButKeepsItsPunctuationOnTheLine) {
    const std::string text = "Félicitations\u00a0! Tu as débloqué une nouvelle peinture\u00a0!";
    TextLayout layout;
    TextStyle style = Style(40);
    layout.SetText(text, style, "fr");
    // A box far wider than the text keeps it on one line, and its width becomes the measure for
    // the narrow box below.
    layout.Arrange(10000, 1000, style);
    ASSERT_EQ(layout.lines().size(), 1u);
    const float fullWidth = layout.textWidth();
    // "é" is one glyph: glyphs = characters (no ligatures in Inter's default set for this text).
    EXPECT_EQ(layout.glyphs().size(), 54u);

    // Narrow enough for a few words a line: every line ends at a real space, and each "!" stays
    // after its word, with the no-break space.
    layout.Arrange(fullWidth * 0.4f, 1000, style);
    // Two lines of 0.4 would hold only about 0.8 of the text, so at least three are needed.
    ASSERT_GE(layout.lines().size(), 3u);
    std::string rejoined;
    for (const auto& line : layout.lines()) {
        EXPECT_LE(line.width, fullWidth * 0.4f + 0.5f);
        // Clusters are byte offsets into the UTF-8 text, not character numbers: the 54 characters
        // here take 59 bytes, as each "é" and each no-break space takes two.
        const uint32_t from = layout.glyphs()[line.begin].cluster;
        // The end index is one past the line's last glyph. The last line has no glyph there, so
        // its piece runs to the end of the text.
        const uint32_t to = line.end < layout.glyphs().size() ? layout.glyphs()[line.end].cluster : uint32_t(text.size());
        std::string piece = text.substr(from, to - from);
        EXPECT_NE(piece.substr(0, 1), "!") << "a line starts with '!': " << piece;
        EXPECT_NE(piece.substr(0, 1), " ") << "a line starts with a space: " << piece;
        EXPECT_NEAR(layout.glyphs()[line.begin].x, 0.0f, 4.0f) << "left aligned lines start at the edge";
        // The bar marks each line end. A break between the word and its "!" would put a bar inside
        // the phrase searched for below, and the search would fail.
        rejoined += piece + "|";
    }
    EXPECT_NE(rejoined.find("Félicitations\u00a0!"), std::string::npos) << rejoined;
    EXPECT_FALSE(layout.overflows());
}

TEST_F(TextLayoutTest, LinesAlignAndNewlinesBreak) {
    TextLayout layout;
    TextStyle style = Style(40, HAlign::Center);
    layout.SetText("one\ntwo words", style, "en");
    // Both parts would fit side by side in 1000, so the second line can only come from the
    // newline.
    layout.Arrange(1000, 500, style);
    ASSERT_EQ(layout.lines().size(), 2u);
    const auto& l0 = layout.lines()[0];
    EXPECT_NEAR(layout.glyphs()[l0.begin].x, (1000 - l0.width) / 2, 2.0f) << "centred";
    // Baselines are measured upward, so a lower line has the smaller value.
    EXPECT_LT(layout.lines()[1].baseline, layout.lines()[0].baseline) << "the second line is lower";
    style.hAlign = HAlign::Right;
    layout.Arrange(1000, 500, style);
    const auto& r0 = layout.lines()[0];
    EXPECT_NEAR(layout.glyphs()[r0.begin].x + r0.width, 1000, 2.0f) << "right aligned";
}

// Best fit takes the largest size at which the text fits, and the smallest when none does.
TEST_F(TextLayoutTest, BestFitPicksTheLargestSizeThatFits) {
    TextLayout layout;
    TextStyle style = Style(40);
    style.bestFit = true;
    style.minSize = 20;
    style.maxSize = 80;
    // Without wrapping, the width alone limits the size in the next three boxes, as 400 is ample
    // height for one line.
    style.wrap = false;
    layout.SetText("CONTINUE", style, "en");
    layout.Arrange(2000, 400, style);
    EXPECT_EQ(layout.fontSize(), 80.0f) << "room to spare: the largest";
    const float at80 = layout.textWidth();
    layout.Arrange(at80 * 0.5f, 400, style);
    // Text width grows nearly in step with font size, so half the width of size 80 leads to about
    // 40. The tolerance leaves room for the search ending slightly off.
    EXPECT_NEAR(layout.fontSize(), 40.0f, 1.0f) << "half the width: about half the size";
    EXPECT_LE(layout.textWidth(), at80 * 0.5f + 0.5f);
    EXPECT_FALSE(layout.overflows());
    // A twentieth of the width would need a size of about 4, far below the minimum of 20. The size
    // stops at 20 and the text is reported as overflowing.
    layout.Arrange(at80 * 0.05f, 400, style);
    EXPECT_EQ(layout.fontSize(), 20.0f) << "no size fits: the smallest";
    EXPECT_TRUE(layout.overflows());

    // Wrapped text: the height decides.
    style.wrap = true;
    layout.SetText("Tu n'as pas assez d'argent. Gagne des courses ou passe à la boutique.", style, "fr");
    layout.Arrange(600, 200, style);
    EXPECT_FALSE(layout.overflows());
    EXPECT_LE(layout.textHeight(), 200.5f);
    const float fitted = layout.fontSize();
    // Only the height changes here. The strict comparison also needs the first fit to stay below
    // the maximum of 80, or there would be no larger size to take.
    layout.Arrange(600, 400, style);
    EXPECT_GT(layout.fontSize(), fitted) << "a taller box allows a larger size";
}

}  // namespace
