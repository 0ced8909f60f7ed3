/*
 * Checks how a folder kind turns into a path on disk, first by computing it with Resolve and then
 * by creating it through the directory getters. An absolute XDG variable decides the base,
 * otherwise a default under HOME does, and a data directory override beats both. The fixture
 * points HOME at a temporary folder and unsets the XDG variables, so each test starts from the
 * defaults. The override is static state in Paths, so it has to be cleared between tests.
 */
#include "platform/storage/Paths.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>

using Engine::Paths;
using StorageTest::ScopedEnv;
using StorageTest::TempFolder;

namespace {

class PathsTest : public ::testing::Test {
protected:
    void TearDown() override { Paths::SetDataDirOverride({}); }

    // Declared before homeVariable because members are initialised in declaration order, and HOME
    // is built from this path.
    TempFolder home;
    ScopedEnv homeVariable{"HOME", home.path().string()};
    ScopedEnv config{"XDG_CONFIG_HOME", std::nullopt};
    ScopedEnv data{"XDG_DATA_HOME", std::nullopt};
    ScopedEnv state{"XDG_STATE_HOME", std::nullopt};
    ScopedEnv cache{"XDG_CACHE_HOME", std::nullopt};
};

struct FolderCase {
    Paths::Folder folder;
    const char* variable;
    const char* defaultUnderHome;
    const char* overrideName;
};

const FolderCase kFolders[] = {
    {Paths::Folder::Config, "XDG_CONFIG_HOME", ".config", "config"},
    {Paths::Folder::Data, "XDG_DATA_HOME", ".local/share", "data"},
    {Paths::Folder::State, "XDG_STATE_HOME", ".local/state", "state"},
    {Paths::Folder::Cache, "XDG_CACHE_HOME", ".cache", "cache"},
};

}  // namespace

TEST_F(PathsTest, EachFolderFollowsItsVariableAndFallsBackUnderHome) {
    for (const FolderCase& c : kFolders) {
        SCOPED_TRACE(c.variable);
        // With HOME at /tmp/h, Data is expected under /tmp/h/.local/share, in the application's
        // own subfolder.
        const auto expectedDefault = home.path() / c.defaultUnderHome / "braxel-voltrix";
        EXPECT_EQ(Paths::Resolve(c.folder), expectedDefault) << "unset";
        {
            ScopedEnv empty(c.variable, "");
            EXPECT_EQ(Paths::Resolve(c.folder), expectedDefault) << "empty";
        }
        {
            ScopedEnv relative(c.variable, "relative/dir");
            EXPECT_EQ(Paths::Resolve(c.folder), expectedDefault) << "relative values are invalid";
        }
        {
            ScopedEnv absolute(c.variable, "/srv/xdg");
            EXPECT_EQ(Paths::Resolve(c.folder), std::filesystem::path("/srv/xdg/braxel-voltrix"));
        }
    }
}

TEST_F(PathsTest, DataDirOverridePutsEveryFolderUnderItWhateverTheVariables) {
    ScopedEnv configElsewhere("XDG_CONFIG_HOME", "/srv/elsewhere");
    TempFolder dir;
    Paths::SetDataDirOverride(dir.path());
    // Under an override the folder names are plain and carry no application subfolder: Config is
    // dir/config, not dir/.config.
    for (const FolderCase& c : kFolders) EXPECT_EQ(Paths::Resolve(c.folder), dir.path() / c.overrideName);
    EXPECT_EQ(Paths::persistentDataPath(), dir.path() / "data");

    Paths::SetDataDirOverride({});
    EXPECT_EQ(Paths::Resolve(Paths::Folder::Config), std::filesystem::path("/srv/elsewhere/braxel-voltrix"));
}

TEST_F(PathsTest, RelativeOverrideIsAnchoredWhenSet) {
    const auto working = std::filesystem::current_path();
    Paths::SetDataDirOverride("profile-b");
    EXPECT_EQ(Paths::Resolve(Paths::Folder::State), working / "profile-b" / "state");
}

TEST_F(PathsTest, FoldersAreCreatedOnlyWhenAskedFor) {
    // Resolve only computes the path, so the absence check has to come before ConfigDir, which
    // creates the folder.
    const auto config = Paths::Resolve(Paths::Folder::Config);
    EXPECT_FALSE(std::filesystem::exists(config));
    EXPECT_EQ(Paths::ConfigDir(), config);
    EXPECT_TRUE(std::filesystem::is_directory(config));
    EXPECT_FALSE(std::filesystem::exists(Paths::Resolve(Paths::Folder::Data)));
    EXPECT_TRUE(std::filesystem::is_directory(Paths::persistentDataPath()));
    EXPECT_TRUE(std::filesystem::is_directory(Paths::StateDir()));
}

TEST_F(PathsTest, AFolderThatCannotBeCreatedIsReportedNotThrown) {
    StorageTest::WriteText(home / "blocker", "a file where a folder should be");
    // A regular file can't have children, so creating the folder fails whatever the user's
    // permissions. The caller still gets the path, and only the log tells of the failure.
    ScopedEnv blocked("XDG_DATA_HOME", (home / "blocker").string());
    StorageTest::LogCapture log;
    EXPECT_EQ(Paths::DataDir(), home / "blocker" / "braxel-voltrix");
    EXPECT_NE(log.text().find("Cannot create the folder"), std::string::npos);
}
