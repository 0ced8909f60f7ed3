#include "platform/scene/Scene.h"

#include "platform/scene/Component.h"

#include <algorithm>

namespace Engine {

Scene::Scene(std::string name, bool persistent) : name_(std::move(name)), persistent_(persistent) {}

Scene::~Scene() {
    // Normally empty by now (the runtime destroys objects with their hooks first). Unhook the
    // hierarchy before freeing, so no object looks up a parent or child freed before it.
    for (auto& o : objects_) {
        o->transform().parent_ = nullptr;
        o->transform().children_.clear();
    }
    objects_.clear();
    // Extensions (physics world, render lists) go after the objects that use them.
    extensions_.clear();
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& o : objects_)
        if (!o->transform().parent()) roots.push_back(o.get());
    return roots;
}

GameObject* Scene::Find(std::string_view name) const {
    for (const auto& o : objects_)
        if (o->name() == name && !o->destroyed()) return o.get();
    return nullptr;
}

GameObject* Scene::Adopt(std::unique_ptr<GameObject> object) {
    GameObject* raw = object.get();
    objects_.push_back(std::move(object));
    return raw;
}

}  // namespace Engine
