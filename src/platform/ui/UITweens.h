#pragma once
// Tweens of widget properties, on top of the scene's tween machinery: each targets the
// component it animates, so it stops when that component is destroyed and Tweens::Kill(widget)
// finds it. Scale and rotation are the Transform's (Tweens::Scale, Tweens::LocalRotate).

#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <functional>
#include <string>

namespace Engine::UI::Tweens {

Tween AnchorPos(RectTransform& rt, Vector2 end, float duration);
Tween AnchorPosX(RectTransform& rt, float end, float duration);
Tween AnchorPosY(RectTransform& rt, float end, float duration);
Tween SizeDelta(RectTransform& rt, Vector2 end, float duration);
// Horizontal scale only (the popups' panels open sideways).
Tween ScaleX(RectTransform& rt, float end, float duration);
Tween Fade(Graphic& g, float alpha, float duration);
Tween Fade(CanvasGroup& g, float alpha, float duration);
Tween ColorTo(Graphic& g, Color end, float duration);
Tween Fill(Image& image, float end, float duration);
// Counts a number on a label from `from` to `to`; `format` turns the number into the text.
Tween Counter(Text& text, int from, int to, float duration,
              std::function<std::string(int)> format = [](int v) { return std::to_string(v); });

}  // namespace Engine::UI::Tweens
