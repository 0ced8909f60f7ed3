/*
 * Splits a string with simple markup into spans of uniform style. ParseRichText makes three
 * passes: it collects the tags that ReadTag understands, pairs opening and closing ones, then
 * walks the source again and emits the text between matched tags in the style in force there.
 * Whatever is not a known and matched tag stays in the output as plain text, so malformed markup
 * is shown rather than rejected. ParseColor serves the colour tag and is also open to other
 * callers.
 */
#include "platform/ui/RichText.h"

#include <array>
#include <cctype>
#include <cstdlib>

namespace Engine::UI {

namespace {

// The values index the three stacks in ParseRichText, so Sprite, which has no stack, must stay
// last.
enum class TagKind { Color, Sup, Strike, Sprite };

struct Token {
    size_t begin = 0, end = 0;  // the tag's characters in the source, '<' to '>'
    TagKind kind = TagKind::Color;
    bool closing = false;
    bool matched = false;  // an opening/closing pair was found (sprites match themselves)
    Color color;
    std::string sprite;
};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Spaces outside the quotes are dropped and those inside are kept. A lone or mismatched quote
// stays part of the value.
std::string_view Unquote(std::string_view s) {
    s = Trim(s);
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

// Ignores case in `s` only; `lower` must already be in lower case.
bool Lower(std::string_view s, std::string_view lower) {
    if (s.size() != lower.size()) return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != lower[i]) return false;
    return true;
}

// Reads the inside of a '<…>' as one of our tags.
bool ReadTag(std::string_view body, Token& t) {
    // On false `t` may be half filled; the caller then drops it and the characters remain text.
    body = Trim(body);
    if (Lower(body, "/color")) return t.kind = TagKind::Color, t.closing = true;
    if (Lower(body, "sup")) return t.kind = TagKind::Sup, true;
    if (Lower(body, "/sup")) return t.kind = TagKind::Sup, t.closing = true;
    if (Lower(body, "s")) return t.kind = TagKind::Strike, true;
    if (Lower(body, "/s")) return t.kind = TagKind::Strike, t.closing = true;
    if (body.size() > 6 && Lower(body.substr(0, 6), "color=")) {
        t.kind = TagKind::Color;
        return ParseColor(Unquote(body.substr(6)), t.color);
    }
    std::string_view rest;
    if (body.size() > 7 && Lower(body.substr(0, 7), "sprite=")) {
        rest = body.substr(7);
    } else if (body.size() > 7 && Lower(body.substr(0, 7), "sprite ")) {
        rest = Trim(body.substr(7));
        if (rest.size() < 5 || !Lower(rest.substr(0, 5), "name=")) return false;
        rest = rest.substr(5);
    } else {
        return false;
    }
    const std::string_view name = Unquote(rest);
    if (name.empty()) return false;
    t.kind = TagKind::Sprite;
    t.sprite = std::string(name);
    // A sprite has no closing partner, and the last pass skips whatever is not matched.
    t.matched = true;
    return true;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// Takes a name in any case, or '#' with 3, 6 or 8 hex digits, and writes `out` only on success.
// "#F80" gives 15/15, 8/15 and 0 with full alpha; "#FF000080" is red with alpha 128/255.
bool ParseColor(std::string_view v, Color& out) {
    struct Named {
        std::string_view name;
        uint32_t rgb;
    };
    static constexpr std::array<Named, 8> kNames = {{{"white", 0xFFFFFF}, {"black", 0x000000}, {"red", 0xFF3B3B},
                                                     {"green", 0x3BD16F}, {"blue", 0x3B82FF}, {"yellow", 0xFFD23F},
                                                     {"orange", 0xFF9A2E}, {"purple", 0x9B5CFF}}};
    for (const Named& n : kNames)
        if (Lower(v, n.name)) return out = Color::FromHex(n.rgb), true;
    if (v.empty() || v[0] != '#') return false;
    v.remove_prefix(1);
    int digits[8] = {};
    if (v.size() != 3 && v.size() != 6 && v.size() != 8) return false;
    for (size_t i = 0; i < v.size(); ++i)
        if ((digits[i] = Hex(v[i])) < 0) return false;
    auto byte = [&](size_t i) { return float(digits[i] * 16 + digits[i + 1]) / 255.0f; };
    if (v.size() == 3) {
        out = Color(float(digits[0]) / 15.0f, float(digits[1]) / 15.0f, float(digits[2]) / 15.0f, 1.0f);
    } else {
        out = Color(byte(0), byte(2), byte(4), v.size() == 8 ? byte(6) : 1.0f);
    }
    return true;
}

void ParseRichText(std::string_view text, std::vector<TextSpan>& out) {
    out.clear();
    std::vector<Token> tokens;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '<') continue;
        const size_t close = text.find('>', i + 1);
        // Without a later '>' no further tag can be complete.
        if (close == std::string_view::npos) break;
        // A '<' inside the candidate starts a new candidate: "a < b <sup>" keeps "a < b ".
        const size_t nested = text.find('<', i + 1);
        // If there is no other '<', nested is npos, the largest value, and the test fails as it
        // should.
        if (nested < close) continue;
        Token t;
        t.begin = i;
        t.end = close + 1;
        if (ReadTag(text.substr(i + 1, close - i - 1), t)) tokens.push_back(std::move(t));
        i = close;
    }
    // Pair each closing tag with the nearest open one of its kind; the rest are plain text.
    std::vector<size_t> open[3];
    // Each kind has its own stack, so pairs of different kinds may overlap. In
    // "<sup>a<sup>b</sup>" the second tag is paired and the first stays visible as text.
    for (size_t k = 0; k < tokens.size(); ++k) {
        Token& t = tokens[k];
        if (t.kind == TagKind::Sprite) continue;
        auto& stack = open[int(t.kind)];
        if (!t.closing) {
            stack.push_back(k);
        } else if (!stack.empty()) {
            tokens[stack.back()].matched = true;
            t.matched = true;
            stack.pop_back();
        }
    }
    TextSpan style;
    std::vector<Color> colors;
    int sup = 0, strike = 0;
    // Extends the previous span when the style is the same, so an empty pair does not split the
    // text: "a<s></s>b" becomes one span "ab". Text is not added to an icon's span.
    auto flush = [&](std::string_view s) {
        if (s.empty()) return;
        if (!out.empty() && out.back().sprite.empty() && out.back().hasColor == style.hasColor &&
            (!style.hasColor || out.back().color == style.color) && out.back().superscript == style.superscript &&
            out.back().strike == style.strike) {
            out.back().text.append(s);
            return;
        }
        TextSpan span = style;
        span.text = std::string(s);
        out.push_back(std::move(span));
    };
    size_t pos = 0;
    for (const Token& t : tokens) {
        // `pos` stays where it is, so the characters of an unmatched tag go out with the text
        // around them.
        if (!t.matched) continue;
        // Must come before the style changes below, because this text still belongs to the old
        // style.
        flush(text.substr(pos, t.begin - pos));
        pos = t.end;
        switch (t.kind) {
            case TagKind::Color:
                if (!t.closing) colors.push_back(t.color);
                else if (!colors.empty()) colors.pop_back();
                // Closing an inner colour brings the outer one back. With none left, style.color
                // keeps its old value, which is why flush compares colours only when hasColor is
                // set.
                style.hasColor = !colors.empty();
                if (style.hasColor) style.color = colors.back();
                break;
            // A count rather than a flag, so with two nested pairs the text stays raised until
            // both are closed.
            case TagKind::Sup: sup += t.closing ? -1 : 1; break;
            case TagKind::Strike: strike += t.closing ? -1 : 1; break;
            case TagKind::Sprite: {
                // The icon takes over the current colour, superscript and strike, and becomes a
                // span of its own.
                TextSpan icon = style;
                icon.text.clear();
                icon.sprite = t.sprite;
                out.push_back(std::move(icon));
                break;
            }
        }
        style.superscript = sup > 0;
        style.strike = strike > 0;
    }
    // The text after the last matched tag, or the whole string if there was none. Empty input
    // leaves `out` empty.
    flush(text.substr(pos));
}

}  // namespace Engine::UI
