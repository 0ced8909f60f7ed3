#pragma once
// A named object in a scene with one Transform and an ordered list of components.
// Objects are owned by their scene (or the persistent set); hold them with Ref<GameObject>.

#include "platform/core/Object.h"
#include "platform/scene/Transform.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Component;
class Scene;

class GameObject final : public Object {
public:
    // Creates an object at the root of the active scene (or of `scene`).
    static GameObject* Create(std::string name = "GameObject", Scene* scene = nullptr);
    // Creates an object as a child of `parent`, at its local origin.
    static GameObject* CreateChild(Transform& parent, std::string name);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);
    void SetLayerRecursively(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    bool destroyed() const { return destroyRequested_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && IsLive(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && IsLive(c.get())) out.push_back(t);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        GetComponents(out);
        for (Transform* child : transform_.children())
            child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    static bool IsLive(const Component* c);

private:
    friend class Scene;
    friend class Transform;
    friend class Runtime;
    friend class Component;
    friend void DontDestroyOnLoad(GameObject*);
    GameObject(std::string name, Scene* scene);
    void Attach(std::unique_ptr<Component> component);
    void OnParentChanged();
    void RefreshHierarchyState();
    void MarkDestroyed();
    void RefreshDestroyMark(bool parentMarked);
    void RemoveDestroyedComponents();
    void CollectTree(std::vector<GameObject*>& out);
    static void MoveTree(GameObject& root, Scene& to);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyRequested_ = false;  // Destroy was called on it or on an ancestor
    bool destroySelf_ = false;       // Destroy was called on this very object
    bool releasing_ = false;         // its destroy hooks have run; freed at the end of the flush
    bool moving_ = false;            // being moved to another scene
    Scene* scene_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Refuses (with a message) hierarchy changes that would edit a child list the activation
// walk is iterating; true when the change may go ahead.
bool CanChangeHierarchy(const Transform& child, const Transform* newParent);

// Destroys at the end of the frame (OnDisable and OnDestroy run then).
void Destroy(GameObject* object);
void Destroy(Component* component);
// Keeps the object's root, and so the whole tree, across scene loads.
void DontDestroyOnLoad(GameObject* object);

}  // namespace Engine

#include "platform/scene/Component.h"

namespace Engine {
template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must derive from Engine::Component");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    static_cast<Component*>(raw)->hooks_ = detail::HooksOf<T>();
    Attach(std::move(owned));
    return raw;
}
}  // namespace Engine
