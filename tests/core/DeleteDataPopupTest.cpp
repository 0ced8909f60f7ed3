// Deleting the progress from the settings screen, through the session's own popup layer: the
// notice names what happened, and its button ends the game.

#include "core/GameDataManager.h"
#include "platform/device/Device.h"
#include "platform/storage/AtomicFile.h"
#include "platform/tween/TweenManager.h"
#include "support/SessionFixture.h"

#include <gtest/gtest.h>

namespace {

using TorvaneArcadeRacing::Singletons::GameDataManager;

// Calls DeleteData on the session's GameDataManager, gives the popup layer 60 frames to show its
// notice, then clicks the button and waits 60 more. What the button does depends on whether a save
// file was there: with one, the file goes and a quit is requested; without one, the game carries
// on with its progress in memory untouched.
class DeleteDataPopupTest : public VoltrixTests::SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        rt->AddSystem(&tweens);  // the popups animate in and out
    }
    void TearDown() override {
        // The quit request outlives a single test, and the other test expects none, so it is
        // cleared here.
        Engine::Device::ResetForTests();
        SessionFixture::TearDown();
    }

    Engine::TweenManager tweens;
};

TEST_F(DeleteDataPopupTest, TheNoticeAppearsAndItsButtonQuitsTheGame) {
    GameDataManager& data = *GameDataManager::Instance();
    ASSERT_TRUE(data.SaveData());
    data.DeleteData(true);
    Frames(60);
    EXPECT_FALSE(std::filesystem::exists(data.saveFilePath));
    ASSERT_TRUE(popups().IsAnyPopupActive());
    EXPECT_TRUE(popups().noticePopup->activeInHierarchy());
    EXPECT_FALSE(Engine::Device::QuitRequested());
    popups().buyBtn->Click();
    Frames(60);
    EXPECT_TRUE(Engine::Device::QuitRequested());
}

TEST_F(DeleteDataPopupTest, WithoutASaveFileTheNoticeSaysSoAndTheGameGoesOn) {
    GameDataManager& data = *GameDataManager::Instance();
    Engine::AtomicFile::Remove(data.saveFilePath);
    // A marker value: if DeleteData reset the progress without a file to delete, the 77 would be
    // lost.
    data.gameConsumablesData.cash = 77;
    data.DeleteData(true);
    Frames(60);
    ASSERT_TRUE(popups().IsAnyPopupActive());
    popups().buyBtn->Click();
    Frames(60);
    EXPECT_FALSE(Engine::Device::QuitRequested());
    EXPECT_EQ(data.gameConsumablesData.cash, 77);
}

}  // namespace
