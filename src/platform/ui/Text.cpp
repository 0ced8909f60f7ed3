/*
 * Turns a string into textured quads in a draw list. Arrange passes the text, style, language and
 * rectangle to the layout; Populate runs it, finds each glyph's bitmap in the font atlas, and
 * emits glyphs and icons followed by strike lines. The bitmaps found are kept between calls and
 * looked up again only when the layout, the pixel scale or the atlas generation changes.
 */
#include "platform/ui/Text.h"

#include "platform/ui/SpriteAtlas.h"

#include <cmath>

namespace Engine::UI {

namespace {
// One code for all texts, created on first use, so it is ready whatever order other statics are
// set up in.
std::string& LanguageCode() {
    static std::string code = "en";
    return code;
}
}  // namespace

// Only stores the code; each text picks it up at its next Arrange.
void Text::SetLanguage(std::string_view code) {
    LanguageCode().assign(code);
}
const std::string& Text::language() {
    return LanguageCode();
}

void Text::SetText(std::string_view text) {
    if (text == text_) return;
    text_.assign(text);
}

const TextLayout& Text::Arrange() {
    // The text goes in before the size, because the second call breaks and places what the first
    // one set. The language is passed every time, so a switch needs no notice to the texts.
    layout_.SetText(text_, style, LanguageCode());
    const Rect& r = rectTransform().rect();
    layout_.Arrange(r.width, r.height, style);
    return layout_;
}

void Text::Populate(DrawList& list, RectTransform& rt, float alpha) {
    // Runs before the visibility test, so the layout is current even for a fully transparent text.
    Arrange();
    const auto& glyphs = layout_.glyphs();
    if (glyphs.empty() || color.a * alpha <= 0.0f) return;
    FontLibrary& fonts = FontLibrary::Shared();
    const Font& font = fonts.Get(style.font);
    const float scale = list.pixelScale();
    // resolved_ holds pointers into the font library, usable only for the layout, scale and
    // generation they were fetched for.
    if (resolvedRevision_ != layout_.revision() || resolvedScale_ != scale ||
        resolvedGeneration_ != fonts.generation()) {
        resolved_.resize(glyphs.size());
        // Rasterising may empty a full atlas, which drops the entries resolved before it:
        // resolve again against the fresh atlas then.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const uint64_t generation = fonts.generation();
            for (size_t i = 0; i < glyphs.size(); ++i)
                resolved_[i] = glyphs[i].sprite
                                   ? nullptr
                                   : &fonts.Glyph(font, glyphs[i].glyph, int(std::lround(glyphs[i].size * scale)));
            // An unchanged generation proves that no entry was dropped during the pass, so all the
            // pointers belong to the same atlas.
            if (fonts.generation() == generation) break;
        }
        resolvedRevision_ = layout_.revision();
        resolvedScale_ = scale;
        resolvedGeneration_ = fonts.generation();
    }
    const Affine2D& m = rt.localToCanvas();
    const Rect& r = rt.rect();
    // Layout positions are relative to the rectangle's top-left corner, with y running up.
    const Vector2 origin(r.x, r.yMax());
    const auto& spans = layout_.spans();
    const uint32_t base = PackColor(color, alpha);
    auto spanColor = [&](uint16_t s) {
        if (s < spans.size() && spans[s].hasColor) {
            Color c = spans[s].color;
            // Multiplied by the text's own alpha, so a coloured span fades with the rest: 0.5 in
            // both gives 0.25.
            c.a *= color.a;
            return PackColor(c, alpha);
        }
        return base;
    };
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const TextLayout::Glyph& g = glyphs[i];
        if (g.sprite) {
            // Icons sit on the baseline, a little below it like a capital's descent.
            const float h = g.size * 1.05f;
            // At size 40 the icon is 42 high and a square one 42 wide; the cap of 44 keeps wide
            // icons inside their slot of 46. A sprite without height counts as square, avoiding a
            // division by zero.
            const float w = g.sprite->size.y > 0 ? std::min(h * g.sprite->size.x / g.sprite->size.y, g.size * 1.1f) : h;
            // Centred in a slot 1.15 sizes wide: at size 40, (46 - 42) / 2 leaves 2 units on each
            // side, and the bottom sits 7.2 below the baseline.
            const Vector2 p0 = origin + Vector2(g.x + (g.size * 1.15f - w) * 0.5f, g.y - g.size * 0.18f);
            const Vector2 p[4] = {m.Apply(p0), m.Apply(p0 + Vector2(w, 0)), m.Apply(p0 + Vector2(w, h)),
                                  m.Apply(p0 + Vector2(0, h))};
            const Vector2 uv[4] = {g.sprite->uvMin, {g.sprite->uvMax.x, g.sprite->uvMin.y}, g.sprite->uvMax,
                                   {g.sprite->uvMin.x, g.sprite->uvMax.y}};
            // White keeps the icon's own colours; only the text's alpha applies.
            list.AddQuad(p, uv, PackColor(Color(1, 1, 1, color.a), alpha), DrawMode::Sprite);
            continue;
        }
        const GlyphEntry* e = resolved_[i];
        // Glyphs without a bitmap, such as a space, take room in the layout but draw nothing.
        if (!e || e->width == 0) continue;
        // Must round as the lookup above does, since k scales that bitmap back to layout size:
        // size 30 at scale 1.25 is drawn at 38 pixels, so k is 30 / 38. The minimum of 1 avoids
        // dividing by zero.
        const float px = std::max(1.0f, std::round(g.size * scale));
        const float k = g.size / px;  // canvas units per glyph pixel
        const float x0 = g.x + e->left * k, y1 = g.y + e->top * k;
        const float x1 = x0 + float(e->width) * k, y0 = y1 - float(e->height) * k;
        const Vector2 p[4] = {m.Apply(origin + Vector2(x0, y0)), m.Apply(origin + Vector2(x1, y0)),
                              m.Apply(origin + Vector2(x1, y1)), m.Apply(origin + Vector2(x0, y1))};
        const Vector2 uv[4] = {e->uvMin, {e->uvMax.x, e->uvMin.y}, e->uvMax, {e->uvMin.x, e->uvMax.y}};
        list.AddQuad(p, uv, spanColor(g.span), DrawMode::Glyph);
    }
    // Strikes come after the glyphs and so lie over them. All four corners use the same white
    // texel, so the quad shows the span's plain colour.
    const Vector2 white = SpriteAtlas::Shared().whiteUV();
    for (const TextLayout::Strike& s : layout_.strikes()) {
        const Vector2 a = origin + Vector2(s.x0, s.y - s.thickness * 0.5f);
        const Vector2 b = origin + Vector2(s.x1, s.y + s.thickness * 0.5f);
        const Vector2 p[4] = {m.Apply(a), m.Apply({b.x, a.y}), m.Apply(b), m.Apply({a.x, b.y})};
        const Vector2 uv[4] = {white, white, white, white};
        list.AddQuad(p, uv, spanColor(s.span), DrawMode::Sprite);
    }
}

}  // namespace Engine::UI
