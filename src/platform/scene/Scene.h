#pragma once
// A scene owns its game objects. The runtime holds the active scene and the persistent set
// (objects kept across scene loads). Services that keep per-scene state (the physics world,
// the render list) hang it on the scene as an extension, destroyed with the scene.

#include "platform/scene/GameObject.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Engine {

class SceneExtension {
public:
    virtual ~SceneExtension() = default;
};

class Scene {
public:
    Scene(std::string name, bool persistent);
    ~Scene();

    const std::string& name() const { return name_; }
    bool isPersistent() const { return persistent_; }
    // Root objects in creation order.
    std::vector<GameObject*> GetRootGameObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    GameObject* Find(std::string_view name) const;  // first object with that name, any depth

    template <class T>
    T& Extension() {
        auto& slot = extensions_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_unique<T>(*this);
        return static_cast<T&>(*slot);
    }
    template <class T>
    T* FindExtension() const {
        auto it = extensions_.find(std::type_index(typeid(T)));
        return it == extensions_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

private:
    friend class GameObject;
    friend class Runtime;
    friend void DontDestroyOnLoad(GameObject*);
    GameObject* Adopt(std::unique_ptr<GameObject> object);
    // Takes every object matching `pred` out of the scene, in creation order, in one pass.
    template <class Pred>
    std::vector<std::unique_ptr<GameObject>> ExtractIf(Pred pred) {
        std::vector<std::unique_ptr<GameObject>> taken;
        size_t kept = 0;
        for (auto& o : objects_) {
            if (pred(*o))
                taken.push_back(std::move(o));
            else
                objects_[kept++] = std::move(o);
        }
        objects_.resize(kept);
        return taken;
    }

    std::string name_;
    bool persistent_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::unordered_map<std::type_index, std::unique_ptr<SceneExtension>> extensions_;
};

using SceneBuilder = std::function<void(Scene&)>;
// Builds a fresh copy of a template and returns its root, or nullptr.
using TemplateBuilder = std::function<GameObject*()>;

}  // namespace Engine
