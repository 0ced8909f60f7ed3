#pragma once
// Behaviour attached to a game object. The frame loop calls the hooks below; a disabled
// component, or one on an inactive object, gets no per-frame calls.

#include "platform/core/Object.h"
#include "platform/time/Sequence.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace Engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Timed sequences owned by this component; they stop when it is disabled or destroyed.
    SequenceHandle StartSequence(Sequence sequence);
    // An asynchronous task tied to this component's life only: it keeps running while the
    // component is disabled and stops when it is destroyed (a scene switch started by a
    // manager must survive that manager being switched off for a moment).
    SequenceHandle RunAsync(Sequence sequence);
    void StopSequence(SequenceHandle handle);
    void StopAllSequences();

    // Hooks
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationQuit() {}

    // Lifecycle bookkeeping, driven by GameObject and the Runtime.
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    bool destroyed() const { return destroyRequested_; }

    // Per-frame hooks this component's class overrides; the frame loop only walks those.
    // kDeafToTriggers: the class overrides neither trigger hook, so the physics need not work
    // out trigger contacts for it (unset, as for a component of unknown class, means it listens).
    enum Hooks : uint8_t {
        kFixedUpdate = 1,
        kUpdate = 2,
        kLateUpdate = 4,
        kAllHooks = 7,
        kDeafToTriggers = 8,
    };
    uint8_t hooks() const { return hooks_; }
    // Whether this component, as it is now, would hear a trigger entered or left.
    bool hearsTriggers() const {
        return !(hooks_ & kDeafToTriggers) && !destroyRequested_ && awoken_ && isActiveAndEnabled();
    }

private:
    friend class GameObject;
    friend class Runtime;
    friend class Scheduler;
    void RefreshActiveState();  // calls OnEnable/OnDisable when the effective state flips
    void RunAwake();
    void RunStart();
    void RunDestroy();
    void StopDisableBoundSequences();

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool effectiveEnabled_ = false;  // OnEnable has run without a matching OnDisable
    bool destroyRequested_ = false;  // Destroy was called on it or on its object
    bool destroySelf_ = false;       // Destroy was called on the component itself
    bool destroyedHookRun_ = false;
    uint8_t hooks_ = kAllHooks;
    uint32_t sequenceCount_ = 0;        // live sequences it owns, kept by the scheduler
    size_t runtimeIndex_ = 0;           // slot in the runtime's creation-order list
    size_t phaseIndex_[3] = {0, 0, 0};  // slots in the runtime's per-hook lists
};

namespace detail {
// A hook counts as overridden when &T::Hook no longer names Component's own. A hook that
// a class hides as private cannot be named from here, which also means it was overridden.
#define VX_OVERRIDES_HOOK(Hook)                                                \
    template <class T>                                                         \
    constexpr bool Overrides##Hook() {                                         \
        if constexpr (requires { &T::Hook; })                                  \
            return !std::is_same_v<decltype(&T::Hook), void (Component::*)()>; \
        else                                                                   \
            return true;                                                       \
    }
VX_OVERRIDES_HOOK(FixedUpdate)
VX_OVERRIDES_HOOK(Update)
VX_OVERRIDES_HOOK(LateUpdate)
#undef VX_OVERRIDES_HOOK

#define VX_OVERRIDES_TRIGGER_HOOK(Hook)                                                  \
    template <class T>                                                                   \
    constexpr bool Overrides##Hook() {                                                   \
        if constexpr (requires { &T::Hook; })                                            \
            return !std::is_same_v<decltype(&T::Hook), void (Component::*)(Collider&)>; \
        else                                                                             \
            return true;                                                                 \
    }
VX_OVERRIDES_TRIGGER_HOOK(OnTriggerEnter)
VX_OVERRIDES_TRIGGER_HOOK(OnTriggerExit)
#undef VX_OVERRIDES_TRIGGER_HOOK

template <class T>
constexpr uint8_t HooksOf() {
    return (OverridesFixedUpdate<T>() ? Component::kFixedUpdate : 0) |
           (OverridesUpdate<T>() ? Component::kUpdate : 0) |
           (OverridesLateUpdate<T>() ? Component::kLateUpdate : 0) |
           (OverridesOnTriggerEnter<T>() || OverridesOnTriggerExit<T>() ? 0 : Component::kDeafToTriggers);
}
}  // namespace detail

}  // namespace Engine

#include "platform/scene/GameObject.h"

namespace Engine {
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}
}  // namespace Engine
