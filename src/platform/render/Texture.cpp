/*
 * Keeps RGBA8 images in CPU memory, top row first, and uploads them to OpenGL lazily. The
 * factories load, check or compute pixels without touching GL; Bind creates the GL texture,
 * uploads when the pixels are dirty or the context has changed, and applies the filter and wrap
 * modes. The context generation stored with the GL name tells whether that name still belongs to
 * the current context. Once uploaded, the CPU pixels may be dropped, after which only SetPixels
 * can supply data for another upload.
 */
#include "platform/render/Texture.h"

#include "platform/log/Log.h"
#include "platform/render/ImageFile.h"
#include "platform/render/RenderSurface.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {
uint8_t ToByte(float v) {
    return uint8_t(std::lround(Math::Clamp01(v) * 255.0f));
}

// The next mip level: each texel the rounded average of the (up to) four under it, which is
// what glGenerateMipmap gives for power-of-two sizes. Made here because llvmpipe makes its
// mipmaps by drawing, with blit shaders compiled for it that then stay in memory for good.
std::vector<uint8_t> HalfLevel(const std::vector<uint8_t>& src, int w, int h, int& outW, int& outH) {
    // Halving rounds down but stops at 1, so a 5x1 level becomes 2x1 and then 1x1.
    outW = std::max(w / 2, 1);
    outH = std::max(h / 2, 1);
    std::vector<uint8_t> out(size_t(outW) * size_t(outH) * 4);
    for (int y = 0; y < outH; ++y) {
        // The clamp matters when a side is already 1: both rows are then row 0 and it is counted
        // twice. With an odd size above 1 the last row is not sampled: height 5 reads rows 0 to 3.
        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (int x = 0; x < outW; ++x) {
            const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            const uint8_t* a = &src[(size_t(y0) * size_t(w) + size_t(x0)) * 4];
            const uint8_t* b = &src[(size_t(y0) * size_t(w) + size_t(x1)) * 4];
            const uint8_t* c = &src[(size_t(y1) * size_t(w) + size_t(x0)) * 4];
            const uint8_t* d = &src[(size_t(y1) * size_t(w) + size_t(x1)) * 4];
            uint8_t* o = &out[(size_t(y) * size_t(outW) + size_t(x)) * 4];
            // The sum is done in int, so four bytes cannot overflow; adding 2 rounds to nearest,
            // so 0, 0, 1, 1 gives 4 / 4 = 1.
            for (int k = 0; k < 4; ++k) o[k] = uint8_t((a[k] + b[k] + c[k] + d[k] + 2) / 4);
        }
    }
    return out;
}
}  // namespace

Texture::Texture(int width, int height, std::vector<uint8_t> rgba, std::string name)
    : width_(width), height_(height), name_(std::move(name)), pixels_(std::move(rgba)) {}

Texture::~Texture() {
    Release();
}

void Texture::Release() {
    // A name from an earlier context is only forgotten, since the same number may now belong to a
    // different texture in the current one.
    if (glName_ && glGeneration_ == RenderSurface::contextGeneration()) glDeleteTextures(1, &glName_);
    glName_ = 0;
    glGeneration_ = 0;
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba,
                                             std::string name) {
    // The constructor does not check sizes, so this test is what guarantees four bytes per texel
    // for the indexing in GetPixel and Bind. The signs are tested before the casts to size_t,
    // where a negative size would turn huge.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        Log::Error(fmt::format("Texture '{}': {}x{} needs {} bytes, got {}", name, width, height,
                               size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4, rgba.size()));
        return nullptr;
    }
    return std::make_shared<Texture>(width, height, std::move(rgba), std::move(name));
}

std::shared_ptr<Texture> Texture::LoadPNG(const std::string& path) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    std::string error;
    if (!ImageFile::Read(path, w, h, rgba, error)) {
        Log::Error(fmt::format("Texture '{}' not loaded: {}", path, error));
        return nullptr;
    }
    return std::make_shared<Texture>(w, h, std::move(rgba), path);
}

// Calls texel once per texel, at its centre: in a 4x4 image the first call gets u = 0.125, v =
// 0.875. Sizes below 1 are raised to 1.
std::shared_ptr<Texture> Texture::Procedural(int width, int height,
                                             const std::function<Color(float, float)>& texel,
                                             std::string name) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows are stored top first, and v = 1 is the top of the image.
            Color c = texel((x + 0.5f) / float(width), 1.0f - (y + 0.5f) / float(height));
            uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = ToByte(c.r);
            p[1] = ToByte(c.g);
            p[2] = ToByte(c.b);
            p[3] = ToByte(c.a);
        }
    }
    return std::make_shared<Texture>(width, height, std::move(rgba), std::move(name));
}

