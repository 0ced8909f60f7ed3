#pragma once
// The root of one widget tree. It scales a reference resolution (portrait or landscape, after
// the window's shape) to the window so that the whole reference area is always on screen,
// lays its tree out, appends its geometry to the frame's draw list and answers hit tests
// with what was drawn last. Canvases draw in `sortingOrder`, lowest first.

#include "platform/core/Object.h"
#include "platform/scene/Component.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/RectTransform.h"

#include <optional>
#include <vector>

namespace Engine::UI {

class Canvas : public Component {
public:
    Vector2 referencePortrait{1080.0f, 1920.0f};
    Vector2 referenceLandscape{1920.0f, 1080.0f};
    int sortingOrder = 0;

    // Pixels per canvas unit and the canvas size in units, from the last layout.
    float scaleFactor() const { return scale_; }
    Vector2 size() const { return size_; }
    // The window's safe area in pixels (notches, rounded corners); the whole window if unset.
    static void SetSafeArea(std::optional<Rect> pixels);
    static std::optional<Rect> safeArea();
    // The scale a window of this many pixels gets.
    static float ScaleFor(Vector2 screenPixels, Vector2 referencePortrait, Vector2 referenceLandscape);

    // Lays out and appends the tree's geometry; records the hit-test targets.
    void Build(Vector2 screenPixels, DrawList& list);
    // The topmost graphic that takes pointers under `screenPoint` (pixels), or null.
    struct Hit {
        RectTransform* rect = nullptr;
        bool interactable = true;  // false inside a non-interactable group
    };
    Hit Raycast(Vector2 screenPoint) const;
    Vector2 ScreenToCanvas(Vector2 screenPoint) const { return scale_ > 0 ? screenPoint / scale_ : screenPoint; }

    // Every enabled canvas, in the order they were enabled.
    static const std::vector<Canvas*>& All();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Target {
        Ref<RectTransform> rect;
        bool clipped;
        Rect clip;  // canvas units
        bool interactable;
    };
    void Visit(RectTransform& node, const Rect& parentRect, const Affine2D& parentToCanvas, bool parentChanged,
               float alpha, bool interactable, bool blocks, DrawList& list, bool root);

    float scale_ = 1.0f;
    Vector2 size_{0.0f};
    Vector2 lastScreen_{-1.0f};
    std::vector<Target> targets_;
    std::vector<Rect> clips_;
};

}  // namespace Engine::UI
