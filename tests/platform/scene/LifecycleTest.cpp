/*
 * Pins down when and in what order a Runtime calls component hooks, by comparing the log that
 * recorder components write with an exact expected list. A test builds objects, steps whole
 * frames, and often clears the log in between so that the list covers one frame alone. Changes
 * made from inside a callback are tested by hanging a lambda on a recorder. Two timings recur:
 * activation and deactivation take effect during the call, while destruction is carried out at the
 * end of the frame. The last test, which needs no recorder, checks which hooks are detected for a
 * class and that the frame loop then calls them.
 */
#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/scene/HookRecorder.h"

using namespace Engine;
using EngineTest::HookLog;
using EngineTest::HookRecorder;
using EngineTest::Only;

namespace {

// With a single fixed step, a recorder enabled for the whole frame logs FixedUpdate once per
// StepFrame, so the expected lists can be exact.
constexpr double kFrame = 0.02;  // exactly one fixed step per frame

class LifecycleTest : public ::testing::Test {
protected:
    HookLog log;  // declared first: the runtime's teardown still writes OnDestroy into it
    VirtualClock clock;
    // Built from clock, so it has to be declared after it. Members are destroyed in reverse order,
    // so the runtime goes first, while clock and log still exist.
    Runtime rt{clock};

    // The recorders of a test share the fixture's log by reference, which is what makes the order
    // across objects comparable.
    HookRecorder* Add(GameObject* go, const std::string& label) {
        return go->AddComponent<HookRecorder>(log, label);
    }
};

// Waking goes component by component, Awake directly followed by OnEnable, parent before child; it
// is not a pass of Awake followed by a pass of OnEnable. The frame then runs phase by phase: a1,
// a2 and b finish Start before the first FixedUpdate, and so on.
TEST_F(LifecycleTest, SceneBuildWakesWholeTreeThenRaisesLoadedThenStartsBeforeFirstSteps) {
    rt.RegisterScene("Level", [&](Scene&) {
        GameObject* a = GameObject::Create("A");
        Add(a, "a1");
        Add(a, "a2");
        GameObject* b = GameObject::CreateChild(a->transform(), "B");
        Add(b, "b");
    });
    // Raised inside LoadSceneImmediate, so the subscription has to come before the load.
    rt.sceneLoaded.Subscribe([&](Scene& s) { log.push_back("sceneLoaded:" + s.name()); });
    rt.LoadSceneImmediate("Level");
    EXPECT_EQ(log, (HookLog{"a1.Awake", "a1.OnEnable", "a2.Awake", "a2.OnEnable", "b.Awake", "b.OnEnable",
                            "sceneLoaded:Level"}));
    log.clear();
    rt.StepFrame(kFrame);
    EXPECT_EQ(log, (HookLog{"a1.Start", "a2.Start", "b.Start", "a1.FixedUpdate", "a2.FixedUpdate",
                            "b.FixedUpdate", "a1.Update", "a2.Update", "b.Update", "a1.LateUpdate",
                            "a2.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateWakesAtOnceAndStartsNextFrame) {
    GameObject* spawner = GameObject::Create("Spawner");
    HookRecorder* s = Add(spawner, "s");
    s->onUpdate = [&] {
        // The second StepFrame is frame 2. Without the condition every Update would spawn another
        // object and the third frame's list would not hold.
        if (Time::frameCount() == 2) Add(GameObject::Create("New"), "n");
    };
    rt.StepFrame(kFrame);
    log.clear();
    rt.StepFrame(kFrame);
    // The new object wakes in the middle of the Update phase, yet gets neither Update nor
    // LateUpdate in that frame; its Start opens the next one.
    EXPECT_EQ(log, (HookLog{"s.FixedUpdate", "s.Update", "n.Awake", "n.OnEnable", "s.LateUpdate"}));
    log.clear();
    rt.StepFrame(kFrame);
    EXPECT_EQ(log, (HookLog{"n.Start", "s.FixedUpdate", "n.FixedUpdate", "s.Update", "n.Update",
                            "s.LateUpdate", "n.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyWaitsForTheEndOfTheFrameAndEmptiesHandles) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    HookRecorder* ra = Add(a, "a");
    Add(b, "b");
    Ref<GameObject> handle(b);
    // The recorder is the one component added to b, so entry 0 has the type the cast names.
    Ref<HookRecorder> componentHandle(static_cast<HookRecorder*>(b->components()[0].get()));
    rt.StepFrame(kFrame);
    log.clear();
    ra->onUpdate = [&] {
        Destroy(b);
        EXPECT_TRUE(handle) << "still alive until the end of the frame";
    };
    rt.StepFrame(kFrame);
    // Although a destroys b before b's turn in the Update phase, b still gets Update and
    // LateUpdate. Its teardown comes after the last LateUpdate.
    EXPECT_EQ(log, (HookLog{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate",
                            "b.LateUpdate", "b.OnDisable", "b.OnDestroy"}));
    // The raw pointer b must not be used from here on; the two handles report the loss instead.
    EXPECT_FALSE(handle);
    EXPECT_FALSE(componentHandle);
    EXPECT_EQ(rt.FindGameObject("B"), nullptr);
}

TEST_F(LifecycleTest, DestroyingAParentDestroysChildrenBackToFrontFirst) {
    GameObject* p = GameObject::Create("P");
    Add(p, "p");
    Add(GameObject::CreateChild(p->transform(), "C1"), "c1");
    GameObject* c2 = GameObject::CreateChild(p->transform(), "C2");
    Add(c2, "c2");
    Add(GameObject::CreateChild(c2->transform(), "G"), "g");
    rt.StepFrame(kFrame);
    log.clear();
    Destroy(p);
    rt.StepFrame(kFrame);
    // The tree is P with C1 and C2, and G under C2. The last child goes first and a child goes
    // before its parent: G, C2, C1, P.
    EXPECT_EQ(Only(log, "OnDestroy"),
              (HookLog{"g.OnDestroy", "c2.OnDestroy", "c1.OnDestroy", "p.OnDestroy"}));
    EXPECT_TRUE(rt.activeScene().objects().empty());
}

TEST_F(LifecycleTest, DestroyedComponentNeverStarts) {
    // A second instance of a singleton destroys itself in Awake: it must not reach Start.
    GameObject* go = GameObject::Create("Dup");
    HookRecorder* r = go->AddComponent<HookRecorder>(log, "dup");
    (void)r;
    Destroy(go);
    rt.StepFrame(kFrame);
    // Since the component was awake and enabled, OnDisable and OnDestroy still follow as the
    // counterparts; Start is skipped because the object was destroyed before its first frame.
    EXPECT_EQ(log, (HookLog{"dup.Awake", "dup.OnEnable", "dup.OnDisable", "dup.OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveObjectGetsNoCallsUntilActivated) {
    GameObject* go = GameObject::Create("Hidden");
    // Deactivated before the component is added, so that Awake is held back as well, not just the
    // per-frame hooks.
    go->SetActive(false);
    Add(go, "h");
    rt.RunFrames(2, kFrame);
    EXPECT_TRUE(log.empty());
    go->SetActive(true);
    // Checked without stepping a frame: Awake and OnEnable run inside SetActive, while Start waits
    // for the next frame.
    EXPECT_EQ(log, (HookLog{"h.Awake", "h.OnEnable"}));
    rt.StepFrame(kFrame);
    go->SetActive(false);
    EXPECT_EQ(log, (HookLog{"h.Awake", "h.OnEnable", "h.Start", "h.FixedUpdate", "h.Update", "h.LateUpdate",
                            "h.OnDisable"}));
    log.clear();
    rt.StepFrame(kFrame);
    EXPECT_TRUE(log.empty());
}

TEST_F(LifecycleTest, DisablingFromACallbackSkipsLaterHooksThatFrame) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    HookRecorder* ra = Add(a, "a");
    Add(b, "b");
    rt.StepFrame(kFrame);
    log.clear();
    ra->onUpdate = [&] { b->SetActive(false); };
    rt.StepFrame(kFrame);
    // A recorder logs its hook before running the action, so b.OnDisable follows a.Update.
    // FixedUpdate had already run for both; b loses the Update and LateUpdate still ahead of it.
    EXPECT_EQ(log, (HookLog{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.OnDisable", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, SetActiveFromOwnActivationAndReparentingDuringItAreRefusedWithAFix) {
    std::string captured;
    Log::SetCapture(&captured);
    GameObject* p = GameObject::Create("P");
    GameObject* c = GameObject::CreateChild(p->transform(), "C");
    GameObject* other = GameObject::Create("Other");
    HookRecorder* rc = Add(c, "c");
    // Runs while p->SetActive(false) is still passing the change down to its child c.
    rc->onDisable = [&] {
        p->SetActive(true);                 // the object being deactivated: refused
        c->transform().SetParent(nullptr);  // leaving a child list being walked: refused
        other->SetActive(false);            // an unrelated object: fine
    };
    p->SetActive(false);
    // The capture points at a local string, so it has to be taken off before the test returns.
    Log::SetCapture(nullptr);
    // The refused calls are dropped, not postponed: p stays inactive and c stays its child.
    EXPECT_FALSE(p->activeSelf());
    EXPECT_EQ(c->transform().parent(), &p->transform());
    EXPECT_FALSE(other->activeSelf());
    EXPECT_NE(captured.find("Call it from Start/Update or next frame"), std::string::npos) << captured;
    EXPECT_NE(captured.find("Do it in Start/Update or next frame"), std::string::npos) << captured;
}

TEST_F(LifecycleTest, ReparentingOutFromUnderADestroyedParentSavesTheChild) {
    GameObject* p = GameObject::Create("P");
    GameObject* keep = GameObject::CreateChild(p->transform(), "Keep");
    GameObject* later = GameObject::Create("Later");
    Add(keep, "keep");
    Add(later, "later");
    Destroy(p);
    // Destroy marks the whole tree at once but removes it at the end of the frame. Until then,
    // moving a child out lifts its mark, and moving an object in marks it.
    keep->transform().SetParent(nullptr);
    later->transform().SetParent(&p->transform());
    EXPECT_FALSE(keep->destroyed());
    EXPECT_TRUE(later->destroyed());
    // GetComponent passes over destroyed components, so a result here shows that the mark was
    // lifted from the component too.
    EXPECT_NE(keep->GetComponent<HookRecorder>(), nullptr);
    rt.StepFrame(kFrame);
    EXPECT_NE(rt.FindGameObject("Keep"), nullptr);
    EXPECT_EQ(rt.FindGameObject("Later"), nullptr);
    EXPECT_EQ(Only(log, "OnDestroy"), (HookLog{"later.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyFromOnDestroyAndObjectsMadeThereAreFlushedInTheSameFrame) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    HookRecorder* ra = Add(a, "a");
    Add(b, "b");
    ra->onDestroy = [&] {
        Destroy(b);
        GameObject* child = GameObject::CreateChild(a->transform(), "LateChild");
        Add(child, "late");
    };
    Destroy(a);
    rt.StepFrame(kFrame);
    EXPECT_TRUE(rt.activeScene().objects().empty());
    // The flush also takes in what OnDestroy adds to it. The new child of a goes before b,
    // although b was destroyed first.
    EXPECT_EQ(Only(log, "OnDestroy"), (HookLog{"a.OnDestroy", "late.OnDestroy", "b.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesItsObject) {
    GameObject* go = GameObject::Create("Go");
    HookRecorder* first = Add(go, "first");
    Add(go, "second");
    Destroy(first);
    EXPECT_EQ(go->GetComponent<HookRecorder>()->label(), "second") << "a destroyed component is not found";
    rt.StepFrame(kFrame);
    // Lookup skips the destroyed component at once; the component list is checked after the frame,
    // when the entry is gone.
    EXPECT_EQ(go->components().size(), 1u);
    EXPECT_EQ(Only(log, "OnDestroy"), (HookLog{"first.OnDestroy"}));
}

}  // namespace

namespace {

// The frame loop only walks components whose class overrides a hook; these are the shapes
// game code uses, and each must still be called.
struct PrivateUpdate : Engine::Component {
    int* calls;
    explicit PrivateUpdate(int* c) : calls(c) {}

private:
    // Private, so code outside the class cannot name it, while a virtual call through Component
    // still reaches it.
    void Update() override { ++*calls; }
};
struct ScreenBase : Engine::Component {
    // LateUpdate dereferences this, so it must be set before the first frame; the test does so
    // right after adding the component.
    int* calls = nullptr;
    void LateUpdate() override { ++*calls; }
};
struct HomeScreen : ScreenBase {};  // inherits the override
struct NoHooks : Engine::Component {};
// Trigger listeners: only a class that overrides neither hook is deaf to triggers.
struct PrivateTriggerExit : Engine::Component {
private:
    void OnTriggerExit(Engine::Collider&) override {}
};
struct TriggerBase : Engine::Component {
    void OnTriggerEnter(Engine::Collider&) override {}
};
struct InheritsTrigger : TriggerBase {};

TEST(HookDetection, OverridesAreFoundThroughPrivacyAndInheritance) {
    using Engine::Component;
    // This bit works the other way round from the hook bits: it is set when a class overrides
    // neither trigger hook. A class without hooks therefore yields deaf, and one with just a
    // trigger hook yields 0.
    constexpr uint8_t deaf = Component::kDeafToTriggers;
    EXPECT_EQ(Engine::detail::HooksOf<NoHooks>(), deaf);
    EXPECT_EQ(Engine::detail::HooksOf<PrivateUpdate>(), Component::kUpdate | deaf);
    EXPECT_EQ(Engine::detail::HooksOf<HomeScreen>(), Component::kLateUpdate | deaf);
    EXPECT_EQ(Engine::detail::HooksOf<PrivateTriggerExit>(), 0);
    EXPECT_EQ(Engine::detail::HooksOf<InheritsTrigger>(), 0);
    Engine::VirtualClock clock;
    Engine::Runtime rt(clock);
    int updates = 0, lates = 0;
    Engine::GameObject::Create("A")->AddComponent<PrivateUpdate>(&updates);
    Engine::GameObject::Create("B")->AddComponent<HomeScreen>()->calls = &lates;
    rt.RunFrames(3);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(lates, 3);
}

}  // namespace
