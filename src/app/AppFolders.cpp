/*
 * Works out the config and state folders. A given data directory wins; otherwise the matching XDG
 * variable is used, then HOME, then the current directory. Only paths are computed here.
 */
#include "app/AppFolders.h"

#include <cstdlib>
#include <system_error>

namespace Voltrix {
namespace {

// Unset, empty and relative values all come back as an empty path, so callers have one case to
// test.
std::filesystem::path AbsoluteFromVariable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return {};
    std::filesystem::path path(value);
    return path.is_absolute() ? path : std::filesystem::path{};
}

}  // namespace

std::filesystem::path ResolveAppFolder(AppFolder folder, const std::string& dataDir) {
    const bool config = folder == AppFolder::Config;
    if (!dataDir.empty()) {
        // With an error code, absolute() reports failure instead of throwing, and the directory is
        // then used as it was given.
        std::error_code error;
        std::filesystem::path root = std::filesystem::absolute(dataDir, error);
        return (error ? std::filesystem::path(dataDir) : root) / (config ? "config" : "state");
    }
    std::filesystem::path base = AbsoluteFromVariable(config ? "XDG_CONFIG_HOME" : "XDG_STATE_HOME");
    if (base.empty()) {
        std::filesystem::path home = AbsoluteFromVariable("HOME");
        if (home.empty()) home = std::filesystem::current_path();
        base = home / (config ? ".config" : ".local/state");
    }
    return base / "braxel-voltrix";
}

}  // namespace Voltrix
