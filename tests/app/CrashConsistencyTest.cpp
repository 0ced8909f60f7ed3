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

#include <random>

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

// The settings file is a complete write: its counter names a version whose every value matches.
// Before its first change the store has written nothing, so only then may the file be missing.
void ExpectWholeSettings(const std::filesystem::path& file, bool& seen) {
    if (!std::filesystem::exists(file)) {
        EXPECT_FALSE(seen) << "the settings file vanished";
        return;
    }
    seen = true;
    Engine::KeyValueStore store(file);
    if (!store.HasKey("Counter")) {
        EXPECT_EQ(ReadText(file), "{}\n") << "only the first run's empty store has no counter";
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
    const int n = record->gameCurrencyData.cash;
    if (n != 500) {  // 500: the first-run record
        EXPECT_EQ(record->gameCurrencyData.diamond, n * 7);
        EXPECT_EQ(record->unlockedSkinIndex, std::vector<int32_t>(size_t(1 + n % 40), n));
    }
    EXPECT_EQ(record->ToJsonText(), text) << "byte for byte what the game writes";
    return n;
}

TEST(CrashConsistency, KilledWhileWritingSettingsAndTheSaveEveryFileIsOldOrNewAndTheGameStarts) {
    TempFolder folder;
    std::mt19937 random(20270104);
    std::uniform_int_distribution<int> pause(0, 4000);  // microseconds before the kill
    int reached = 0;
    bool settingsSeen = false;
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
        if (!std::filesystem::exists(folder / "data/gameProgressData.json")) continue;  // killed before any write
        SCOPED_TRACE("kill " + std::to_string(kill));
        ExpectWholeSettings(folder / "config/prefs.json", settingsSeen);
        reached = std::max(reached, ExpectWholeSave(folder / "data/gameProgressData.json"));
        // Every so often the game itself starts on what the kill left.
        if (kill % 50 == 49) {
            const auto result = VoltrixTest::RunProcess(
                VX_GAME_BINARY, {"--headless", "--frames", "3", "--data-dir", folder.path().string()},
                {{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, {}});
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_EQ(result.err.find("damaged"), std::string::npos) << result.err;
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
