#pragma once
// The GL side of the interface: one program, one vertex buffer, the sprite atlas (RGBA) and
// the glyph atlas (one channel) as textures, drawn over the finished frame as an overlay of
// the renderer. Internal to the UI service.

#include "platform/render/RenderOverlay.h"

#include <cstddef>
#include <cstdint>

namespace Engine {
class RenderSystem;
}

namespace Engine::UI {

class UISystem;

class UIRenderer final : public RenderOverlay {
public:
    UIRenderer(UISystem& system, RenderSystem& renderer);
    ~UIRenderer() override;
    // Still an overlay of the live renderer.
    bool attached() const;
    int DrawOverlay(int width, int height) override;

private:
    bool EnsureObjects();
    void UploadAtlases();

    UISystem& system_;
    RenderSystem* renderer_;
    uint64_t generation_ = 0;
    uint32_t program_ = 0, vao_ = 0, vbo_ = 0, ebo_ = 0;
    uint32_t spriteTex_ = 0, glyphTex_ = 0;
    int uScreen_ = -1, uSprites_ = -1, uGlyphs_ = -1, uTexture_ = -1;
    uint64_t spriteRevision_ = 0, glyphRevision_ = 0;
    int glyphSize_ = 0;
    size_t vboBytes_ = 0, eboBytes_ = 0;
};

}  // namespace Engine::UI
