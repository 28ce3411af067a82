#pragma once
// The programs a test runs: a shell command's whole output and status, and the wait for a child
// with a deadline (killed after it).
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace velmora::testing {

// What `command` printed on its standard output; `status`, when given, gets pclose's status
// (0 for a command that ended well), -1 when it could not be started.
inline std::string CommandOutput(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        if (status != nullptr) *status = -1;
        return out;
    }
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int ended = pclose(pipe);
    if (status != nullptr) *status = ended;
    return out;
}

// The exit status of the child `pid` (128 + the signal that ended it), waiting at most
// `seconds`; after that it is killed and -1 is returned.
inline int WaitOrKill(pid_t pid, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace velmora::testing
