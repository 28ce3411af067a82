#pragma once
// One-shot timers kept by the user's service manager, which run a command at their moment
// whether or not the game still runs: SystemdUserTimers, or a recorder for tests and the host.
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

class IUserTimers {
public:
    virtual ~IUserTimers() = default;
    // Runs `command` (program and arguments) `seconds` from now under the unit name `unit`.
    // False when no service manager took it.
    virtual bool Start(const std::string& unit, int64_t seconds, const std::vector<std::string>& command) = 0;
    // Stops the timers of these units, if still there. False when no service manager answered.
    virtual bool Stop(const std::vector<std::string>& units) = 0;
};

class RecordingUserTimers final : public IUserTimers {
public:
    struct Timer {
        std::string Unit;
        int64_t Seconds;
        std::vector<std::string> Command;
    };
    bool Start(const std::string& unit, int64_t seconds, const std::vector<std::string>& command) override {
        if (!Available) return false;
        Started.push_back({unit, seconds, command});
        return true;
    }
    bool Stop(const std::vector<std::string>& units) override {
        if (!Available) return false;
        Stopped.insert(Stopped.end(), units.begin(), units.end());
        return true;
    }
    bool Available = true;  // false: as where no user service manager runs
    std::vector<Timer> Started;
    std::vector<std::string> Stopped;
};

}  // namespace velmora
