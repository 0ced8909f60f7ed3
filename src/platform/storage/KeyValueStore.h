#pragma once
// The game's settings store: int and text values by key, kept in one JSON file
// ({"MusicOn": 1, "Timer_DAILY_REWARD": "0", ...}; a JSON integer is an int value, a JSON string a
// text value). The file is read on first use; changes stay in memory until Save().
//
// The player's file is never lost:
// - one that does not parse is renamed to `<file>.corrupt` (or `.corrupt.1`, `.corrupt.2`, ...;
//   the newest ten are kept), one warning says so, and the store starts empty. Entries of a type
//   the store does not hold (floats, booleans, arrays, ...) are skipped with a warning and the
//   file is linked aside the same way. Renaming and linking need no free space; if keeping the
//   file aside fails anyway, this run plays on the values in memory and never writes over it.
// - one that exists but cannot be read (permissions, an I/O error, not a regular file, larger
//   than kMaxFileBytes) is left exactly as it is: the store starts empty and does not save.
// - one without write permission is read and used, and never replaced (one warning).
// - a symlinked file is written through to its target; an unchanged store writes nothing.
// Temporary files left by a write cut short are removed when the file is first read.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace Engine {

class KeyValueStore {
public:
    static constexpr const char* kFileName = "prefs.json";
    static constexpr size_t kMaxFileBytes = 4u << 20;

    explicit KeyValueStore(std::filesystem::path file);

    // A key holding the other type reads as absent: the default comes back.
    int GetInt(std::string_view key, int defaultValue = 0);
    std::string GetString(std::string_view key, std::string_view defaultValue = {});
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Write the buffered changes (no-op when there are none). False if the write failed or this
    // run may not write the file; the changes stay buffered and the next Save tries again.
    bool Save();

    bool HasUnsavedChanges() const { return dirty_; }
    // False when the file found at load must not be written over this run (see above).
    bool CanWrite() {
        EnsureLoaded();
        return writable_;
    }
    const std::filesystem::path& file() const { return file_; }

private:
    using Value = std::variant<int, std::string>;

    void EnsureLoaded();
    void Load();
    // False when the text is not a JSON object; `skipped` counts entries of an unusable type.
    bool Parse(const std::string& text, int& skipped, std::string& problem);
    std::string Serialize() const;
    void MoveAside(std::string_view reason);
    void LinkAside(int skipped);
    void Set(std::string_view key, Value value);

    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
    bool loaded_ = false;
    bool dirty_ = false;
    bool writable_ = true;
    bool warnedReadOnly_ = false;
};

}  // namespace Engine
