/*
 * Regroups a mesh's triangles by the grid cell under each centroid, giving every cell a
 * self-contained mesh with its own vertex numbering. Triangles are assigned whole, so a piece can
 * reach past its cell's edges, and vertices shared between cells are duplicated.
 */
#include "content/scenery/MeshCells.h"

#include <cmath>
#include <unordered_map>
#include <vector>

namespace Content::Scenery {

namespace {

struct Cell {
    Engine::MeshData mesh;
    std::unordered_map<uint32_t, uint32_t> remap;  // source vertex -> this cell's vertex

    // The candidate index is the size before the push, which is where a new vertex lands. Normals,
    // uvs and colours are copied only when the source has one per vertex.
    uint32_t Vertex(const Engine::MeshData& src, uint32_t i) {
        auto [it, fresh] = remap.try_emplace(i, uint32_t(mesh.positions.size()));
        if (!fresh) return it->second;
        mesh.positions.push_back(src.positions[i]);
        if (src.normals.size() == src.positions.size()) mesh.normals.push_back(src.normals[i]);
        if (src.uvs.size() == src.positions.size()) mesh.uvs.push_back(src.uvs[i]);
        if (src.colors.size() == src.positions.size()) mesh.colors.push_back(src.colors[i]);
        return it->second;
    }
};

}  // namespace

std::map<std::pair<int, int>, Engine::MeshData> MeshCells::Split(const Engine::MeshData& mesh,
                                                                 float cellSize) {
    std::map<std::pair<int, int>, Cell> cells;
    for (size_t s = 0; s < mesh.submeshes.size(); ++s) {
        const auto& idx = mesh.submeshes[s];
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            const Engine::Vector3 c =
                (mesh.positions[idx[t]] + mesh.positions[idx[t + 1]] + mesh.positions[idx[t + 2]]) / 3.0f;
            // A plain cast would truncate towards zero: with cells of 50, x = -10 belongs to cell
            // -1 but would join x = 10 in cell 0.
            Cell& cell = cells[{int(std::floor(c.x / cellSize)), int(std::floor(c.z / cellSize))}];
            // A new cell gets as many submeshes as the source, some perhaps left empty, so the
            // slot numbers still match.
            if (cell.mesh.submeshes.empty()) {
                cell.mesh.name = mesh.name;
                cell.mesh.submeshes.resize(mesh.submeshes.size());
            }
            for (size_t k = 0; k < 3; ++k) cell.mesh.submeshes[s].push_back(cell.Vertex(mesh, idx[t + k]));
        }
    }
    std::map<std::pair<int, int>, Engine::MeshData> out;
    for (auto& [key, cell] : cells) out.emplace(key, std::move(cell.mesh));
    return out;
}

}  // namespace Content::Scenery
