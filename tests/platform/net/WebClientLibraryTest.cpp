// The web library is opened on the first request: when it cannot be, every request fails with the
// reason, one log line each, nothing is transferred, and other clients go on downloading.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "platform/DebugLog.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/net/WebClient.hpp"
#include "tests/TempFolder.hpp"
#include "tests/LocalHttpServer.hpp"

namespace velmora {
namespace {

using testing::LocalHttpServer;
using testing::UniqueTempFolder;

TEST(WebClientLibraryTest, ALibraryThatCannotBeOpenedFailsEveryRequestAndTheDefaultStillWorks) {
    UniqueTempFolder folder("velmora-weblib");
    const std::string missing = (folder / "libweb-missing.so.4").string();
    const std::string text = (folder / "libweb-text.so.4").string();
    std::ofstream(text) << std::string(4096, 'x');  // long enough to be read as a header
    struct Case {
        std::string Library;
        std::string Error;  // the start of the reason every request gets
        std::string Why;    // what the loader said, somewhere after it
    };
    const std::vector<Case> cases{
        {missing, missing + " cannot be loaded: " + missing + ": cannot open shared object file: No such file or directory", ""},
        {text, text + " cannot be loaded: ", "invalid ELF header"},
        // A real library, but not the web library: its functions are missing.
        {"libz.so.1", "libz.so.1 cannot be loaded: ", "undefined symbol: curl_global_init"},
    };

    LocalHttpServer server;
    server.Set("/hello", "hello there");
    std::vector<std::string> lines;
    DebugLog::SetEcho(false);
    DebugLog::SetSink([&lines](DebugLog::Level, std::string_view line) { lines.emplace_back(line); });
    Scene world;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Library);
        lines.clear();
        std::vector<WebResponse> results;
        WebClient client(world, c.Library);
        for (int i = 0; i < 2; ++i) client.Get(server.Url("/hello"), {}, [&results](const WebResponse& r) { results.push_back(r); });
        ASSERT_TRUE(WebClient::WaitIdle(std::chrono::seconds(10)));
        world.Frame(1.0 / 30);
        ASSERT_EQ(results.size(), 2u);
        for (const WebResponse& r : results) {
            EXPECT_EQ(r.Url, server.Url("/hello"));
            EXPECT_TRUE(r.Bytes.empty());
            EXPECT_EQ(r.Status, 0);
            EXPECT_EQ(r.Error.substr(0, c.Error.size()), c.Error) << r.Error;
            EXPECT_NE(r.Error.find(c.Why, c.Error.size()), std::string::npos) << r.Error;
        }
        ASSERT_EQ(lines.size(), 2u);  // one for each failed request
        for (const std::string& line : lines) EXPECT_NE(line.find(c.Error), std::string::npos) << line;
    }
    EXPECT_EQ(server.Hits("/hello"), 0);

    std::vector<WebResponse> results;
    WebClient client(world);
    client.Get(server.Url("/hello"), {}, [&results](const WebResponse& r) { results.push_back(r); });
    ASSERT_TRUE(WebClient::WaitIdle(std::chrono::seconds(10)));
    world.Frame(1.0 / 30);
    DebugLog::SetSink(nullptr);
    DebugLog::SetEcho(true);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].Error, "");
    EXPECT_EQ(results[0].Text(), "hello there");
}

}  // namespace
}  // namespace velmora
