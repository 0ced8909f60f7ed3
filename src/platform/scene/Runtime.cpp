/*
 * Runs the game: each frame it advances time, polls input, runs fixed steps, starts, updates,
 * sequences and rendering, and at the end carries out queued destroys and a pending scene switch.
 * Components sit in one creation-order list and in a list per frame hook; removing one blanks its
 * slot, and a later compaction closes the gaps, so walks by index stay valid. Awakes, starts and
 * destroys wait in queues that are drained at fixed points. Depth counters and flags for walks,
 * construction, flushing and the frame itself decide whether a request is served now, put off or
 * refused.
 */
#include "platform/scene/Runtime.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/log/Log.h"
#include "platform/time/Time.h"

#include <algorithm>
#include <cassert>

namespace Engine {

namespace {
// What the old scene freed is mostly scattered through the heap, where glibc keeps it resident
// until something of the same size comes along; the next scene is built of other sizes. Hand
// the free pages back before building it, or a level switch leaves the process the sum of both.
void ReturnFreedMemory() {
#ifdef __GLIBC__
    // Zero asks for no spare room at the top of the heap.
    malloc_trim(0);
#endif
}
}  // namespace

namespace {
// Runtimes nest: each remembers the one it replaced and puts it back when destroyed, so they must
// be destroyed in the reverse order of their creation.
Runtime* gCurrent = nullptr;
// Scene unloading runs OnDestroy, which may create objects; give up after this many rounds
// rather than loop for ever on a hook that always spawns something.
constexpr int kMaxUnloadRounds = 8;
}  // namespace

// Either side may go first. A dying system takes itself off the list; a dying runtime clears
// runtime_, which leaves nothing to do here.
RuntimeSystem::~RuntimeSystem() {
    if (runtime_) runtime_->RemoveSystem(this);
}

Runtime* Runtime::Current() {
    return gCurrent;
}

Runtime::Runtime(IClock& clock) : clock_(clock) {
    previous_ = gCurrent;
    gCurrent = this;
    scheduler_.MakeCurrent();
    scheduler_.SetClock(&clock_);
    // The time state is shared by the whole process, so a new runtime starts it afresh instead of
    // inheriting the frame count and scale of an earlier one.
    Time::State() = TimeState{};
    // Makes the first frame's delta count from construction, not from the clock's zero.
    lastClock_ = clock_.Now();
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", true);
    active_ = std::make_unique<Scene>("Untitled", false);
}

Runtime::~Runtime() {
    // Tear down like a quit: every object gets OnDisable and OnDestroy while the runtime exists.
    UnloadActiveScene();
    for (GameObject* root : persistent_->GetRootGameObjects()) QueueDestroy(root);
    FlushDestroys();
    scheduler_.StopAll();
    active_.reset();
    persistent_.reset();
    // Systems may outlive the runtime; without this their destructors would call RemoveSystem on a
    // dead object.
    for (RuntimeSystem* s : systems_) s->runtime_ = nullptr;
    gCurrent = previous_;
    if (gCurrent) gCurrent->scheduler_.MakeCurrent();
}

// ---- scenes and templates -------------------------------------------------------------------

void Runtime::RegisterScene(const std::string& name, SceneBuilder builder) {
    sceneBuilders_[name] = std::move(builder);
}
bool Runtime::HasScene(const std::string& name) const {
    return sceneBuilders_.count(name) > 0;
}

bool Runtime::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("LoadScene: no scene named '" + name + "' is registered");
        return false;
    }
    // Only records the name. A second request before the switch replaces the first, and the swap
    // happens at the end of RunFrame.
    pendingScene_ = name;
    return true;
}

bool Runtime::LoadSceneImmediate(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("LoadScene: no scene named '" + name + "' is registered");
        return false;
    }
    // inFrame_ alone is not enough: broadcasts raise walkDepth_ outside a frame, and destroy hooks
    // or sequences can also be running. True then means the load was accepted, not that the scene
    // is ready.
    if (inFrame_ || walkDepth_ > 0 || flushing_ || scheduler_.resuming()) {
        Log::Warning("LoadSceneImmediate('" + name +
                     "') inside a frame would free objects still in use; "
                     "loading it at the end of the frame instead (use LoadScene from game code).");
        pendingScene_ = name;
        return true;
    }
    UnloadActiveScene();
    ReturnFreedMemory();
    BuildScene(name);
    FlushDestroys();
    return true;
}

