// The road's collision tree is built once and then read back from the cache folder. What is read
// must be the tree Bullet builds, node for node, or not be used at all: a damaged, stale or
// hostile file means a log line and a fresh build, never a crash and never another tree.

#include "content/track/RoadMeshBuilder.h"
#include "content/track/TrackData.h"
#include "platform/physics/CollisionTreeCheck.h"
#include "platform/physics/EdgeInfoCheck.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Blake2b.h"
#include "platform/storage/StorageTestSupport.h"
#include "support/ShippedTracks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace {

// Where the file's parts begin (see BvhCache.cpp): versions at 8, the key at 24, the counts at
// 56, the checksum at 68 and the nodes at 100, sixteen bytes each (six box values, then the index).
constexpr size_t kFormatAt = 8, kBulletAt = 12, kKeyAt = 24, kNodesCountAt = 60, kSumAt = 68, kPayloadAt = 100;
constexpr size_t kNodeBytes = 16;

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteAll(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
void Reseal(std::string& bytes) {  // a hostile file: damaged on purpose, with a checksum to match
    const auto sum = Engine::Blake2b::Of(std::string_view(bytes).substr(kPayloadAt));
    std::memcpy(bytes.data() + kSumAt, sum.data(), sum.size());
}
int32_t IndexAt(const std::string& bytes, size_t node) {
    int32_t v;
    std::memcpy(&v, bytes.data() + kPayloadAt + node * kNodeBytes + 12, 4);
    return v;
}
void SetIndexAt(std::string& bytes, size_t node, int32_t v) {
    std::memcpy(bytes.data() + kPayloadAt + node * kNodeBytes + 12, &v, 4);
}
size_t FirstLeaf(const std::string& bytes, size_t from = 0) {
    for (size_t n = from;; ++n)
        if (IndexAt(bytes, n) >= 0) return n;
}

size_t LastLeaf(const std::string& bytes) {
    uint32_t nodes;
    std::memcpy(&nodes, bytes.data() + kNodesCountAt, 4);
    size_t last = FirstLeaf(bytes);
    for (size_t n = last; n < nodes; ++n)
        if (IndexAt(bytes, n) >= 0) last = n;
    return last;
}

struct Damage {
    const char* name;
    std::function<void(std::string& bytes, const std::filesystem::path& path)> apply;
    const char* logged;  // part of the line that says why the file was not used
};

class BvhCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Paths::SetDataDirOverride(folder.path());
        Engine::ForgetCollisionTreesInMemory();
        const auto tracks = VoltrixTests::ShippedTracks();
        ASSERT_FALSE(tracks.empty());
        const auto loaded = TorvaneArcadeRacing::Content::LoadTrackData(tracks[0]);
        ASSERT_TRUE(loaded.ok());
        road = TorvaneArcadeRacing::Content::RoadMeshBuilder::Build(*loaded.track);
        ASSERT_GE(road.triangleCount(), size_t(Engine::kCollisionTreeMinTriangles)) << "big enough to be cached";
        path = Engine::CollisionTreeFile(road);
    }
    void TearDown() override {
        Engine::ForgetCollisionTreesInMemory();
        Engine::Paths::SetDataDirOverride({});
    }

    void ExpectBulletsOwn(const std::string& what) {
        const auto check = Engine::LoadCollisionTreeAndCompare(road);
        EXPECT_EQ(check.difference, "") << what;
        EXPECT_EQ(check.triangles, int(road.triangleCount())) << what;
    }
    // As the next start of the game finds it: nothing in memory.
    void ExpectBulletsOwnAfterRestart(const std::string& what) {
        Engine::ForgetCollisionTreesInMemory();
        ExpectBulletsOwn(what);
    }
    static const Engine::CollisionTreeCounts& counts() { return Engine::CollisionTreeCacheCounts(); }

    StorageTest::TempFolder folder;
    Engine::MeshData road;
    std::filesystem::path path;
};

