#pragma once
// Test-only software rasteriser for looking at car models without the renderer: orthographic views
// with flat shading and back faces culled (so a face wound the wrong way shows as a hole), written
// to PNG; and plain coverage masks for comparing silhouettes.

#include "content/cars/CarModel.h"

#include <string>
#include <vector>

namespace ContentTools {

struct RasterImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    std::vector<float> depth;
    RasterImage(int w, int h, uint8_t background = 40);
};

struct View {
    float pitch = 0.0f;                            // degrees, positive looks down
    float yaw = 0.0f;                              // degrees, 0 looks along +z (from behind)
    static View Side() { return {0.0f, -90.0f}; }  // from the right, nose to the right
    static View Top() { return {90.0f, 0.0f}; }
    static View FrontThreeQuarter() { return {25.0f, -140.0f}; }
    static View RearThreeQuarter() { return {25.0f, 35.0f}; }
};

// Draws the model into the cell (x0, y0, w, h) of the image, `metresPerPixel` scale, model frame
// origin at the cell centre.
void DrawModel(RasterImage& image, const Content::Cars::CarModel& model, const View& view, int x0, int y0,
               int w, int h, float metresPerPixel);
bool WritePng(const std::string& path, const RasterImage& image);

// Pixels covered by the model (wheels included, shadow hull excluded), back faces too.
std::vector<bool> Silhouette(const Content::Cars::CarModel& model, const View& view, int w, int h,
                             float metresPerPixel);

}  // namespace ContentTools
