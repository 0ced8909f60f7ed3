// Every test process keeps its settings, saves and logs in a private temporary folder, so no
// test reads or writes the player's own files, and tests that run in parallel never share one.
// The XDG variables are set rather than the data-dir override, so tests that set and clear the
// override still land here; tests that set the variables themselves restore them afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class IsolatedFolders : public ::testing::Environment {
public:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "voltrix-home-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr) return;
        root_ = buffer.data();
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
    }
    void TearDown() override {
        std::error_code ignored;
        if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
    }

private:
    std::filesystem::path root_;
};

// Registered before main(); SetUp runs before any test (listing the tests makes no folder).
[[maybe_unused]] ::testing::Environment* const gIsolatedFolders =
    ::testing::AddGlobalTestEnvironment(new IsolatedFolders);

}  // namespace
