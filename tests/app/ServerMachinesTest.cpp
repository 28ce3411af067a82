// Players on a game-services server of their own, end to end through the scripted host: the
// real velmora-services on SQLite in a temporary folder, and data folders (computers) that share
// nothing but the server.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/ChildProcess.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// A port nobody listens on now (the server takes it a moment later).
int FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    close(s);
    return ntohs(address.sin_port);
}

bool Accepts(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return ok;
}

class ServerMachinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("no_proxy", "127.0.0.1", 1);
        std::string pattern = (fs::temp_directory_path() / "velmora_server_machines_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Root = pattern;
        // The limits of a public server would stop a test that signs up several players at once.
        std::ofstream(Root / "services.conf") << "rate_token_per_second = 0\nrate_address_per_second = 0\nrate_register_per_second = 0\n";
        for (int attempt = 0; attempt < 5 && Server <= 0; ++attempt) {
            Port = FreePort();
            const std::string listen = "127.0.0.1:" + std::to_string(Port);
            const std::string db = "sqlite:" + (Root / "services.db").string();
            const std::string config = (Root / "services.conf").string();
            const std::string log = (Root / "server.log").string();
            const pid_t pid = fork();
            if (pid == 0) {
                freopen(log.c_str(), "a", stderr);
                execl(VELMORA_SERVICES_BINARY, "velmora-services", "--listen", listen.c_str(), "--db", db.c_str(), "--config",
                      config.c_str(), static_cast<char*>(nullptr));
                _exit(127);
            }
            for (int i = 0; i < 200 && !Accepts(Port); ++i) {
                if (waitpid(pid, nullptr, WNOHANG) == pid) break;  // did not start (the port was taken)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (Accepts(Port)) Server = pid;
        }
        ASSERT_GT(Server, 0) << "velmora-services did not start";
    }
    void TearDown() override {
        Stop(SIGTERM);
        fs::remove_all(Root);
    }
    void Stop(int signal) {
        if (Server <= 0) return;
        kill(Server, signal);
        waitpid(Server, nullptr, 0);
        Server = 0;
    }

    // The game on the computer `machine` (its own data folder), with the server.
    std::string Game(const std::string& machine, const std::string& options) const {
        return std::string(VELMORA_BINARY) + " --headless --data-dir " + (Root / machine).string() + " --services-url http://127.0.0.1:" +
               std::to_string(Port) + " " + options;
    }
    // Runs `script` on the computer `machine` (its own data folder); the standard output.
    std::string Run(const std::string& machine, const std::string& script, const std::string& options = "") {
        const fs::path file = Root / (machine + ".script");
        std::ofstream(file) << "timeservers 127.0.0.1:9\n" << script;
        int status = 0;
        std::string out = testing::CommandOutput(Game(machine, options) + " --script " + file.string() + " 2>&1", &status);
        if (status == -1) return "cannot start";
        if (status != 0) out += "exit status " + std::to_string(status);
        return out;
    }
    // The lines of `out` from the one that starts with `from` up to the next that starts with
    // `until` (not included).
    static std::string Section(const std::string& out, const std::string& from, const std::string& until) {
        std::istringstream in(out);
        std::string line, section;
        bool inside = false;
        while (std::getline(in, line)) {
            if (inside && line.starts_with(until)) break;
            if (line.starts_with(from)) inside = true;
            if (inside) section += line + "\n";
        }
        return section;
    }

    fs::path Root;
    int Port = 0;
    pid_t Server = 0;
};

// Saved with the whole sign-in, opening and writing, then the comment that ends it.
const char* SaveScript = "call Engine.CloudSave\nservices wait\nlabel Engine.Comment\n";

