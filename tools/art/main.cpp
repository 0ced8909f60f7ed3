// braxel-art: rasterises the interface's SVG art for the game, in a process of its own.
//
// The game asks for sprites at the size its window needs and reads back their pixels, so it
// never maps librsvg, cairo, pango or libxml2 itself: about 11 MB of resident code and data that
// would otherwise sit in the game for its whole run to be used for a moment at start-up.
//
// Input (stdin), one job a line: "WIDTH HEIGHT PATH". Output (stdout), for each job in order,
// WIDTH x HEIGHT x 4 bytes: RGBA, premultiplied as cairo renders, top row first. A file that
// cannot be drawn gives transparent pixels and a line on stderr, so the output always has the
// size the game expects; the exit code is 0 unless the input itself is malformed.

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> Draw(const std::string& path, int w, int h) {
    std::vector<unsigned char> rgba(size_t(w) * size_t(h) * 4, 0);
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
    if (!handle) {
        std::cerr << path << ": " << (error ? error->message : "unreadable") << "\n";
        if (error) g_error_free(error);
        return rgba;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, double(w), double(h)};
    if (!rsvg_handle_render_document(handle, cr, &viewport, &error)) {
        std::cerr << path << ": " << (error ? error->message : "not drawn") << "\n";
        if (error) g_error_free(error);
    }
    cairo_surface_flush(surface);
    const unsigned char* src = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Cairo's ARGB32 is a native-endian word: B, G, R, A in memory here.
            const unsigned char* p = src + y * stride + x * 4;
            unsigned char* d = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            d[0] = p[2], d[1] = p[1], d[2] = p[0], d[3] = p[3];
        }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    return rgba;
}

}  // namespace

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty()) continue;
        std::istringstream in(line);
        int w = 0, h = 0;
        std::string path;
        in >> w >> h >> std::ws;
        std::getline(in, path);
        // The game never asks for more than its 8192-pixel atlas holds.
        if (!in.eof() || w <= 0 || h <= 0 || w > 8192 || h > 8192 || path.empty()) {
            std::cerr << "braxel-art: not a job: \"" << line << "\" (WIDTH HEIGHT PATH)\n";
            return 2;
        }
        const std::vector<unsigned char> rgba = Draw(path, w, h);
        if (std::fwrite(rgba.data(), 1, rgba.size(), stdout) != rgba.size()) return 3;
    }
    return std::fflush(stdout) == 0 ? 0 : 3;
}
