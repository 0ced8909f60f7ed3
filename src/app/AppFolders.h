#pragma once
// The two folders the application itself needs before any game code runs: the config folder
// (controller mappings) and the state folder (the log). The XDG rules: an unset, empty or
// relative variable means the default under $HOME; `--data-dir DIR` puts them under DIR.

#include <filesystem>
#include <string>

namespace Voltrix {

enum class AppFolder { Config, State };

// The folder's path (not created).
std::filesystem::path ResolveAppFolder(AppFolder folder, const std::string& dataDir);

}  // namespace Voltrix
