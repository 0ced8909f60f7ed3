#pragma once
// An RGBA8 image kept on the CPU and uploaded to the GPU on first use (so the null renderer and
// tests can make and inspect textures without a context). With
// RenderSurface::dropCpuCopiesAfterUpload() on (the game's window) the pixels are freed once
// uploaded; pixels() is then empty and GetPixel reads clear, until SetPixels.

#include "platform/math/Math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture {
public:
    Texture(int width, int height, std::vector<uint8_t> rgba, std::string name = "Texture");
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // `rgba` holds width x height x 4 bytes, top row first; nullptr if the size does not match.
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba,
                                               std::string name = "Texture");
    // PNG (or any format stb_image reads); nullptr and a log line on a missing or corrupt file.
    static std::shared_ptr<Texture> LoadPNG(const std::string& path);
    // One colour per texel from a function of the texel centre's (u, v) in [0, 1], v = 1 on top.
    static std::shared_ptr<Texture> Procedural(int width, int height,
                                               const std::function<Color(float u, float v)>& texel,
                                               std::string name = "Procedural");
    static std::shared_ptr<Texture> Checker(int size, int cells, Color a, Color b);
    // Shared 1x1 white, and a soft round spot for particles.
    static const std::shared_ptr<Texture>& White();
    static const std::shared_ptr<Texture>& SoftCircle();

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    bool cpuDataReleased() const { return released_; }
    Color GetPixel(int x, int y) const;
    // Replaces the texels; the GPU copy refreshes on next use.
    void SetPixels(std::vector<uint8_t> rgba);

    FilterMode filterMode = FilterMode::Trilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    // Renderer side: binds to a texture unit, uploading first if needed.
    void Bind(int unit);

private:
    void Release();
    int width_;
    int height_;
    std::string name_;
    std::vector<uint8_t> pixels_;
    uint32_t glName_ = 0;
    uint64_t glGeneration_ = 0;
    bool dirty_ = true;
    bool released_ = false;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace Engine
