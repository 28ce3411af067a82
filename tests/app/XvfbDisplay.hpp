#pragma once
// A private X display for tests of the real window: Xvfb started on a free display number (it
// reports the number it took), no window manager, stopped when this goes. Needs Xvfb and, for
// the input and the window lookups of the tests, xdotool and xwininfo (all in the Makefile's
// packages).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace velmora::testing {

class XvfbDisplay {
public:
    XvfbDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x1000x24", "-nolisten", "tcp", "-noreset",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char buffer[32];
        std::string number;
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
            number.append(buffer, static_cast<size_t>(n));
            if (number.find('\n') != std::string::npos) break;
        }
        close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
        if (!number.empty()) _display = ":" + number;
    }
    ~XvfbDisplay() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
    }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // ":N", or "" when no display could be started.
    const std::string& Display() const { return _display; }
    // Xvfb, xdotool and xwininfo are all there.
    static bool Available() {
        return std::system("command -v Xvfb > /dev/null && command -v xdotool > /dev/null && command -v xwininfo > /dev/null") == 0;
    }

private:
    pid_t _pid = -1;
    std::string _display;
};

}  // namespace velmora::testing
