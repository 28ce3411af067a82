#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/storage/DataFolder.hpp"
#include "platform/DebugLog.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// A fresh temporary folder per test; the data folder goes back to its default afterwards.
class DataFolderTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velmora-datafolder-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _root = pattern;
        DebugLog::SetEcho(false);
    }
    void TearDown() override {
        DataFolder::SetOverride("");
        DebugLog::SetSink(nullptr);
        DebugLog::SetEcho(true);
        fs::remove_all(_root);
    }
    fs::path _root;
};

TEST_F(DataFolderTest, OverrideIsCreatedAndEndsWithOneSlash) {
    for (const std::string given : {"a/b/c", "d/e/"}) {
        const fs::path folder = _root / given;
        DataFolder::SetOverride(folder.string());
        const std::string path = DataFolder::Path();
        EXPECT_TRUE(fs::is_directory(folder)) << given;
        EXPECT_EQ(path.back(), '/');
        EXPECT_EQ(path.find("//"), std::string::npos) << path;
        EXPECT_TRUE(fs::equivalent(path, folder));
    }
}

TEST_F(DataFolderTest, DefaultIsThePerUserFolderOfTheApp) {
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("XDG_DATA_HOME", _root.c_str(), 1);
    DataFolder::SetOverride("");
    const std::string path = DataFolder::Path();
    if (saved) setenv("XDG_DATA_HOME", saved->c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(path, (_root / "Velmora" / "Velmora").string() + "/");
    EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(DataFolderTest, FolderThatCannotBeMadeIsLoggedAndFallsBackToTheCurrentDirectory) {
    std::ofstream(_root / "file") << "not a folder";
    const fs::path oldCurrent = fs::current_path();
    fs::current_path(_root);
    std::string logged;
    DebugLog::SetSink([&](DebugLog::Level, std::string_view message) { logged += std::string(message) + "\n"; });
    DataFolder::SetOverride((_root / "file" / "sub").string());
    const std::string path = DataFolder::Path();
    fs::current_path(oldCurrent);
    EXPECT_TRUE(fs::equivalent(path, _root / "VelmoraData")) << path;
    EXPECT_EQ(path.back(), '/');
    EXPECT_NE(logged.find("cannot be created"), std::string::npos) << logged;
}

}  // namespace
}  // namespace velmora
