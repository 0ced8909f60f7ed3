// A race on a road whose collision tree came from the cache folder is the race on a freshly built
// one, byte for byte: the proof, on whole races, that the cached tree is Bullet's own tree. A
// damaged cache file changes nothing either: it is logged, rebuilt and replaced.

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
    const auto trees = CachedTrees(data);
    ASSERT_EQ(trees.size(), 1u) << "one road, one cached tree";

    const ProcessResult warm = Race(data, level);
    EXPECT_EQ(warm.exitCode, 0);
    EXPECT_EQ(warm.err.find("collision tree"), std::string::npos) << "the cached tree is used: " << warm.err;
    EXPECT_EQ(warm.out, cold.out) << "a race on the cached tree is another race";

    const auto size = std::filesystem::file_size(trees[0]);
    std::filesystem::resize_file(trees[0], size / 3);
    const ProcessResult damaged = Race(data, level);
    EXPECT_EQ(damaged.exitCode, 0);
    EXPECT_NE(damaged.err.find("not used"), std::string::npos) << damaged.err;
    EXPECT_EQ(damaged.out, cold.out);
    EXPECT_EQ(std::filesystem::file_size(trees[0]), size) << "the damaged file is replaced";
}

TEST(CollisionTreeCache, ARaceOnTheCachedTreeIsTheRaceOnABuiltOne) {
    // Two levels side by side; between them a long road and a short one.
    auto other = std::async(std::launch::async, ColdWarmAndDamaged, "7");
    ColdWarmAndDamaged("1");
    other.get();
}

}  // namespace
