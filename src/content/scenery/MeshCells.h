#pragma once
// Cuts a large mesh (the road ribbon) into pieces by a square grid on the ground, so that the
// renderer can skip every piece outside the view: a whole track drawn as one mesh costs its
// every triangle in every frame, which software rasterisers feel first.

#include "platform/geometry/MeshData.h"

#include <map>
#include <utility>

namespace Content::Scenery {

class MeshCells {
public:
    // Each triangle goes to the cell of its centre (x, z); submeshes and vertex data are kept.
    static std::map<std::pair<int, int>, Engine::MeshData> Split(const Engine::MeshData& mesh,
                                                                 float cellSize);
};

}  // namespace Content::Scenery
