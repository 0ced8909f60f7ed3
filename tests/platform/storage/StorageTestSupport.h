/*
 * Gives tests scoped control over state outside the process or shared within it. TempFolder,
 * ScopedEnv and LogCapture make their change in the constructor and undo it in the destructor, so
 * cleanup also happens when a failed assertion returns early. The free functions use the standard
 * library directly, which lets tests check files without relying on the storage code under test.
 */
#pragma once
// Helpers for tests that touch the file system or the environment: a private temporary folder
// removed afterwards, environment variables restored afterwards, and the log captured.

#include "platform/log/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace StorageTest {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "voltrix-test-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable, NUL-terminated
        // buffer.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        // ADD_FAILURE is used because the fatal ASSERT macros return from the function, which a
        // constructor does not permit.
        if (mkdtemp(buffer.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        path_ = buffer.data();
    }
    ~TempFolder() {
        std::error_code ignored;
        // Restore permissions a test took away, or the folder cannot be removed.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Sets (or unsets, with nullopt) a variable for the scope of the object.
class ScopedEnv {
public:
    ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
        // The text is copied before setenv runs, since the pointer from getenv may become invalid
        // once the environment changes.
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        if (value)
            setenv(name_.c_str(), value->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ~ScopedEnv() {
        // An empty old_ means the variable was not set at all, which differs from being set to an
        // empty text.
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// The log writes into this object's own string, so the object must live as long as the capture.
// Its destructor turns capturing off and does not return to an earlier target, so captures should
// not be nested.
class LogCapture {
public:
    LogCapture() { Engine::Log::SetCapture(&text_); }
    ~LogCapture() { Engine::Log::SetCapture(nullptr); }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Binary mode keeps each byte as it is. A file that cannot be opened gives an empty string, so
// comparing with expected text also catches a missing file.
inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    // The stream closes on return, so the text is flushed before the caller reads the file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::vector<std::string> FileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order; sorting makes the list comparable. Subfolders are
    // listed too.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace StorageTest
