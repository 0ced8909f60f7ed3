#pragma once
// Typefaces and their glyphs. HarfBuzz shapes text once at a nominal size (positions scale
// linearly with the font size); FreeType rasterises each glyph at the exact pixel size it is
// drawn at into one single-channel coverage atlas, so text is as sharp at 540x960 as at 4K and
// the atlas stays a few megabytes.

#include "platform/ui/UIGeometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine::UI {

// The game's type scale: titles and numbers in League Spartan, body text in Inter.
enum class FontRole : uint8_t { Title = 0, Heavy = 1, Body = 2, BodyBold = 3, Count = 4 };
bool ParseFontRole(std::string_view name, FontRole& out);

struct ShapedGlyph {
    uint32_t glyph = 0;
    uint32_t cluster = 0;  // byte offset of its first character in the shaped text
    float advance = 0;     // in ems
    float xOffset = 0, yOffset = 0;
};

struct GlyphEntry {
    Vector2 uvMin{0.0f}, uvMax{0.0f};
    float left = 0, top = 0;  // bearing in pixels
    int width = 0, height = 0;
};

class Font {
public:
    ~Font();
    // Appends the glyphs of `text` (UTF-8) to `out`; `language` is a BCP 47 tag ("fr").
    void Shape(std::string_view text, std::string_view language, std::vector<ShapedGlyph>& out);
    // Line metrics in ems.
    float ascender() const { return ascender_; }
    float descender() const { return descender_; }  // negative
    float lineGap() const { return lineGap_; }
    bool valid() const { return face_ != nullptr; }
    const std::string& name() const { return name_; }

private:
    friend class FontLibrary;
    std::string name_;
    void* face_ = nullptr;    // FT_Face
    void* hbFont_ = nullptr;  // hb_font_t*
    void* buffer_ = nullptr;  // hb_buffer_t*, reused
    float ascender_ = 0.8f, descender_ = -0.2f, lineGap_ = 0.0f;
    uint8_t index_ = 0;
};

class FontLibrary {
public:
    // The process-wide fonts and glyph atlas, opened on first use.
    static FontLibrary& Shared();
    ~FontLibrary();

    Font& Get(FontRole role);
    // The glyph at `pixelSize` (clamped to 4..256), rasterised on first use.
    const GlyphEntry& Glyph(const Font& font, uint32_t glyph, int pixelSize);

    int atlasSize() const { return atlasSize_; }
    const std::vector<uint8_t>& atlasPixels() const { return atlas_; }
    // Changes when pixels were added; the renderer uploads again then.
    uint64_t revision() const { return revision_; }
    // Changes when the atlas was emptied (it was full); cached glyph entries are stale then.
    uint64_t generation() const { return generation_; }

private:
    FontLibrary();
    bool Allocate(int w, int h, int& x, int& y);
    void Reset(int size);

    void* ft_ = nullptr;  // FT_Library
    std::unique_ptr<Font> fonts_[size_t(FontRole::Count)];
    std::unordered_map<uint64_t, GlyphEntry> glyphs_;
    std::vector<uint8_t> atlas_;
    int atlasSize_ = 1024;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    uint64_t revision_ = 1;
    uint64_t generation_ = 1;
};

}  // namespace Engine::UI
