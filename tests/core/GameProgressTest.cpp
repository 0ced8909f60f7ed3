// The save file and the key-value arrays as the progress owner keeps them: first run, round
// trip, the repairs on load, damaged and unreadable files, failed saves, and deletion.

#include "core/GameDataManager.h"
#include "core/PersistentKeys.h"
#include "platform/device/Device.h"
#include "platform/scene/Runtime.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Prefs.h"
#include "platform/time/Time.h"
#include "platform/storage/StorageTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

using TorvaneArcadeRacing::Singletons::GameDataManager;
using namespace TorvaneArcadeRacing;
using StorageTest::FileNames;
using StorageTest::ReadText;
using StorageTest::TempFolder;
using StorageTest::WriteText;
using Engine::Prefs;

int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Gives a test its own data folder, clock and captured log, and lets it restart the game with
// Start. The files on disk, the log text and the clock carry over from one start to the next; the
// runtime, its objects and the settings in memory are made anew.
class GameProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Paths::SetDataDirOverride(folder.path());
        Engine::Log::SetCapture(&log);
    }
    // The runtime goes first, while the folder override and the log capture are still in place, so
    // whatever its objects do while being destroyed stays within this test. The capture points at
    // a member and has to be taken away before the fixture dies.
    void TearDown() override {
        rt.reset();
        Engine::Log::SetCapture(nullptr);
        Prefs::Reset();
        Engine::Paths::SetDataDirOverride({});
        Engine::Device::ResetForTests();
    }

    // A fresh start of the game: the settings store and the progress are read from disk again.
    GameDataManager& Start() {
        // The old runtime has to be gone before the new one is built: the assignment below alone
        // would construct the new one first and have two alive at once. A reference from an
        // earlier Start dangles from here on.
        rt.reset();
        Prefs::Reset();
        rt = std::make_unique<Engine::Runtime>(clock);
        rt->RegisterScene("Empty", [](Engine::Scene&) {});
        rt->LoadSceneImmediate("Empty");
        // Tests read the loaded state straight after this call without running a frame, so loading
        // has to be finished when AddComponent returns.
        manager = Engine::GameObject::Create("GameDataManager")->AddComponent<GameDataManager>();
        return *manager;
    }

    std::filesystem::path saveFile() const { return folder.path() / "data" / "gameProgressData.json"; }
    // Reads the cash back from disk with the game's own parser, so it shows what was saved and not
    // what is in memory. A file that does not parse gives -1.
    int32_t SavedCash() const {
        std::string error;
        auto record = GameProgressData::FromJsonText(ReadText(saveFile()), error);
        return record ? record->gameCurrencyData.cash : -1;
    }
    std::filesystem::path prefsFile() const { return folder.path() / "config" / "prefs.json"; }
    // Settings as a previous run left them on disk.
    void StoredSettings(const std::string& json) { WriteText(prefsFile(), json); }

    TempFolder folder;
    Engine::VirtualClock clock;
    std::unique_ptr<Engine::Runtime> rt;
    GameDataManager* manager = nullptr;
    std::string log;
};

