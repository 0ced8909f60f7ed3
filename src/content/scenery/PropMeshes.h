#pragma once
// Low-poly scenery shapes, flat shaded with their colours in the vertices so that a whole
// stretch of scenery batches into one mesh and one material. Each shape stands on y = 0 and is
// about its real size at scale 1.

#include "content/themes/ThemeDefinition.h"
#include "platform/geometry/MeshData.h"

#include <random>

namespace Content::Scenery {

class PropMeshes {
public:
    // `color` is the prop's main colour; `rng` varies the shape (rock facets, tree heights).
    static Engine::MeshData Build(Themes::PropKind kind, const Engine::Color& color, std::minstd_rand& rng);

    // Helpers shared with the track dressing.
    static Engine::MeshData Painted(Engine::MeshData mesh, const Engine::Color& color);
    // Splits shared vertices so that every face shades flat (the low-poly look).
    static Engine::MeshData Faceted(const Engine::MeshData& mesh);
    // A cone (or a cylinder narrowing to `topRadius`) along y from 0 to `height`.
    static Engine::MeshData Cone(float radius, float topRadius, float height, int segments);
};

}  // namespace Content::Scenery
