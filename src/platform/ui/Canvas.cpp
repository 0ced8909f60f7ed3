/*
 * Lays out a tree of UI nodes for the window size, fills a draw list from it and answers which
 * node lies under a screen point. Build picks the scale and starts a recursive Visit, which lays
 * out each node before its children and passes down alpha, input flags and clips. Visit also
 * records the raycast targets that Raycast later searches, so hits reflect the last Build. Enabled
 * canvases sit in a shared registry, and one safe area serves them all.
 */
#include "platform/ui/Canvas.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

#include <algorithm>

namespace Engine::UI {

namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> all;
    return all;
}
std::optional<Rect>& SafeAreaPixels() {
    static std::optional<Rect> area;
    return area;
}
}  // namespace

const std::vector<Canvas*>& Canvas::All() {
    return Registry();
}

void Canvas::SetSafeArea(std::optional<Rect> pixels) {
    SafeAreaPixels() = pixels;
    // No real window size equals -1, so the next Build counts as a resize and passes that down as
    // a parent change.
    for (Canvas* c : Registry()) c->lastScreen_ = Vector2(-1.0f);
}

std::optional<Rect> Canvas::safeArea() {
    return SafeAreaPixels();
}

void Canvas::OnEnable() {
    auto& all = Registry();
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
    lastScreen_ = Vector2(-1.0f);
}

void Canvas::OnDisable() {
    std::erase(Registry(), this);
    // Without targets, Raycast finds nothing until the next Build.
    targets_.clear();
}

void Canvas::OnDestroy() {
    std::erase(Registry(), this);
}

// The smaller ratio wins: a 1080x1920 screen with a 540x1200 portrait reference gives min(2, 1.6)
// = 1.6, so the canvas becomes 675x1200 units. A square screen uses the portrait reference, and a
// zero or negative size gives 1, which keeps the division in Build valid.
float Canvas::ScaleFor(Vector2 screen, Vector2 portrait, Vector2 landscape) {
    const Vector2 ref = screen.x > screen.y ? landscape : portrait;
    if (ref.x <= 0 || ref.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    // Expand: the whole reference area fits, whatever the window's aspect.
    return std::min(screen.x / ref.x, screen.y / ref.y);
}

void Canvas::Build(Vector2 screen, DrawList& list) {
    targets_.clear();
    RectTransform* root = GetComponent<RectTransform>();
    if (!root) return;
    const bool resized = screen != lastScreen_;
    lastScreen_ = screen;
    scale_ = ScaleFor(screen, referencePortrait, referenceLandscape);
    size_ = screen / scale_;
    list.SetPixelScale(scale_);
    // The root fills the window whatever its own anchors say.
    root->SetAnchors({0, 0}, {1, 1});
    root->SetSizeDelta({0, 0});
    root->SetAnchoredPosition({0, 0});
    // Visit skips the root's group, so its alpha has to enter here.
    const float alpha = root->canvasGroup() ? root->canvasGroup()->alpha : 1.0f;
    Visit(*root, {0, 0, size_.x, size_.y}, Affine2D{}, resized, alpha, true, true, list, true);
}

void Canvas::Visit(RectTransform& node, const Rect& parentRect, const Affine2D& parentToCanvas, bool parentChanged,
                   float alpha, bool interactable, bool blocks, DrawList& list, bool root) {
    Rect container = parentRect;
    if (node.fitSafeArea && !root) {
        if (auto area = SafeAreaPixels()) {
            // The safe area in the parent's own space (the canvas root: origin at its centre).
            const Affine2D inv = parentToCanvas.Inverse();
            const Vector2 a = inv.Apply(Vector2(area->x, area->y) / scale_);
            const Vector2 b = inv.Apply(Vector2(area->xMax(), area->yMax()) / scale_);
            container = {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
        }
    }
    const bool changed = node.Layout(nullptr, container, parentToCanvas, parentChanged, this);
    if (CanvasGroup* group = node.canvasGroup(); group && !root) {
        alpha *= group->alpha;
        interactable = interactable && group->interactable;
        blocks = blocks && group->blocksRaycasts;
    }
    Mask* mask = node.mask();
    if (Graphic* g = node.graphic(); g && g->enabled()) {
        // A mask graphic that isn't shown can still become a raycast target below.
        if (!mask || mask->showMaskGraphic) g->Populate(list, node, alpha);
        if (g->raycastTarget && blocks)
            targets_.push_back({Ref<RectTransform>(&node), !clips_.empty(), clips_.empty() ? Rect{} : clips_.back(),
                                interactable});
    }
    if (mask) {
        // Pushed after the node's own graphic, so a mask clips its children but not itself. Nested
        // masks can only narrow the area.
        const Rect clip = clips_.empty() ? node.canvasBounds() : node.canvasBounds().Intersect(clips_.back());
        clips_.push_back(clip);
        list.PushClip(clip);
    }
    for (Transform* child : node.transform().children()) {
        GameObject& go = child->gameObject();
        if (!go.activeSelf() || go.destroyed()) continue;
        if (RectTransform* rt = go.GetComponent<RectTransform>())
            Visit(*rt, node.rect(), node.localToCanvas(), changed, alpha, interactable, blocks, list, false);
    }
    if (mask) {
        clips_.pop_back();
        list.PopClip();
    }
}

Canvas::Hit Canvas::Raycast(Vector2 screenPoint) const {
    const Vector2 p = ScreenToCanvas(screenPoint);
    // Targets were added parents first, in drawing order, so searching backwards meets the topmost
    // one first.
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        RectTransform* rt = it->rect.Get();
        if (!rt || !rt->gameObject().activeInHierarchy()) continue;
        if (it->clipped && !it->clip.Contains(p)) continue;
        if (rt->ContainsCanvasPoint(p)) return {rt, it->interactable};
    }
    return {};
}

}  // namespace Engine::UI