void Runtime::RegisterTemplate(const std::string& path, TemplateBuilder builder) {
    templates_.Register(path, std::move(builder));
}
bool Runtime::HasTemplate(const std::string& path) const {
    return templates_.Has(path);
}
GameObject* Runtime::InstantiateTemplate(const std::string& path) {
    return templates_.Instantiate(path);
}

std::shared_ptr<TemplateRequest> Runtime::LoadTemplateAsync(const std::string& path) {
    return templates_.LoadAsync(path, Time::State().frameCount);
}

void Runtime::UnloadActiveScene() {
    ForEachSystem([&](RuntimeSystem* s) { s->BeforeSceneUnload(*active_); });
    // Rounds 0 to 7 each destroy the roots present at that moment, so an object spawned by an
    // OnDestroy in round 0 goes in round 1. Whatever is left when round reaches 8 stays in the old
    // scene and is freed along with it.
    for (int round = 0; !active_->objects().empty(); ++round) {
        if (round == kMaxUnloadRounds) {
            Log::Error("Unloading scene '" + active_->name() +
                       "': OnDestroy keeps creating objects; freeing the rest without their hooks");
            break;
        }
        for (GameObject* root : active_->GetRootGameObjects()) QueueDestroy(root);
        FlushDestroys();
    }
}

void Runtime::BuildScene(const std::string& name) {
    // The new scene is made first, then the assignment frees the old one with anything still in
    // it.
    active_ = std::make_unique<Scene>(name, false);
    building_ = active_.get();
    // Components attached by the builder are queued instead of woken, so their first hooks run
    // once the whole scene exists and can find each other.
    BeginConstruction();
    sceneBuilders_[name](*active_);
    building_ = nullptr;
    EndConstruction();
    ForEachSystem([&](RuntimeSystem* s) { s->AfterSceneLoad(*active_); });
    Log::Info("Scene '" + name + "' loaded");
    // Systems have heard of the scene before these listeners do. Start has not run yet on the new
    // components; that waits for the next frame.
    sceneLoaded.Raise(*active_);
}

void Runtime::LoadPendingScene() {
    if (pendingScene_.empty()) return;
    // Taken and cleared before any hook runs, so a LoadScene made during the switch is kept as a
    // new request and not wiped.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    UnloadActiveScene();
    ReturnFreedMemory();
    BuildScene(name);
    // A duplicate singleton destroys itself at creation: it goes now, before its Start.
    // A load requested during this one waits for the next frame.
    FlushDestroys();
}

