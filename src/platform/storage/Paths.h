#pragma once
// Where the game keeps its files, after the XDG base directory rules:
//   config  $XDG_CONFIG_HOME/braxel-voltrix/  (default ~/.config)       settings, key-value store, device id
//   data    $XDG_DATA_HOME/braxel-voltrix/    (default ~/.local/share)  the save file
//   state   $XDG_STATE_HOME/braxel-voltrix/   (default ~/.local/state)  logs, local analytics
//   cache   $XDG_CACHE_HOME/braxel-voltrix/   (default ~/.cache)        data the game can make again (collision trees)
// An unset, empty or relative variable means the default (relative ones are invalid by the XDG rules).
// `--data-dir DIR` puts all four under DIR (DIR/config, DIR/data, DIR/state, DIR/cache) so a test run or a
// second profile never touches the player's own files.

#include <filesystem>

namespace Engine {

class Paths {
public:
    enum class Folder { Config, Data, State, Cache };

    // The folder, created on demand. A folder that cannot be created is logged once and its
    // path returned anyway, so callers get a clear error when they open a file inside it.
    static std::filesystem::path ConfigDir();
    static std::filesystem::path DataDir();
    static std::filesystem::path StateDir();
    static std::filesystem::path CacheDir();
    // The persistent data folder the save file lives in (the data folder).
    static std::filesystem::path persistentDataPath();

    // The folder's path without creating it.
    static std::filesystem::path Resolve(Folder folder);

    // Put every folder under `dir` (made absolute now, so a later chdir changes nothing).
    // An empty path removes the override.
    static void SetDataDirOverride(const std::filesystem::path& dir);
    static const std::filesystem::path& DataDirOverride();

    static constexpr const char* kAppFolder = "braxel-voltrix";

private:
    static std::filesystem::path Ensure(Folder folder);
    static std::filesystem::path BaseFor(Folder folder);
    static std::filesystem::path HomeDir();
};

}  // namespace Engine
