#pragma once
// The HUD's two screen-wide effects, drawn as a few thin quads rather than full-screen images:
// on a software rasteriser every blended pixel costs, and both effects only ever show at the
// screen's edges. Each is an Image, so its colour, alpha and sprite behave as any image's do
// (fades, tints), but only its border strips or streaks reach the draw list.

#include "platform/ui/Graphic.h"

#include <cstdint>

// The sprite laid along the four edges of the rectangle, `depth` units deep, its top towards
// the edge (a gradient from dark to clear makes a vignette).
class EdgeVignette : public Engine::UI::Image {
public:
    float depth = 64.0f;

    void Populate(Engine::UI::DrawList& list, Engine::UI::RectTransform& rt, float alpha) override;
};

// Speed streaks on a ring about the rectangle's centre: `count` streaks from the radius that
// reaches the corners inwards by `length` (a fraction of that radius), of the sprite, each
// `width` units wide. Rotating the element spins the ring.
class SpeedStreaks : public Engine::UI::Image {
public:
    int count = 20;
    float length = 0.24f;
    float width = 14.0f;
    uint32_t seed = 7;

    void Populate(Engine::UI::DrawList& list, Engine::UI::RectTransform& rt, float alpha) override;
};
