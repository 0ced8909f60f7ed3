/*
 * Answers lookups by key from the environment first and then from a map filled once from a JSON
 * file. The map, its loaded flag and the chosen file sit in a single static object that UseFile
 * and Reload reset. A missing or unusable file leaves the map empty, so lookups fall through to
 * the caller's default instead of failing.
 */
#include "platform/storage/Settings.h"

#include "platform/log/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"

#include <fmt/format.h>
#include <sys/stat.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>

namespace Engine {
namespace {

struct FileValues {
    bool loaded = false;
    std::filesystem::path chosenFile;  // set by UseFile; empty means the config folder's
    std::map<std::string, std::string, std::less<>> values;
};

// A function-local static is built on first use, so a lookup made during another unit's static
// initialisation still finds it constructed.
FileValues& State() {
    static FileValues state;
    return state;
}

std::filesystem::path SettingsFile() {
    const FileValues& state = State();
    return state.chosenFile.empty() ? Paths::ConfigDir() / Settings::kFileName : state.chosenFile;
}

// The API key should not sit in a file other users can read; say so without showing it.
void WarnIfSecretIsExposed(const std::filesystem::path& file,
                           const std::map<std::string, std::string, std::less<>>& values) {
    // Only a key stored in the file matters here; one supplied through the environment says
    // nothing about the file's mode.
    if (values.find(SettingKeys::ApiKey) == values.end()) return;
    struct stat info {};
    // 0077 covers all group and other permission bits: mode 0600 gives 0 and stays quiet, 0640
    // leaves 0040 and warns. A failed stat is passed over silently.
    if (::stat(file.c_str(), &info) == 0 && (info.st_mode & 0077) != 0)
        Log::Warning(fmt::format("{} holds \"{}\" and other users can read it; chmod 600 it", file.string(),
                                 SettingKeys::ApiKey));
}

void ReadFileValues(const std::filesystem::path& file,
                    std::map<std::string, std::string, std::less<>>& values) {
    FileReadResult read = AtomicFile::Read(file);
    // Having no settings file is a normal setup, so it gets no warning, unlike a file that exists
    // but cannot be read.
    if (read.status == FileStatus::NotFound) return;
    if (!read.ok()) {
        Log::Warning(fmt::format("Settings file unreadable, using defaults: {}", read.error));
        return;
    }
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(read.contents);
    } catch (const nlohmann::json::parse_error& error) {
        // The parser's own message quotes the text it choked on, which may be a secret.
        Log::Warning(
            fmt::format("{} is not valid JSON (at byte {}); using defaults", file.string(), error.byte));
        return;
    } catch (const nlohmann::json::exception&) {
        // A number beyond double range (1e400) is reported as out_of_range, not as a parse error.
        Log::Warning(fmt::format("{} holds a number out of range; using defaults", file.string()));
        return;
    }
    if (!document.is_object()) {
        Log::Warning(fmt::format("{} is not a JSON object; using defaults", file.string()));
        return;
    }
    for (const auto& [key, value] : document.items()) {
        // Strings are stored without their JSON quotes, while dump() gives numbers and booleans as
        // text: 42 becomes "42". A null is dropped without a warning, so its key reads as absent.
        if (value.is_string())
            values[key] = value.get<std::string>();
        else if (value.is_number() || value.is_boolean())
            values[key] = value.dump();
        else if (!value.is_null())
            Log::Warning(fmt::format("{}: \"{}\" is neither a text, a number nor a boolean; ignored",
                                     file.string(), key));
    }
    WarnIfSecretIsExposed(file, values);
}

const std::map<std::string, std::string, std::less<>>& LoadedValues() {
    FileValues& state = State();
    if (!state.loaded) {
        // Set before reading, so a missing or broken file is tried, and warned about, once rather
        // than on each lookup.
        state.loaded = true;
        state.values.clear();
        ReadFileValues(SettingsFile(), state.values);
    }
    return state.values;
}

std::optional<std::string> FromEnvironment(std::string_view key) {
    const char* value = std::getenv(Settings::EnvironmentVariableFor(key).c_str());
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

std::string Lowered(std::string text) {
    // The unsigned char parameter matters: tolower has undefined behaviour for negative values,
    // which a plain char above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

std::string Settings::EnvironmentVariableFor(std::string_view key) {
    std::string name = "VOLTRIX_";
    // "ad-unit.1" becomes VOLTRIX_AD_UNIT_1. The mapping is not reversible: "a-b" and "a_b" share
    // one variable, so keys should differ in more than punctuation or case.
    for (unsigned char c : key) name.push_back(std::isalnum(c) ? static_cast<char>(std::toupper(c)) : '_');
    return name;
}

std::string Settings::Get(std::string_view key, std::string_view defaultValue) {
    // A set variable ends the lookup here, without the file being loaded.
    if (auto fromEnvironment = FromEnvironment(key)) return *fromEnvironment;
    const auto& values = LoadedValues();
    auto it = values.find(key);
    return it != values.end() ? it->second : std::string(defaultValue);
}

bool Settings::Has(std::string_view key) {
    if (FromEnvironment(key)) return true;
    const auto& values = LoadedValues();
    return values.find(key) != values.end();
}

bool Settings::GetBool(std::string_view key, bool defaultValue) {
    // An absent key arrives as an empty string, matches neither list and gives the default. Spaces
    // are not trimmed, so "true " gives the default too.
    const std::string value = Lowered(Get(key));
    if (value == "1" || value == "true" || value == "yes" || value == "on") return true;
    if (value == "0" || value == "false" || value == "no" || value == "off") return false;
    return defaultValue;
}

// An empty path goes back to the config folder's file.
void Settings::UseFile(const std::filesystem::path& file) {
    State().chosenFile = file;
    Reload();
}

void Settings::Reload() {
    // Nothing is read here. Clearing the flag makes the next lookup that reaches the file load it
    // again.
    State().loaded = false;
    State().values.clear();
}

}  // namespace Engine
