#pragma once
// What an element draws. Every graphic has a colour (its alpha fades it) and says whether it
// takes the pointer: a decorative image never steals a press, a panel or button always does.

#include "platform/render/RenderTexture.h"
#include "platform/scene/Component.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/RectTransform.h"

#include <memory>
#include <string_view>

namespace Engine::UI {

struct Sprite;

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    // Takes pointer presses (hit tests stop here).
    bool raycastTarget = true;

    void SetAlpha(float alpha) { color.a = alpha; }
    float alpha() const { return color.a; }
    RectTransform& rectTransform();

    // Appends this graphic's geometry; `alpha` is the product of the enclosing groups' alphas.
    virtual void Populate(DrawList& list, RectTransform& rt, float alpha) = 0;

private:
    RectTransform* rect_ = nullptr;
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
// Radial360 0 bottom, 1 right, 2 top, 3 left.

class Image : public Graphic {
public:
    const Sprite* sprite = nullptr;  // none: a flat rectangle of the colour
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1.0f;
    // Keeps the sprite's shape inside the rectangle (simple and filled images).
    bool preserveAspect = false;

    // Finds the sprite by name in the shared atlas; false (and no sprite) if it has none.
    bool SetSprite(std::string_view name);
    void SetFillAmount(float amount);

    void Populate(DrawList& list, RectTransform& rt, float alpha) override;

private:
    void PopulateSliced(DrawList& list, const Affine2D& m, const Rect& r, uint32_t color);
    void PopulateFilled(DrawList& list, const Affine2D& m, const Rect& r, uint32_t color);
    void PopulateRadial(DrawList& list, const Affine2D& m, const Rect& r, uint32_t color);
};

// A texture that is not in the atlas: a camera's render target (the garage's 3D view).
class RawImage : public Graphic {
public:
    std::shared_ptr<RenderTexture> texture;
    Rect uvRect{0, 0, 1, 1};

    void Populate(DrawList& list, RectTransform& rt, float alpha) override;
};

}  // namespace Engine::UI
