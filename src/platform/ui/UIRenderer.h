#pragma once
// The GL side of the interface: one vertex buffer, the sprite atlas (RGBA) and the glyph atlas
// (one channel) as textures, drawn over the finished frame as an overlay of the renderer, with
// one program for each kind of vertex (sprite, glyph, texture). Internal to the UI service.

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
    struct Program {
        uint32_t id = 0;
        int screen = -1;
    };
    // By DrawMode: a pixel samples only its own texture (one program that chose by a vertex's
    // mode paid for all three lookups on a software renderer, two thirds of the HUD's cost).
    Program programs_[3];
    uint32_t vao_ = 0, vbo_ = 0, ebo_ = 0;
    uint32_t spriteTex_ = 0, glyphTex_ = 0;
    uint64_t spriteRevision_ = 0, glyphRevision_ = 0;
    int glyphSize_ = 0;
    size_t vboBytes_ = 0, eboBytes_ = 0;
};

}  // namespace Engine::UI
