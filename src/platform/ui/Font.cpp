/*
 * Opens one typeface per role, shapes text with it and packs rasterised glyphs into a shared
 * atlas. The same FreeType face serves both jobs: HarfBuzz reads it at kShapeSize, while Glyph()
 * switches it to the requested pixel size and must switch it back. A lookup goes from the glyph
 * map to rasterising to Allocate(), and a full atlas leads to Reset(), which drops earlier entries
 * and raises the generation.
 */
#include "platform/ui/Font.h"

#include "platform/log/Log.h"
#include "platform/ui/UIAssets.h"

#include <fmt/format.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace Engine::UI {

namespace {
// HarfBuzz shapes at this many pixels per em; positions are then divided back to ems.
constexpr int kShapeSize = 64;
constexpr int kMaxAtlas = 2048;

struct RoleFile {
    std::string_view name;
    FontRole role;
    const char* file;
};
constexpr std::array<RoleFile, 4> kRoles = {{
    {"title", FontRole::Title, "LeagueSpartan-Bold.otf"},
    {"heavy", FontRole::Heavy, "LeagueSpartan-ExtraBold.otf"},
    {"body", FontRole::Body, "Inter-SemiBold.otf"},
    {"bodyBold", FontRole::BodyBold, "Inter-Bold.otf"},
}};
}  // namespace

// An unknown name leaves `out` untouched, so a caller can preset a default.
bool ParseFontRole(std::string_view name, FontRole& out) {
    for (const RoleFile& r : kRoles)
        if (r.name == name) {
            out = r.role;
            return true;
        }
    return false;
}

Font::~Font() {
    if (buffer_) hb_buffer_destroy(static_cast<hb_buffer_t*>(buffer_));
    // The HarfBuzz font holds its own reference to the face, so it is released before the
    // reference kept here.
    if (hbFont_) hb_font_destroy(static_cast<hb_font_t*>(hbFont_));
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
}

