// Kill the game at random moments while it writes its settings and its save file, a few hundred
// times: every file must afterwards hold exactly what one complete write put there (the old
// contents or the new, never a torn mix or nothing), nothing may be taken for damaged, and the
// game must start cleanly on what is left.

#include <gtest/gtest.h>

#include "app/ProcessRunner.h"
#include "core/GameDataManager.h"
#include "platform/scene/Runtime.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/StorageTestSupport.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <random>
#include <set>

using StorageTest::FileNames;
using StorageTest::ReadText;
using StorageTest::TempFolder;
using TorvaneArcadeRacing::Singletons::GameDataManager;

namespace {

constexpr int kKills = 300;

// What write number `n` puts in each file; the files carry `n`, so a file can be checked against
// the one complete write it claims to be.
void WriteVersion(GameDataManager& game, int n) {
    Engine::Prefs::SetInt("Counter", n);
    Engine::Prefs::SetString("Echo", "version " + std::to_string(n) + std::string(size_t(n % 200), '#'));
    game.gameConsumablesData.cash = n;
    game.gameConsumablesData.diamond = n * 7;
    game.unlockedSkinIndex.assign(size_t(1 + n % 40), n);
    game.SaveData();  // the save file, then the settings
}

// Tells the parent through `ready` once it is set up, so the kills land among the writes.
[[noreturn]] void WriteForever(const std::filesystem::path& folder, int first, int ready) {
    Engine::Paths::SetDataDirOverride(folder);
    Engine::Prefs::Reset();
    Engine::Log::SetMinimumLevel(Engine::Log::Level::Error);
    Engine::VirtualClock clock;
    Engine::Runtime runtime(clock);
    runtime.RegisterScene("Empty", [](Engine::Scene&) {});
    runtime.LoadSceneImmediate("Empty");
    auto* game = Engine::GameObject::Create("GameDataManager")->AddComponent<GameDataManager>();
    const char byte = 1;
    if (::write(ready, &byte, 1) != 1) _exit(1);
    for (int n = first;; ++n) WriteVersion(*game, n);
}

// What the checks know of the settings file between kills. Nothing in these runs deletes a
// setting, so every key once on disk stays in every later file. The game's own start adds its
// settings, so a file that holds no counter yet is exactly what the last start left there.
struct SettingsHistory {
    std::set<std::string> keys;  // every key a check has found so far
    std::string leftByStart;     // the file the last start left, when it held no counter
};

std::set<std::string> KeysOf(const std::string& text) {
    std::set<std::string> keys;
    const auto document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_object())
        for (const auto& item : document.items()) keys.insert(item.key());
    return keys;
}

// The settings file is a complete write: its counter names a version whose every value matches.
// Before any write the file is missing: the first run's store is empty and writes nothing.
void ExpectWholeSettings(const std::filesystem::path& file, SettingsHistory& history) {
    if (!std::filesystem::exists(file)) {
        EXPECT_TRUE(history.keys.empty()) << "the settings file vanished";
        return;
    }
    const std::string text = ReadText(file);
    const std::set<std::string> keys = KeysOf(text);
    for (const std::string& key : history.keys)
        EXPECT_EQ(keys.count(key), 1u) << "the setting " << key << " was lost";
    history.keys.insert(keys.begin(), keys.end());
    Engine::KeyValueStore store(file);
    if (!store.HasKey("Counter")) {
        EXPECT_FALSE(history.leftByStart.empty())
            << "only the game's own start writes settings without a counter";
        EXPECT_EQ(text, history.leftByStart) << "a file without a counter is the one the last start left";
        return;
    }
    const int n = store.GetInt("Counter");
    EXPECT_EQ(store.GetString("Echo"), "version " + std::to_string(n) + std::string(size_t(n % 200), '#'));
}

int ExpectWholeSave(const std::filesystem::path& file) {
    std::string error;
    const std::string text = ReadText(file);
    auto record = GameProgressData::FromJsonText(text, error);
    if (!record) {
        ADD_FAILURE() << "a torn save: " << error << "\n" << text;
        return -1;
    }
    EXPECT_EQ(record->ToJsonText(), text) << "byte for byte what the game writes";
    if (text == GameDataManager::FirstRunProgress().ToJsonText()) return 0;  // no version written yet
    const int n = record->gameCurrencyData.cash;
    EXPECT_EQ(record->gameCurrencyData.diamond, n * 7);
    EXPECT_EQ(record->unlockedSkinIndex, std::vector<int32_t>(size_t(1 + n % 40), n));
    return n;
}

TEST(CrashConsistency, KilledWhileWritingSettingsAndTheSaveEveryFileIsOldOrNewAndTheGameStarts) {
    TempFolder folder;
    std::mt19937 random(20270104);
    std::uniform_int_distribution<int> pause(0, 4000);  // microseconds before the kill
    int reached = 0;
    SettingsHistory settings;
    for (int kill = 0; kill < kKills; ++kill) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) WriteForever(folder.path(), reached + 1, ready[1]);
        char byte = 0;
        const bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        ::close(ready[1]);
        if (started) usleep(static_cast<useconds_t>(pause(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        // The next start cleans up what the kill cut short and finds only whole files.
        if (!std::filesystem::exists(folder / "data/gameProgressData.json"))
            continue;  // killed before any write
        SCOPED_TRACE("kill " + std::to_string(kill));
        ExpectWholeSettings(folder / "config/prefs.json", settings);
        reached = std::max(reached, ExpectWholeSave(folder / "data/gameProgressData.json"));
        // Every so often the game itself starts on what the kill left.
        if (kill % 50 == 49) {
            const auto result = VoltrixTest::RunProcess(
                VX_GAME_BINARY, {"--headless", "--frames", "3", "--data-dir", folder.path().string()},
                {{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, {}});
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_EQ(result.err.find("damaged"), std::string::npos) << result.err;
            const std::filesystem::path prefs = folder / "config/prefs.json";
            settings.leftByStart.clear();
            if (std::filesystem::exists(prefs) && !Engine::KeyValueStore(prefs).HasKey("Counter"))
                settings.leftByStart = ReadText(prefs);
        }
        if (HasFailure()) break;
    }
    // Under load fewer writes fit between kills; a tenth as many as there are kills still shows
    // the kills landing among the writes rather than all before the first.
    EXPECT_GT(reached, kKills / 10) << "the kills should land among many writes";

    // Nothing was ever taken for damaged, and the last start cleaned up after the last kill.
    for (const char* sub : {"config", "data"})
        for (const std::string& name : FileNames(folder / sub)) {
            EXPECT_EQ(name.find(".corrupt"), std::string::npos) << name;
            EXPECT_EQ(name.find(".tmp."), std::string::npos) << name << " left after a start";
        }
}

}  // namespace
