/*
 * Forks a child whose stdout and stderr go to files in a temporary folder, waits for it to end,
 * then reads both files into the result. Because the output goes to files and not pipes, a
 * talkative child cannot block on a full pipe while the parent sits in waitpid.
 */
#include "app/ProcessRunner.h"

#include "platform/storage/StorageTestSupport.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace VoltrixTest {

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessEnv& env, unsigned timeoutSeconds) {
    StorageTest::TempFolder capture;
    const std::string outPath = (capture / "out").string(), errPath = (capture / "err").string();
    const pid_t pid = fork();
    if (pid == 0) {
        for (const auto& name : env.unset) unsetenv(name.c_str());
        for (const auto& [name, value] : env.set) setenv(name.c_str(), value.c_str(), 1);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        // execv wants a null-terminated array with the program itself at index 0. The pointers
        // borrow from program and args, which outlive the call.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        alarm(timeoutSeconds);  // survives exec: SIGALRM ends a child that hangs
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    ProcessResult result;
    int status = 0;
    // A child ended by the alarm signal fails WIFEXITED, so exitCode keeps its -1.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    result.out = StorageTest::ReadText(outPath);
    result.err = StorageTest::ReadText(errPath);
    return result;
}

}  // namespace VoltrixTest