TEST_F(ServerMachinesTest, TwoComputersLinkedByACodeCarryOneSave) {
    const std::string home = Run("home",
                                 "advance 1\n"
                                 "set Деньги 424242\n"
                                 "set Кликер 77\n" +
                                     std::string(SaveScript) + "services link\n");
    ASSERT_EQ(home.substr(0, home.find("code\t")), "Engine.Comment\t[505050]Saved to the cloud. The archive is sealed.[-]\n");
    const std::string code = home.substr(home.find("code\t") + 5, 9);
    ASSERT_EQ(code.size(), 9u);
    EXPECT_EQ(code[4], '-') << home;
    const std::string work = Run("work",
                                 "advance 1\n"
                                 "profile Деньги\n"
                                 "services join " + code + "\n"
                                 "call Engine.CloudLoad\n"
                                 "services wait\n"
                                 "services pick 0\n"
                                 "services wait\n"
                                 "call ReplaceQuestion.Yes\n"  // the question before the slot replaces the progress
                                 "label Engine.Comment\n"
                                 "profile Деньги\n"
                                 "profile Кликер\n"
                                 "back\n",
                                 "--clock 2026-06-02T09:00:00Z");
    EXPECT_EQ(work,
              "Деньги\t0\n"
              "joined\n"
              "Engine.Comment\t[505050]Loaded from the cloud. Welcome back to the office.[-]\n"
              "Деньги\t424242\n"
              "Кликер\t77\n");
    // A code works once.
    EXPECT_EQ(Run("third", "services join " + code + "\n"), "failed\tThat code is wrong, used or expired.\n");
}

TEST_F(ServerMachinesTest, ThreePlayersSeeEachOtherRanked) {
    const std::vector<std::pair<std::string, int>> players = {{"Anna", 200}, {"Boris", 300}, {"Vera", 100}};
    std::string last;
    for (const auto& [name, taps] : players) {
        last = Run(name,
                   "services name " + name + "\n"
                   "set Кликер " + std::to_string(taps) + "\n"
                   "call Engine.GameServicesLeaderboard\n"
                   "advance 0.6\n"
                   "services wait\n"
                   "advance 0.1\n"
                   "services wait\n"
                   "services list\n");
        ASSERT_NE(last.find("name\t" + name + "\n"), std::string::npos) << last;
    }
    // The board's own line (with the time the best was reached), then its rows.
    const std::string taps = Section(last, "leaderboard\tTaps", "leaderboard\t");
    EXPECT_EQ(taps.substr(taps.find('\n') + 1),
              "top\t1\tBoris\t300\n"
              "top\t2\tAnna\t200\n"
              "me\t3\tVera\t100\n");
    EXPECT_NE(last.find("leaderboard\tTaps\t100\t"), std::string::npos) << last;
}

TEST_F(ServerMachinesTest, AServerThatVanishesKeepsTheLocalProfileUntouched) {
    ASSERT_EQ(Run("home", "advance 1\nset Деньги 5000\n" + std::string(SaveScript) + "back\n"),
              "Engine.Comment\t[505050]Saved to the cloud. The archive is sealed.[-]\n");
    // Signed in and saved once; then the server is killed and the player saves again.
    const fs::path out = Root / "vanish.out";
    FILE* game = popen((Game("home", "") + " --script - > " + out.string() + " 2>&1").c_str(), "w");
    ASSERT_NE(game, nullptr);
    fputs("timeservers 127.0.0.1:9\nadvance 1\nset Деньги 6000\ncall Engine.CloudSave\nservices wait\n", game);
    fflush(game);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Stop(SIGKILL);
    fputs("set Деньги 7000\ncall Engine.CloudSave\nservices wait\nlabel Engine.Comment\nback\n", game);
    EXPECT_EQ(pclose(game), 0);
    std::stringstream said;
    said << std::ifstream(out).rdbuf();
    EXPECT_EQ(said.str(), "Engine.Comment\t[505050]The cloud office is closed: status = TimeoutError[-]\n");
    EXPECT_EQ(Run("home", "profile Деньги\ncall Engine.CloudSave\nservices wait\nlabel Engine.Comment\n"),
              "Деньги\t7000\n"
              "Engine.Comment\t[505050]The cloud office is closed: you are not signed in to the game services[-]\n");
}

}  // namespace
}  // namespace velmora
