// The built game facing a busy profile, unreadable tracks and a display it cannot use: each
// fails at once with one clear line and a non-zero exit, and never pretends to have worked.

#include <gtest/gtest.h>

#include "app/ProcessRunner.h"
#include "platform/render/ImageFile.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/ProfileLock.h"
#include "platform/storage/StorageTestSupport.h"

#include <cerrno>
#include <chrono>

using StorageTest::ReadText;
using StorageTest::TempFolder;
using StorageTest::WriteText;
using VoltrixTest::ProcessEnv;
using VoltrixTest::RunProcess;

namespace {

// Sets up one fault at a time, such as a held profile lock, broken track files, a video driver
// that shows nothing or a failed write, and checks the message and what is left on disk. Most
// tests start the built game as a child process on a temporary folder, with NoDisplay keeping it
// off the real screen. The lock and picture-writing tests call the engine directly in this
// process.
ProcessEnv NoDisplay(const std::string& runtimeDir) {
    return {{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, {{"XDG_RUNTIME_DIR", runtimeDir}}};
}

TEST(ProfileLockTest, ASecondHolderIsToldTheProfileIsTakenUntilTheFirstLetsGo) {
    TempFolder dir;
    bool held = false;
    std::string error;
    Engine::ProfileLock first = Engine::ProfileLock::Acquire(dir / "config", held, error);
    ASSERT_TRUE(first.held()) << error;
    Engine::ProfileLock second = Engine::ProfileLock::Acquire(dir / "config", held, error);
    EXPECT_FALSE(second.held());
    // `held` is set when somebody else has the profile, which tells that refusal apart from other
    // failures to acquire; the third call below must set it back to false.
    EXPECT_TRUE(held);
    first.Release();
    Engine::ProfileLock third = Engine::ProfileLock::Acquire(dir / "config", held, error);
    EXPECT_TRUE(third.held());
    EXPECT_FALSE(held);
}

TEST(StorageFaultsBinary, ASecondCopyOnTheSameProfileSaysSoInOneLineAndExits) {
    TempFolder data;
    bool held = false;
    std::string error;
    // This test process plays the first copy of the game.
    Engine::ProfileLock first = Engine::ProfileLock::Acquire(data / "config", held, error);
    ASSERT_TRUE(first.held()) << error;
    auto r = RunProcess(VX_GAME_BINARY, {"--headless", "--frames", "5", "--data-dir", data.path().string()},
                        NoDisplay(data.path().string()));
    EXPECT_NE(r.exitCode, 0);
    // Counting newlines proves the one-line promise: log output around the message would raise the
    // count.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("already running"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--data-dir"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(data / "data/gameProgressData.json")) << "it touched nothing";

    // Let go before the second run. The command line is the same as before, so the lock alone
    // explains why the first run was refused.
    first.Release();
    r = RunProcess(VX_GAME_BINARY, {"--headless", "--frames", "5", "--data-dir", data.path().string()},
                   NoDisplay(data.path().string()));
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(StorageFaultsBinary, AnUnreadableTrackStopsARaceAndAScreenshotAtOnce) {
    TempFolder data;
    const auto assets = data / "assets";
    // The tracks are damaged in a copy, which leaves the source assets untouched for other tests;
    // VX_ASSETS_DIR below points the game at that copy.
    std::filesystem::copy(VX_SOURCE_ASSETS, assets, std::filesystem::copy_options::recursive);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assets / "tracks"))
        if (entry.path().extension() == ".json") WriteText(entry.path(), "{ \"anchors\": [ oops");
    ProcessEnv env = NoDisplay(data.path().string());
    env.set.emplace_back("VX_ASSETS_DIR", assets.string());

    const auto start = std::chrono::steady_clock::now();
    auto race = RunProcess(VX_GAME_BINARY, {"--race", "--data-dir", data.path().string()}, env);
    EXPECT_EQ(race.exitCode, 1) << race.err;
    EXPECT_NE(race.err.find("track could not be loaded"), std::string::npos) << race.err;
    EXPECT_NE(race.err.find("Track_"), std::string::npos) << "the log names the file: " << race.err;
    EXPECT_TRUE(race.out.empty()) << "no standings for a race that never ran: " << race.out;

    const auto shot = data / "shot.png";
    // An existing picture with known contents shows whether the failed screenshot overwrote it.
    WriteText(shot, "the old picture");
    auto picture = RunProcess(
        VX_GAME_BINARY, {"--screenshot", shot.string(), "--at", "5", "--size", "320x180", "--data-dir", data.path().string()},
        env);
    // Without offscreen GL the screenshot stops for that reason and says nothing about tracks, so
    // these checks are left out; the race checks above still count.
    if (picture.err.find("no offscreen GL context") == std::string::npos) {
        EXPECT_EQ(picture.exitCode, 1) << picture.err;
        EXPECT_NE(picture.err.find("track could not be loaded"), std::string::npos) << picture.err;
        EXPECT_EQ(ReadText(shot), "the old picture");
    }
    // The time limit covers both runs together, the race and the screenshot.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << "not after simulating 300 s";
}

TEST(StorageFaultsBinary, AForcedVideoDriverThatShowsNothingIsNamed) {
    TempFolder data;
    ProcessEnv env = NoDisplay(data.path().string());
    // NoDisplay already lists this variable for removal, so the test relies on RunProcess applying
    // `set` after `unset`.
    env.set.emplace_back("SDL_VIDEODRIVER", "offscreen");
    auto r = RunProcess(VX_GAME_BINARY, {"--frames", "1", "--data-dir", data.path().string()}, env);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("No display found"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << r.err;
}

TEST(ScreenshotFileTest, AWriteThatFailsLeavesTheOldPictureAndSaysWhy) {
    TempFolder dir;
    const auto file = dir / "shot.png";
    // 8 by 8 pixels with 4 bytes each, 256 bytes in all.
    const std::vector<uint8_t> pixels(8 * 8 * 4, 200);
    ASSERT_TRUE(Engine::ImageFile::WritePng(file.string(), 8, 8, pixels));
    const std::string before = ReadText(file);
    // Armed only after the first picture is on disk, and for a single write, so it hits the second
    // WritePng and nothing before it.
    Engine::AtomicFile::FailNextWritesForTests(1, ENOSPC);
    std::string error;
    // The pixels differ from the first picture (10 instead of 200), so a write that got through
    // would show up in the comparison of the file below.
    EXPECT_FALSE(Engine::ImageFile::WritePng(file.string(), 8, 8, std::vector<uint8_t>(8 * 8 * 4, 10), &error));
    EXPECT_NE(error.find("No space left"), std::string::npos) << error;
    EXPECT_EQ(ReadText(file), before) << "not truncated";
    // The picture must be the only file in the folder: a failed write may not leave a temporary
    // file behind.
    EXPECT_EQ(StorageTest::FileNames(dir.path()), std::vector<std::string>{"shot.png"});
}

}  // namespace
