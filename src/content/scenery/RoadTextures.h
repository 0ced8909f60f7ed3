#pragma once
// Procedural textures of the road: asphalt with its lane markings, the ramps' chevrons, the
// barriers' bands, the ground's grass (or sand, or floor) and the start gantry's chequers.

#include "content/themes/ThemeDefinition.h"
#include "platform/render/Texture.h"

namespace Content::Scenery {

class RoadTextures {
public:
    // u runs across the road (0 left edge, 1 right edge), v along it: one texture per repeat.
    static Engine::TexturePtr Asphalt(const Themes::ThemeDefinition& theme);
    static Engine::TexturePtr Chevrons(const Themes::ThemeDefinition& theme);
    static Engine::TexturePtr BarrierBands(const Themes::ThemeDefinition& theme);
    static Engine::TexturePtr Ground(const Themes::ThemeDefinition& theme);
    static Engine::TexturePtr Chequers();
};

}  // namespace Content::Scenery
