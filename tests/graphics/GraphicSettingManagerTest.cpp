/*
 * Checks how a graphics level is chosen, applied and remembered, and how motion blur is switched.
 * The level comes from the saved preference if there is one and otherwise from the device's memory
 * and shader level, while the render resolution follows the device in either case. The fixture
 * pins the device to low-end and counts change events, so tests can tell a level that was applied
 * from one that was refused. Quality level, buffer scale and frame rate are global to the process,
 * and the fixture puts them back.
 */
#include "support/SessionFixture.h"

#include "graphics/GraphicSettingManager.h"
#include "graphics/MotionBlurController.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/ScalableBufferManager.h"

using TorvaneArcadeRacing::Gameplay::PostProcessing::MotionBlurController;
using TorvaneArcadeRacing::Singletons::GraphicSettingManager;

namespace {

// The rows sit on either side of each limit. A device is low-end at 2048 MB or less of system
// memory, below 512 MB of graphics memory or below shader level 30. Level 2 needs more than 4096
// MB, at least 1024 MB and at least 40 all at once, so 4097, 1023 and 40 give just level 1.
TEST(GraphicSettingDeviceClass, MemoryAndShaderLevelPickTheLevel) {
    const struct {
        int systemMB, graphicsMB, shaderLevel;
        bool lowEnd;
        int level;
    } cases[] = {
        {2048, 4096, 50, true, 0},                                // exactly 2 GB is low-end
        {2049, 1024, 30, false, 1},                               // enough for medium, shader level 30 to 39
        {2049, 1024, 39, false, 1},  {4096, 4096, 50, false, 1},  // exactly 4 GB is medium
        {4097, 1024, 40, false, 2},  {4097, 1023, 40, false, 1}, {4097, 1024, 39, false, 1},
        {8192, 511, 50, true, 0},    {8192, 512, 29, true, 0},   {8192, 512, 30, false, 1},
        {16384, 8192, 50, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.systemMB << " MB, " << c.graphicsMB << " MB, level " << c.shaderLevel);
        EXPECT_EQ(c.lowEnd, GraphicSettingManager::IsLowEndDevice(c.systemMB, c.graphicsMB, c.shaderLevel));
        EXPECT_EQ(c.level,
                  GraphicSettingManager::DeviceGraphicLevel(c.systemMB, c.graphicsMB, c.shaderLevel));
    }
}

class GraphicSettingManagerTest : public VoltrixTests::SessionFixture {
protected:
    void SetUp() override {
        // Read before anything else changes it, so that TearDown can restore the real value.
        // Starting from level 1 makes both a move to 0 and a move to 2 visible.
        levelBefore = Engine::QualitySettings::GetQualityLevel();
        Engine::QualitySettings::SetQualityLevel(1);
        SessionFixture::SetUp();
        graphics = GraphicSettingManager::Instance();
        ASSERT_NE(nullptr, graphics);
        // Whatever the machine running the tests, this graphics memory makes it low-end.
        Engine::Device::SetGraphicsMemoryMB(256);
        changes = 0;
        // Subscribed before the first frame, so the event raised when the manager starts is
        // counted too.
        session().onGraphicChange.Subscribe([this] { ++changes; });
    }
    void TearDown() override {
        // The session goes first, and the global values are restored after it, so nothing in the
        // session can overwrite them again.
        SessionFixture::TearDown();
        Engine::QualitySettings::SetQualityLevel(levelBefore);
        Engine::ScalableBufferManager::ResizeBuffers(1.0f, 1.0f);
        Engine::Time::SetTargetFrameRate(-1);
    }
    // The fallback of -100 is not a level, so a missing entry cannot be mistaken for a saved one.
    static int Saved() { return Engine::Prefs::GetInt(GraphicSettingManager::kGraphicSettingKey, -100); }

