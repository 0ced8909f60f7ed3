/*
 * Keeps an offscreen framebuffer with a colour texture and a depth renderbuffer, created on the
 * first bind for drawing rather than at construction. The GL names are tagged with the context
 * generation that made them, so names from a replaced context are neither used nor deleted.
 * Resizing drops the objects; until the next bind rebuilds them, the texture name is 0 and reading
 * pixels fails.
 */
#include "platform/render/RenderTexture.h"

#include "platform/render/RenderSurface.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace Engine {

RenderTexture::RenderTexture(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {}

RenderTexture::~RenderTexture() {
    Release();
}

void RenderTexture::Release() {
    // Stale names could match unrelated objects in the current context, so they are forgotten
    // without being deleted.
    if (glGeneration_ && glGeneration_ == RenderSurface::contextGeneration()) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteTextures(1, &color_);
        glDeleteRenderbuffers(1, &depth_);
    }
    fbo_ = color_ = depth_ = 0;
    glGeneration_ = 0;
}

void RenderTexture::Resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Sizes are clamped first, so asking for 0x0 on a 1x1 target keeps its objects and pixels.
    if (width == width_ && height == height_) return;
    Release();
    width_ = width;
    height_ = height;
}

uint32_t RenderTexture::colorTextureName() const {
    return glGeneration_ == RenderSurface::contextGeneration() ? color_ : 0;
}

void RenderTexture::BindForDrawing() {
    if (glGeneration_ != RenderSurface::contextGeneration()) {
        fbo_ = color_ = depth_ = 0;
        glGeneration_ = 0;
    }
    if (!fbo_) {
        glGeneration_ = RenderSurface::contextGeneration();
        glGenTextures(1, &color_);
        glBindTexture(GL_TEXTURE_2D, color_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Only level 0 exists, and the default mipmapped minifying filter would leave the texture
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    // The viewport is not touched, so the caller must set it to match this target.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

bool RenderTexture::ReadPixels(std::vector<uint8_t>& rgba) const {
    if (!fbo_ || glGeneration_ != RenderSurface::contextGeneration()) return false;
    rgba.resize(size_t(width_) * size_t(height_) * 4);
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
    // GL reads bottom row first.
    const size_t row = size_t(width_) * 4;
    // With height 5, rows 0 and 4 swap, then 1 and 3; row 2 stays put.
    for (int y = 0; y < height_ / 2; ++y)
        std::swap_ranges(rgba.begin() + long(y * row), rgba.begin() + long((y + 1) * row),
                         rgba.begin() + long((height_ - 1 - y) * row));
    return true;
}

}  // namespace Engine
