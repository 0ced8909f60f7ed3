#pragma once
// The engine's log, on spdlog: to stderr, and to a file once the log folder is known.

#include <string>
#include <string_view>

namespace Engine::Log {

enum class Level { Debug, Info, Warning, Error };

void Debug(std::string_view message);
void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);
void Write(Level level, std::string_view message);

// Also write to `path` (appending). Returns false if the file cannot be opened.
bool OpenFile(const std::string& path);
void SetMinimumLevel(Level level);
// Tests capture what was logged.
void SetCapture(std::string* sink);

}  // namespace Engine::Log
