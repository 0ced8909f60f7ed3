/*
 * Matches a camera's render target to the widget's size in screen pixels, then lets RawImage draw
 * that texture.
 */
#include "platform/ui/View3D.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Engine::UI {

void View3D::Populate(DrawList& list, RectTransform& rt, float alpha) {
    Camera* cam = camera.Get();
    if (cam) {
        // A width of 400 at pixel scale 1.5 and resolution scale 0.5 gives 300; an empty rectangle
        // still gets one pixel.
        const int w = std::max(1, int(std::lround(rt.rect().width * list.pixelScale() * resolutionScale)));
        const int h = std::max(1, int(std::lround(rt.rect().height * list.pixelScale() * resolutionScale)));
        if (!texture) texture = RenderTexture::Create(w, h);
        else if (std::abs(texture->width() - w) > 1 || std::abs(texture->height() - h) > 1) texture->Resize(w, h);
        cam->targetTexture = texture;
    }
    RawImage::Populate(list, rt, alpha);
}

}  // namespace Engine::UI
