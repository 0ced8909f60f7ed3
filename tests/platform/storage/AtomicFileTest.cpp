/*
 * Checks file writes, reads, moves and removals against a real temporary folder, so permissions,
 * leftovers and errors come from the operating system and not from a mock. The write-failure tests
 * with an old file in place expect three things together: status Failed, the old contents intact,
 * and no extra file beside it. Folder listings are compared whole, so a temporary left behind is
 * noticed whatever its name. Failures are expected as returned values carrying a status and an
 * error text, not as exceptions.
 */
#include "platform/storage/AtomicFile.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

using Engine::AtomicFile;
using Engine::FileStatus;
using StorageTest::FileNames;
using StorageTest::ReadText;
using StorageTest::TempFolder;
using StorageTest::WriteText;

namespace {

// Lowers the file size limit so the next large write fails with EFBIG, the way a full disk
// would. Unlike folder permissions this also bites when the tests run as root.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        // The default action of SIGXFSZ ends the process. With the signal ignored, the write call
        // returns an error that the code under test can handle.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        // Just the soft limit moves. The hard limit stays as it was, so the destructor can raise
        // the soft one again without privileges.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

}  // namespace

TEST(AtomicFileTest, WritesReadsAndReplacesWholeFilesLeavingNoTemporaries) {
    TempFolder dir;
    const auto file = dir / "nested/folder/save.json";
    // The explicit length 5 keeps the bytes after the embedded NUL; built from the literal alone,
    // the string would end after "a".
    const std::string binary("a\0b\xff\n", 5);

    ASSERT_TRUE(AtomicFile::Write(file, "first version, longer than the second"))
        << "creates missing folders";
    // The second text is 5 bytes and the first 37, so overwriting in place without truncation
    // would leave a visible tail.
    ASSERT_TRUE(AtomicFile::Write(file, binary));

    auto read = AtomicFile::Read(file);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.contents, binary);
    EXPECT_EQ(FileNames(file.parent_path()), std::vector<std::string>{"save.json"});
}

TEST(AtomicFileTest, ReplacingKeepsTheFilesPermissions) {
    TempFolder dir;
    const auto file = dir / "prefs.json";
    WriteText(file, "old");
    // A new file usually gets 0644 from the umask, or 0600 from mkstemp, so 0640 survives only if
    // the mode is carried over.
    chmod(file.c_str(), 0640);
    ASSERT_TRUE(AtomicFile::Write(file, "new"));
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(AtomicFileTest, ReadReportsMissingAndBrokenFilesAsValues) {
    TempFolder dir;
    auto missing = AtomicFile::Read(dir / "absent.json");
    EXPECT_EQ(missing.status, FileStatus::NotFound);
    EXPECT_NE(missing.error.find("absent.json"), std::string::npos);

    std::filesystem::create_directory(dir / "folder.json");
    auto folder = AtomicFile::Read(dir / "folder.json");
    EXPECT_EQ(folder.status, FileStatus::Failed);
    EXPECT_TRUE(folder.contents.empty());
    EXPECT_FALSE(folder.error.empty());
}

TEST(AtomicFileTest, AWriteThatFailsHalfwayLeavesTheOldFileAsItWas) {
    TempFolder dir;
    const auto file = dir / "gameProgressData.json";
    WriteText(file, "{\"cash\": 500}");
    Engine::FileResult result;
    {
        // 4096 bytes against a limit of 64 makes the write fail partway. The inner scope lifts the
        // limit before the checks run.
        ScopedFileSizeLimit limit(64);
        result = AtomicFile::Write(file, std::string(4096, 'x'));
    }
    EXPECT_EQ(result.status, FileStatus::Failed);
    EXPECT_NE(result.error.find("gameProgressData.json"), std::string::npos) << result.error;
    EXPECT_EQ(ReadText(file), "{\"cash\": 500}");
    EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"gameProgressData.json"})
        << "temporary removed";
}

TEST(AtomicFileTest, AnUnwritableFolderLeavesTheOldFileAsItWas) {
    TempFolder dir;
    const auto file = dir / "locked/prefs.json";
    WriteText(file, "old");
    // 0500 still allows listing and entering the folder, so the checks below can read it, but no
    // entry can be created in it.
    chmod(file.parent_path().c_str(), 0500);
    if (access(file.parent_path().c_str(), W_OK) == 0)
        GTEST_SKIP() << "permissions do not bind this user (root)";

    auto result = AtomicFile::Write(file, "new");
    EXPECT_EQ(result.status, FileStatus::Failed);
    EXPECT_EQ(ReadText(file), "old");
    EXPECT_EQ(FileNames(file.parent_path()), std::vector<std::string>{"prefs.json"});
}

TEST(AtomicFileTest, AFolderBlockedByAFileIsAnError) {
    TempFolder dir;
    WriteText(dir / "data", "not a folder");
    auto result = AtomicFile::Write(dir / "data/save.json", "x");
    EXPECT_EQ(result.status, FileStatus::Failed);
    EXPECT_FALSE(result.error.empty());
}

TEST(AtomicFileTest, RemoveAndMoveTolerateWhatIsAlreadyGone) {
    TempFolder dir;
    EXPECT_TRUE(AtomicFile::Remove(dir / "never-there"));
    WriteText(dir / "a", "payload");
    ASSERT_TRUE(AtomicFile::Move(dir / "a", dir / "b"));
    EXPECT_EQ(ReadText(dir / "b"), "payload");
    EXPECT_EQ(AtomicFile::Move(dir / "a", dir / "c").status, FileStatus::NotFound);
    ASSERT_TRUE(AtomicFile::Remove(dir / "b"));
    EXPECT_TRUE(FileNames(dir.path()).empty());
}
