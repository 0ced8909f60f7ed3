// A race on a road whose collision tree and edge information came from the cache folder is the
// race on freshly built ones, byte for byte: the proof, on whole races, that the cached data is
// what Bullet works out. Damaged cache files change nothing either: logged, rebuilt, replaced.

#include <gtest/gtest.h>

#include "app/ProcessRunner.h"
#include "platform/storage/StorageTestSupport.h"

#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

using StorageTest::TempFolder;
using VoltrixTest::ProcessResult;

namespace {

ProcessResult Race(const TempFolder& data, const std::string& level) {
    const std::vector<std::string> args{"--race",   "--json",   "--driver", "ai", "--level", level, "--seed", "3",
                                        "--data-dir", data.path().string()};
    VoltrixTest::ProcessEnv env{{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                                {{"XDG_RUNTIME_DIR", data.path().string()}}};
    return VoltrixTest::RunProcess(VX_GAME_BINARY, args, env, 120);
}

std::vector<std::filesystem::path> CachedTrees(const TempFolder& data) {
    std::vector<std::filesystem::path> out;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(data.path() / "cache" / "collision", ignored))
        out.push_back(entry.path());
    return out;
}

void ColdWarmAndDamaged(const std::string& level) {
    SCOPED_TRACE("level " + level);
    TempFolder data;
    const ProcessResult cold = Race(data, level);
    ASSERT_EQ(cold.exitCode, 0) << cold.err;
    ASSERT_FALSE(cold.out.empty());
    EXPECT_NE(cold.err.find("No collision tree cached"), std::string::npos) << cold.err;
    EXPECT_NE(cold.err.find("No edge information cached"), std::string::npos) << cold.err;
    const auto files = CachedTrees(data);
    ASSERT_EQ(files.size(), 2u) << "one road: its tree and its edge information";

    const ProcessResult warm = Race(data, level);
    EXPECT_EQ(warm.exitCode, 0);
    EXPECT_EQ(warm.err.find("cached"), std::string::npos) << "the cached data is used: " << warm.err;
    EXPECT_EQ(warm.out, cold.out) << "a race on the cached tree is another race";

    std::vector<uintmax_t> sizes;
    for (const auto& file : files) {
        sizes.push_back(std::filesystem::file_size(file));
        std::filesystem::resize_file(file, sizes.back() / 3);
    }
    const ProcessResult damaged = Race(data, level);
    EXPECT_EQ(damaged.exitCode, 0);
    EXPECT_NE(damaged.err.find("Cached collision tree"), std::string::npos) << damaged.err;
    EXPECT_NE(damaged.err.find("Cached edge information"), std::string::npos) << damaged.err;
    EXPECT_EQ(damaged.out, cold.out);
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(std::filesystem::file_size(files[i]), sizes[i]) << "the damaged file is replaced: " << files[i];
}

TEST(CollisionTreeCache, ARaceOnTheCachedTreeIsTheRaceOnABuiltOne) {
    // Two levels side by side; between them a long road and a short one.
    auto other = std::async(std::launch::async, ColdWarmAndDamaged, "7");
    ColdWarmAndDamaged("1");
    other.get();
}

}  // namespace
