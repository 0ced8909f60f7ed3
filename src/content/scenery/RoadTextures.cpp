/*
 * Paints the road's textures texel by texel: each function but Chequers hands Texture::Procedural
 * a size and a lambda that turns (u, v) into a colour, mostly from the theme. The lambdas hold
 * their inputs by reference, so they must not be called after the function has returned. The
 * markings and waves fit a whole number of times into one repeat, which hides the seams.
 */
#include "content/scenery/RoadTextures.h"

#include <cmath>

namespace Content::Scenery {

namespace {

using Engine::Color;

// Cheap repeatable grain: hashes of the texel position.
float Hash(int x, int y) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float(h & 0xFFFFu) / 65535.0f;
}

Color Scale(const Color& c, float k) {
    return Color(c.r * k, c.g * k, c.b * k, c.a);
}

bool InBand(float u, float centre, float halfWidth) {
    return std::abs(u - centre) < halfWidth;
}

}  // namespace

Engine::TexturePtr RoadTextures::Asphalt(const Themes::ThemeDefinition& theme) {
    const int w = 256, h = 256;
    return Engine::Texture::Procedural(
        w, h,
        [&](float u, float v) {
            const int x = int(u * float(w)), y = int(v * float(h));
            Color c = Scale(theme.asphalt, 0.9f + 0.2f * Hash(x, y));
            // Slightly darker wheel tracks in each lane: the road reads as driven on.
            for (float lane : {1.0f / 6.0f, 0.5f, 5.0f / 6.0f})
                if (InBand(u, lane - 0.06f, 0.025f) || InBand(u, lane + 0.06f, 0.025f)) c = Scale(c, 0.9f);
            // Paint replaces the colour instead of tinting it and comes after the grain and wheel
            // tracks, so it covers them.
            if (InBand(u, 0.035f, 0.012f) || InBand(u, 0.965f, 0.012f)) c = theme.edgeLine;
            // Dashed lane lines: half of every repeat.
            if ((InBand(u, 1.0f / 3.0f, 0.01f) || InBand(u, 2.0f / 3.0f, 0.01f)) && v > 0.5f)
                c = theme.laneMarking;
            return c;
        },
        "Asphalt");
}

Engine::TexturePtr RoadTextures::Chevrons(const Themes::ThemeDefinition& theme) {
    return Engine::Texture::Procedural(
        128, 128,
        [&](float u, float v) {
            // Arrowheads pointing up the ramp (towards +v), two per repeat.
            const float phase = std::fmod(v * 2.0f + std::abs(u - 0.5f) * 1.2f, 1.0f);
            // At u = 0.5 an arrow covers v from 0.5 to 0.7, at u = 0 from 0.2 to 0.4: the middle
            // leads, so the point faces +v.
            return phase < 0.4f ? theme.rampChevron : Color(1, 1, 1);
        },
        "Chevrons");
}

Engine::TexturePtr RoadTextures::BarrierBands(const Themes::ThemeDefinition& theme) {
    return Engine::Texture::Procedural(
        16, 64,
        [&](float, float v) {
            return std::fmod(v * 2.0f, 1.0f) < 0.5f ? theme.barrier : theme.barrierStripe;
        },
        "BarrierBands");
}

Engine::TexturePtr RoadTextures::Ground(const Themes::ThemeDefinition& theme) {
    const int size = 128;
    return Engine::Texture::Procedural(
        size, size,
        [&](float u, float v) {
            // The sum stays between 0 and 1, as a blend factor should, and each wave makes whole
            // turns over u and v, so tiles join up.
            const float blotch = 0.5f + 0.25f * std::sin(u * 6.2832f * 2.0f) * std::cos(v * 6.2832f * 3.0f) +
                                 0.25f * std::sin((u + v) * 6.2832f * 5.0f);
            const Color base = Color::Lerp(theme.ground, theme.groundAccent, blotch);
            return Scale(base, 0.94f + 0.12f * Hash(int(u * size), int(v * size)));
        },
        "Ground");
}

Engine::TexturePtr RoadTextures::Chequers() {
    auto t = Engine::Texture::Checker(64, 8, Color(0.05f, 0.05f, 0.05f), Color(0.97f, 0.97f, 0.97f));
    // Point filtering keeps the edges of the squares hard when the texture is magnified.
    if (t) t->filterMode = Engine::FilterMode::Point;
    return t;
}

}  // namespace Content::Scenery
