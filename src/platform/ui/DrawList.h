#pragma once
// What a frame of interface draws: one vertex and index buffer for every canvas, cut into
// commands only where the texture or the clip rectangle changes (the Dear ImGui way). Sprites
// and glyphs come from two atlases bound side by side, so a whole screen of panels, icons and
// text is usually one command (the renderer draws it in runs of one vertex mode, each with the
// program for that mode). Colours are premultiplied alpha.
//
// The buffers keep their capacity from frame to frame: a steady frame allocates nothing.

#include "platform/ui/UIGeometry.h"

#include <cstdint>
#include <vector>

namespace Engine::UI {

// Which texture a vertex samples.
enum class DrawMode : uint8_t { Sprite = 0, Glyph = 1, Texture = 2 };

struct DrawVertex {
    float x, y;  // pixels, origin bottom-left
    float u, v;
    uint32_t color;  // premultiplied RGBA8, red in the low byte
    float mode;
};

struct DrawCommand {
    uint32_t texture = 0;  // a GL texture name for DrawMode::Texture, else 0 (the atlases)
    bool clipped = false;
    Rect clip;  // pixels, when clipped
    uint32_t indexOffset = 0;
    uint32_t indexCount = 0;
};

// Premultiplies and packs a colour.
uint32_t PackColor(const Color& c, float alpha = 1.0f);

class DrawList {
public:
    void Clear();
    // Canvas units to pixels for everything appended after.
    void SetPixelScale(float scale) { scale_ = scale; }
    float pixelScale() const { return scale_; }

    void PushClip(const Rect& canvasRect);
    void PopClip();
    void SetTexture(uint32_t texture);  // 0: the atlases

    // Corners in canvas units, counter-clockwise from bottom-left; uvs to match.
    void AddQuad(const Vector2 p[4], const Vector2 uv[4], uint32_t color, DrawMode mode);
    void AddTriangle(const Vector2 p[3], const Vector2 uv[3], uint32_t color, DrawMode mode);

    const std::vector<DrawVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<DrawCommand>& commands() const { return commands_; }
    size_t drawCalls() const;

private:
    DrawCommand& Current();
    void Push(Vector2 p, Vector2 uv, uint32_t color, float mode);

    std::vector<DrawVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<DrawCommand> commands_;
    std::vector<Rect> clipStack_;
    uint32_t texture_ = 0;
    float scale_ = 1.0f;
};

}  // namespace Engine::UI
