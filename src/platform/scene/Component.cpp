#include "platform/scene/Component.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

namespace Engine {

Component::~Component() {
    if (Runtime* rt = Runtime::Current()) {
        rt->scheduler().StopAllOwnedBy(this);
        rt->UnregisterComponent(this);
    }
}

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    RefreshActiveState();
}

void Component::RefreshActiveState() {
    if (destroyedHookRun_) return;
    Runtime* rt = Runtime::Current();
    if (rt && rt->constructing() && !awoken_) return;  // the construction scope will do it
    bool active = gameObject_->activeInHierarchy();
    if (active && !awoken_) RunAwake();
    bool shouldBeEnabled = active && enabled_ && awoken_;
    if (shouldBeEnabled == effectiveEnabled_) return;
    effectiveEnabled_ = shouldBeEnabled;
    if (shouldBeEnabled) {
        OnEnable();
        if (!started_ && rt) rt->QueueStart(this);
    } else {
        StopAllSequences();
        OnDisable();
    }
}

void Component::RunAwake() {
    awoken_ = true;
    Awake();
}

void Component::RunStart() {
    started_ = true;
    Start();
}

void Component::RunDestroy() {
    if (destroyedHookRun_) return;
    if (effectiveEnabled_) {
        effectiveEnabled_ = false;
        StopAllSequences();
        OnDisable();
    }
    StopAllSequences();
    if (awoken_) OnDestroy();
    destroyedHookRun_ = true;
}

SequenceHandle Component::StartSequence(Sequence sequence) {
    Runtime* rt = Runtime::Current();
    if (!rt || !isActiveAndEnabled()) return {};  // an inactive component cannot run a sequence
    return rt->scheduler().Start(std::move(sequence), this);
}

void Component::StopSequence(SequenceHandle handle) {
    if (Runtime* rt = Runtime::Current()) rt->scheduler().Stop(handle.id);
}

void Component::StopAllSequences() {
    if (Runtime* rt = Runtime::Current()) rt->scheduler().StopAllOwnedBy(this);
}

}  // namespace Engine
