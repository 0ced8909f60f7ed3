#include "platform/scene/Runtime.h"

#include "platform/log/Log.h"
#include "platform/time/Time.h"

#include <algorithm>
#include <cassert>

namespace Engine {
namespace {
Runtime* gCurrent = nullptr;
}

Runtime* Runtime::Current() { return gCurrent; }

Runtime::Runtime(IClock& clock) : clock_(clock) {
    previous_ = gCurrent;
    gCurrent = this;
    scheduler_.MakeCurrent();
    scheduler_.SetClock(&clock_);
    Time::State() = TimeState{};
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
    gCurrent = previous_;
    if (gCurrent) gCurrent->scheduler_.MakeCurrent();
}

// ---- scenes and templates -------------------------------------------------------------------

void Runtime::RegisterScene(const std::string& name, SceneBuilder builder) { sceneBuilders_[name] = std::move(builder); }
bool Runtime::HasScene(const std::string& name) const { return sceneBuilders_.count(name) > 0; }

bool Runtime::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("LoadScene: no scene named '" + name + "' is registered");
        return false;
    }
    pendingScene_ = name;
    return true;
}

bool Runtime::LoadSceneImmediate(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("LoadScene: no scene named '" + name + "' is registered");
        return false;
    }
    UnloadActiveScene();
    BuildScene(name);
    return true;
}

void Runtime::RegisterTemplate(const std::string& path, TemplateBuilder builder) { templates_[path] = std::move(builder); }
bool Runtime::HasTemplate(const std::string& path) const { return templates_.count(path) > 0; }

GameObject* Runtime::InstantiateTemplate(const std::string& path) {
    auto it = templates_.find(path);
    if (it == templates_.end()) return nullptr;
    ConstructionScope scope;
    return it->second();
}

void Runtime::UnloadActiveScene() {
    for (RuntimeSystem* s : systems_) s->BeforeSceneUnload(*active_);
    for (GameObject* root : active_->GetRootGameObjects()) QueueDestroy(root);
    FlushDestroys();
}

void Runtime::BuildScene(const std::string& name) {
    active_ = std::make_unique<Scene>(name, false);
    building_ = active_.get();
    BeginConstruction();
    sceneBuilders_[name](*active_);
    building_ = nullptr;
    EndConstruction();
    for (RuntimeSystem* s : systems_) s->AfterSceneLoad(*active_);
    Log::Info("Scene '" + name + "' loaded");
    sceneLoaded.Raise(*active_);
}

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
}

void Runtime::UnregisterComponent(Component* c) {
    size_t i = c->runtimeIndex_;
    if (i < components_.size() && components_[i] == c) {
        components_[i] = nullptr;
        ++nullComponents_;
    }
}

void Runtime::CompactComponents() {
    if (nullComponents_ == 0) return;
    std::erase(components_, nullptr);
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->runtimeIndex_ = i;
    nullComponents_ = 0;
}

void Runtime::QueueAwake(Component* c) { awakeQueue_.emplace_back(c); }
void Runtime::QueueStart(Component* c) { startQueue_.emplace_back(c); }

void Runtime::QueueDestroy(GameObject* o) {
    if (o->destroyed()) return;
    o->MarkDestroyed();
    destroyObjects_.emplace_back(o);
}

void Runtime::QueueDestroy(Component* c) {
    if (c->destroyed()) return;
    c->destroyRequested_ = true;
    destroyComponents_.emplace_back(c);
}

void Runtime::BeginConstruction() { ++constructionDepth_; }

void Runtime::EndConstruction() {
    assert(constructionDepth_ > 0 && "EndConstruction without BeginConstruction");
    if (--constructionDepth_ > 0) return;
    // Awake may create more objects; those join the queue and run in turn.
    for (size_t i = 0; i < awakeQueue_.size(); ++i) {
        if (Component* c = awakeQueue_[i].Get()) c->RefreshActiveState();
    }
    awakeQueue_.clear();
}

ConstructionScope::ConstructionScope() {
    if (Runtime* rt = Runtime::Current()) rt->BeginConstruction();
}
ConstructionScope::~ConstructionScope() {
    if (Runtime* rt = Runtime::Current()) rt->EndConstruction();
}

// ---- destruction ----------------------------------------------------------------------------

void Runtime::DestroyObjectNow(GameObject* o) {
    // Children first, back to front, then the object itself.
    std::vector<Transform*> children = o->transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) DestroyObjectNow(&(*it)->gameObject());
    for (auto& c : o->components_) c->RunDestroy();
    if (Scene* s = o->scene()) s->Release(o).reset();
}

