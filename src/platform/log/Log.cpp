/*
 * Sends messages through one shared spdlog logger, created on first use with a stderr sink. The
 * level helpers all go through Write, which copies the text to the capture string, if one is set,
 * and then logs it. OpenFile adds a file sink to the same logger, so the minimum level governs
 * both outputs.
 */
#include "platform/log/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace Engine::Log {
namespace {

// Not owned: the string must outlive the capture, which SetCapture(nullptr) ends.
std::string* gCapture = nullptr;

spdlog::logger& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = std::make_shared<spdlog::logger>("voltrix",
                                                  std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        l->set_level(spdlog::level::info);
        return l;
    }();
    return *logger;
}

spdlog::level::level_enum ToSpd(Level level) {
    switch (level) {
        case Level::Debug:
            return spdlog::level::debug;
        case Level::Info:
            return spdlog::level::info;
        case Level::Warning:
            return spdlog::level::warn;
        case Level::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Write(Level level, std::string_view message) {
    // Capturing comes before the level filter, so Debug messages are captured even while the
    // logger drops them.
    if (gCapture) {
        gCapture->append(message);
        gCapture->push_back('\n');
    }
    // Passing the message as an argument keeps braces in it from being read as format fields.
    Logger().log(ToSpd(level), "{}", message);
}

void Debug(std::string_view m) {
    Write(Level::Debug, m);
}
void Info(std::string_view m) {
    Write(Level::Info, m);
}
void Warning(std::string_view m) {
    Write(Level::Warning, m);
}
void Error(std::string_view m) {
    Write(Level::Error, m);
}

bool OpenFile(const std::string& path) {
    try {
        // The false means do not truncate. The constructor throws if the file cannot be opened,
        // before the logger is changed.
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
        sink->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
        Logger().sinks().push_back(sink);
        return true;
    } catch (const spdlog::spdlog_ex&) {
        return false;
    }
}

void SetMinimumLevel(Level level) {
    Logger().set_level(ToSpd(level));
}
void SetCapture(std::string* sink) {
    gCapture = sink;
}

}  // namespace Engine::Log
