#include "platform/notifications/SystemdUserTimers.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace velmora {

int SystemdUserTimers::Run(const std::vector<std::string>& argv, int timeoutSeconds) {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return -1;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool SystemdUserTimers::Start(const std::string& unit, int64_t seconds, const std::vector<std::string>& command) {
    // The moment on the wall clock, rounded up: a monotonic delay stops while the machine
    // sleeps, and the reminder would come that much late.
    using namespace std::chrono;
    const int64_t nowMicroseconds = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    const int64_t moment = (nowMicroseconds + 999999) / 1000000 + seconds;
    std::vector<std::string> argv = {"systemd-run", "--user", "--quiet", "--collect", "--unit=" + unit,
                                     "--on-calendar=@" + std::to_string(moment), "--timer-property=AccuracySec=1s"};
    // The notification goes to the session bus the game sees, when it sees one.
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) argv.push_back("--setenv=DBUS_SESSION_BUS_ADDRESS");
    argv.push_back("--");
    // The service manager expands "$" in a command's arguments; "$$" is a plain dollar.
    for (const std::string& arg : command) {
        std::string escaped;
        for (char c : arg) escaped += c == '$' ? std::string("$$") : std::string(1, c);
        argv.push_back(std::move(escaped));
    }
    return Run(argv) == 0;
}

bool SystemdUserTimers::Stop(const std::vector<std::string>& units) {
    if (units.empty()) return true;
    std::vector<std::string> argv = {"systemctl", "--user", "stop", "--"};
    for (const std::string& unit : units) argv.push_back(unit + ".timer");
    // 5: a unit that is no longer loaded (its timer has run), which is as good as stopped.
    const int status = Run(argv);
    return status == 0 || status == 5;
}

}  // namespace velmora