TEST_F(GameProgressTest, AFirstRunStartsWithTheFirstRunValuesClearsTheSettingsAndWritesThemInOrder) {
    StoredSettings(R"({"MusicOn": 0, "langset": 1})");
    GameDataManager& m = Start();

    EXPECT_EQ(m.gameConsumablesData, (GameConsumablesData{500, 20, 3, 0, 0}));
    EXPECT_EQ(m.currentSelectedCarIndex, 0);
    EXPECT_EQ(m.gameData.carUnlockStatus, (std::vector<int32_t>{2, 0, 0, 0, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(m.gameData.tsUpgradeCount, std::vector<int32_t>(10, 0));
    EXPECT_EQ(m.unlockedSkinIndex, std::vector<int32_t>{0});
    EXPECT_EQ(m.unlockedRimColorIndex, std::vector<int32_t>{0});
    EXPECT_EQ(m.gameProgressData.currentLevel, 0);
    EXPECT_EQ(m.gameProgressData.currentVisualLevel, 1);
    EXPECT_EQ(m.selectedSkinIndex, std::vector<int32_t>(10, 0));
    EXPECT_FALSE(Prefs::HasKey("MusicOn")) << "a first run clears the settings";
    EXPECT_FALSE(Prefs::HasKey("langset"));

    // Pretty-printed, four spaces, fields in declaration order, every field written.
    const std::string text = ReadText(saveFile());
    // With start position 0, rfind can match at the very beginning only, so this is a prefix test;
    // find would also accept the text further in.
    EXPECT_EQ(text.rfind("{\n    \"gameCurrencyData\": {\n        \"cash\": 500,\n        \"diamond\": 20,\n", 0), 0u)
        << text;
    const char* order[] = {"\"gameCurrencyData\"", "\"adsWatched\"", "\"gameDataSOUserData\"",
                           "\"carUpgradeStage\"", "\"tsUpgradeCount\"", "\"hUpgradeCount\"",
                           "\"aUpgradeCount\"", "\"carUnlockStatus\"", "\"currentSelectedCarIndex\"",
                           "\"unlockedSkinIndex\"", "\"unlockedRimColorIndex\"", "\"currentLevel\"",
                           "\"currentVisualLevel\"", "\"totalLevel\""};
    // The search for a field begins where the previous one was found, so a field that stands too
    // early in the text fails just like a missing one.
    size_t at = 0;
    for (const char* field : order) {
        const size_t found = text.find(field, at);
        ASSERT_NE(found, std::string::npos) << field << " missing or out of order in\n" << text;
        at = found;
    }

    // The settings chosen now survive the next start: the file exists, so it is no first run.
    Prefs::SetInt(PersistentKeys::MusicOn, 0);
    // Start throws the settings in memory away, so the choice has to reach the disk first. The
    // default of 1 in the read below differs from the stored 0, so a cleared key cannot pass.
    ASSERT_TRUE(Prefs::Save());
    Start();
    EXPECT_EQ(Prefs::GetInt(PersistentKeys::MusicOn, 1), 0);
}

TEST_F(GameProgressTest, WhatIsSavedIsWhatTheNextStartLoads) {
    GameDataManager& m = Start();
    m.gameConsumablesData = {1234, 56, 7, 4, 2};
    m.gameData.carUnlockStatus[3] = 2;
    m.gameData.tsUpgradeCount[3] = 15;
    m.gameData.carUpgradeStage = {3, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    m.currentSelectedCarIndex = 3;
    m.unlockedSkinIndex = {0, 5, 9};
    m.unlockedRimColorIndex = {0, 2};
    // Saving calls this hook to have the level counters written into the record before it goes to
    // disk; after the restart, 26 and 21 have to come back in gameProgressData.
    m.copyLevelCounters = [](GameProgressData& record) {
        record.currentLevel = 4;
        record.currentVisualLevel = 26;
        record.totalLevel = 21;
    };
    // The selected paints go to the settings store and not into the save file, so this round trip
    // covers both. The array has one entry per car: car 3 gets skin 5.
    GameDataManager::SaveIntArray(PersistentKeys::SelectedSkinIndex, {0, 0, 0, 5, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(m.SaveData());
    EXPECT_EQ(m.CalculateStars(), 4);

    GameDataManager& again = Start();
    EXPECT_EQ(again.gameConsumablesData, (GameConsumablesData{1234, 56, 7, 4, 2}));
    EXPECT_EQ(again.gameData.carUnlockStatus[3], 2);
    EXPECT_EQ(again.gameData.tsUpgradeCount[3], 15);
    EXPECT_EQ(again.currentSelectedCarIndex, 3);
    EXPECT_EQ(again.unlockedSkinIndex, (std::vector<int32_t>{0, 5, 9}));
    EXPECT_EQ(again.unlockedRimColorIndex, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(again.gameProgressData.currentVisualLevel, 26);
    EXPECT_EQ(again.gameProgressData.totalLevel, 21);
    EXPECT_EQ(again.selectedSkinIndex[3], 5);
    ASSERT_NE(again.SkinForCar(3), nullptr);
    // Compared by address, so it has to be the list entry itself. Selection 5 leads to entry 5 of
    // the shared list, while car 0 with selection 0 gets its own default paint.
    EXPECT_EQ(again.SkinForCar(3), &again.customizationData.carSkinsData.allSkin[5]);
    EXPECT_EQ(again.SkinForCar(0), &again.customizationData.carSkinsData.carDefaultSkin[0]);
    EXPECT_EQ(FileNames(saveFile().parent_path()), std::vector<std::string>{"gameProgressData.json"});
}

TEST_F(GameProgressTest, LoadingRepairsOwnedPaintsAndFitsListsAndValuesToTheGame) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<int32_t> skins, rims, unlockStatus, tsCounts;
        int32_t car;
    };
    const std::vector<int32_t> firstRunStatus = {2, 0, 0, 0, 0, 0, 0, 1, 1, 1};
    // A missing default paint is appended: {4, 7} becomes {4, 7, 0}. Padding takes the first-run
    // value of the same index, so [2, 2] still ends in 1, 1, 1. Statuses are limited to 0..2 and
    // upgrade counts to 0..15, so 9 becomes 2 and 99 becomes 15. The car index is not limited that
    // way: 42 falls back to car 0, not to car 9.
    const Case cases[] = {
        {"owned lists without the default paint gain it",
         R"({"unlockedSkinIndex": [4, 7], "unlockedRimColorIndex": []})", {4, 7, 0}, {0}, firstRunStatus,
         std::vector<int32_t>(10, 0), 0},
        {"a file without lists or nested records keeps the first-run values", R"({"currentSelectedCarIndex": 8})",
         {0}, {0}, firstRunStatus, std::vector<int32_t>(10, 0), 8},
        {"short per-car lists are padded with first-run values, long ones cut",
         R"({"gameDataSOUserData": {"carUnlockStatus": [2, 2], "tsUpgradeCount": [1,2,3,4,5,6,7,8,9,10,11,12]}})",
         {0}, {0}, {2, 2, 0, 0, 0, 0, 0, 1, 1, 1}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0},
        {"values the game never writes are brought within range",
         R"({"currentSelectedCarIndex": 42,
             "gameDataSOUserData": {"carUnlockStatus": [9,-1,2,2,2,2,2,2,2,2], "tsUpgradeCount": [99,-3,0,0,0,0,0,0,0,0]}})",
         {0}, {0}, {2, 0, 2, 2, 2, 2, 2, 2, 2, 2}, {15, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"unknown fields are ignored", R"({"future": {"x": [1]}, "unlockedSkinIndex": [0, 3]})", {0, 3}, {0},
         firstRunStatus, std::vector<int32_t>(10, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(saveFile(), c.file);
        GameDataManager& m = Start();
        EXPECT_EQ(m.unlockedSkinIndex, c.skins);
        EXPECT_EQ(m.unlockedRimColorIndex, c.rims);
        EXPECT_EQ(m.gameData.carUnlockStatus, c.unlockStatus);
        EXPECT_EQ(m.gameData.tsUpgradeCount, c.tsCounts);
        EXPECT_EQ(m.currentSelectedCarIndex, c.car);
        EXPECT_EQ(m.gameData.hUpgradeCount.size(), 10u);
        // The repairs stay in memory until the next save, so the file still has to hold the text
        // written above.
        EXPECT_EQ(ReadText(saveFile()), c.file) << "loading alone writes nothing";
        EXPECT_TRUE(FileNames(saveFile().parent_path()) == std::vector<std::string>{"gameProgressData.json"});
    }
}

TEST_F(GameProgressTest, ADamagedFileIsKeptAsideWithOneLogLineAndProgressAndSettingsStartOver) {
    // One bad field is enough to reject the whole file, even where the JSON itself is well formed,
    // as in the last case: 3000000000 is above the int32 maximum of 2147483647.
    const std::string cases[] = {
        "{\"gameCurrencyData\": {\"cash\": 9",             // cut short
        "",                                                // empty
        "[1, 2, 3]",                                       // not an object
        R"({"gameCurrencyData": 5})",                      // nested record of the wrong type
        R"({"gameCurrencyData": {"cash": "lots"}})",       // field of the wrong type
        R"({"unlockedSkinIndex": [1, "two"]})",            // list holding a text
        R"({"currentLevel": 1e400})",                      // beyond double range
        R"({"gameCurrencyData": {"cash": 3000000000}})",   // beyond int32
    };
    // The folder is kept between the cases, so the copies pile up and their names move on: the
    // first is .corrupt, the second .corrupt.1 and the eighth .corrupt.7.
    int copies = 0;
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        WriteText(saveFile(), text);
        StoredSettings(R"({"MusicOn": 0})");
        log.clear();
        GameDataManager& m = Start();
        ++copies;
        EXPECT_EQ(m.gameConsumablesData.cash, 500);
        EXPECT_FALSE(Prefs::HasKey("MusicOn"));
        const std::string aside = copies == 1 ? "gameProgressData.json.corrupt"
                                              : "gameProgressData.json.corrupt." + std::to_string(copies - 1);
        EXPECT_EQ(ReadText(saveFile().parent_path() / aside), text) << "kept byte for byte";
        EXPECT_NE(log.find("kept as " + (saveFile().parent_path() / aside).string()), std::string::npos) << log;
        EXPECT_EQ(Occurrences(log, "save file"), 1) << "one line: " << log;
        // Unlike a load with mere repairs, starting over writes at once, so a readable file stands
        // next to the copy again.
        EXPECT_EQ(SavedCash(), 500) << "the new start is saved";
    }
}

TEST_F(GameProgressTest, AFileThatCannotBeReadIsLeftAsItIsAndNeverSavedOver) {
    StoredSettings(R"({"MusicOn": 0})");
    // A folder in the place of the file cannot be read even by a user whom permission bits do not
    // stop, so the case works under root as well.
    std::filesystem::create_directories(saveFile());  // exists, but is no file that can be read
    GameDataManager& m = Start();
    EXPECT_EQ(m.gameConsumablesData.cash, 500);
    EXPECT_FALSE(m.CanSave());
    EXPECT_NE(log.find("cannot be read"), std::string::npos) << log;
    // Unreadable is not the same as absent or damaged: the progress may still be there, so the
    // settings that go with it stay.
    EXPECT_EQ(Prefs::GetInt("MusicOn", 1), 0) << "settings are not cleared for a file that was not read";
    m.gameConsumablesData.cash = 1;
    EXPECT_FALSE(m.SaveData());
    EXPECT_TRUE(std::filesystem::is_directory(saveFile()));
    EXPECT_EQ(FileNames(saveFile().parent_path()), std::vector<std::string>{"gameProgressData.json"});

    // Too large to be a save file of ours: read as unreadable, not loaded.
    std::filesystem::remove(saveFile());
    WriteText(saveFile(), std::string(GameDataManager::kMaxSaveFileBytes + 1, ' '));
    EXPECT_FALSE(Start().CanSave());
    EXPECT_EQ(std::filesystem::file_size(saveFile()), GameDataManager::kMaxSaveFileBytes + 1);
}

TEST_F(GameProgressTest, ASaveThatFailsLeavesTheOldFileAndIsReportedNotClaimed) {
    GameDataManager& m = Start();
    m.gameConsumablesData.cash = 700;
    ASSERT_TRUE(m.SaveData());
    const std::string before = ReadText(saveFile());

    // The disk fills up while the temporary file is written.
    m.gameConsumablesData.cash = 900;
    log.clear();
    Engine::AtomicFile::FailNextWritesForTests(1, ENOSPC);
    EXPECT_FALSE(m.SaveData());
    EXPECT_EQ(ReadText(saveFile()), before);
    EXPECT_NE(log.find("Progress was not saved"), std::string::npos) << log;
    EXPECT_NE(log.find("No space left on device"), std::string::npos) << log;
    EXPECT_EQ(m.gameConsumablesData.cash, 900) << "the state in memory stays";
    EXPECT_EQ(FileNames(saveFile().parent_path()), std::vector<std::string>{"gameProgressData.json"});

    // A save file the player made read-only stays as it is.
    chmod(saveFile().c_str(), 0444);
    log.clear();
    EXPECT_FALSE(m.SaveData());
    EXPECT_EQ(ReadText(saveFile()), before);
    EXPECT_NE(log.find("read-only"), std::string::npos) << log;
    EXPECT_EQ(Start().gameConsumablesData.cash, 700) << "and is still loaded";
}

TEST_F(GameProgressTest, AttemptSaveDataWritesAtMostEveryFiveSecondsAndNotInTheFirstFive) {
    GameDataManager& m = Start();
    // Moves the real-time clock to the given second, adds one to the cash in memory and returns
    // what is on disk after the attempt. After the calls at 3, 6, 9 and 11.5 s memory holds 501,
    // 502, 503 and 504, the disk 500, 502, 502 and 504. A skipped attempt does not move the
    // window: 11.5 is measured from 6, not from 9.
    auto saves = [&](double at) {
        Engine::Time::State().realtimeSinceStartup = at;
        m.gameConsumablesData.cash += 1;
        m.AttemptSaveData();
        return SavedCash();
    };
    EXPECT_EQ(saves(3.0), 500) << "3 s after the start: nothing";
    EXPECT_EQ(saves(6.0), 502);
    EXPECT_EQ(saves(9.0), 502) << "within 5 s of the last throttled save";
    EXPECT_EQ(saves(11.5), 504);
    Engine::Time::State().realtimeSinceStartup = 0.0;
}

TEST_F(GameProgressTest, DeleteDataErasesProgressAndSettingsAndSaysSo) {
    GameDataManager& m = Start();
    std::vector<std::string> notices;
    std::function<void()> close;
    // Takes the place of the popup and keeps the callback, so the test decides when the notice is
    // closed.
    m.showNotice = [&](const std::string& text, const std::string& button, const std::string& title,
                       std::function<void()> onClose) {
        notices.push_back(text + "|" + button + "|" + title);
        close = std::move(onClose);
    };
    Prefs::SetInt(PersistentKeys::SoundOn, 0);
    m.DeleteData(true);
    EXPECT_FALSE(std::filesystem::exists(saveFile()));
    EXPECT_FALSE(Prefs::HasKey(PersistentKeys::SoundOn));
    EXPECT_EQ(notices, std::vector<std::string>{"desc.deldata|button.ok|title.alert"});
    EXPECT_FALSE(Engine::Device::QuitRequested());
    ASSERT_TRUE(close);
    close();
    EXPECT_TRUE(Engine::Device::QuitRequested()) << "closing the notice quits";

    Engine::Device::ResetForTests();
    m.gameConsumablesData.cash = 42;
    // The file is gone by now, so a second deletion gives the other notice with an empty callback,
    // which overwrites the one kept from the first round.
    m.DeleteData(true);
    EXPECT_EQ(notices.back(), "desc.nodata|button.ok|title.alert");
    EXPECT_FALSE(close) << "nothing to do when closed";
    EXPECT_EQ(m.gameConsumablesData.cash, 42) << "the state in memory is not reset";
}

TEST_F(GameProgressTest, IntArraysAreCommaTextAndTextTheGameDidNotWriteReadsAsAbsent) {
    Start();
    GameDataManager::SaveIntArray("Probe", {0, 3, -1});
    EXPECT_EQ(Prefs::GetString("Probe"), "0,3,-1");
    EXPECT_FALSE(Prefs::Store().HasUnsavedChanges()) << "saved at once";
    Prefs::SetString("Probe", "2,0,5");
    // The length is neither a limit nor a padding target: three stored values come back as three,
    // whether 10 or 1 is asked for. It sets the number of zeros returned when there is no usable
    // text.
    EXPECT_EQ(GameDataManager::LoadIntArray("Probe", 10), (std::vector<int32_t>{2, 0, 5}));
    EXPECT_EQ(GameDataManager::LoadIntArray("Probe", 1), (std::vector<int32_t>{2, 0, 5}));
    EXPECT_EQ(GameDataManager::LoadIntArray("Absent", 4), std::vector<int32_t>(4, 0));
    // One bad element spoils the whole text: "1,,2" gives three zeros, not a 1 followed by
    // something. Blanks, a plus sign and numbers beyond int32 are refused as well.
    for (const char* foreign : {"", "1,,2", "1,2,", ",1", "a", "1,b", "3000000000", " 1", "1 ", "+1", "0x10", "1.5"}) {
        SCOPED_TRACE(foreign);
        Prefs::SetString("Probe", foreign);
        EXPECT_EQ(GameDataManager::LoadIntArray("Probe", 3), std::vector<int32_t>(3, 0));
    }
    Prefs::SetInt("Probe", 7);  // an int where text belongs
    EXPECT_EQ(GameDataManager::LoadIntArray("Probe", 2), std::vector<int32_t>(2, 0));
}

}  // namespace
