#include "platform/log/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <array>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace Engine::Log {
namespace {

std::string* gCapture = nullptr;
std::shared_ptr<spdlog::sinks::basic_file_sink_mt> gFileSink;

// ---- the last line on a fatal signal ---------------------------------------------------------
// A handler may only call async-signal-safe functions: no spdlog, no allocation, no stdio. It
// writes a line made of fixed text to a descriptor of its own, opened with the log file.

volatile std::sig_atomic_t gSignalFd = -1;

struct CaughtSignal {
    int number;
    const char* name;
    struct sigaction previous;
};
std::array<CaughtSignal, 8> gSignals = {{{SIGSEGV, "SIGSEGV", {}},
                                          {SIGABRT, "SIGABRT", {}},
                                          {SIGBUS, "SIGBUS", {}},
                                          {SIGFPE, "SIGFPE", {}},
                                          {SIGILL, "SIGILL", {}},
                                          {SIGTERM, "SIGTERM", {}},
                                          {SIGHUP, "SIGHUP", {}},
                                          {SIGINT, "SIGINT", {}}}};
bool gHandlersInstalled = false;

void WriteAll(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

void OnFatalSignal(int number) {
    const CaughtSignal* caught = nullptr;
    for (const CaughtSignal& s : gSignals)
        if (s.number == number) caught = &s;
    const int fd = gSignalFd;
    if (fd >= 0 && caught) {
        WriteAll(fd, "[fatal] the game was stopped by signal ");
        WriteAll(fd, caught->name);
        WriteAll(fd, "\n");
    }
    // A handler that was there before (the window's, which turns SIGINT and SIGTERM into a
    // clean quit) keeps its say; otherwise the signal does what it would have done.
    if (caught && caught->previous.sa_handler != SIG_DFL && caught->previous.sa_handler != SIG_IGN &&
        !(caught->previous.sa_flags & SA_SIGINFO) && caught->previous.sa_handler != OnFatalSignal) {
        caught->previous.sa_handler(number);
        return;
    }
    std::signal(number, SIG_DFL);
    std::raise(number);
}

void InstallSignalHandlers() {
    if (gHandlersInstalled) return;
    gHandlersInstalled = true;
    for (CaughtSignal& s : gSignals) {
        struct sigaction action {};
        action.sa_handler = OnFatalSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;  // stays installed: a chained handler may be needed again
        sigaction(s.number, &action, &s.previous);
    }
}

spdlog::logger& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = std::make_shared<spdlog::logger>("voltrix",
                                                  std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        l->set_level(spdlog::level::info);
        // Each line goes out as it is written: the game logs a few lines a minute, and a run
        // that is killed must not take its last seconds of log with it.
        l->flush_on(spdlog::level::trace);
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
    std::shared_ptr<spdlog::sinks::basic_file_sink_mt> sink;
    try {
        sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
    } catch (const spdlog::spdlog_ex&) {
        return false;
    }
    sink->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    CloseFile();
    Logger().sinks().push_back(sink);
    gFileSink = sink;
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    gSignalFd = fd;
    InstallSignalHandlers();
    return true;
}

void CloseFile() {
    if (gFileSink) {
        auto& sinks = Logger().sinks();
        std::erase(sinks, std::static_pointer_cast<spdlog::sinks::sink>(gFileSink));
        gFileSink.reset();
    }
    const int fd = gSignalFd;
    gSignalFd = -1;
    if (fd >= 0) ::close(fd);
}

void SetMinimumLevel(Level level) {
    Logger().set_level(ToSpd(level));
}
void SetCapture(std::string* sink) {
    gCapture = sink;
}

}  // namespace Engine::Log
