/*
 * Checks how scenes replace each other and which objects survive. The fixture starts in a scene
 * with one persistent object and one ordinary object, steps a frame so that both have started, and
 * clears the log. LoadScene queues the change for the end of a frame, while LoadSceneImmediate
 * makes it at once when no frame is running. Weak handles tell whether an object outlived the
 * change, since raw pointers into the old scene would dangle.
 */
#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/scene/HookRecorder.h"

using namespace Engine;
using EngineTest::HookLog;
using EngineTest::HookRecorder;
using EngineTest::Only;

namespace {

constexpr double kFrame = 0.02;

class SceneLoadTest : public ::testing::Test {
protected:
    // Declared before the runtime so that it outlives the recorders that write to it during
    // teardown.
    HookLog log;
    VirtualClock clock;
    Runtime rt{clock};

    void SetUp() override {
        rt.RegisterScene("Launcher", [&](Scene&) {
            GameObject* manager = GameObject::Create("Manager");
            manager->AddComponent<HookRecorder>(log, "manager");
            // Moves the manager out of the scene being built into the persistent one, so later
            // loads leave it alone.
            DontDestroyOnLoad(manager);
            GameObject::Create("LauncherProp")->AddComponent<HookRecorder>(log, "prop");
        });
        rt.RegisterScene("Theme", [&](Scene&) {
            GameObject* ui = GameObject::Create("UIManager");
            ui->AddComponent<HookRecorder>(log, "ui");
            GameObject::CreateChild(ui->transform(), "HomeScreen")->AddComponent<HookRecorder>(log, "home");
        });
        rt.sceneLoaded.Subscribe([&](Scene& s) { log.push_back("loaded:" + s.name()); });
        rt.LoadSceneImmediate("Launcher");
        rt.StepFrame(kFrame);
        log.clear();
    }
};

TEST_F(SceneLoadTest, LoadWaitsForTheEndOfTheFrameAndKeepsPersistentObjects) {
    Ref<GameObject> manager(rt.persistentScene().Find("Manager"));
    Ref<GameObject> prop(rt.activeScene().Find("LauncherProp"));
    ASSERT_TRUE(manager && prop);
    HookRecorder* m = manager->GetComponent<HookRecorder>();
    m->onUpdate = [&] {
        // Once the new scene is active this action does nothing, so the kept manager cannot
        // request the load again.
        if (rt.activeScene().name() != "Launcher") return;
        ASSERT_TRUE(rt.LoadScene("Theme"));
        EXPECT_EQ(rt.activeScene().name(), "Launcher") << "the load waits for the end of the frame";
    };
    rt.StepFrame(kFrame);
    m->onUpdate = nullptr;
    EXPECT_EQ(rt.activeScene().name(), "Theme");
    EXPECT_TRUE(manager) << "kept across the load";
    EXPECT_FALSE(prop) << "handles into the old scene read empty";
    // The old scene finishes its whole frame first. Then its objects are torn down, the new tree
    // is woken, and the loaded event comes last. The manager gets no OnDisable because it never
    // leaves.
    EXPECT_EQ(log, (HookLog{"manager.FixedUpdate", "prop.FixedUpdate", "manager.Update", "prop.Update",
                            "manager.LateUpdate", "prop.LateUpdate", "prop.OnDisable", "prop.OnDestroy",
                            "ui.Awake", "ui.OnEnable", "home.Awake", "home.OnEnable", "loaded:Theme"}));
    log.clear();
    rt.StepFrame(kFrame);
    EXPECT_EQ(Only(log, "Start"), (HookLog{"ui.Start", "home.Start"})) << "the kept manager starts only once";
}

TEST_F(SceneLoadTest, ObjectsMovedUnderAPersistentParentSurviveAndViceVersa) {
    GameObject* manager = rt.persistentScene().Find("Manager");
    GameObject* prop = rt.activeScene().Find("LauncherProp");
    GameObject* popup = GameObject::CreateChild(manager->transform(), "Popup");
    Ref<GameObject> propRef(prop), popupRef(popup);
    // An object belongs to the scene of its parent, so prop becomes persistent here. Popup, moved
    // under prop, stays persistent, while stray changes to the active scene when it goes under
    // local and is lost in the load.
    prop->transform().SetParent(&manager->transform());  // joins the persistent set
    popup->transform().SetParent(&prop->transform());
    EXPECT_EQ(popup->scene(), &rt.persistentScene()) << "its new parent is persistent too";
    GameObject* stray = GameObject::CreateChild(manager->transform(), "Stray");
    Ref<GameObject> strayRef(stray);
    GameObject* local = GameObject::Create("Local");
    stray->transform().SetParent(&local->transform());  // leaves the persistent set
    EXPECT_EQ(stray->scene(), &rt.activeScene());
    rt.LoadSceneImmediate("Theme");
    EXPECT_TRUE(propRef);
    EXPECT_TRUE(popupRef);
    EXPECT_FALSE(strayRef);
}

TEST_F(SceneLoadTest, DuplicateSingletonDestroyedAtCreationIsGoneBeforeStart) {
    rt.RegisterScene("Again", [&](Scene&) {
        GameObject* dup = GameObject::Create("Manager");
        HookRecorder* r = dup->AddComponent<HookRecorder>(log, "dup");
        // The action can be set after AddComponent because, during a scene build, Awake waits
        // until the builder has returned.
        r->onAwake = [dup] { Destroy(dup); };
    });
    rt.LoadScene("Again");
    rt.StepFrame(kFrame);
    // The lookup covers the active scene only, so the persistent object of the same name does not
    // count as a match.
    EXPECT_EQ(rt.activeScene().Find("Manager"), nullptr) << "gone in the frame it was loaded";
    log.clear();
    rt.StepFrame(kFrame);
    EXPECT_TRUE(Only(log, "Start").empty());
}

TEST_F(SceneLoadTest, LoadSceneImmediateInsideAFrameFallsBackToTheEndOfTheFrame) {
    std::string captured;
    GameObject* manager = rt.persistentScene().Find("Manager");
    HookRecorder* m = manager->GetComponent<HookRecorder>();
    bool stillLauncherAfterCall = false;
    m->onUpdate = [&] {
        if (rt.activeScene().name() != "Launcher") return;
        Log::SetCapture(&captured);
        rt.LoadSceneImmediate("Theme");
        Log::SetCapture(nullptr);
        // Recorded inside the callback, because the queued load has already taken effect when
        // StepFrame returns.
        stillLauncherAfterCall = rt.activeScene().name() == "Launcher";
    };
    rt.StepFrame(kFrame);
    m->onUpdate = nullptr;
    EXPECT_TRUE(stillLauncherAfterCall);
    EXPECT_EQ(rt.activeScene().name(), "Theme");
    EXPECT_NE(captured.find("use LoadScene"), std::string::npos) << captured;
}

TEST_F(SceneLoadTest, OnDestroyThatSpawnsDuringUnloadLeavesNothingBehind) {
    GameObject* prop = rt.activeScene().Find("LauncherProp");
    // The object spawned here arrives while the old scene is being unloaded. It must be destroyed
    // in the same unload and not leak into the new scene, so its OnDestroy follows the one that
    // created it.
    prop->GetComponent<HookRecorder>()->onDestroy = [&] {
        GameObject::Create("Debris")->AddComponent<HookRecorder>(log, "debris");
    };
    rt.LoadSceneImmediate("Theme");
    EXPECT_EQ(rt.FindGameObject("Debris"), nullptr);
    EXPECT_EQ(Only(log, "OnDestroy"), (HookLog{"prop.OnDestroy", "debris.OnDestroy"}));
}

TEST_F(SceneLoadTest, UnknownSceneIsRefusedWithAMessage) {
    std::string captured;
    Log::SetCapture(&captured);
    EXPECT_FALSE(rt.LoadScene("Nowhere"));
    Log::SetCapture(nullptr);
    // A frame is stepped to show that the refused request left nothing queued.
    rt.StepFrame(kFrame);
    EXPECT_EQ(rt.activeScene().name(), "Launcher");
    EXPECT_NE(captured.find("Nowhere"), std::string::npos);
}

TEST_F(SceneLoadTest, UnloadingTenThousandObjectsRunsEveryHookOnce) {
    int destroyed = 0;
    struct Counter : Component {
        int* count;
        explicit Counter(int* c) : count(c) {}
        void OnDestroy() override { ++*count; }
    };
    rt.RegisterScene("Big", [&](Scene&) {
        GameObject* root = GameObject::Create("Root");
        for (int i = 0; i < 5000; ++i) {
            GameObject::Create("Loose")->AddComponent<Counter>(&destroyed);
            GameObject::CreateChild(root->transform(), "Child")->AddComponent<Counter>(&destroyed);
        }
    });
    rt.LoadSceneImmediate("Big");
    // One root plus 5000 loose objects and 5000 children makes 10001. The root carries no counter,
    // so 10000 OnDestroy calls are expected.
    EXPECT_EQ(rt.activeScene().objects().size(), 10001u);
    rt.LoadSceneImmediate("Theme");
    EXPECT_EQ(destroyed, 10000);
    // Only UIManager and HomeScreen count here, as the manager lives in the persistent scene.
    EXPECT_EQ(rt.activeScene().objects().size(), 2u);
}

}  // namespace
