/*
 * Looks a car model up by its path on first request, keeps it in a map, and creates each of its
 * meshes when MeshOf first asks for it.
 */
#include "content/visuals/CarBodyCache.h"

#include "content/cars/CarModelLibrary.h"

namespace Content::Visuals {

CarBodyCache& CarBodyCache::Instance() {
    static CarBodyCache cache;
    return cache;
}

const Cars::CarModel* CarBodyCache::Model(std::string_view resourcePath) {
    if (auto found = entries_.find(resourcePath); found != entries_.end()) return &found->second.model;
    auto model = Cars::CarModelLibrary::ByResourcePath(resourcePath);
    if (!model) return nullptr;
    Entry entry;
    // Counted before the move below takes the model's contents.
    entry.meshes.resize(model->meshes.size());
    entry.model = std::move(*model);
    auto placed = entries_.emplace(std::string(resourcePath), std::move(entry));
    return &placed.first->second.model;
}

Engine::MeshPtr CarBodyCache::MeshOf(const Cars::CarModel& model, int index) {
    // Model must have cached this path first; otherwise the result is null.
    auto found = entries_.find(model.resourcePath);
    if (found == entries_.end() || index < 0 || static_cast<size_t>(index) >= model.meshes.size())
        return nullptr;
    Engine::MeshPtr& mesh = found->second.meshes[static_cast<size_t>(index)];
    if (!mesh) mesh = Engine::Mesh::Create(model.meshes[static_cast<size_t>(index)].mesh);
    return mesh;
}

void CarBodyCache::Clear() {
    // Pointers returned by Model point into these entries and dangle from here on.
    entries_.clear();
}

}  // namespace Content::Visuals
