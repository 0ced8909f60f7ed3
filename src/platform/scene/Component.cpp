/*
 * Turns changes in a component's enabled flag and its object's activity into paired lifecycle
 * hooks. RefreshActiveState compares the wanted state with the last one applied and calls OnEnable
 * or OnDisable only when they differ. Sequences run in the runtime's scheduler under this
 * component's ownership and are stopped on disable or destruction, depending on how they were
 * started.
 */
#include "platform/scene/Component.h"

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

namespace Engine {

Component::~Component() {
    if (Runtime* rt = Runtime::Current()) {
        if (sequenceCount_ > 0) rt->scheduler().StopAllOwnedBy(this);
        rt->UnregisterComponent(this);
    }
}

Transform& Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(std::string_view tag) const {
    return gameObject_->CompareTag(tag);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_->activeInHierarchy();
}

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
    // Awake needs only an active object, so it runs even when the component itself is disabled.
    if (active && !awoken_) RunAwake();
    // Reads enabled_ after Awake, so a component that disables itself there gets no OnEnable.
    bool shouldBeEnabled = active && enabled_ && awoken_;
    if (shouldBeEnabled == effectiveEnabled_) return;
    // Stored before the hook runs, so a nested SetEnabled compares against the new state.
    effectiveEnabled_ = shouldBeEnabled;
    if (shouldBeEnabled) {
        OnEnable();
        if (!started_ && rt) rt->QueueStart(this);
    } else {
        StopDisableBoundSequences();
        OnDisable();
    }
}

void Component::StopDisableBoundSequences() {
    if (sequenceCount_ == 0) return;
    if (Runtime* rt = Runtime::Current())
        rt->scheduler().StopOwnedBy(this, Scheduler::StopWhen::DisabledOrDestroyed);
}

void Component::RunAwake() {
    // Set before the call so that a refresh triggered inside Awake cannot run it again.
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
        StopDisableBoundSequences();
        OnDisable();
    }
    // A component that never woke gets no OnDestroy.
    if (awoken_) OnDestroy();
    // From here RunAsync refuses new work, so the final stop below leaves nothing to start later.
    destroyedHookRun_ = true;
    StopAllSequences();  // also any started by OnDisable/OnDestroy themselves
}

SequenceHandle Component::StartSequence(Sequence sequence) {
    Runtime* rt = Runtime::Current();
    if (!rt) return {};
    // Such a sequence is bound to the enabled state, and no later disable would come to stop it.
    if (!isActiveAndEnabled()) {
        Log::Warning("StartSequence on '" + name() +
                     "' ignored: the component is disabled or its object inactive. "
                     "Enable it first, or use RunAsync for work that must outlive a disable.");
        return {};
    }
    return rt->scheduler().Start(std::move(sequence), this, Scheduler::StopWhen::DisabledOrDestroyed);
}

SequenceHandle Component::RunAsync(Sequence sequence) {
    Runtime* rt = Runtime::Current();
    // Unlike StartSequence, this accepts a disabled component and refuses only once its
    // destruction hooks have run.
    if (!rt || destroyedHookRun_) return {};
    return rt->scheduler().Start(std::move(sequence), this, Scheduler::StopWhen::Destroyed);
}

void Component::StopSequence(SequenceHandle handle) {
    if (Runtime* rt = Runtime::Current()) rt->scheduler().Stop(handle.id);
}

void Component::StopAllSequences() {
    if (sequenceCount_ == 0) return;
    if (Runtime* rt = Runtime::Current()) rt->scheduler().StopAllOwnedBy(this);
}

}  // namespace Engine
