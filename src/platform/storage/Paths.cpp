/*
 * Works out where the four kinds of files go and creates their folders on demand. The named folder
 * calls go through Ensure, which gets its path from Resolve: a set override wins, otherwise
 * BaseFor takes the environment variable or falls back to a folder under HomeDir. Paths are worked
 * out anew on each call, so a changed override shows in the next one, while paths handed out
 * earlier stay as they were.
 */
#include "platform/storage/Paths.h"

#include "platform/log/Log.h"

#include <fmt/format.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace Engine {
namespace {

std::filesystem::path gOverride;

struct FolderRule {
    const char* variable;
    const char* defaultUnderHome;
    const char* overrideName;
};

FolderRule RuleFor(Paths::Folder folder) {
    switch (folder) {
        case Paths::Folder::Config:
            return {"XDG_CONFIG_HOME", ".config", "config"};
        case Paths::Folder::Data:
            return {"XDG_DATA_HOME", ".local/share", "data"};
        case Paths::Folder::State:
            return {"XDG_STATE_HOME", ".local/state", "state"};
        case Paths::Folder::Cache:
            return {"XDG_CACHE_HOME", ".cache", "cache"};
    }
    // Reached only by a value outside the enum, which is treated as Data.
    return {"XDG_DATA_HOME", ".local/share", "data"};
}

// Only absolute values count: the XDG rules say a relative path is invalid and must be ignored.
std::filesystem::path AbsoluteFromVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return {};
    std::filesystem::path path(value);
    return path.is_absolute() ? path : std::filesystem::path{};
}

}  // namespace

std::filesystem::path Paths::HomeDir() {
    // HOME wins over the user database, so a run can be given another home.
    std::filesystem::path home = AbsoluteFromVariable("HOME");
    if (!home.empty()) return home;
    if (const passwd* entry = getpwuid(getuid());
        entry != nullptr && entry->pw_dir != nullptr && *entry->pw_dir)
        return entry->pw_dir;
    // Without any home the files still need a place; the working folder is at least visible.
    return std::filesystem::current_path();
}

std::filesystem::path Paths::BaseFor(Folder folder) {
    const FolderRule rule = RuleFor(folder);
    std::filesystem::path base = AbsoluteFromVariable(rule.variable);
    return base.empty() ? HomeDir() / rule.defaultUnderHome : base;
}

std::filesystem::path Paths::Resolve(Folder folder) {
    // The override leaves out kAppFolder: /tmp/p2 gives /tmp/p2/config, while XDG_CONFIG_HOME=/cfg
    // gives /cfg/braxel-voltrix.
    if (!gOverride.empty()) return gOverride / RuleFor(folder).overrideName;
    return BaseFor(folder) / kAppFolder;
}

std::filesystem::path Paths::Ensure(Folder folder) {
    std::filesystem::path path = Resolve(folder);
    std::error_code error;
    // Creates missing parents as well; a folder that already exists is not an error.
    std::filesystem::create_directories(path, error);
    if (error) {
        static std::filesystem::path lastReported;
        // Keeps repeated requests for the same failing path from logging again.
        if (lastReported != path) {
            Log::Warning(fmt::format("Cannot create the folder {}: {}", path.string(), error.message()));
            lastReported = path;
        }
    }
    return path;
}

std::filesystem::path Paths::ConfigDir() {
    return Ensure(Folder::Config);
}
std::filesystem::path Paths::DataDir() {
    return Ensure(Folder::Data);
}
std::filesystem::path Paths::StateDir() {
    return Ensure(Folder::State);
}
std::filesystem::path Paths::CacheDir() {
    return Ensure(Folder::Cache);
}
std::filesystem::path Paths::persistentDataPath() {
    return DataDir();
}

void Paths::SetDataDirOverride(const std::filesystem::path& dir) {
    if (dir.empty()) {
        gOverride.clear();
        return;
    }
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(dir, error);
    // If no absolute path can be made, dir is kept as given. Normalising works on the text alone:
    // run/../p2 from /tmp becomes /tmp/p2 without looking at the disk.
    gOverride = (error ? dir : absolute).lexically_normal();
}

const std::filesystem::path& Paths::DataDirOverride() {
    return gOverride;
}

}  // namespace Engine
