#pragma once
// Shows what a camera sees inside the interface (the garage's car): it gives the camera a
// render target of its own pixel size, following the window, and draws that target.

#include "platform/render/Camera.h"
#include "platform/ui/Graphic.h"

namespace Engine::UI {

class View3D : public RawImage {
public:
    Ref<Camera> camera;
    // Pixels of the target per pixel on screen (below 1 to save time on slow devices).
    float resolutionScale = 1.0f;

    void Populate(DrawList& list, RectTransform& rt, float alpha) override;
};

}  // namespace Engine::UI
