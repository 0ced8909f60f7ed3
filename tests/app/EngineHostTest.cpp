/*
 * Drives EngineHost frame by frame and checks run limits, call order, teardown order and screen
 * size. Small test systems and components write entries to a journal owned by the fixture, and the
 * tests compare that list with the expected sequence. Most tests run headless, where a virtual
 * clock makes frame counts exact; the last one opens a real window and is skipped without an X
 * display. Device state is shared by all hosts, so tests that change it also reset it.
 */
#include <gtest/gtest.h>

#include "app/EngineHost.h"
#include "platform/device/Device.h"
#include "platform/scene/GameObject.h"

#include <string>
#include <vector>

using Voltrix::EngineHost;
using Voltrix::HostOptions;

namespace {

// Points to the running test's journal and is null between tests, so a late entry is dropped
// instead of written to a destroyed vector.
std::vector<std::string>* gJournal = nullptr;
void Note(std::string entry) {
    if (gJournal) gJournal->push_back(std::move(entry));
}

class JournalSystem : public Engine::RuntimeSystem {
public:
    explicit JournalSystem(std::string name) : name_(std::move(name)) {}
    ~JournalSystem() override { Note(name_ + " destroyed"); }
    void PollInput() override { Note(name_ + " poll"); }
    void Render() override { Note(name_ + " render"); }
    void BeforeSceneUnload(Engine::Scene&) override { Note(name_ + " unload"); }

private:
    std::string name_;
};

class JournalComponent : public Engine::Component {
public:
    int updates = 0;
    bool touched = false;
    void Update() override {
        ++updates;
        // Records that a touch was visible during Update, which is how a test can tell that input
        // was polled earlier in the same frame.
        if (Engine::Input::touchCount() > 0) touched = true;
    }
    void OnApplicationQuit() override { Note("quit"); }
    void OnDestroy() override { Note("component destroyed"); }
};

class QuitAtFrame : public Engine::Component {
public:
    uint64_t frame = 0;
    // Compares for equality, so the quit is requested on one frame only.
    void Update() override {
        if (Engine::Time::frameCount() == frame) Engine::Runtime::Current()->Quit();
    }
};

// The scene builder writes the new component through `component`, so the caller's pointer must
// still exist when the scene loads. The component belongs to the scene and must not be used once
// the host is gone.
std::unique_ptr<EngineHost> HeadlessWithJournalScene(JournalComponent** component) {
    auto host = EngineHost::CreateHeadless({});
    host->runtime().RegisterScene("Test", [component](Engine::Scene&) {
        *component = Engine::GameObject::Create("journal")->AddComponent<JournalComponent>();
    });
    host->runtime().LoadSceneImmediate("Test");
    return host;
}

class EngineHostTest : public ::testing::Test {
protected:
    void SetUp() override { gJournal = &journal; }
    void TearDown() override { gJournal = nullptr; }
    std::vector<std::string> journal;
};

}  // namespace

TEST_F(EngineHostTest, HeadlessRunStopsAtTheFrameLimitAndSaysQuitOnce) {
    JournalComponent* component = nullptr;
    auto host = HeadlessWithJournalScene(&component);
    EXPECT_EQ(host->window(), nullptr);
    ASSERT_NE(host->scriptedInput(), nullptr);
    // The first field of Run's argument limits frames and the second limits virtual seconds;
    // nullopt turns a limit off. The return value is the number of frames run.
    EXPECT_EQ(host->Run({10, std::nullopt}), 10);
    EXPECT_EQ(component->updates, 10);
    EXPECT_EQ(journal, std::vector<std::string>{"quit"});
    // The virtual clock advanced exactly 1/60 s per frame.
    EXPECT_NEAR(host->clock().Now(), 10.0 / 60.0, 1e-9);
}

TEST_F(EngineHostTest, QuitAfterCountsVirtualSecondsAndTheEarlierLimitWins) {
    JournalComponent* component = nullptr;
    auto host = HeadlessWithJournalScene(&component);
    // At 60 frames per virtual second, 1.0 s is 60 frames. Below, 0.5 s is 30 frames and ends
    // before 1000, while a limit of 5 frames ends before those 30.
    EXPECT_EQ(host->Run({std::nullopt, 1.0}), 60);
    auto second = HeadlessWithJournalScene(&component);
    EXPECT_EQ(second->Run({1000, 0.5}), 30);
    auto third = HeadlessWithJournalScene(&component);
    EXPECT_EQ(third->Run({5, 0.5}), 5);
}

TEST_F(EngineHostTest, AQuitFromTheGameEndsTheRun) {
    auto host = EngineHost::CreateHeadless({});
    host->runtime().RegisterScene(
        "Q", [](Engine::Scene&) { Engine::GameObject::Create("q")->AddComponent<QuitAtFrame>()->frame = 7; });
    host->runtime().LoadSceneImmediate("Q");
    // With neither limit set, the component's Quit is all that ends this run; without it the test
    // would hang.
    EXPECT_EQ(host->Run({}), 7);
}

