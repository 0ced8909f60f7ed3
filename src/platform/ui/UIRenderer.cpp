/*
 * Draws the interface as an overlay with OpenGL. Each DrawOverlay call makes sure the GL objects
 * exist for the current context, has the UISystem build its draw list, uploads the sprite and
 * glyph atlases if their revisions moved, then streams the vertices and indices and walks the
 * commands in order. A command is split into runs of triangles that share a mode, since each mode
 * has its own program. Objects are tied to the context generation they were made in, and a new
 * generation makes them anew.
 */
#include "platform/ui/UIRenderer.h"

#include "platform/input/Input.h"
#include "platform/render/GLPrograms.h"
#include "platform/render/RenderSurface.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/UISystem.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace Engine::UI {

namespace {

// Positions arrive in screen units with the origin at the bottom-left and y up, like clip space,
// so no flip is needed: with uScreen.x = 1080, x = 540 lands on 0 and x = 1080 on 1.
const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Colours arrive premultiplied; sprites are stored premultiplied; glyphs are coverage.
const char* kFragment = R"(
precision mediump float;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uSprites;
uniform sampler2D uGlyphs;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
#if defined(GLYPH)
    fragColor = vColor * texture(uGlyphs, vUV).r;
#elif defined(TEXTURE)
    vec4 t = texture(uTexture, vUV);
    fragColor = vec4(t.rgb * t.a, t.a) * vColor;
#else
    fragColor = texture(uSprites, vUV) * vColor;
#endif
}
)";

// Indexed by the vertex mode, as programs_ is, so the order here must match the mode values
// written into the draw list. Mode 0 defines nothing and takes the sprite branch.
constexpr const char* kModeDefines[3] = {"", "#define GLYPH 1\n", "#define TEXTURE 1\n"};

// The mode of a triangle: its first vertex's (a quad's corners all share one).
int ModeAt(const DrawList& list, uint32_t index) {
    // Adding 0.5 rounds to the nearest mode, and the clamp keeps the result a valid index into
    // programs_.
    return std::clamp(int(list.vertices()[list.indices()[index]].mode + 0.5f), 0, 2);
}

void TextureParams() {
    // GL's default minifying filter expects mipmaps. None are uploaded here, so without this the
    // texture would be incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

UIRenderer::UIRenderer(UISystem& system, RenderSystem& renderer) : system_(system), renderer_(&renderer) {
    renderer.AddOverlay(this);
}

UIRenderer::~UIRenderer() {
    if (attached()) renderer_->RemoveOverlay(this);
    // GL names die with their context; delete them only in the one they were made in.
    if (generation_ != 0 && generation_ == RenderSurface::contextGeneration()) {
        for (Program& p : programs_) glDeleteProgram(p.id);
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ebo_);
        glDeleteTextures(1, &spriteTex_);
        glDeleteTextures(1, &glyphTex_);
    }
}

// Only compares renderer_ and does not dereference it, so this may be asked after that
// RenderSystem is gone. The destructor depends on that before calling RemoveOverlay.
bool UIRenderer::attached() const {
    return renderer_ && RenderSystem::Current() == renderer_;
}

bool UIRenderer::EnsureObjects() {
    const uint64_t gen = RenderSurface::contextGeneration();
    if (gen == 0) return false;
    // This context was already tried. A zero id means linking failed, and it is not tried again
    // until the context changes.
    if (gen == generation_) return programs_[0].id != 0;
    generation_ = gen;
    spriteRevision_ = glyphRevision_ = 0;
    // The new buffers have no storage yet; zero capacity forces DrawOverlay to allocate before it
    // writes into them.
    vboBytes_ = eboBytes_ = 0;
    for (int mode = 0; mode < 3; ++mode) {
        Program& p = programs_[mode];
        p.id = LinkShaderProgram(kVertex, kFragment, "UI", kModeDefines[mode]);
        // One failed mode drops them all. That leaves programs_[0].id at 0, which is what the
        // check at the top reads on later calls.
        if (!p.id) {
            for (Program& q : programs_) {
                if (q.id) glDeleteProgram(q.id);
                q = Program{};
            }
            return false;
        }
        p.screen = glGetUniformLocation(p.id, "uScreen");
        glUseProgram(p.id);
        // Texture units are fixed per program once: 0 for sprites, 1 for glyphs, 2 for a command's
        // own texture. DrawOverlay binds to the same units.
        glUniform1i(glGetUniformLocation(p.id, "uSprites"), 0);
        glUniform1i(glGetUniformLocation(p.id, "uGlyphs"), 1);
        glUniform1i(glGetUniformLocation(p.id, "uTexture"), 2);
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    // The vertex array records the index buffer binding, and each attribute pointer captures the
    // array buffer bound at that moment, so the vertex array and both buffers must be bound before
    // the pointers are set.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    const GLsizei stride = sizeof(DrawVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawVertex, u)));
    glEnableVertexAttribArray(2);
    // Normalised: a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(DrawVertex, color)));
    glBindVertexArray(0);
    glGenTextures(1, &spriteTex_);
    glGenTextures(1, &glyphTex_);
    return true;
}

void UIRenderer::UploadAtlases() {
    SpriteAtlas& sprites = SpriteAtlas::Shared();
    // A new context needs the pixels that an earlier one let go.
    if (sprites.revision() != spriteRevision_ && sprites.pixelsReleased()) sprites.Redraw();
    // With no pixels to send, the revision is not recorded, so the upload is tried again next
    // frame.
    if (sprites.revision() != spriteRevision_ && !sprites.pixels().empty()) {
        spriteRevision_ = sprites.revision();
        glBindTexture(GL_TEXTURE_2D, spriteTex_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprites.width(), sprites.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     sprites.pixels().data());
        TextureParams();
        // Once the copy is released, a later upload has to go through Redraw above.
        if (RenderSurface::dropCpuCopiesAfterUpload()) sprites.ReleasePixels();
    }
    FontLibrary& fonts = FontLibrary::Shared();
    if (fonts.revision() != glyphRevision_) {
        glyphRevision_ = fonts.revision();
        glBindTexture(GL_TEXTURE_2D, glyphTex_);
        // Rows are one byte per texel and tightly packed. With the usual alignment of 4, GL would
        // expect a row of 1022 bytes to take 1024 and skew the image.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (glyphSize_ != fonts.atlasSize()) {
            glyphSize_ = fonts.atlasSize();
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, glyphSize_, glyphSize_, 0, GL_RED, GL_UNSIGNED_BYTE,
                         fonts.atlasPixels().data());
            TextureParams();
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, glyphSize_, glyphSize_, GL_RED, GL_UNSIGNED_BYTE,
                            fonts.atlasPixels().data());
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
}