std::shared_ptr<Texture> Texture::Checker(int size, int cells, Color a, Color b) {
    cells = std::max(cells, 1);
    return Procedural(
        size, size,
        [&](float u, float v) {
            // With 8 cells, u = 0.3 falls in column 2. Cell (0, 0) is at the bottom left and takes
            // colour a, as does each cell whose column and row add up to an even number.
            int cx = int(u * float(cells)), cy = int(v * float(cells));
            return ((cx + cy) % 2 == 0) ? a : b;
        },
        "Checker");
}

const std::shared_ptr<Texture>& Texture::White() {
    // 4x4 with its mip chain rather than 1x1: llvmpipe compiles a shader variant per kind of
    // texture bound, and this way untextured materials share the one of the textured ones.
    static const auto white =
        std::make_shared<Texture>(4, 4, std::vector<uint8_t>(4 * 4 * 4, 255), "White");
    return white;
}

const std::shared_ptr<Texture>& Texture::SoftCircle() {
    static const auto circle = [] {
        auto t = Procedural(
            64, 64,
            [](float u, float v) {
                float dx = u * 2.0f - 1.0f, dy = v * 2.0f - 1.0f;
                float d = std::sqrt(dx * dx + dy * dy);
                // Opacity is 1 at the centre and reaches 0 at distance 1, so the corners are fully
                // transparent. The smoothstep below flattens both ends of the ramp and keeps the
                // middle: 0.5 stays 0.5.
                float a = Math::Clamp01(1.0f - d);
                return Color(1, 1, 1, a * a * (3.0f - 2.0f * a));
            },
            "SoftCircle");
        // Both modes are set before the first Bind, which reads them only while uploading.
        // Clamping keeps filtering at one edge from blending in the opposite one.
        t->wrapMode = TextureWrapMode::Clamp;
        t->filterMode = FilterMode::Bilinear;
        return t;
    }();
    return circle;
}

// Row 0 is the top of the image. Coordinates outside it read the nearest edge texel, and
// transparent black comes back once the CPU copy has been dropped.
Color Texture::GetPixel(int x, int y) const {
    if (pixels_.empty()) return Color(0, 0, 0, 0);
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

// The size is fixed, so a buffer of another length is rejected and the old pixels stay. Accepted
// pixels reach the GPU at the next Bind, and they make a texture whose CPU copy was dropped
// uploadable again.
void Texture::SetPixels(std::vector<uint8_t> rgba) {
    if (rgba.size() != size_t(width_) * size_t(height_) * 4) {
        Log::Error(fmt::format("Texture '{}': SetPixels needs {} bytes, got {}", name_,
                               size_t(width_) * size_t(height_) * 4, rgba.size()));
        return;
    }
    pixels_ = std::move(rgba);
    released_ = false;
    dirty_ = true;
}

void Texture::Bind(int unit) {
    const uint64_t generation = RenderSurface::contextGeneration();
    if (glGeneration_ != generation) {
        glName_ = 0;  // made in a context that is gone
        dirty_ = true;
    }
    if (!glName_) {
        glGenTextures(1, &glName_);
        glGeneration_ = generation;
    }
    // The unit is selected before binding because the upload and parameter calls below act on
    // whatever is bound to the active unit.
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, glName_);
    if (!dirty_) return;
    // Cleared before the check below, so a dropped texture logs its error once per new context and
    // not at each bind.
    dirty_ = false;
    if (released_) {
        Log::Error(fmt::format("Texture '{}' was freed on the CPU after its upload and cannot go into a new "
                               "context; keep RenderSurface::SetDropCpuCopiesAfterUpload off when contexts come "
                               "and go", name_));
        return;
    }
    // Rows are tightly packed, and this setting is context-wide state that other code may have
    // changed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL puts the first row at t = 0; flip so v = 1 samples the top row as meshes expect.
    std::vector<uint8_t> flipped(pixels_.size());
    const size_t row = size_t(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::copy_n(&pixels_[size_t(y) * row], row, &flipped[size_t(height_ - 1 - y) * row]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    const bool mips = filterMode == FilterMode::Trilinear;
    int w = width_, h = height_;
    // Runs down to 1x1 because GL treats a mipmapped texture with missing levels as incomplete. A
    // 4x2 image gets levels of 2x1 and 1x1, each averaged from the one before.
    for (int level = 1; mips && (w > 1 || h > 1); ++level) {
        flipped = HalfLevel(flipped, w, h, w, h);
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    }
    GLint mag = filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint min = filterMode == FilterMode::Point ? GL_NEAREST : (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    GLint wrap = wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (RenderSurface::dropCpuCopiesAfterUpload()) {
        // Swapping with an empty vector gives the memory back, whereas clear() would keep the
        // capacity.
        std::vector<uint8_t>().swap(pixels_);
        released_ = true;
    }
}

}  // namespace Engine