TEST_F(EngineHostTest, SystemsRunAfterInputInOrderAndOutliveTheScene) {
    JournalComponent* component = nullptr;
    {
        auto host = HeadlessWithJournalScene(&component);
        // Systems are added in the order they must run; the reverse order is expected when they
        // are destroyed.
        host->AddSystem<JournalSystem>("physics");
        host->AddSystem<JournalSystem>("render");
        // The touch is scripted for frame 1, the frame that the single RunFrame call below
        // executes.
        host->scriptedInput()->AtFrame(1, Engine::InputEvent::TouchDown(0, {5, 5}));
        host->RunFrame();
        EXPECT_TRUE(component->touched);  // input was polled before Update
        EXPECT_EQ(journal, (std::vector<std::string>{"physics poll", "render poll", "physics render",
                                                     "render render"}));
        // Drops the frame's entries so that the comparison after the block sees just what the
        // host's destruction adds.
        journal.clear();
    }
    // The scene goes first, while every system still exists; systems go last to first.
    EXPECT_EQ(journal, (std::vector<std::string>{"physics unload", "render unload", "component destroyed",
                                                 "render destroyed", "physics destroyed"}));
}

TEST_F(EngineHostTest, HeadlessScreenTakesTheDevicesShapeOrTheGivenSize) {
    Engine::Device::ResetForTests();
    // The orientation is set before the host is created, because the headless screen takes its
    // first size from it.
    Engine::Device::SetOrientation(Engine::ScreenOrientation::LandscapeRight);
    HostOptions asked;
    asked.window.shape = Engine::WindowShape::Portrait;  // the device decides
    auto host = EngineHost::CreateHeadless(asked);
    EXPECT_EQ(Engine::Input::screenSize(), Engine::Vector2(1280, 720));
    Engine::Device::ResetForTests();
    // Destroys the first host before the second is built. Assignment alone would create the new
    // one first, leaving both alive at once.
    host.reset();
    HostOptions sized;
    // An explicit size wins over the device: after the reset the device is portrait again, yet
    // 800x480 stays landscape.
    sized.window.width = 800;
    sized.window.height = 480;
    host = EngineHost::CreateHeadless(sized);
    EXPECT_EQ(Engine::Input::screenSize(), Engine::Vector2(800, 480));
}

TEST_F(EngineHostTest, TheHeadlessScreenTurnsWithTheDeviceAndDeviceQuitEndsTheRun) {
    Engine::Device::ResetForTests();
    auto host = EngineHost::CreateHeadless({});
    EXPECT_EQ(Engine::Input::screenSize(), Engine::Vector2(540, 960));
    Engine::Device::SetOrientation(Engine::ScreenOrientation::LandscapeLeft);
    // The new orientation reaches the screen size during a frame, so each turn needs a RunFrame
    // before it is checked. The sides are swapped, from 540x960 to 960x540.
    host->RunFrame();
    EXPECT_EQ(Engine::Input::screenSize(), Engine::Vector2(960, 540));
    // Automatic rotation with both shapes allowed keeps the last forced one.
    Engine::Device::SetAllowedRotations({true, true, true, true});
    Engine::Device::SetOrientation(Engine::ScreenOrientation::AutoRotation);
    host->RunFrame();
    EXPECT_EQ(Engine::Input::screenSize(), Engine::Vector2(960, 540));
    Engine::Device::SetOrientation(Engine::ScreenOrientation::Portrait);
    host->RunFrame();
    EXPECT_EQ(Engine::Input::screenSize(), Engine::Vector2(540, 960));

    Engine::Device::Quit();
    // The quit was requested before the run began, so not one of the 100 frames is executed.
    EXPECT_EQ(host->Run({100, std::nullopt}), 0);
    // Clears the quit request, which would otherwise end the runs of later tests at once.
    Engine::Device::ResetForTests();
}

TEST_F(EngineHostTest, WindowedHostRunsFramesUnderX) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "needs an X display (scripts/test runs the suite under xvfb-run)";
    HostOptions options;
    // Without vsync the frames do not wait for the display's refresh.
    options.window.vsync = false;
    options.window.width = 320;
    options.window.height = 240;
    Engine::WindowOpenError error;
    auto host = EngineHost::CreateWindowed(options, error);
    ASSERT_NE(host, nullptr) << error.detail;
    ASSERT_NE(host->window(), nullptr);
    ASSERT_NE(host->sdlInput(), nullptr);
    EXPECT_EQ(Engine::Input::screenSize(), Engine::Vector2(320, 240));
    EXPECT_EQ(host->Run({3, std::nullopt}), 3);
    // The game turns the screen; the window takes the other shape and input sees its new size.
    Engine::Device::SetOrientation(Engine::Device::WindowShape() == Engine::ScreenShape::Portrait
                                       ? Engine::ScreenOrientation::LandscapeLeft
                                       : Engine::ScreenOrientation::Portrait);
    const bool wantWide = Engine::Device::WindowShape() == Engine::ScreenShape::Landscape;
    // X11 resizes windows asynchronously, so the host gets two frames before the size is read.
    host->RunFrame();
    host->RunFrame();
    EXPECT_EQ(host->window()->width() > host->window()->height(), wantWide);
    const Engine::Vector2 screen = Engine::Input::screenSize();
    EXPECT_EQ(screen.x > screen.y, wantWide);
    Engine::Device::ResetForTests();
}
