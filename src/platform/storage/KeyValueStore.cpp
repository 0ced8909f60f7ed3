/*
 * Holds int and text values in a map that is filled from a JSON file on first use and written back
 * only by Save. Methods call EnsureLoaded before they touch the map, since Load clears it. dirty_
 * records changes not yet written, and writable_ turns false for the run when the file could not
 * be read or kept aside. Load hands the text to Parse and a bad outcome to MoveAside or LinkAside;
 * Save sends the map through Serialize to an atomic write.
 */
#include "platform/storage/KeyValueStore.h"

#include "platform/log/Log.h"
#include "platform/storage/AtomicFile.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <system_error>

namespace Engine {
namespace {

// Only whole numbers in int range are int values; 1.0, 2^40 and the like are not.
bool AsInt(const nlohmann::json& value, int& out) {
    // Tested first because is_number_integer is true for unsigned numbers too: read as signed,
    // 18446744073709551615 would become -1 and pass. 2147483647 is accepted here, 2147483648 is
    // not.
    if (value.is_number_unsigned()) {
        const auto number = value.get<unsigned long long>();
        if (number > static_cast<unsigned long long>(INT_MAX)) return false;
        out = static_cast<int>(number);
        return true;
    }
    if (value.is_number_integer()) {
        const auto number = value.get<long long>();
        if (number < INT_MIN || number > INT_MAX) return false;
        out = static_cast<int>(number);
        return true;
    }
    return false;
}

}  // namespace

KeyValueStore::KeyValueStore(std::filesystem::path file) : file_(std::move(file)) {}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) {
    EnsureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) {
    EnsureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string(defaultValue);
}

// Values of different types never compare equal, so setting the text "1" over the int 1 replaces
// it and marks the store dirty.
void KeyValueStore::Set(std::string_view key, Value value) {
    EnsureLoaded();
    auto it = values_.find(key);
    // Setting what is already there changes nothing, so it writes nothing.
    if (it != values_.end() && it->second == value) return;
    values_.insert_or_assign(std::string(key), std::move(value));
    dirty_ = true;
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    Set(key, Value(value));
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    Set(key, Value(std::string(value)));
}

// True for either type: with "0" stored as text, HasKey is true while GetInt still returns its
// default.
bool KeyValueStore::HasKey(std::string_view key) {
    EnsureLoaded();
    return values_.find(key) != values_.end();
}

void KeyValueStore::DeleteKey(std::string_view key) {
    EnsureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void KeyValueStore::DeleteAll() {
    // Nothing on disk is worth reading any more, but a damaged file must still be kept aside
    // before the next Save replaces it, so the load still runs.
    EnsureLoaded();
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

bool KeyValueStore::Save() {
    EnsureLoaded();
    // Comes before the writable_ test, so a store without changes reports success even when its
    // file may not be written.
    if (!dirty_) return true;
    if (!writable_) return false;  // said once, when the file was found
    FileResult result = AtomicFile::Write(file_, Serialize());
    // dirty_ stays set on both kinds of failure, so a later Save tries again. Read-only is warned
    // about once; other errors are logged each time.
    if (result.status == FileStatus::ReadOnly) {
        if (!warnedReadOnly_)
            Log::Warning(fmt::format("Settings changed in the game are not saved: {}", result.error));
        warnedReadOnly_ = true;
        return false;
    }
    if (!result) {
        Log::Error(fmt::format("Settings were not saved: {}", result.error));
        return false;
    }
    dirty_ = false;
    return true;
}

void KeyValueStore::EnsureLoaded() {
    if (loaded_) return;
    // Set before Load, so a failed load is not repeated: a second one would clear values set in
    // memory since.
    loaded_ = true;
    Load();
}

void KeyValueStore::Load() {
    values_.clear();
    AtomicFile::RemoveLeftovers(file_);
    FileReadResult read = AtomicFile::Read(file_, kMaxFileBytes);
    if (read.status == FileStatus::NotFound) return;
    if (!read.ok()) {
        // Not a damaged file: it may be perfectly good and only out of reach this run.
        writable_ = false;
        Log::Warning(fmt::format("The settings file cannot be read ({}); playing on default settings, which "
                                 "will not be saved over it",
                                 read.error));
        return;
    }
    int skipped = 0;
    std::string problem;
    if (!Parse(read.contents, skipped, problem)) {
        values_.clear();
        MoveAside(problem);
        return;
    }
    // The good entries are in use, but the next write would drop the skipped ones, so the old
    // contents get a second name first.
    if (skipped > 0) LinkAside(skipped);
}

bool KeyValueStore::Parse(const std::string& text, int& skipped, std::string& problem) {
    nlohmann::json document;
    try {
        // Empty text is a parse error too, so a zero-length file is moved aside and not taken for
        // an empty store.
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        problem = fmt::format("not valid JSON (at byte {})", error.byte);
        return false;
    } catch (const nlohmann::json::exception&) {
        // A number beyond double range (1e400) is reported as out_of_range, not as a parse error.
        problem = "not valid JSON (a number is out of range)";
        return false;
    }
    if (!document.is_object()) {
        problem = "the top level is not a JSON object";
        return false;
    }
    // For {"a": 1, "b": "x", "c": 1.5, "d": null} two values are stored and skipped grows by 2.
    // emplace keeps an existing entry, so the map must be empty on entry.
    for (const auto& [key, value] : document.items()) {
        if (value.is_string()) {
            values_.emplace(key, Value(value.get<std::string>()));
        } else if (int number = 0; AsInt(value, number)) {
            values_.emplace(key, Value(number));
        } else {
            ++skipped;
        }
    }
    return true;
}

std::string KeyValueStore::Serialize() const {
    // Starts as an object so that an empty store is written as {}; a default document would be
    // null, which Parse rejects.
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        if (const int* number = std::get_if<int>(&value))
            document[key] = *number;
        else
            document[key] = std::get<std::string>(value);
    }
    try {
        return document.dump(2) + "\n";
    } catch (const nlohmann::json::type_error&) {
        // Only invalid UTF-8 gets here; the store keeps working with those bytes replaced.
        Log::Warning(fmt::format(
            "Settings contain text that is not valid UTF-8; it is saved with U+FFFD in {}", file_.string()));
        return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    }
}

void KeyValueStore::MoveAside(std::string_view reason) {
    // On success the path is free and saving stays allowed; on failure the damaged file is still
    // there, so writable_ goes false to protect it.
    const KeepAsideResult kept = AtomicFile::KeepAside(file_);
    if (kept) {
        Log::Warning(
            fmt::format("The settings file {} is unusable ({}); it was kept as {} and settings start empty",
                        file_.string(), reason, kept.keptAs.string()));
        return;
    }
    writable_ = false;
    Log::Warning(fmt::format(
        "The settings file {} is unusable ({}) and could not be kept aside ({}); playing on default settings, "
        "which will not be saved over it",
        file_.string(), reason, kept.error));
}

void KeyValueStore::LinkAside(int skipped) {
    const KeepAsideResult kept = AtomicFile::KeepAside(file_, ".corrupt", AtomicFile::AsideMode::Link);
    // The parsed values stay usable; only saving stops, since a write would lose the skipped
    // entries.
    if (!kept) writable_ = false;
    Log::Warning(fmt::format(
        "The settings file {} has {} entr{} that are neither an integer nor a text; they were skipped{}",
        file_.string(), skipped, skipped == 1 ? "y" : "ies",
        kept ? fmt::format(" and the file was kept as {}", kept.keptAs.string())
             : fmt::format(", and as the file could not be kept aside ({}) it will not be saved over", kept.error)));
}

}  // namespace Engine
