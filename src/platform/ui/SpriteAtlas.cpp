#include "platform/ui/SpriteAtlas.h"

#include "platform/log/Log.h"
#include "platform/ui/UIAssets.h"

#include <cairo.h>
#include <fmt/format.h>
#include <librsvg/rsvg.h>
#include <nlohmann/json.hpp>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>

namespace Engine::UI {

namespace {
constexpr int kPadding = 2;
constexpr int kAtlasWidth = 2048;
constexpr int kWhiteSize = 4;

struct HandleDeleter {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
using HandlePtr = std::unique_ptr<RsvgHandle, HandleDeleter>;

HandlePtr OpenSvg(const std::filesystem::path& file) {
    GError* error = nullptr;
    RsvgHandle* h = rsvg_handle_new_from_file(file.c_str(), &error);
    if (!h) {
        Log::Warning(fmt::format("UI art {}: {}", file.string(), error ? error->message : "unreadable"));
        if (error) g_error_free(error);
        return nullptr;
    }
    return HandlePtr(h);
}
}  // namespace

SpriteAtlas& SpriteAtlas::Shared() {
    static SpriteAtlas atlas = [] {
        SpriteAtlas a;
        a.Load(AssetsRoot() / "ui" / "sprites");
        return a;
    }();
    return atlas;
}

bool SpriteAtlas::Load(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        Log::Error(fmt::format("UI art folder {} is missing; the interface draws flat shapes", folder.string()));
        return false;
    }
    nlohmann::json slices = nlohmann::json::object();
    if (std::ifstream in(folder / "slices.json"); in) {
        slices = nlohmann::json::parse(in, nullptr, false);
        if (slices.is_discarded() || !slices.is_object()) {
            Log::Warning("UI art: slices.json is not a JSON object; no nine-slice borders");
            slices = nlohmann::json::object();
        }
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".svg") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        HandlePtr h = OpenSvg(file);
        if (!h) continue;
        double w = 0, hgt = 0;
        if (!rsvg_handle_get_intrinsic_size_in_pixels(h.get(), &w, &hgt) || w <= 0 || hgt <= 0) {
            Log::Warning(fmt::format("UI art {}: no width and height; skipped", file.string()));
            continue;
        }
        Sprite& s = sprites_.emplace_back();
        s.name = file.stem().string();
        s.size = {float(w), float(hgt)};
        s.file = file;
        if (auto it = slices.find(s.name); it != slices.end() && it->is_array() && it->size() == 4) {
            for (int i = 0; i < 4; ++i)
                if ((*it)[i].is_number()) s.border[i] = (*it)[i].get<float>();
        }
        byName_[s.name] = &s;
    }
    Pack(1.0f, false);
    return !sprites_.empty();
}

const Sprite* SpriteAtlas::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

void SpriteAtlas::Rasterise(float scale) {
    scale = std::clamp(std::round(scale * 8.0f) / 8.0f, 0.25f, 4.0f);
    if (scale == rasterScale_ && (!pixels_.empty() || released_)) return;
    Pack(scale, true);
}

void SpriteAtlas::ReleasePixels() {
    if (pixels_.empty()) return;
    std::vector<uint8_t>().swap(pixels_);
    released_ = true;
}

void SpriteAtlas::Redraw() {
    if (rasterScale_ > 0.0f) Pack(rasterScale_, true);
}

void SpriteAtlas::Pack(float scale, bool drawPixels) {
    std::vector<stbrp_rect> rects(sprites_.size() + 1);
    for (size_t i = 0; i < sprites_.size(); ++i) {
        rects[i].id = int(i);
        rects[i].w = int(std::ceil(sprites_[i].size.x * scale)) + kPadding * 2;
        rects[i].h = int(std::ceil(sprites_[i].size.y * scale)) + kPadding * 2;
    }
    rects.back().id = -1;
    rects.back().w = rects.back().h = kWhiteSize + kPadding * 2;
    int height = 256;
    for (;;) {
        std::vector<stbrp_node> nodes(kAtlasWidth);
        stbrp_context ctx;
        stbrp_init_target(&ctx, kAtlasWidth, height, nodes.data(), int(nodes.size()));
        if (stbrp_pack_rects(&ctx, rects.data(), int(rects.size()))) break;
        if (height >= 8192) {
            Log::Error("UI art does not fit an 8192-pixel atlas; lowering its resolution");
            scale *= 0.75f;
            return Pack(scale, drawPixels);
        }
        height *= 2;
    }
    width_ = kAtlasWidth;
    height_ = height;
    rasterScale_ = scale;
    const float iw = 1.0f / float(width_), ih = 1.0f / float(height_);
    if (drawPixels) {
        pixels_.assign(size_t(width_) * size_t(height_) * 4, 0);
        released_ = false;
    }
    for (const stbrp_rect& r : rects) {
        const int x = r.x + kPadding, y = r.y + kPadding;
        const int w = r.w - kPadding * 2, h = r.h - kPadding * 2;
        // Texture rows run top-down, canvas y runs up: v grows downwards in the image.
        const Vector2 uvMin(float(x) * iw, float(y + h) * ih), uvMax(float(x + w) * iw, float(y) * ih);
        if (r.id < 0) {
            whiteUv_ = {(float(x) + kWhiteSize * 0.5f) * iw, (float(y) + kWhiteSize * 0.5f) * ih};
            if (drawPixels)
                for (int yy = y - 1; yy < y + h + 1; ++yy)
                    for (int xx = x - 1; xx < x + w + 1; ++xx)
                        std::fill_n(&pixels_[(size_t(yy) * width_ + xx) * 4], 4, uint8_t(255));
            continue;
        }
        Sprite& s = sprites_[size_t(r.id)];
        // Half a texel in, so bilinear filtering never reaches the neighbour.
        s.uvMin = uvMin + Vector2(0.5f * iw, -0.5f * ih);
        s.uvMax = uvMax + Vector2(-0.5f * iw, 0.5f * ih);
        if (!drawPixels) continue;
        HandlePtr handle = OpenSvg(s.file);
        if (!handle) continue;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(surface);
        RsvgRectangle viewport{0, 0, double(w), double(h)};
        GError* error = nullptr;
        if (!rsvg_handle_render_document(handle.get(), cr, &viewport, &error)) {
            Log::Warning(fmt::format("UI art {}: {}", s.file.string(), error ? error->message : "not drawn"));
            if (error) g_error_free(error);
        }
        cairo_surface_flush(surface);
        const unsigned char* src = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int yy = 0; yy < h; ++yy)
            for (int xx = 0; xx < w; ++xx) {
                // Cairo's ARGB32 is a native-endian word: B, G, R, A in memory here.
                const unsigned char* p = src + yy * stride + xx * 4;
                uint8_t* d = &pixels_[(size_t(y + yy) * width_ + size_t(x + xx)) * 4];
                d[0] = p[2], d[1] = p[1], d[2] = p[0], d[3] = p[3];
            }
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    ++revision_;
}

}  // namespace Engine::UI