    GraphicSettingManager* graphics = nullptr;
    int changes = 0;
    int levelBefore = 1;
};

TEST_F(GraphicSettingManagerTest, AFirstRunOnALowEndDeviceSavesLevelZeroAndRendersAt95Percent) {
    // With a saved level this would not be a first run and the device would not be asked.
    ASSERT_FALSE(Engine::Prefs::HasKey(GraphicSettingManager::kGraphicSettingKey));
    Frame();  // Start
    EXPECT_EQ(0, Engine::QualitySettings::GetQualityLevel());
    EXPECT_EQ(0, Saved());
    EXPECT_EQ(1, changes);
    EXPECT_FLOAT_EQ(0.95f, Engine::ScalableBufferManager::widthScaleFactor());
    EXPECT_FLOAT_EQ(0.95f, Engine::ScalableBufferManager::heightScaleFactor());
    EXPECT_EQ(30, Engine::Time::targetFrameRate());
}

TEST_F(GraphicSettingManagerTest, ASavedLevelWinsOverTheDeviceButNotOverItsResolution) {
    Engine::Prefs::SetInt(GraphicSettingManager::kGraphicSettingKey, 2);
    Frame();
    // The device alone would have given level 0, so a 2 can come only from the preference. The
    // width scale checked below still shows the low-end device.
    EXPECT_EQ(2, Engine::QualitySettings::GetQualityLevel());
    EXPECT_EQ(2, Saved());
    EXPECT_FLOAT_EQ(0.95f, Engine::ScalableBufferManager::widthScaleFactor());

    // A strong device renders at full size.
    Engine::Device::SetGraphicsMemoryMB(8192);
    Engine::Device::SetGraphicsShaderLevel(50);
    graphics->AdjustGraphicsSettings();
    // The test sets graphics memory and shader level but not system memory, so full size can be
    // expected only on a machine with more than 2 GB.
    if (Engine::Device::SystemMemoryMB() > 2048) {
        EXPECT_FLOAT_EQ(1.0f, Engine::ScalableBufferManager::widthScaleFactor());
    }
    EXPECT_EQ(2, Engine::QualitySettings::GetQualityLevel());
}

TEST_F(GraphicSettingManagerTest, UnreadableOrOutOfRangeSavedLevelsAreHandledSafely) {
    // Text where a number belongs reads as the default level 1.
    Engine::Prefs::SetString(GraphicSettingManager::kGraphicSettingKey, "ultra");
    Frame();
    EXPECT_EQ(1, Engine::QualitySettings::GetQualityLevel());
    // The text has been replaced by a number. Had the entry stayed unreadable, Saved() would have
    // returned its own fallback.
    EXPECT_EQ(1, Saved());

    // A level the build does not have changes nothing, and the device does not decide either.
    Engine::QualitySettings::SetQualityLevel(2);
    Engine::Prefs::SetInt(GraphicSettingManager::kGraphicSettingKey, 7);
    // The start has already raised an event, so the count begins again for the call under test.
    changes = 0;
    graphics->AdjustGraphicsSettings();
    // The device is still low-end and would have chosen 0, so staying at 2 shows that it was not
    // consulted.
    EXPECT_EQ(2, Engine::QualitySettings::GetQualityLevel());
    EXPECT_EQ(7, Saved());
    EXPECT_EQ(0, changes);
}

TEST_F(GraphicSettingManagerTest, LevelsOutsideTheConfiguredRangeChangeAndSaveNothing) {
    Engine::Prefs::SetInt(GraphicSettingManager::kGraphicSettingKey, 1);
    Frame();
    changes = 0;
    // Levels count from 0, so count() is the first value past the end, and -1 and 99 cover the two
    // sides around it.
    for (int level : {-1, Engine::QualitySettings::count(), 99}) {
        SCOPED_TRACE(level);
        graphics->ChangeGraphicLevel(level);
        EXPECT_EQ(1, Engine::QualitySettings::GetQualityLevel());
        EXPECT_EQ(1, Saved());
        EXPECT_EQ(0, changes);
    }
    // A valid level after the refused ones shows that they left the manager working: it applies,
    // saves and raises exactly one event.
    graphics->ChangeGraphicLevel(2);
    EXPECT_EQ(2, Engine::QualitySettings::GetQualityLevel());
    EXPECT_EQ(2, Saved());
    EXPECT_EQ(1, changes);
    // Saved at once: the settings file on disk already has it.
    Engine::Prefs::UseFile(VoltrixTests::TestPrefsFile());
    EXPECT_EQ(2, Saved());
}

TEST_F(GraphicSettingManagerTest, OnlyTheFirstManagerLives) {
    Engine::GameObject* second = Engine::GameObject::Create("SecondGraphics");
    second->AddComponent<GraphicSettingManager>();
    Frame();
    // The second manager was added to a live object, yet after one frame the instance is still the
    // first and a search finds a single one.
    EXPECT_EQ(graphics, GraphicSettingManager::Instance());
    EXPECT_EQ(1u, rt->FindObjectsOfType<GraphicSettingManager>().size());
}

// ---- motion blur --------------------------------------------------------------------------

TEST_F(GraphicSettingManagerTest, MotionBlurStartsOffAndTogglesOnlyWhenTheProfileHasIt) {
    auto profile = Engine::PostProcessProfile::Create();
    // Switched on beforehand, so that finding it off after the first frame proves that the
    // controller did it.
    profile->Add<Engine::MotionBlur>().active = true;
    Engine::GameObject* go = Engine::GameObject::Create("PostProcessing");
    auto* volume = go->AddComponent<Engine::PostProcessVolume>(profile);
    auto* blur = go->AddComponent<MotionBlurController>();
    blur->postProcessingVolume = volume;
    Frame();
    EXPECT_FALSE(profile->TryGet<Engine::MotionBlur>()->active);
    blur->ToggleMotionBlur(true);
    EXPECT_TRUE(profile->TryGet<Engine::MotionBlur>()->active);

    profile->Remove<Engine::MotionBlur>();
    // With the effect gone from the profile the toggle must neither fail nor add it back.
    blur->ToggleMotionBlur(true);
    EXPECT_EQ(nullptr, blur->motionBlur());
    EXPECT_EQ(nullptr, profile->TryGet<Engine::MotionBlur>());
    blur->postProcessingVolume.Reset();
    // There is no volume left to look in, so this call passes if it simply returns.
    blur->ToggleMotionBlur(false);
}

}  // namespace
