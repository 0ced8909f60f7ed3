/*
 * Checks how a setting is looked up: a non-empty environment variable first, then the JSON
 * settings file, then the caller's fallback. The chosen file and the values read from it are
 * shared by the whole process, so the fixture selects a temporary file before each test and drops
 * it afterwards. Tests replace the file through Write, which also calls Reload so that the next
 * lookup sees the new text. Bad files must leave the fallbacks working and log a warning that
 * doesn't reveal the API key.
 */
#include "platform/storage/Settings.h"

#include "StorageTestSupport.h"
#include "platform/storage/Paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using Engine::Settings;
using namespace Engine::SettingKeys;
using StorageTest::LogCapture;
using StorageTest::ScopedEnv;
using StorageTest::TempFolder;
using StorageTest::WriteText;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { Settings::UseFile(file); }
    void TearDown() override { Settings::UseFile({}); }

    void Write(const std::string& text) {
        WriteText(file, text);
        // Set explicitly because a new file's mode depends on the umask, and a readable file
        // holding a key would add a permission warning to the log.
        chmod(file.c_str(), 0600);
        Settings::Reload();
    }

    TempFolder dir;
    std::filesystem::path file = dir / "settings.json";
    // Unset so that values from the developer's own shell can't win over the file under test.
    ScopedEnv backend{"VOLTRIX_BACKEND_URL", std::nullopt};
    ScopedEnv apiKey{"VOLTRIX_API_KEY", std::nullopt};
};

}  // namespace

TEST_F(SettingsTest, NothingIsBuiltIn) {
    // SetUp only chose a path and nothing has been written there, so a missing file must simply
    // yield fallbacks.
    for (const char* key : {BackendUrl, ApiKey, AdUnitBanner, AdUnitInterstitial, AdUnitRewarded,
                            AdUnitAppOpen, PrivacyPolicyUrl, StoreUrl}) {
        EXPECT_FALSE(Settings::Has(key)) << key;
        EXPECT_EQ(Settings::Get(key, "fallback"), "fallback") << key;
    }
}

TEST_F(SettingsTest, TheEnvironmentOverridesTheFileAndAnEmptyVariableDoesNot) {
    // Numbers and booleans are usable without quotes: 3 reads back as the text "3". A null entry
    // counts as absent.
    Write(R"({"backend_url": "https://file.example/", "api_key": "file-key", "ad_unit_banner": "banner-1",
              "retries": 3, "verbose": true, "ignored": null})");
    EXPECT_EQ(Settings::Get(BackendUrl), "https://file.example/");
    EXPECT_EQ(Settings::Get(AdUnitBanner), "banner-1");
    EXPECT_EQ(Settings::Get("retries"), "3");
    EXPECT_TRUE(Settings::GetBool("verbose", false));
    EXPECT_FALSE(Settings::Has("ignored"));

    ScopedEnv envBackend("VOLTRIX_BACKEND_URL", "https://env.example/");
    ScopedEnv envKey("VOLTRIX_API_KEY", "");
    EXPECT_EQ(Settings::Get(BackendUrl), "https://env.example/");
    EXPECT_EQ(Settings::Get(ApiKey), "file-key");
}

TEST_F(SettingsTest, EnvironmentNamesAndBooleans) {
    EXPECT_EQ(Settings::EnvironmentVariableFor("backend_url"), "VOLTRIX_BACKEND_URL");
    // Letters are upper-cased, and both the dash and the dot become underscores.
    EXPECT_EQ(Settings::EnvironmentVariableFor("ad-unit.rewarded"), "VOLTRIX_AD_UNIT_REWARDED");

    // The second value is 1 for true, 0 for false and -1 for text that is neither, where the
    // fallback must decide.
    const std::pair<const char*, int> cases[] = {{"1", 1},      {"TRUE", 1},  {"yes", 1}, {"On", 1},
                                                 {"0", 0},      {"false", 0}, {"No", 0},  {"off", 0},
                                                 {"maybe", -1}, {"", -1}};
    for (const auto& [text, expected] : cases) {
        ScopedEnv value("VOLTRIX_FLAG", text);
        // Asking with both fallbacks tells a parsed value from a default: "maybe" gives true here
        // and false on the next line, while "off" gives false both times.
        EXPECT_EQ(Settings::GetBool("flag", true), expected != 0) << text;
        EXPECT_EQ(Settings::GetBool("flag", false), expected == 1) << text;
    }
}

TEST_F(SettingsTest, AGarbledFileGivesDefaultsAndAWarningThatShowsNoSecret) {
    // A missing comma, an array instead of an object, and a string that never ends. Each contains
    // the key, so a parser message quoting its input would leak it.
    const std::string garbled[] = {R"({"api_key": "sk-live-SECRET" "backend_url": 1})",
                                   "[\"sk-live-SECRET\"]", "{\"api_key\": \"sk-live-SECRET"};
    for (const std::string& text : garbled) {
        SCOPED_TRACE(text);
        LogCapture log;
        Write(text);
        EXPECT_EQ(Settings::Get(ApiKey, "none"), "none");
        EXPECT_NE(log.text().find("settings.json"), std::string::npos) << log.text();
        EXPECT_EQ(log.text().find("SECRET"), std::string::npos) << log.text();
    }
}

TEST_F(SettingsTest, AnApiKeyInAFileOthersCanReadIsFlaggedWithoutItsValue) {
    Write(R"({"api_key": "sk-live-SECRET", "nested": {"a": 1}})");
    // Write has just set 0600, so the wider mode must come after it, followed by another Reload.
    chmod(file.c_str(), 0644);
    Settings::Reload();
    // Capture starts after Reload and still has to see the warnings, so the file is read at the
    // first lookup, not by Reload itself.
    LogCapture log;
    EXPECT_EQ(Settings::Get(ApiKey), "sk-live-SECRET");
    EXPECT_NE(log.text().find("chmod 600"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("\"nested\""), std::string::npos) << "unusable entries are named";
    EXPECT_EQ(log.text().find("SECRET"), std::string::npos) << log.text();
}

TEST_F(SettingsTest, WithoutAChosenFileTheConfigFoldersIsRead) {
    TempFolder dataDir;
    Engine::Paths::SetDataDirOverride(dataDir.path());
    WriteText(dataDir / "config/settings.json", R"({"store_url": "https://store.example/app"})");
    // An empty path returns to settings.json in the config folder, which the override has placed
    // under dataDir.
    Settings::UseFile({});
    EXPECT_EQ(Settings::Get(StoreUrl), "https://store.example/app");
    Engine::Paths::SetDataDirOverride({});
    Settings::Reload();
}

TEST_F(SettingsTest, AFifoOrALinkToADeviceGivesDefaultsAtOnce) {
    // Opening a FIFO for reading would wait for a writer forever; /dev/zero never ends.
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    LogCapture log;
    Settings::Reload();
    EXPECT_EQ(Settings::Get(BackendUrl, "none"), "none");
    EXPECT_NE(log.text().find("not a regular file"), std::string::npos) << log.text();
    // The FIFO has to go first, since create_symlink fails when the name already exists.
    std::filesystem::remove(file);
    std::filesystem::create_symlink("/dev/zero", file);
    Settings::Reload();
    EXPECT_EQ(Settings::Get(BackendUrl, "none"), "none");
}