TEST_F(BvhCacheTest, BuiltOnceThenTheSameTreeFromMemoryAndFromTheFile) {
    ExpectBulletsOwn("built");
    EXPECT_EQ(counts().built, 1);
    ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
    EXPECT_EQ(path.parent_path(), folder.path() / "cache" / "collision");

    ExpectBulletsOwn("kept in memory");
    EXPECT_EQ(counts().fromMemory, 1);
    EXPECT_EQ(counts().built, 1);

    ExpectBulletsOwnAfterRestart("read from the file");
    EXPECT_EQ(counts().fromFile, 1);
    EXPECT_EQ(counts().built, 0);
}

// The edge information comes from StaticMeshShape, which keeps it through the cache; the check
// compares it with btGenerateInternalEdgeInfo's on the same mesh each time.
TEST_F(BvhCacheTest, EdgeInformationWorkedOutOnceThenBulletsOwnFromMemoryAndFromTheFile) {
    const auto expectBulletsOwn = [&](const char* what) {
        const auto check = Engine::CompareEdgeInfoWithBullet(road);
        EXPECT_EQ(check.difference, "") << what;
        EXPECT_GT(check.withEdges, check.triangles / 2) << what;
    };
    expectBulletsOwn("worked out");
    EXPECT_EQ(counts().edgesBuilt, 1);
    std::filesystem::path edges = path;
    edges.replace_extension(".edges");
    ASSERT_TRUE(std::filesystem::is_regular_file(edges));
    expectBulletsOwn("kept in memory");
    EXPECT_EQ(counts().edgesFromMemory, 1);
    Engine::ForgetCollisionTreesInMemory();
    expectBulletsOwn("read from the file");
    EXPECT_EQ(counts().edgesFromFile, 1);
    EXPECT_EQ(counts().edgesBuilt, 0);

    const std::string good = ReadAll(edges);
    // The entries start after the header (120 bytes): triangle, flags, three angles each.
    constexpr size_t kEntriesAt = 120, kEntryBytes = 20;
    ASSERT_GT(good.size(), kEntriesAt + 4 * kEntryBytes);
    auto reseal = [&](std::string& b) {
        const auto sum = Engine::Blake2b::Of(std::string_view(b).substr(kEntriesAt));
        std::memcpy(b.data() + kEntriesAt - 32, sum.data(), sum.size());
    };
    auto setInt = [](std::string& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); };
    const Damage cases[] = {
        {"empty", [](std::string& b, auto&) { b.clear(); }, "shorter than the header"},
        {"cut short", [](std::string& b, auto&) { b.resize(b.size() - 7); }, "bytes of entries"},
        {"a flipped byte", [](std::string& b, auto&) { b[kEntriesAt + 45] ^= 4; }, "checksum"},
        {"a tree file in its place", [](std::string& b, auto&) { b[3] = 'B'; }, "not an edge information"},
        {"another road's key", [](std::string& b, auto&) { b[30] ^= 1; }, "other triangles"},
        {"other thresholds", [](std::string& b, auto&) { b[kEntriesAt - 32 - 10] ^= 1; }, "thresholds"},
        {"a triangle past the last", [&](std::string& b, auto&) { setInt(b, kEntriesAt, 1 << 30); reseal(b); },
         "is not a triangle"},
        {"a triangle twice",
         [&](std::string& b, auto&) {
             std::memcpy(b.data() + kEntriesAt + kEntryBytes, b.data() + kEntriesAt, 4);
             reseal(b);
         },
         "is not a triangle"},
        {"unknown flags", [&](std::string& b, auto&) { setInt(b, kEntriesAt + 4, 64); reseal(b); }, "flags"},
        {"an angle that is not a number",
         [&](std::string& b, auto&) {
             const float nan = std::numeric_limits<float>::quiet_NaN();
             std::memcpy(b.data() + kEntriesAt + 8, &nan, 4);
             reseal(b);
         },
         "an angle"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        c.apply(bytes, edges);
        WriteAll(edges, bytes);
        Engine::ForgetCollisionTreesInMemory();
        StorageTest::LogCapture log;
        expectBulletsOwn(c.name);
        EXPECT_EQ(counts().edgesRejected, 1);
        EXPECT_EQ(counts().edgesBuilt, 1);
        EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
        EXPECT_TRUE(ReadAll(edges) == good) << "the information worked out again replaces the damaged file";
    }
}