void Runtime::DestroyComponentNow(Component* c) {
    c->RunDestroy();
    c->gameObject().RemoveDestroyedComponents();
}

void Runtime::FlushDestroys() {
    // OnDestroy may destroy more; keep going until nothing is queued.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        auto components = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& ref : components)
            if (Component* c = ref.Get()) DestroyComponentNow(c);
        auto objects = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (auto& ref : objects)
            if (GameObject* o = ref.Get()) DestroyObjectNow(o);
    }
    CompactComponents();
}

// ---- frame loop -----------------------------------------------------------------------------

void Runtime::AddSystem(RuntimeSystem* system) { systems_.push_back(system); }
void Runtime::RemoveSystem(RuntimeSystem* system) { std::erase(systems_, system); }

void Runtime::UpdateTime() {
    TimeState& t = Time::State();
    double now = clock_.Now();
    float raw = static_cast<float>(std::max(0.0, now - lastClock_));
    lastClock_ = now;
    t.unscaledDeltaTime = std::min(raw, t.maximumDeltaTime);
    t.deltaTime = t.unscaledDeltaTime * t.timeScale;
    t.frameDeltaTime = t.deltaTime;
    t.time += t.deltaTime;
    t.unscaledTime += t.unscaledDeltaTime;
    t.realtimeSinceStartup = now;
    ++t.frameCount;
}

template <class Hook>
void Runtime::ForEachEnabled(Hook hook) {
    const size_t count = components_.size();  // components made during the walk wait a frame
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c && c->effectiveEnabled_ && c->started_) hook(c);
    }
}

void Runtime::RunPendingStarts() {
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].Get();
        if (c && !c->started_ && c->effectiveEnabled_) c->RunStart();
    }
    startQueue_.clear();
}

void Runtime::RunFixedSteps() {
    TimeState& t = Time::State();
    fixedAccumulator_ += t.deltaTime;
    while (fixedAccumulator_ >= t.fixedDeltaTime - 1e-7) {
        fixedAccumulator_ -= t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedTimeStep = true;
        RunPendingStarts();
        ForEachEnabled([](Component* c) { c->FixedUpdate(); });
        for (RuntimeSystem* s : systems_) s->FixedStep(t.fixedDeltaTime);
        t.inFixedTimeStep = false;
        scheduler_.ResumeAfterFixedStep();
    }
}

void Runtime::RunFrame() {
    UpdateTime();
    const TimeState& t = Time::State();
    for (RuntimeSystem* s : systems_) s->PollInput();
    RunFixedSteps();
    RunPendingStarts();
    ForEachEnabled([](Component* c) { c->Update(); });
    scheduler_.ResumeFrameWaits(t.frameCount, t.time, t.unscaledTime, clock_.Now());
    for (RuntimeSystem* s : systems_) s->AfterUpdate();
    ForEachEnabled([](Component* c) { c->LateUpdate(); });
    for (RuntimeSystem* s : systems_) s->Render();
    scheduler_.ResumeEndOfFrame();
    for (RuntimeSystem* s : systems_) s->EndOfFrame();
    FlushDestroys();
    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        UnloadActiveScene();
        BuildScene(name);
    }
}

void Runtime::StepFrame(double seconds) {
    auto* virtualClock = dynamic_cast<VirtualClock*>(&clock_);
    assert(virtualClock && "StepFrame needs a VirtualClock; with a real clock call RunFrame()");
    if (virtualClock) virtualClock->Advance(seconds);
    RunFrame();
}

void Runtime::RunFrames(int count, double frameSeconds) {
    for (int i = 0; i < count && !quitRequested_; ++i) StepFrame(frameSeconds);
}

void Runtime::BroadcastApplicationPause(bool paused) {
    for (Component* c : components_)
        if (c && c->effectiveEnabled_) c->OnApplicationPause(paused);
}

void Runtime::BroadcastApplicationFocus(bool focused) {
    for (Component* c : components_)
        if (c && c->effectiveEnabled_) c->OnApplicationFocus(focused);
}

void Runtime::BroadcastApplicationQuit() {
    for (Component* c : components_)
        if (c && c->awoken()) c->OnApplicationQuit();
}

namespace SceneManager {
bool LoadScene(const std::string& name) {
    Runtime* rt = Runtime::Current();
    return rt && rt->LoadScene(name);
}
Scene& GetActiveScene() { return Runtime::Current()->activeScene(); }
}  // namespace SceneManager

}  // namespace Engine