int UIRenderer::DrawOverlay(int width, int height) {
    if (!EnsureObjects()) return 0;
    Vector2 screen = Input::screenSize();
    // Falls back to the framebuffer size while no usable screen size is known, which also keeps
    // the divisions by screen.x and screen.y below away from zero.
    if (screen.x <= 0 || screen.y <= 0) screen = {float(width), float(height)};
    // Art rasterised for this window's scale, so it is as sharp as the text.
    SpriteAtlas::Shared().Rasterise(Canvas::ScaleFor(screen, {1080, 1920}, {1920, 1080}) * float(width) / screen.x);
    system_.BuildFrame(screen);
    const DrawList& list = system_.drawList();
    if (list.indices().empty()) return 0;
    // Comes after BuildFrame so that atlas changes made while building reach this frame, and
    // before the texture bindings below, because it binds on whichever unit is active.
    UploadAtlases();

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // The source factor is ONE because colours are already multiplied by alpha. Half-transparent
    // white arrives as 0.5 in every channel and over black gives 0.5; multiplying by alpha again
    // would give 0.25.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const Program& p : programs_) {
        glUseProgram(p.id);
        glUniform2f(p.screen, screen.x, screen.y);
    }
    int bound = 2;  // the last one used above
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, spriteTex_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, glyphTex_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const size_t vbytes = list.vertices().size() * sizeof(DrawVertex);
    // Storage grows at least twofold, so a slowly growing list does not reallocate each frame:
    // with 1000 bytes held, a need of 1200 allocates 2000 and a need of 5000 allocates 5000.
    if (vbytes > vboBytes_) {
        vboBytes_ = std::max(vbytes, vboBytes_ * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboBytes_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vbytes), list.vertices().data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    const size_t ibytes = list.indices().size() * sizeof(uint32_t);
    if (ibytes > eboBytes_) {
        eboBytes_ = std::max(ibytes, eboBytes_ * 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(eboBytes_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ibytes), list.indices().data());
    const float sx = float(width) / screen.x, sy = float(height) / screen.y;
    int draws = 0;
    for (const DrawCommand& cmd : list.commands()) {
        if (cmd.indexCount == 0) continue;
        if (cmd.clipped) {
            glEnable(GL_SCISSOR_TEST);
            // glScissor counts framebuffer pixels from the bottom-left, so the clip is scaled but
            // not flipped. At sx = 2, x = 10.25 becomes 20 and a width of 30.25 becomes 61.
            glScissor(GLint(std::floor(cmd.clip.x * sx)), GLint(std::floor(cmd.clip.y * sy)),
                      GLsizei(std::ceil(cmd.clip.width * sx)), GLsizei(std::ceil(cmd.clip.height * sy)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, cmd.texture);
        // Runs of one mode, in order, each with its own program.
        const uint32_t end = cmd.indexOffset + cmd.indexCount;
        // Runs keep the list's order, because blending depends on what is already drawn. Four
        // triangles of modes 0, 0, 1, 0 give three draws, of 6, 3 and 3 indices.
        for (uint32_t first = cmd.indexOffset; first < end;) {
            const int mode = ModeAt(list, first);
            uint32_t last = first + 3;
            while (last < end && ModeAt(list, last) == mode) last += 3;
            if (mode != bound) {
                glUseProgram(programs_[mode].id);
                bound = mode;
            }
            // `last` moves in steps of 3 and can pass `end` when the count is not a multiple of 3:
            // with 7 indices of one mode it reaches 9, and the min cuts it back to 7. The offset
            // is in bytes, hence the multiplication.
            glDrawElements(GL_TRIANGLES, GLsizei(std::min(last, end) - first), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(size_t(first) * sizeof(uint32_t)));
            ++draws;
            first = last;
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    // Depth writes go back on because glClear leaves the depth buffer alone while the mask is off.
    // Depth testing and face culling stay disabled on return.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    return draws;
}

}  // namespace Engine::UI
