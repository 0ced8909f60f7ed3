// The log file as it stands while the game runs and after it dies: every line is there as soon
// as it is written, a kill loses nothing written before it, and a stopping or fatal signal
// leaves a last line naming it.

#include "platform/log/Log.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = std::filesystem::temp_directory_path() / ("voltrix-log-" + std::to_string(::getpid()) + ".log");
        std::filesystem::remove(path);
    }
    void TearDown() override {
        Engine::Log::CloseFile();
        std::filesystem::remove(path);
    }

    // Runs `body` in a child process that has opened the log file; returns its wait status.
    template <class Body>
    int InChild(Body body) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (!Engine::Log::OpenFile(path.string())) ::_exit(2);
            body();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    }

    std::filesystem::path path;
};

TEST_F(LogFileTest, EveryLineIsInTheFileAsSoonAsItIsWritten) {
    ASSERT_TRUE(Engine::Log::OpenFile(path.string()));
    Engine::Log::Info("scene loaded");
    EXPECT_NE(ReadAll(path).find("scene loaded"), std::string::npos);
    Engine::Log::Warning("a track file is damaged");
    EXPECT_NE(ReadAll(path).find("a track file is damaged"), std::string::npos);
}

TEST_F(LogFileTest, ALineWrittenJustBeforeAKillSurvivesIt) {
    const int status = InChild([] {
        Engine::Log::Info("the last words before the kill");
        ::kill(::getpid(), SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_NE(ReadAll(path).find("the last words before the kill"), std::string::npos);
}

TEST_F(LogFileTest, AStoppingOrFatalSignalWritesALastLineNamingItAndStillEndsTheProcess) {
    struct Case {
        int signal;
        const char* name;
    };
    for (const Case c : {Case{SIGTERM, "SIGTERM"}, Case{SIGHUP, "SIGHUP"}, Case{SIGSEGV, "SIGSEGV"},
                         Case{SIGABRT, "SIGABRT"}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        const int status = InChild([&] {
            Engine::Log::Info("racing");
            std::raise(c.signal);
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << "the process carried on after the signal";
        EXPECT_EQ(WTERMSIG(status), c.signal);
        const std::string log = ReadAll(path);
        const auto racing = log.find("racing");
        const auto last = log.find(std::string("stopped by signal ") + c.name);
        ASSERT_NE(racing, std::string::npos);
        ASSERT_NE(last, std::string::npos) << log;
        EXPECT_LT(racing, last);
    }
}

}  // namespace
