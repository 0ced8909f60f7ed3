#pragma once
// The frame loop and the owner of scenes, components' bookkeeping and timed sequences.
// One frame, in order: template loads made on earlier frames complete; poll input; fixed steps
// (FixedUpdate, physics, contacts, fixed waits); Start of new components and Update;
// frame/time/condition waits; tweens; LateUpdate; render; end-of-frame waits; deferred
// destroys and scene load (then the destroys its Awakes asked for, so a duplicate singleton
// never starts).
// Each phase walks only the components whose class overrides that hook, in creation order;
// components made during a walk join the next one.

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/time/Clock.h"
#include "platform/time/Scheduler.h"
#include "platform/time/Time.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Runtime;

// A service that takes part in the frame loop (input, physics, tweens, rendering, audio).
// A system destroyed before its runtime takes itself out of the loop.
class RuntimeSystem {
public:
    RuntimeSystem() = default;
    RuntimeSystem(const RuntimeSystem&) = delete;
    RuntimeSystem& operator=(const RuntimeSystem&) = delete;
    virtual ~RuntimeSystem();
    virtual void PollInput() {}
    // After every FixedUpdate of one step; steps the world and delivers contacts.
    virtual void FixedStep(float /*step*/) {}
    virtual void AfterUpdate() {}  // tweens
    virtual void Render() {}
    virtual void EndOfFrame() {}
    virtual void BeforeSceneUnload(Scene&) {}
    virtual void AfterSceneLoad(Scene&) {}
    // The window lost or regained focus; the app went to the background or came back.
    virtual void ApplicationFocus(bool /*focused*/) {}
    virtual void ApplicationPause(bool /*paused*/) {}

    Runtime* runtime() const { return runtime_; }

private:
    friend class Runtime;
    Runtime* runtime_ = nullptr;
};

class Runtime {
public:
    explicit Runtime(IClock& clock);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime that game code reaches through the static facades.
    static Runtime* Current();

    // Scenes and templates
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const;
    // Replaces the active scene at the end of the frame. Returns false for an unknown name.
    bool LoadScene(const std::string& name);
    // Replaces it now; for start-up and tests. From inside a frame it falls back to LoadScene.
    bool LoadSceneImmediate(const std::string& name);
    const std::string& pendingScene() const { return pendingScene_; }
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    Scene* sceneBeingBuilt() { return building_ ? building_ : active_.get(); }
    Event<Scene&> sceneLoaded;

    void RegisterTemplate(const std::string& path, TemplateBuilder builder);
    bool HasTemplate(const std::string& path) const;
    // Runs the template's builder for a fresh copy; nullptr if there is no such template.
    GameObject* InstantiateTemplate(const std::string& path);
    // Starts an asynchronous load; the request is done on a later frame (with no template if
    // none is registered at `path`). Wait for it with WaitUntil([r] { return r->isDone(); }).
    std::shared_ptr<TemplateRequest> LoadTemplateAsync(const std::string& path);
    Templates& templates() { return templates_; }

    // Frame loop
    void RunFrame();
    // Advances a virtual clock by `seconds` and runs one frame.
    void StepFrame(double seconds);
    void RunFrames(int count, double frameSeconds = 1.0 / 60.0);
    IClock& clock() { return clock_; }
    Scheduler& scheduler() { return scheduler_; }

    void AddSystem(RuntimeSystem* system);
    void RemoveSystem(RuntimeSystem* system);

    // Awake and OnEnable of everything created inside a construction scope wait until the
    // outermost scope ends, so a builder's whole tree exists before any Awake runs.
    void BeginConstruction();
    void EndConstruction();

    // Whether anyone sees or hears this runtime's scenes. A headless race is not presented:
    // components that only show or sound the game (sparks, wheel spin) may then stay idle, as
    // long as what they skip never feeds back into the simulation.
    bool presented() const { return presented_; }
    void SetPresented(bool presented) { presented_ = presented; }

    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    void BroadcastApplicationPause(bool paused);
    void BroadcastApplicationFocus(bool focused);
    void BroadcastApplicationQuit();

    // Every live component, in creation order (entries may be null until compacted).
    const std::vector<Component*>& components() const { return components_; }
    bool inFrame() const { return inFrame_; }

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_) {
            if (!c || c->destroyed()) continue;
            if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
            if (auto* t = dynamic_cast<T*>(c)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_) {
            if (!c || c->destroyed()) continue;
            if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        }
        return out;
    }
    GameObject* FindGameObject(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;

    // Bookkeeping called by GameObject and Component.
    void RegisterComponent(Component* c);
    void UnregisterComponent(Component* c);
    void QueueAwake(Component* c);
    void QueueStart(Component* c);
    void QueueDestroy(GameObject* o);
    void QueueDestroy(Component* c);
    bool constructing() const { return constructionDepth_ > 0; }

private:
    enum Phase { kFixedPhase, kUpdatePhase, kLatePhase, kPhaseCount };
    void RunFixedSteps();
    void RunPendingStarts();
    template <class Hook>
    void WalkPhase(Phase phase, Hook hook);
    template <class Fn>
    void ForEachSystem(Fn fn);
    void FlushDestroys();
    void RunDestroyHooks(GameObject* root);
    void RunComponentDestroy(Component* c);
    void ReleaseDestroyed();
    void UnloadActiveScene();
    void BuildScene(const std::string& name);
    void LoadPendingScene();
    void CompactComponents();
    void UpdateTime();

    IClock& clock_;
    Scheduler scheduler_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    Scene* building_ = nullptr;
    std::map<std::string, SceneBuilder> sceneBuilders_;
    Templates templates_;
    std::string pendingScene_;
    std::vector<RuntimeSystem*> systems_;

    std::vector<Component*> components_;
    size_t nullComponents_ = 0;
    // Components whose class overrides FixedUpdate / Update / LateUpdate, in creation order.
    std::vector<Component*> phase_[kPhaseCount];
    std::vector<GameObject*> dying_;  // destroy hooks run, freed at the end of the flush
    int walkDepth_ = 0;               // > 0 while a phase walks the component lists
    int systemWalk_ = 0;              // > 0 while systems are being called
    bool inFrame_ = false;
    bool flushing_ = false;
    std::vector<Ref<Component>> awakeQueue_;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    int constructionDepth_ = 0;
    double lastClock_ = 0.0;
    double fixedAccumulator_ = 0.0;
    bool quitRequested_ = false;
    bool presented_ = true;
    Runtime* previous_ = nullptr;
};

// Static facades over the current runtime, in the engine's usual names.
namespace SceneManager {
bool LoadScene(const std::string& name);
Scene& GetActiveScene();
}  // namespace SceneManager

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    Runtime* rt = Runtime::Current();
    return rt ? rt->FindObjectOfType<T>(includeInactive) : nullptr;
}

// An RAII construction scope.
class ConstructionScope {
public:
    ConstructionScope();
    ~ConstructionScope();
};

}  // namespace Engine
