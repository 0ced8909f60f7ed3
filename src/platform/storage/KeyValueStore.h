#pragma once
// The game's settings store: int and text values by key, kept in one JSON file
// ({"MusicOn": 1, "Timer_DAILY_REWARD": "0", ...}; a JSON integer is an int value, a JSON string a
// text value). The file is read on first use; changes stay in memory until Save().
//
// A file that cannot be read or parsed is never silently dropped: it is renamed to
// `<file>.corrupt` (or `.corrupt.1`, `.corrupt.2`, ... if that name is taken), one warning says
// so, and the store starts empty. Entries of a type the store does not hold (floats, booleans,
// arrays, ...) are skipped with a warning and a copy of the file is kept aside the same way.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace Engine {

class KeyValueStore {
public:
    static constexpr const char* kFileName = "prefs.json";

    explicit KeyValueStore(std::filesystem::path file);

    // A key holding the other type reads as absent: the default comes back.
    int GetInt(std::string_view key, int defaultValue = 0);
    std::string GetString(std::string_view key, std::string_view defaultValue = {});
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Write the buffered changes (no-op when there are none). False if the write failed; the
    // changes stay buffered and the next Save tries again.
    bool Save();

    bool HasUnsavedChanges() const { return dirty_; }
    const std::filesystem::path& file() const { return file_; }

private:
    using Value = std::variant<int, std::string>;

    void EnsureLoaded();
    void Load();
    // False when the text is not a JSON object; `skipped` counts entries of an unusable type.
    bool Parse(const std::string& text, int& skipped, std::string& problem);
    std::string Serialize() const;
    std::filesystem::path FreeAsideName() const;
    void MoveAside(std::string_view reason);
    void CopyAside(const std::string& text, int skipped);

    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
    bool loaded_ = false;
    bool dirty_ = false;
};

}  // namespace Engine
