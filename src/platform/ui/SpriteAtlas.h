#pragma once
// The interface's art: every SVG in a folder, rasterised at the scale the window needs and
// packed into one RGBA atlas (premultiplied, as cairo renders) with stb_rect_pack. librsvg
// draws the sprites in a helper process (tools/art, braxel-art), so the game never loads it.
// Sprites keep their addresses for the atlas's whole life; a re-rasterisation for another
// window size only moves their texture coordinates.
//
// A sprite's size is the SVG's own size in canvas units at the reference resolution; a
// nine-slice border comes from the folder's "slices.json" ({"Panel": [left, bottom, right, top]}).

#include "platform/ui/UIGeometry.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine::UI {

struct Sprite {
    std::string name;
    Vector2 size{0.0f};       // canvas units
    Vector4 border{0.0f};     // left, bottom, right, top in canvas units
    Vector2 uvMin{0.0f}, uvMax{0.0f};
    std::filesystem::path file;
    bool hasBorder() const { return border.x + border.y + border.z + border.w > 0.0f; }
};

class SpriteAtlas {
public:
    // Reads the sprites' sizes (cheap: the width and height of each file's <svg> in pixels);
    // pixels come with Rasterise. Files without them are logged and skipped.
    bool Load(const std::filesystem::path& folder);
    // The process-wide atlas of the game's art (assets/ui/sprites), loaded on first use.
    static SpriteAtlas& Shared();

    const Sprite* Find(std::string_view name) const;
    // A white texel every flat shape (strike lines, tints) draws from.
    Vector2 whiteUV() const { return whiteUv_; }

    // Rasterises every sprite at `scale` pixels per canvas unit and packs them. Does nothing
    // when the atlas already holds that scale (rounded to an eighth).
    void Rasterise(float scale);
    float rasterScale() const { return rasterScale_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Frees the pixels once the GPU has them (the game's window), keeping the packing and the
    // scale, so that Rasterise at that scale still does nothing. Redraw makes them again, for a
    // renderer that needs them once more.
    void ReleasePixels();
    bool pixelsReleased() const { return released_; }
    void Redraw();
    // Changes whenever the pixels change; the renderer uploads again then.
    uint64_t revision() const { return revision_; }
    size_t spriteCount() const { return sprites_.size(); }

    // The width and height attributes of the root <svg>, in pixels ("96" or "96px").
    static bool SvgSizeFromText(std::string_view text, float& width, float& height);
    static bool SvgSize(const std::filesystem::path& file, float& width, float& height);

private:
    void Pack(float scale, bool drawPixels);
    std::deque<Sprite> sprites_;
    std::unordered_map<std::string, Sprite*> byName_;
    std::vector<uint8_t> pixels_;
    int width_ = 0, height_ = 0;
    float rasterScale_ = 0.0f;
    uint64_t revision_ = 0;
    bool released_ = false;
    Vector2 whiteUv_{0.0f};
};

}  // namespace Engine::UI
