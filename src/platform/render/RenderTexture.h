#pragma once
// An offscreen colour + depth target a camera can render into (the garage's 3D view). The UI
// draws `colorTextureName()` as an image; tests read it back with ReadPixels.

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class RenderTexture {
public:
    RenderTexture(int width, int height);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    static std::shared_ptr<RenderTexture> Create(int width, int height) {
        return std::make_shared<RenderTexture>(width, height);
    }

    int width() const { return width_; }
    int height() const { return height_; }
    void Resize(int width, int height);

    // The GL texture name of the colour buffer (0 until a camera has rendered into it).
    uint32_t colorTextureName() const;
    // RGBA8, top row first. False when nothing was rendered yet or there is no context.
    bool ReadPixels(std::vector<uint8_t>& rgba) const;

    // Renderer side: binds the framebuffer, creating it first if needed.
    void BindForDrawing();

private:
    void Release();
    int width_;
    int height_;
    uint32_t fbo_ = 0, color_ = 0, depth_ = 0;
    uint64_t glGeneration_ = 0;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace Engine
