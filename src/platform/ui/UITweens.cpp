/*
 * Builds each tween from a getter, a setter and an end value, handing the interpolation to the
 * scene's To and FromTo. The closures hold raw pointers to the widget, so every tween also names
 * its component through SetTarget; without that link a setter could run on a destroyed widget.
 */
#include "platform/ui/UITweens.h"

namespace Engine::UI::Tweens {

using Engine::Tweens::FromTo;
using Engine::Tweens::To;

Tween AnchorPos(RectTransform& rt, Vector2 end, float duration) {
    RectTransform* p = &rt;
    // The point travels as a Vector3 with z at zero, and the setter drops z again.
    return To([p] { return Vector3(p->anchoredPosition(), 0.0f); },
              [p](Vector3 v) { p->SetAnchoredPosition({v.x, v.y}); }, Vector3(end, 0.0f), duration)
        .SetTarget(&rt);
}

Tween AnchorPosX(RectTransform& rt, float end, float duration) {
    RectTransform* p = &rt;
    return To([p] { return p->anchoredPosition().x; },
              [p](float x) { p->SetAnchoredPosition({x, p->anchoredPosition().y}); }, end, duration)
        .SetTarget(&rt);
}

Tween AnchorPosY(RectTransform& rt, float end, float duration) {
    RectTransform* p = &rt;
    return To([p] { return p->anchoredPosition().y; },
              [p](float y) { p->SetAnchoredPosition({p->anchoredPosition().x, y}); }, end, duration)
        .SetTarget(&rt);
}

Tween SizeDelta(RectTransform& rt, Vector2 end, float duration) {
    RectTransform* p = &rt;
    return To([p] { return Vector3(p->sizeDelta(), 0.0f); }, [p](Vector3 v) { p->SetSizeDelta({v.x, v.y}); },
              Vector3(end, 0.0f), duration)
        .SetTarget(&rt);
}

Tween ScaleX(RectTransform& rt, float end, float duration) {
    // Animates the Transform but targets the RectTransform, so it has to be killed through the
    // latter.
    Transform* t = &rt.transform();
    return To([t] { return t->localScale().x; },
              [t](float x) { t->SetLocalScale({x, t->localScale().y, t->localScale().z}); }, end, duration)
        .SetTarget(&rt);
}

Tween Fade(Graphic& g, float alpha, float duration) {
    Graphic* p = &g;
    // Writes alpha alone and leaves the other channels to whoever sets them. ColorTo writes all
    // four, so running both on one graphic makes them compete for alpha.
    return To([p] { return p->color.a; }, [p](float a) { p->color.a = a; }, alpha, duration).SetTarget(&g);
}

Tween Fade(CanvasGroup& g, float alpha, float duration) {
    CanvasGroup* p = &g;
    return To([p] { return p->alpha; }, [p](float a) { p->alpha = a; }, alpha, duration).SetTarget(&g);
}

Tween ColorTo(Graphic& g, Color end, float duration) {
    Graphic* p = &g;
    return To([p] { return p->color; }, [p](Color c) { p->color = c; }, end, duration).SetTarget(&g);
}

Tween Fill(Image& image, float end, float duration) {
    Image* p = &image;
    return To([p] { return p->fillAmount; }, [p](float f) { p->SetFillAmount(f); }, end, duration).SetTarget(&image);
}

Tween Counter(Text& text, int from, int to, float duration, std::function<std::string(int)> format) {
    Text* p = &text;
    // The start is passed in because a label holds text, not a number to read back. The formatter
    // is moved into the closure, which lives as long as the tween needs it.
    return FromTo(from, to, duration, [p, format = std::move(format)](int v) { p->SetText(format(v)); })
        .SetTarget(&text);
}

}  // namespace Engine::UI::Tweens
