#pragma once
// The one settings store the game uses, as static calls: `Prefs::GetInt("MusicOn", 1)`.
// It opens `prefs.json` in the config folder (Paths) on first use, so the data-dir override must
// be set before the first call. Changes are buffered: call Save() after changes that must
// survive a crash, and the application calls Save() once more when it quits.

#include "platform/storage/KeyValueStore.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

class Prefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static bool Save();

    // The store behind the calls, opened on demand.
    static KeyValueStore& Store();
    // Tests: use this file from now on (unsaved changes of the previous store are dropped).
    static void UseFile(const std::filesystem::path& file);
    // Forget the open store without saving; the next call opens prefs.json in the config
    // folder again.
    static void Reset();
};

}  // namespace Engine
