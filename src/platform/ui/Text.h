#pragma once
// A label: rich text shaped and laid out in its rectangle (see TextLayout), drawn from the
// glyph atlas at the window's own pixel size.

#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

#include <string>
#include <string_view>

namespace Engine::UI {

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    TextStyle style;

    void SetText(std::string_view text);
    const std::string& text() const { return text_; }
    // The language shaping follows ("en", "fr"); the localization layer sets it.
    static void SetLanguage(std::string_view code);
    static const std::string& language();

    // Lays out now for the current rectangle (the canvas does this every frame); tests and
    // fit checks read layout() afterwards.
    const TextLayout& Arrange();
    const TextLayout& layout() const { return layout_; }

    void Populate(DrawList& list, RectTransform& rt, float alpha) override;

private:
    std::string text_;
    TextLayout layout_;
    // Atlas entries of the laid-out glyphs, valid for one layout, pixel scale and atlas generation.
    std::vector<const GlyphEntry*> resolved_;
    uint64_t resolvedRevision_ = 0, resolvedGeneration_ = 0;
    float resolvedScale_ = 0;
};

}  // namespace Engine::UI
