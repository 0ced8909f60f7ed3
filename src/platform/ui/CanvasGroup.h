#pragma once
// Treats a subtree as one: its alpha multiplies every graphic under it, `interactable` false
// makes its buttons inert, and `blocksRaycasts` false lets presses fall through it (to the
// widgets below, or to the race as a steering finger).

#include "platform/scene/Component.h"

namespace Engine::UI {

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Clips its children to its rectangle (scroll views); the mask's own graphic is drawn unless
// `showMaskGraphic` is false.
class Mask : public Component {
public:
    bool showMaskGraphic = true;
};

}  // namespace Engine::UI
