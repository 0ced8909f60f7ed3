#pragma once
// The game's logging facade. The conditional variants let a call site keep its log line and
// switch it with a flag of its own, e.g. DebugX::Log("lane " + s, showLaneLogs).

#include "platform/log/Log.h"

#include <fmt/format.h>

#include <exception>
#include <string>
#include <string_view>

class DebugX {
public:
    static void Log(std::string_view message, bool condition = true) {
        if (condition) Engine::Log::Info(message);
    }
    static void LogWarning(std::string_view message, bool condition = true) {
        if (condition) Engine::Log::Warning(message);
    }
    static void LogError(std::string_view message, bool condition = true) {
        if (condition) Engine::Log::Error(message);
    }
    static void LogException(const std::exception& e, bool condition = true) {
        if (condition) Engine::Log::Error(std::string("exception: ") + e.what());
    }

    // Unconditional, with fmt-style arguments.
    template <class... Args>
    static void LogFormat(fmt::format_string<Args...> format, Args&&... args) {
        Engine::Log::Info(fmt::format(format, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void LogWarningFormat(fmt::format_string<Args...> format, Args&&... args) {
        Engine::Log::Warning(fmt::format(format, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void LogErrorFormat(fmt::format_string<Args...> format, Args&&... args) {
        Engine::Log::Error(fmt::format(format, std::forward<Args>(args)...));
    }

    // Assertions are compiled out of the game: a failed check must never stop a race.
    static void Assert(bool, std::string_view = {}) {}
    static void AssertFormat(bool, std::string_view) {}
};
