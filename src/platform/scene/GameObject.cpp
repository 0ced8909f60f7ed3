#include "platform/scene/GameObject.h"

#include "platform/log/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"

#include <cassert>

namespace Engine {

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene), transform_(*this) {}

GameObject::~GameObject() {
    // Children are owned by the scene, not by us; unhook them so nothing dangles.
    if (transform_.parent_) transform_.parent_->DetachChild(&transform_);
    for (Transform* c : transform_.children_) c->parent_ = nullptr;
    transform_.children_.clear();
    components_.clear();
}

GameObject* GameObject::Create(std::string name, Scene* scene) {
    Runtime* rt = Runtime::Current();
    if (!scene) {
        assert(rt && "No runtime. Create an Engine::Runtime before creating objects.");
        scene = rt->sceneBeingBuilt();
    }
    return scene->Adopt(std::unique_ptr<GameObject>(new GameObject(std::move(name), scene)));
}

GameObject* GameObject::CreateChild(Transform& parent, std::string name) {
    GameObject* go = Create(std::move(name), parent.gameObject().scene());
    go->transform().SetParent(&parent, false);
    return go;
}

bool GameObject::IsLive(const Component* c) { return !c->destroyed(); }

void GameObject::SetLayer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

void GameObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (Transform* c : transform_.children()) c->gameObject().SetLayerRecursively(layer);
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshHierarchyState();
}

void GameObject::RefreshHierarchyState() {
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->RefreshActiveState();
    for (size_t i = 0; i < transform_.children().size(); ++i)
        transform_.children()[i]->gameObject().RefreshHierarchyState();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    Runtime* rt = Runtime::Current();
    if (rt) rt->RegisterComponent(c);
    if (rt && rt->constructing()) {
        rt->QueueAwake(c);
    } else {
        c->RefreshActiveState();
    }
}

void GameObject::OnParentChanged() {
    Scene* parentScene = transform_.parent() ? transform_.parent()->gameObject().scene() : nullptr;
    if (parentScene && parentScene != scene_) {
        // A child lives in its parent's scene.
        std::unique_ptr<GameObject> self = scene_->Release(this);
        std::vector<Transform*> stack{&transform_};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            if (t != &transform_) parentScene->Adopt(t->gameObject().scene_->Release(&t->gameObject()));
            t->gameObject().scene_ = parentScene;
            for (Transform* c : t->children()) stack.push_back(c);
        }
        parentScene->Adopt(std::move(self));
    }
    RefreshHierarchyState();
}

void GameObject::MarkDestroyed() {
    destroyRequested_ = true;
    for (auto& c : components_) c->destroyRequested_ = true;
    for (Transform* child : transform_.children()) child->gameObject().MarkDestroyed();
}

void GameObject::RemoveDestroyedComponents() {
    std::erase_if(components_, [](const std::unique_ptr<Component>& c) { return c->destroyedHookRun_; });
}

void Destroy(GameObject* object) {
    if (!object) return;
    if (Runtime* rt = Runtime::Current()) rt->QueueDestroy(object);
}

void Destroy(Component* component) {
    if (!component) return;
    if (Runtime* rt = Runtime::Current()) rt->QueueDestroy(component);
}

void DontDestroyOnLoad(GameObject* object) {
    Runtime* rt = Runtime::Current();
    if (!object || !rt) return;
    GameObject* root = &object->transform().root()->gameObject();
    Scene& persistent = rt->persistentScene();
    if (root->scene() == &persistent) return;
    std::vector<Transform*> stack{&root->transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        GameObject& go = t->gameObject();
        persistent.Adopt(go.scene_->Release(&go));
        go.scene_ = &persistent;
        for (Transform* c : t->children()) stack.push_back(c);
    }
}

}  // namespace Engine
