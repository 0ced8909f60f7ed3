#include "platform/scene/GameObject.h"

#include "platform/log/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <cassert>

namespace Engine {
namespace {
// Objects whose OnEnable/OnDisable walk is in progress, outermost first. Small: one entry per
// level of the hierarchy being walked.
std::vector<const GameObject*>& ActivationStack() {
    static std::vector<const GameObject*> stack;
    return stack;
}

bool InActivationWalk(const GameObject* o) {
    const auto& stack = ActivationStack();
    return std::find(stack.begin(), stack.end(), o) != stack.end();
}
}  // namespace

GameObject::GameObject(std::string name, Scene* scene)
    : name_(std::move(name)), scene_(scene), transform_(*this) {}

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
        if (!rt) return nullptr;
        scene = rt->sceneBeingBuilt();
    }
    return scene->Adopt(std::unique_ptr<GameObject>(new GameObject(std::move(name), scene)));
}

GameObject* GameObject::CreateChild(Transform& parent, std::string name) {
    GameObject* go = Create(std::move(name), parent.gameObject().scene());
    go->transform().SetParent(&parent, false);
    return go;
}

bool GameObject::IsLive(const Component* c) {
    return !c->destroyed();
}

void GameObject::SetLayer(int layer) {
    const int clamped = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
    if (clamped == layer_) return;
    layer_ = clamped;
    if (transform_.watched()) Transform::NoteWatchedChange();
}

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
    if (InActivationWalk(this)) {
        Log::Error("SetActive('" + name_ +
                   "') from its own OnEnable/OnDisable (or a child's) is ignored: "
                   "the object is being activated or deactivated. Call it from Start/Update or next frame.");
        return;
    }
    activeSelf_ = active;
    RefreshHierarchyState();
}

void GameObject::RefreshHierarchyState() {
    // Indexed loops: hooks may add components or children, which join the walk at the end.
    ActivationStack().push_back(this);
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->RefreshActiveState();
    for (size_t i = 0; i < transform_.children().size(); ++i)
        transform_.children()[i]->gameObject().RefreshHierarchyState();
    ActivationStack().pop_back();
}

bool CanChangeHierarchy(const Transform& child, const Transform* /*newParent*/) {
    // Appending to a list being walked is safe (the walk reaches the newcomer); taking a
    // child out of one, or moving an object that is mid-walk, would skip or repeat siblings.
    const Transform* oldParent = child.parent();
    if (InActivationWalk(&child.gameObject()) || (oldParent && InActivationWalk(&oldParent->gameObject()))) {
        Log::Error("Cannot change the parent of '" + child.gameObject().name() +
                   "' while its hierarchy is being activated or deactivated (OnEnable/OnDisable). "
                   "Do it in Start/Update or next frame.");
        return false;
    }
    return true;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    Runtime* rt = Runtime::Current();
    if (rt) rt->RegisterComponent(c);
    if (destroyRequested_) c->destroyRequested_ = true;  // joins its object's fate
    if (rt && rt->constructing()) {
        rt->QueueAwake(c);
    } else {
        c->RefreshActiveState();
    }
}

void GameObject::CollectTree(std::vector<GameObject*>& out) {
    out.push_back(this);
    for (Transform* c : transform_.children()) c->gameObject().CollectTree(out);
}

void GameObject::MoveTree(GameObject& root, Scene& to) {
    std::vector<GameObject*> tree;
    root.CollectTree(tree);
    std::vector<Scene*> sources;
    for (GameObject* go : tree) {
        if (go->scene_ == &to) continue;
        go->moving_ = true;
        if (go->scene_ && std::find(sources.begin(), sources.end(), go->scene_) == sources.end())
            sources.push_back(go->scene_);
    }
    // One pass per source scene, so moving a tree costs the scene's size once, not per object.
    for (Scene* from : sources) {
        auto moved = from->ExtractIf([](const GameObject& o) { return o.moving_; });
        for (auto& owned : moved) {
            owned->scene_ = &to;
            owned->moving_ = false;
            if (owned->transform_.watched()) Transform::NoteWatchedChange();
            to.Adopt(std::move(owned));
        }
    }
}

void GameObject::OnParentChanged() {
    Scene* parentScene = transform_.parent() ? transform_.parent()->gameObject().scene() : nullptr;
    // A child lives in its parent's scene.
    if (parentScene && parentScene != scene_) MoveTree(*this, *parentScene);
    // A child taken out from under a destroyed parent no longer dies with it, and one put
    // under a destroyed parent now does.
    const Transform* parent = transform_.parent();
    RefreshDestroyMark(parent && parent->gameObject().destroyRequested_);
    RefreshHierarchyState();
}

void GameObject::MarkDestroyed() {
    destroySelf_ = true;
    RefreshDestroyMark(transform_.parent() && transform_.parent()->gameObject().destroyRequested_);
}

void GameObject::RefreshDestroyMark(bool parentMarked) {
    destroyRequested_ = destroySelf_ || parentMarked || releasing_;
    for (auto& c : components_) c->destroyRequested_ = c->destroySelf_ || destroyRequested_;
    for (Transform* child : transform_.children()) child->gameObject().RefreshDestroyMark(destroyRequested_);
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
    GameObject::MoveTree(*root, persistent);
}

}  // namespace Engine