// The active scene is searched before the persistent one, and the first match in list order wins.
// Inactive objects and those already marked for destruction are passed over.
GameObject* Runtime::FindGameObject(std::string_view name) const {
    for (Scene* s : {active_.get(), persistent_.get()})
        for (const auto& o : s->objects())
            if (o->name() == name && !o->destroyed() && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* Runtime::FindWithTag(std::string_view tag) const {
    for (Scene* s : {active_.get(), persistent_.get()})
        for (const auto& o : s->objects())
            if (o->CompareTag(tag) && !o->destroyed() && o->activeInHierarchy()) return o.get();
    return nullptr;
}

// ---- component bookkeeping ------------------------------------------------------------------

void Runtime::RegisterComponent(Component* c) {
    c->runtimeIndex_ = components_.size();
    components_.push_back(c);
    for (int p = 0; p < kPhaseCount; ++p) {
        // Phase p belongs to bit 1 << p of Component::Hooks, so both enums must keep the same
        // order. A class with Update and LateUpdate has 2 | 4 = 6: phase 0 is skipped, 1 and 2 are
        // entered. hooks_ must be set before registration, as AddComponent does.
        if (!(c->hooks_ & (1u << p))) continue;
        c->phaseIndex_[p] = phase_[p].size();
        phase_[p].push_back(c);
    }
}

void Runtime::UnregisterComponent(Component* c) {
    size_t i = c->runtimeIndex_;
    // The slot must still hold this very component: an index that was never assigned is 0 and may
    // point at another one.
    if (i < components_.size() && components_[i] == c) {
        components_[i] = nullptr;
        ++nullComponents_;
    }
    for (int p = 0; p < kPhaseCount; ++p) {
        size_t k = c->phaseIndex_[p];
        if ((c->hooks_ & (1u << p)) && k < phase_[p].size() && phase_[p][k] == c) phase_[p][k] = nullptr;
    }
}

void Runtime::CompactComponents() {
    // Counting the main list is enough, since whatever is in a phase list is in the main list too.
    if (nullComponents_ == 0) return;
    assert(walkDepth_ == 0 && "components compacted during a walk");
    std::erase(components_, nullptr);
    // Order is kept but slots shift: [A, null, C] becomes [A, C] and C's index drops from 2 to 1.
    // A stale index would make UnregisterComponent miss its slot.
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->runtimeIndex_ = i;
    for (int p = 0; p < kPhaseCount; ++p) {
        std::erase(phase_[p], nullptr);
        for (size_t i = 0; i < phase_[p].size(); ++i) phase_[p][i]->phaseIndex_[p] = i;
    }
    nullComponents_ = 0;
}

void Runtime::QueueAwake(Component* c) {
    awakeQueue_.emplace_back(c);
}
void Runtime::QueueStart(Component* c) {
    startQueue_.emplace_back(c);
}

void Runtime::QueueDestroy(GameObject* o) {
    // Tests destroySelf_, not destroyRequested_: a child of a doomed parent can still be queued in
    // its own right, and then stays doomed even if it is moved out from under that parent.
    if (o->destroySelf_ || o->releasing_) return;
    o->MarkDestroyed();
    destroyObjects_.emplace_back(o);
}

void Runtime::QueueDestroy(Component* c) {
    if (c->destroySelf_ || c->destroyedHookRun_) return;
    c->destroySelf_ = true;
    // Marked at once, so GetComponent stops returning it from now on, although its destroy hooks
    // wait for the flush.
    c->destroyRequested_ = true;
    destroyComponents_.emplace_back(c);
}

void Runtime::BeginConstruction() {
    ++constructionDepth_;
}

void Runtime::EndConstruction() {
    assert(constructionDepth_ > 0 && "EndConstruction without BeginConstruction");
    // Only the outermost scope wakes anything. A scope opened inside another raises the depth to
    // 2; closing it leaves 1, and its components wait for the outer one.
    if (--constructionDepth_ > 0) return;
    // Take this scope's queue: a template instantiated from one of these Awakes opens its own
    // scope and wakes its own objects inside that call, as a direct instantiation would.
    std::vector<Ref<Component>> queue;
    queue.swap(awakeQueue_);
    for (auto& ref : queue)
        if (Component* c = ref.Get()) c->RefreshActiveState();
}

ConstructionScope::ConstructionScope() {
    if (Runtime* rt = Runtime::Current()) rt->BeginConstruction();
}
ConstructionScope::~ConstructionScope() {
    if (Runtime* rt = Runtime::Current()) rt->EndConstruction();
}

// ---- destruction ----------------------------------------------------------------------------

void Runtime::RunComponentDestroy(Component* c) {
    c->RunDestroy();
    // Erases the object's components whose destroy hook has run, so c must not be used after this.
    c->gameObject().RemoveDestroyedComponents();
}

void Runtime::RunDestroyHooks(GameObject* o) {
    if (o->releasing_) return;
    // Children first, back to front, then the object. Indexed loops: OnDestroy may add
    // components or children, which are then destroyed with the rest.
    const auto& children = o->transform().children();
    // For three children i runs 2, 1, 0. The list is the live one and a hook may shrink it, hence
    // the bounds check.
    for (size_t i = children.size(); i-- > 0;) {
        if (i >= children.size()) continue;
        RunDestroyHooks(&children[i]->gameObject());
    }
    // Set before the object's own hooks, so a nested call returns at once and moving the object to
    // another parent can no longer lift its destroy mark.
    o->releasing_ = true;
    o->destroyRequested_ = true;
    dying_.push_back(o);
    for (size_t i = 0; i < o->components_.size(); ++i) o->components_[i]->RunDestroy();
    // A child attached by one of those hooks dies too.
    for (size_t i = 0; i < children.size(); ++i)
        if (!children[i]->gameObject().releasing_) RunDestroyHooks(&children[i]->gameObject());
}

void Runtime::ReleaseDestroyed() {
    if (dying_.empty()) return;
    // Unhook the hierarchy in bulk: a surviving parent loses its dying children in one pass,
    // a surviving child of a dying object becomes a root. Freeing then touches no lists.
    std::vector<Transform*> survivingParents;
    for (GameObject* o : dying_) {
        Transform& t = o->transform();
        // A parent that loses three children is added three times; the sort and unique below leave
        // it once.
        if (t.parent_ && !t.parent_->gameObject().releasing_) survivingParents.push_back(t.parent_);
        for (Transform* c : t.children_) {
            if (c->gameObject().releasing_) continue;
            c->parent_ = nullptr;
            c->MarkDirty();
        }
    }
    std::sort(survivingParents.begin(), survivingParents.end());
    survivingParents.erase(std::unique(survivingParents.begin(), survivingParents.end()),
                           survivingParents.end());
    for (Transform* p : survivingParents)
        std::erase_if(p->children_, [](Transform* c) { return c->gameObject().releasing_; });
    // With parent and children cleared, ~GameObject has nothing to unhook, so objects can be freed
    // in any order.
    for (GameObject* o : dying_) {
        o->transform().parent_ = nullptr;
        o->transform().children_.clear();
    }
    dying_.clear();
    // One pass per scene, so unloading n objects costs O(n), not O(n) per object.
    for (Scene* s : {active_.get(), persistent_.get()}) {
        // The dying objects leave the scene's list first and are destroyed by clear(), so no
        // destructor runs while the list is being edited.
        auto freed = s->ExtractIf([](const GameObject& o) { return o.releasing_; });
        freed.clear();
    }
}

void Runtime::FlushDestroys() {
    if (walkDepth_ > 0) {
        Log::Error("FlushDestroys during a component walk; the destroys wait for the end of the frame");
        return;
    }
    if (flushing_) return;  // a destructor that triggers a flush joins the one under way
    flushing_ = true;
    // OnDestroy may destroy more; keep going until nothing is queued.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        // The batch is moved out because hooks may queue more while it is walked; those wait for
        // the next round. Components whose object is already releasing are skipped, as
        // RunDestroyHooks has dealt with them.
        auto components = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& ref : components)
            if (Component* c = ref.Get(); c && !c->gameObject().releasing_) RunComponentDestroy(c);
        auto objects = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (auto& ref : objects)
            if (GameObject* o = ref.Get()) RunDestroyHooks(o);
    }
    // Objects are freed only after the hooks of the whole flush have run, so one dying object's
    // OnDestroy can still reach another.
    ReleaseDestroyed();
    CompactComponents();
    flushing_ = false;
}

