#pragma once
// Timers of the user's systemd instance: `systemd-run --user --on-calendar=@...` for each, stopped
// with `systemctl --user stop`. The programs are started with their arguments as a list (no
// shell) and their output goes to /dev/null; where no user manager answers they fail quickly
// ("Failed to connect to bus"), and a program that hangs is killed after a few seconds.
#include "platform/notifications/UserTimers.hpp"

namespace velmora {

class SystemdUserTimers final : public IUserTimers {
public:
    static constexpr int TimeoutSeconds = 5;

    bool Start(const std::string& unit, int64_t seconds, const std::vector<std::string>& command) override;
    bool Stop(const std::vector<std::string>& units) override;

    // Runs `argv` (argv[0] looked up on PATH) and waits for it: its exit status, or -1 when it
    // could not start, was killed or ran past `timeoutSeconds` (then it is killed).
    static int Run(const std::vector<std::string>& argv, int timeoutSeconds = TimeoutSeconds);
};

}  // namespace velmora