TEST_F(BvhCacheTest, OtherTrianglesHaveTheirOwnFile) {
    Engine::MeshData moved = road;
    moved.positions[moved.submeshes[0][4]].y += 0.001f;  // one corner a millimetre up is another road
    EXPECT_NE(Engine::CollisionTreeFile(moved), path);
    Engine::MeshData fewer = road;
    fewer.submeshes[0].resize(fewer.submeshes[0].size() - 3);
    EXPECT_NE(Engine::CollisionTreeFile(fewer), path);
    EXPECT_EQ(Engine::CollisionTreeFile(road), path);
}


TEST_F(BvhCacheTest, ADamagedOrForeignFileIsRebuiltAndReplaced) {
    ExpectBulletsOwn("built");
    const std::string good = ReadAll(path);
    ASSERT_GT(good.size(), kPayloadAt + 4 * kNodeBytes);
    const Damage cases[] = {
        {"empty", [](std::string& b, auto&) { b.clear(); }, "shorter than the header"},
        {"cut inside the header", [](std::string& b, auto&) { b.resize(40); }, "shorter than the header"},
        {"cut in half", [](std::string& b, auto&) { b.resize(b.size() / 2); }, "bytes of tree"},
        {"one byte short", [](std::string& b, auto&) { b.pop_back(); }, "bytes of tree"},
        {"one byte more", [](std::string& b, auto&) { b.push_back('\0'); }, "bytes of tree"},
        {"a flipped byte in a node", [](std::string& b, auto&) { b[kPayloadAt + 37] ^= 0x10; }, "checksum"},
        {"a flipped byte at the end", [](std::string& b, auto&) { b.back() ^= 1; }, "checksum"},
        {"not ours", [](std::string& b, auto&) { b[0] = 'P'; }, "not a collision tree"},
        {"an older format", [](std::string& b, auto&) { b[kFormatAt] ^= 3; }, "format"},
        {"another Bullet", [](std::string& b, auto&) { b[kBulletAt] ^= 1; }, "Bullet"},
        {"another road's key", [](std::string& b, auto&) { b[kKeyAt + 5] ^= 0x40; }, "other triangles"},
        {"a huge node count",
         [](std::string& b, auto&) {
             const uint32_t huge = 0x7fffffff;
             std::memcpy(b.data() + kNodesCountAt, &huge, 4);
         },
         "nodes"},
        {"a leaf past the last triangle",
         [](std::string& b, auto&) {
             SetIndexAt(b, FirstLeaf(b), 1 << 20);
             Reseal(b);
         },
         "is not a triangle"},
        {"a leaf of another part",
         [](std::string& b, auto&) {
             SetIndexAt(b, FirstLeaf(b), IndexAt(b, FirstLeaf(b)) | (1 << 21));
             Reseal(b);
         },
         "is not a triangle"},
        // Two triangles far apart trade places: each leaf then has the other's box. (Two halves of
        // one quad share a box; trading those gives a tree as sound as Bullet's, only walked in
        // another order, which a checksum-matching file written on purpose could do.)
        {"two leaves swapped",
         [](std::string& b, auto&) {
             const size_t first = FirstLeaf(b), second = LastLeaf(b);
             const int32_t t = IndexAt(b, first);
             SetIndexAt(b, first, IndexAt(b, second));
             SetIndexAt(b, second, t);
             Reseal(b);
         },
         "is not the triangle's"},
        {"an inner node that escapes the tree",
         [](std::string& b, auto&) {
             SetIndexAt(b, 1, -0x7fffffff);
             Reseal(b);
         },
         "overruns"},
        {"an inner node with the most negative index",
         [](std::string& b, auto&) {
             SetIndexAt(b, 0, INT32_MIN);
             Reseal(b);
         },
         "the root spans"},
        {"an inner node box grown",
         [](std::string& b, auto&) {
             b[kPayloadAt] = 0;  // the root's lowest x, which no triangle reaches
             b[kPayloadAt + 1] = 0;
             Reseal(b);
         },
         "children"},
        {"a directory in its place",
         [](std::string& b, const std::filesystem::path& p) {
             b.clear();
             std::filesystem::remove(p);
             std::filesystem::create_directories(p / "inside");
         },
         "not used"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(path);
        std::string bytes = good;
        c.apply(bytes, path);
        if (!std::filesystem::is_directory(path)) WriteAll(path, bytes);
        StorageTest::LogCapture log;
        ExpectBulletsOwnAfterRestart(c.name);
        EXPECT_EQ(counts().rejected, 1);
        EXPECT_EQ(counts().built, 1);
        EXPECT_NE(log.text().find("not used"), std::string::npos) << log.text();
        EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
        if (std::filesystem::is_directory(path)) continue;
        EXPECT_TRUE(ReadAll(path) == good) << "the rebuilt tree replaces the damaged file";
    }
}

TEST_F(BvhCacheTest, AMissingOrUnreadableFileMeansABuild) {
    {
        StorageTest::LogCapture log;
        ExpectBulletsOwn("no file yet");
        EXPECT_NE(log.text().find("No collision tree cached"), std::string::npos) << log.text();
    }
    std::filesystem::permissions(path, std::filesystem::perms::none);
    if (geteuid() != 0) {  // root reads it all the same
        StorageTest::LogCapture log;
        ExpectBulletsOwnAfterRestart("unreadable");
        EXPECT_EQ(counts().rejected, 1);
        EXPECT_NE(log.text().find("not used"), std::string::npos) << log.text();
    }
    // A cache folder that cannot be made costs the build, nothing more.
    std::filesystem::remove_all(folder.path() / "cache");
    WriteAll(folder.path() / "cache", "a file where the folder goes");
    StorageTest::LogCapture log;
    ExpectBulletsOwnAfterRestart("no cache folder");
    EXPECT_NE(log.text().find("Could not cache"), std::string::npos) << log.text();
    ExpectBulletsOwn("kept in memory all the same");
    EXPECT_EQ(counts().fromMemory, 1);
}

TEST(Blake2b, KnownDigests) {
    EXPECT_EQ(Engine::Blake2b::Hex(Engine::Blake2b::Of("")),
              "0e5751c026e543b2e8ab2eb06099daa1d1e5df47778f7787faab45cdf12fe3a8");
    EXPECT_EQ(Engine::Blake2b::Hex(Engine::Blake2b::Of("abc")),
              "bddd813c634239723171ef3fee98579b94964e3bb1cb3e427262c8c068d52319");
    // Exactly six blocks (the last one must be marked last, not followed by an empty one), fed in
    // uneven pieces.
    std::string blocks;
    for (int i = 0; i < 3; ++i)
        for (int b = 0; b < 256; ++b) blocks.push_back(char(b));
    Engine::Blake2b h;
    h.Update(std::string_view(blocks).substr(0, 3));
    h.Update(std::string_view(blocks).substr(3, 300));
    h.Update(std::string_view(blocks).substr(303));
    EXPECT_EQ(Engine::Blake2b::Hex(h.Finish()), "b8007121274217790e2923e0ad7027986e5a99d5531ef6ae7d294140fc81615d");
    EXPECT_EQ(Engine::Blake2b::Hex(Engine::Blake2b::Of(std::string(1000000, 'a'))),
              "0741850f36cba4259628355d1073e24ddb9ca0e1bfac36fd39ae5dc2101e23a4");
}

}  // namespace