// ---- frame loop -----------------------------------------------------------------------------

void Runtime::AddSystem(RuntimeSystem* system) {
    if (!system || std::find(systems_.begin(), systems_.end(), system) != systems_.end()) return;
    // A system belongs to one runtime at a time; adding it here takes it from its former one.
    if (system->runtime_ && system->runtime_ != this) system->runtime_->RemoveSystem(system);
    system->runtime_ = this;
    systems_.push_back(system);
}

void Runtime::RemoveSystem(RuntimeSystem* system) {
    auto it = std::find(systems_.begin(), systems_.end(), system);
    if (it == systems_.end()) return;
    *it = nullptr;  // compacted by ForEachSystem, so removal during a call is safe
    system->runtime_ = nullptr;
    if (systemWalk_ == 0) std::erase(systems_, nullptr);
}

template <class Fn>
void Runtime::ForEachSystem(Fn fn) {
    // Calls may nest, and only the outermost one compacts, so inner removals never shift an outer
    // index. The size is read again each turn, so a system added during the walk is visited too.
    ++systemWalk_;
    for (size_t i = 0; i < systems_.size(); ++i)
        if (RuntimeSystem* s = systems_[i]) fn(s);
    if (--systemWalk_ == 0) std::erase(systems_, nullptr);
}

void Runtime::UpdateTime() {
    TimeState& t = Time::State();
    double now = clock_.Now();
    // A clock that steps backwards counts as no time passed.
    float raw = static_cast<float>(std::max(0.0, now - lastClock_));
    lastClock_ = now;
    // A long stall is cut short: with a maximum of 0.1 and a timeScale of 0.5, a 2 second gap
    // gives an unscaled delta of 0.1 and a scaled one of 0.05.
    t.unscaledDeltaTime = std::min(raw, t.maximumDeltaTime);
    t.deltaTime = t.unscaledDeltaTime * t.timeScale;
    t.frameDeltaTime = t.deltaTime;
    t.time += t.deltaTime;
    t.unscaledTime += t.unscaledDeltaTime;
    t.realtimeSinceStartup = now;
    ++t.frameCount;
}

template <class Hook>
void Runtime::WalkPhase(Phase phase, Hook hook) {
    ++walkDepth_;
    std::vector<Component*>& list = phase_[phase];
    const size_t count = list.size();  // components made during the walk wait a frame
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        // Tested at the moment of the call, so a component disabled by an earlier hook in this
        // walk is already left out.
        if (c && c->effectiveEnabled_ && c->started_) hook(c);
    }
    --walkDepth_;
}

