#pragma once
// Runs the built game binary as a child process with a controlled environment and collects its
// exit code and output. A child that hangs is killed after a timeout so the suite never stalls.

#include <string>
#include <vector>

namespace VoltrixTest {

struct ProcessResult {
    int exitCode = -1;  // -1 when the child did not exit normally
    std::string out;
    std::string err;
};

struct ProcessEnv {
    std::vector<std::string> unset;                        // variables removed
    std::vector<std::pair<std::string, std::string>> set;  // variables set
};

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessEnv& env = {}, unsigned timeoutSeconds = 60);

}  // namespace VoltrixTest
