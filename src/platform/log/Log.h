#pragma once
// The engine's log, on spdlog: to stderr, and to a file once the log folder is known. Every
// line reaches the file as it is written, so a crash or a kill loses nothing logged before it,
// and a fatal or stopping signal (segfault, abort, SIGTERM, SIGHUP, SIGINT…) leaves a last line
// naming it.

#include <string>
#include <string_view>

namespace Engine::Log {

enum class Level { Debug, Info, Warning, Error };

void Debug(std::string_view message);
void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);
void Write(Level level, std::string_view message);

// Also write to `path` (appending), and install the signal handlers that write the last line.
// Returns false if the file cannot be opened.
bool OpenFile(const std::string& path);
// Stops writing to the file opened last (tests).
void CloseFile();
void SetMinimumLevel(Level level);
// Tests capture what was logged.
void SetCapture(std::string* sink);

}  // namespace Engine::Log