void Runtime::RunPendingStarts() {
    // Start may create components; they are queued behind and start in this same pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        // The pointer is copied out first, since a Start that queues more may reallocate the
        // queue. A component disabled at its turn is dropped with the queue and must be queued
        // again to start.
        Component* c = startQueue_[i].Get();
        if (c && !c->started_ && c->effectiveEnabled_ && !c->destroyRequested_) c->RunStart();
    }
    startQueue_.clear();
}

void Runtime::RunFixedSteps() {
    TimeState& t = Time::State();
    fixedAccumulator_ += t.deltaTime;
    // With a step of 0.02, a delta of 0.05 runs two steps and carries 0.01 to the next frame. The
    // small tolerance keeps rounding from holding back a step that is due. fixedDeltaTime must be
    // positive for the loop to end.
    while (fixedAccumulator_ >= t.fixedDeltaTime - 1e-7) {
        fixedAccumulator_ -= t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedTimeStep = true;
        // WalkPhase skips components that have not started, so those made in the previous step are
        // started here to join this one.
        RunPendingStarts();
        WalkPhase(kFixedPhase, [](Component* c) { c->FixedUpdate(); });
        ForEachSystem([&](RuntimeSystem* s) { s->FixedStep(t.fixedDeltaTime); });
        t.inFixedTimeStep = false;
        scheduler_.ResumeAfterFixedStep();
    }
}

void Runtime::RunFrame() {
    if (inFrame_) {
        Log::Error(
            "RunFrame called from inside a frame (a hook or a sequence); ignored. Let the loop run it.");
        return;
    }
    inFrame_ = true;
    UpdateTime();
    const TimeState& t = Time::State();
    templates_.CompleteLoads(t.frameCount);
    ForEachSystem([](RuntimeSystem* s) { s->PollInput(); });
    RunFixedSteps();
    // Needed again for frames too short for a fixed step and for components created during the
    // last one.
    RunPendingStarts();
    WalkPhase(kUpdatePhase, [](Component* c) { c->Update(); });
    scheduler_.ResumeFrameWaits(t.frameCount, t.time, t.unscaledTime, clock_.Now());
    ForEachSystem([](RuntimeSystem* s) { s->AfterUpdate(); });
    WalkPhase(kLatePhase, [](Component* c) { c->LateUpdate(); });
    ForEachSystem([](RuntimeSystem* s) { s->Render(); });
    scheduler_.ResumeEndOfFrame();
    ForEachSystem([](RuntimeSystem* s) { s->EndOfFrame(); });
    FlushDestroys();
    // inFrame_ is still set, so a LoadSceneImmediate called from a hook during the switch is put
    // off to the next frame.
    LoadPendingScene();
    inFrame_ = false;
}

void Runtime::StepFrame(double seconds) {
    auto* virtualClock = dynamic_cast<VirtualClock*>(&clock_);
    assert(virtualClock && "StepFrame needs a VirtualClock; with a real clock call RunFrame()");
    // RunFrame refuses a nested call, so the clock must not move either, or the extra seconds
    // would show up in the next frame's delta.
    if (virtualClock && !inFrame_) virtualClock->Advance(seconds);
    RunFrame();
}

void Runtime::RunFrames(int count, double frameSeconds) {
    for (int i = 0; i < count && !quitRequested_; ++i) StepFrame(frameSeconds);
}

void Runtime::BroadcastApplicationPause(bool paused) {
    ForEachSystem([&](RuntimeSystem* s) { s->ApplicationPause(paused); });
    // Raising the depth makes a FlushDestroys from a hook refuse, which keeps the list from being
    // compacted under this loop.
    ++walkDepth_;
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* c = components_[i]; c && c->effectiveEnabled_) c->OnApplicationPause(paused);
    --walkDepth_;
}

void Runtime::BroadcastApplicationFocus(bool focused) {
    ForEachSystem([&](RuntimeSystem* s) { s->ApplicationFocus(focused); });
    ++walkDepth_;
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* c = components_[i]; c && c->effectiveEnabled_) c->OnApplicationFocus(focused);
    --walkDepth_;
}

void Runtime::BroadcastApplicationQuit() {
    ++walkDepth_;
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* c = components_[i]; c && c->awoken()) c->OnApplicationQuit();
    --walkDepth_;
}

namespace SceneManager {
bool LoadScene(const std::string& name) {
    Runtime* rt = Runtime::Current();
    // False both when there is no runtime and when the name is not registered.
    return rt && rt->LoadScene(name);
}
Scene& GetActiveScene() {
    return Runtime::Current()->activeScene();
}
}  // namespace SceneManager

}  // namespace Engine
