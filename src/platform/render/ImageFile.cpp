/*
 * Compiles a private copy of stb and converts between PNG or JPEG files and tightly packed RGBA8
 * vectors. Reading decodes from the path and copies the pixels out; writing checks the buffer,
 * encodes it and hands the bytes to AtomicFile.
 */
#include "platform/render/ImageFile.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_FAILURE_USERMSG
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "platform/storage/AtomicFile.h"

#include <cstring>

namespace Engine::ImageFile {

bool Read(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error) {
    int channels = 0;
    // The final 4 makes stb expand every file to four channels, so the copy below multiplies by 4,
    // not by channels.
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "unknown error";
        return false;
    }
    rgba.assign(data, data + size_t(width) * size_t(height) * 4);
    stbi_image_free(data);
    return true;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    // The sign checks come first because a negative size would wrap in size_t. A 2 x 2 image needs
    // 16 bytes; extra bytes are ignored.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4)
        return fail("the image has no pixels");
    // Encoded in memory, then written through the atomic replace: a full disk leaves the old
    // picture (or none) in place, never a truncated one, and every write is checked.
    int length = 0;
    unsigned char* png = stbi_write_png_to_mem(rgba.data(), width * 4, width, height, 4, &length);
    if (!png) return fail("the image could not be encoded");
    const FileResult written = AtomicFile::Write(path, std::string_view(reinterpret_cast<char*>(png), size_t(length)));
    // Freed before the result is tested, so a failed write does not leak the buffer.
    STBIW_FREE(png);
    if (!written) return fail(written.error);
    return true;
}

}  // namespace Engine::ImageFile