void Font::Shape(std::string_view text, std::string_view language, std::vector<ShapedGlyph>& out) {
    if (!hbFont_ || text.empty()) return;
    auto* buf = static_cast<hb_buffer_t*>(buffer_);
    // Clearing the contents also drops direction, script and language, which is why they are set
    // again for every text.
    hb_buffer_clear_contents(buf);
    hb_buffer_add_utf8(buf, text.data(), int(text.size()), 0, int(text.size()));
    hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
    hb_buffer_set_script(buf, HB_SCRIPT_LATIN);
    hb_buffer_set_language(buf, hb_language_from_string(language.data(), int(language.size())));
    hb_buffer_set_cluster_level(buf, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
    hb_shape(static_cast<hb_font_t*>(hbFont_), buf, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    // Positions come in 1/64 pixel at 64 pixels per em, so an advance of 2048 becomes 0.5 em.
    const float toEm = 1.0f / (64.0f * kShapeSize);
    for (unsigned i = 0; i < count; ++i)
        out.push_back({info[i].codepoint, info[i].cluster, float(pos[i].x_advance) * toEm,
                       float(pos[i].x_offset) * toEm, float(pos[i].y_offset) * toEm});
}

FontLibrary& FontLibrary::Shared() {
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() {
    FT_Library ft = nullptr;
    if (FT_Init_FreeType(&ft) != 0) {
        Log::Error("FreeType did not start; text is not drawn");
        ft = nullptr;
    }
    ft_ = ft;
    for (const RoleFile& r : kRoles) {
        // A Font is stored for the role even when its file fails to open, so Get() has an object
        // to return; that one shapes to nothing and keeps the default metrics.
        auto font = std::make_unique<Font>();
        font->name_ = r.file;
        font->index_ = uint8_t(r.role);
        const std::filesystem::path path = FindFont(r.file);
        FT_Face face = nullptr;
        if (ft && !path.empty() && FT_New_Face(ft, path.c_str(), 0, &face) == 0) {
            FT_Set_Pixel_Sizes(face, 0, kShapeSize);
            font->face_ = face;
            hb_font_t* hb = hb_ft_font_create_referenced(face);
            // Hinting would round advances to the nominal size's pixel grid, and they would no
            // longer scale cleanly to other sizes.
            hb_ft_font_set_load_flags(hb, FT_LOAD_NO_HINTING);
            font->hbFont_ = hb;
            font->buffer_ = hb_buffer_create();
            const float em = float(face->units_per_EM);
            font->ascender_ = float(face->ascender) / em;
            font->descender_ = float(face->descender) / em;
            // The descender is negative, so adding it subtracts its depth: height 1300, ascender
            // 950 and descender -250 leave a gap of 100 units.
            font->lineGap_ = std::max(0.0f, float(face->height - face->ascender + face->descender) / em);
        } else {
            Log::Error(fmt::format("Font {} not found (install fonts-league-spartan and fonts-inter)", r.file));
        }
        fonts_[size_t(r.role)] = std::move(font);
    }
    Reset(atlasSize_);
}

FontLibrary::~FontLibrary() {
    // Faces must go before the library, because FT_Done_FreeType destroys those still open and a
    // later FT_Done_Face would touch freed memory.
    for (auto& f : fonts_) f.reset();
    if (ft_) FT_Done_FreeType(static_cast<FT_Library>(ft_));
}

Font& FontLibrary::Get(FontRole role) {
    return *fonts_[std::min(size_t(role), size_t(FontRole::Count) - 1)];
}

void FontLibrary::Reset(int size) {
    atlasSize_ = size;
    atlas_.assign(size_t(size) * size_t(size), 0);
    glyphs_.clear();
    shelfX_ = shelfY_ = 1;
    shelfHeight_ = 0;
    ++generation_;
    // The revision rises as well, so the renderer replaces its copy of the old pixels.
    ++revision_;
}

// Packs left to right on shelves as tall as their tallest glyph, leaving one empty pixel between
// neighbours. A 10x12 glyph placed at (1, 1) moves the next one to x = 12; if nothing taller joins
// it, the next shelf starts at y = 14.
bool FontLibrary::Allocate(int w, int h, int& x, int& y) {
    if (shelfX_ + w + 1 > atlasSize_) {
        shelfY_ += shelfHeight_ + 1;
        shelfX_ = 1;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + 1 > atlasSize_) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

const GlyphEntry& FontLibrary::Glyph(const Font& font, uint32_t glyph, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 256);
    // Font index from bit 56, pixel size from bit 32 and glyph id below cannot overlap, as the
    // size is at most 256.
    const uint64_t key = (uint64_t(font.index_) << 56) | (uint64_t(pixelSize) << 32) | glyph;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    GlyphEntry entry;
    auto face = static_cast<FT_Face>(font.face_);
    if (face) {
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
        if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
            const FT_Bitmap& bm = face->glyph->bitmap;
            entry.left = float(face->glyph->bitmap_left);
            entry.top = float(face->glyph->bitmap_top);
            entry.width = int(bm.width);
            entry.height = int(bm.rows);
            int x = 0, y = 0;
            if (entry.width > 0 && entry.height > 0 && !Allocate(entry.width, entry.height, x, y)) {
                // Full: grow once, then start again empty; text re-resolves its glyphs.
                Reset(std::min(atlasSize_ * 2, kMaxAtlas));
                FT_Set_Pixel_Sizes(face, 0, kShapeSize);
                // The retry finds an empty map and an empty atlas. The size goes from 1024 to 2048
                // and stays there on later resets.
                return Glyph(font, glyph, pixelSize);
            }
            for (int row = 0; row < entry.height; ++row)
                std::memcpy(&atlas_[size_t(y + row) * atlasSize_ + size_t(x)], bm.buffer + row * bm.pitch,
                            size_t(entry.width));
            const float inv = 1.0f / float(atlasSize_);
            // Bitmap rows run top first while quads run bottom first, so uvMin takes the glyph's
            // lower edge: y = 1 and height 12 in a 1024 atlas give 13/1024 there and 1/1024 in
            // uvMax.
            entry.uvMin = {float(x) * inv, float(y + entry.height) * inv};
            entry.uvMax = {float(x + entry.width) * inv, float(y) * inv};
            ++revision_;
        }
        // Shaping reads the face at its nominal size.
        FT_Set_Pixel_Sizes(face, 0, kShapeSize);
    }
    // A blank entry is cached too when there is no face or the load fails, so the attempt is not
    // repeated. The returned reference survives later insertions but not the clear in Reset(),
    // which another Glyph() call may trigger.
    return glyphs_.emplace(key, entry).first->second;
}

}  // namespace Engine::UI
