// The scripted host's command table: each command it lists is documented in the README.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/HeadlessHost.hpp"

namespace velmora {
namespace {

TEST(HostCommandsTest, EveryCommandOfTheHelpIsInTheReadme) {
    std::ifstream file(std::filesystem::path(VELMORA_TESTS_DIR) / ".." / "README.md");
    ASSERT_TRUE(file);
    const std::string readme((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::istringstream help(HeadlessHost::CommandHelp());
    int commands = 0;
    for (std::string line; std::getline(help, line);) {
        if (line.rfind("  ", 0) != 0 || line[2] == ' ') continue;  // a command's row, not a help line's rest
        const std::string name = line.substr(2, line.find(' ', 2) - 2);
        ++commands;
        EXPECT_TRUE(readme.find("`" + name + " ") != std::string::npos || readme.find("`" + name + "`") != std::string::npos)
            << name << " is not in README.md";
    }
    EXPECT_GT(commands, 25);
}

}  // namespace
}  // namespace velmora
