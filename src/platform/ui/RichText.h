#pragma once
// The rich-text tags the game's texts carry: <color=#RRGGBB[AA]>…</color> (or a colour name),
// <sup>…</sup>, <s>…</s> (struck through) and <sprite name=Cash> (an inline icon). A tag that
// is unknown, malformed or never closed is shown as the plain text it is, so a typo in a
// translation is visible but harmless.

#include "platform/math/Math.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine::UI {

struct TextSpan {
    std::string text;    // empty for a sprite
    std::string sprite;  // the sprite's name for an inline icon
    bool hasColor = false;
    Color color;
    bool superscript = false;
    bool strike = false;
};

// Splits `text` into spans of one style each (appended to `out`, which is cleared first).
void ParseRichText(std::string_view text, std::vector<TextSpan>& out);
// "#RGB", "#RRGGBB", "#RRGGBBAA" or a basic colour name; false if it is none of these.
bool ParseColor(std::string_view value, Color& out);

}  // namespace Engine::UI
