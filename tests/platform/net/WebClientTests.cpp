// Web requests on worker threads: results only on the frame loop, one callback each; addresses
// other than http and https never transferred; a client that goes stops its transfers.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <zlib.h>

#include "platform/DebugLog.hpp"
#include "platform/Picture.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/net/WebClient.hpp"
#include "tests/LocalHttpServer.hpp"

namespace velmora {
namespace {

using testing::LocalHttpServer;

class WebClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        DebugLog::SetEcho(false);
        DebugLog::SetSink([this](DebugLog::Level, std::string_view line) { Lines.emplace_back(line); });
    }
    void TearDown() override {
        DebugLog::SetSink(nullptr);
        DebugLog::SetEcho(true);
    }
    // Waits for the transfers, then one frame hands their results over.
    void Settle() {
        ASSERT_TRUE(WebClient::WaitIdle(std::chrono::seconds(10)));
        World.Frame(1.0 / 30);
    }

    LocalHttpServer Server;
    Scene World;
    std::vector<WebResponse> Results;
    std::vector<std::string> Lines;
    WebClient::Callback Keep = [this](const WebResponse& r) { Results.push_back(r); };
};

TEST_F(WebClientTest, TheResultComesBackOnTheFrameLoopOnly) {
    Server.Set("/hello", "hello there");
    WebClient client(World);
    client.Get(Server.Url("/hello"), {}, Keep);
    ASSERT_TRUE(WebClient::WaitIdle(std::chrono::seconds(10)));
    EXPECT_TRUE(Results.empty());  // finished, not yet handed over
    EXPECT_EQ(client.Pending(), 1u);
    World.Frame(1.0 / 30);
    ASSERT_EQ(Results.size(), 1u);
    EXPECT_EQ(Results[0].Url, Server.Url("/hello"));
    EXPECT_EQ(Results[0].Text(), "hello there");
    EXPECT_EQ(Results[0].Status, 200);
    EXPECT_EQ(Results[0].Error, "");
    EXPECT_EQ(client.Pending(), 0u);
    World.Frame(1.0 / 30);
    EXPECT_EQ(Results.size(), 1u);
}

TEST_F(WebClientTest, ResultsComeBackInTheOrderTheRequestsFinish) {
    Server.Set("/first", LocalHttpServer::Reply{200, "first", {}, true, false, true});
    Server.Set("/second", "second");
    WebClient client(World);
    client.Get(Server.Url("/first"), {}, Keep);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Server.Hits("/first") == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    client.Get(Server.Url("/second"), {}, Keep);
    // The first is held at the server: the second finishes and comes back alone.
    while (Results.empty() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        World.Frame(1.0 / 30);
    }
    ASSERT_EQ(Results.size(), 1u);
    EXPECT_EQ(Results[0].Text(), "second");
    Server.Release("/first");
    Settle();
    ASSERT_EQ(Results.size(), 2u);
    EXPECT_EQ(Results[1].Text(), "first");
}

TEST_F(WebClientTest, AtMostFourTransfersRunAtOnceAndTheRestWaitTheirTurn) {
    const std::vector<std::string> paths{"/0", "/1", "/2", "/3", "/4", "/5"};
    for (const std::string& path : paths) Server.Set(path, LocalHttpServer::Reply{200, path, {}, true, false, true});
    auto hits = [&] {
        int total = 0;
        for (const std::string& path : paths) total += Server.Hits(path);
        return total;
    };
    WebClient client(World);
    for (const std::string& path : paths) client.Get(Server.Url(path), {}, Keep);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (hits() < WebClient::MaxWorkers && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(WebClient::WaitIdle(std::chrono::milliseconds(100)));
    EXPECT_EQ(hits(), 4);
    EXPECT_EQ(WebClient::InFlight(), 6u);  // the waiting ones count as in flight
    for (const std::string& path : paths) Server.Release(path);
    Settle();
    EXPECT_EQ(Results.size(), 6u);
}

TEST_F(WebClientTest, AClientThatGoesTakesItsWaitingRequestsAlong) {
    for (const char* path : {"/0", "/1", "/2", "/3", "/4"}) Server.Set(path, LocalHttpServer::Reply{200, "", {}, true, true});
    {
        WebClient client(World);
        for (const char* path : {"/0", "/1", "/2", "/3", "/4"}) client.Get(Server.Url(path), WebOptions{1024, 60}, Keep);
    }
    EXPECT_EQ(WebClient::InFlight(), 0u);
    World.Frame(1.0 / 30);
    EXPECT_TRUE(Results.empty());
}

TEST_F(WebClientTest, AddressesOtherThanHttpAndHttpsAreNeverTransferred) {
    WebClient client(World);
    for (const char* address : {"", "file:///etc/passwd", "ftp://127.0.0.1/x", "javascript:alert(1)", "http:/x", "gopher://h"})
        client.Get(address, {}, Keep);
    EXPECT_EQ(WebClient::InFlight(), 0u);
    EXPECT_TRUE(Results.empty());  // they still call back, in a later frame
    World.Frame(1.0 / 30);
    ASSERT_EQ(Results.size(), 6u);
    for (const WebResponse& r : Results) {
        EXPECT_TRUE(r.Bytes.empty()) << r.Url;
        EXPECT_FALSE(r.Error.empty()) << r.Url;
    }
    EXPECT_EQ(Results[1].Url, "file:///etc/passwd");
    EXPECT_TRUE(WebClient::IsWebAddress("HTTPS://store.example/x"));
}

TEST_F(WebClientTest, AnErrorStatusOrARefusedRedirectBringsNoBytes) {
    Server.Set("/gone", LocalHttpServer::Reply{404, "an error page", {}, true, false});
    Server.Redirect("/to-file", "file:///etc/passwd");
    Server.Redirect("/to-http", Server.Url("/target"));
    Server.Set("/target", "arrived");
    WebClient client(World);
    for (const char* path : {"/gone", "/to-file", "/to-http"}) client.Get(Server.Url(path), {}, Keep);
    for (int i = 0; i < 10 && Results.size() < 3; ++i) Settle();
    ASSERT_EQ(Results.size(), 3u);
    std::map<std::string, const WebResponse*> byUrl;
    for (const WebResponse& r : Results) byUrl[r.Url] = &r;
    EXPECT_EQ(byUrl.at(Server.Url("/gone"))->Error, "HTTP status 404");
    EXPECT_TRUE(byUrl.at(Server.Url("/gone"))->Bytes.empty());
    EXPECT_TRUE(byUrl.at(Server.Url("/to-file"))->Bytes.empty());
    EXPECT_FALSE(byUrl.at(Server.Url("/to-file"))->Error.empty());
    EXPECT_EQ(byUrl.at(Server.Url("/to-http"))->Text(), "arrived");
}

// `text` compressed as gzip (windowBits 31) or zlib's deflate (15) streams.
std::string Compressed(const std::string& text, int windowBits) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, text.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

TEST_F(WebClientTest, ACompressedAnswerIsDecodedAndItsLimitHoldsForTheDecodedBody) {
    const std::string list = R"([{"Text": "Alpha", "GooglePlay": "https://store.example/alpha"}])";
    Server.Set("/gzip", LocalHttpServer::Reply{200, Compressed(list, 31), {{"Content-Encoding", "gzip"}}, true, false});
    Server.Set("/deflate", LocalHttpServer::Reply{200, Compressed(list, 15), {{"Content-Encoding", "deflate"}}, true, false});
    // A few kilobytes on the wire that would unpack to two megabytes.
    Server.Set("/bomb", LocalHttpServer::Reply{200, Compressed(std::string(2 << 20, '['), 31), {{"Content-Encoding", "gzip"}}, true, false});
    WebClient client(World);
    for (const char* path : {"/gzip", "/deflate", "/bomb"}) client.Get(Server.Url(path), WebOptions{1 << 20, 30}, Keep);
    for (int i = 0; i < 10 && Results.size() < 3; ++i) Settle();
    ASSERT_EQ(Results.size(), 3u);
    std::map<std::string, const WebResponse*> byUrl;
    for (const WebResponse& r : Results) byUrl[r.Url] = &r;
    EXPECT_EQ(byUrl.at(Server.Url("/gzip"))->Text(), list) << byUrl.at(Server.Url("/gzip"))->Error;
    EXPECT_EQ(byUrl.at(Server.Url("/deflate"))->Text(), list) << byUrl.at(Server.Url("/deflate"))->Error;
    EXPECT_TRUE(byUrl.at(Server.Url("/bomb"))->Bytes.empty());
    EXPECT_EQ(byUrl.at(Server.Url("/bomb"))->Error, "larger than 1048576 bytes");
}

// The body against a limit of 1000 bytes, announced by a Content-Length and read to the end of
// the connection without one: up to the limit it comes back whole, a byte more brings an error
// and no bytes.
TEST_F(WebClientTest, ABodyUpToTheLimitComesBackAndOneByteMoreIsRefused) {
    struct Case {
        size_t Size;
        bool WithLength;
        bool Refused;
    };
    const Case cases[] = {{999, true, false},  {1000, true, false},  {1001, true, true},
                          {999, false, false}, {1000, false, false}, {1001, false, true}};
    WebClient client(World);
    auto path = [](const Case& c) { return "/" + std::to_string(c.Size) + (c.WithLength ? "-length" : "-to-the-end"); };
    for (const Case& c : cases) {
        Server.Set(path(c), LocalHttpServer::Reply{200, std::string(c.Size, 'x'), {}, c.WithLength, false});
        client.Get(Server.Url(path(c)), WebOptions{1000, 30}, Keep);
    }
    for (int i = 0; i < 10 && Results.size() < std::size(cases); ++i) Settle();
    ASSERT_EQ(Results.size(), std::size(cases));
    std::map<std::string, const WebResponse*> byUrl;
    for (const WebResponse& r : Results) byUrl[r.Url] = &r;
    for (const Case& c : cases) {
        SCOPED_TRACE(path(c));
        const WebResponse& r = *byUrl.at(Server.Url(path(c)));
        EXPECT_EQ(r.Error, c.Refused ? "larger than 1000 bytes" : "");
        EXPECT_EQ(r.Bytes.size(), c.Refused ? 0 : c.Size);
    }
}

TEST_F(WebClientTest, AClientThatGoesStopsItsTransfersAndCallsNothingBack) {
    Server.Set("/slow", LocalHttpServer::Reply{200, "", {}, true, true});
    {
        WebClient client(World);
        client.Get(Server.Url("/slow"), WebOptions{1024, 60}, Keep);
        // The request has reached the server before the client goes.
        for (int i = 0; i < 3000 && Server.Hits("/slow") == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(Server.Hits("/slow"), 1);
    }
    EXPECT_EQ(WebClient::InFlight(), 0u);
    World.Frame(1.0 / 30);
    EXPECT_TRUE(Results.empty());
}

TEST(PictureCodecTest, DecodesWhatItEncodesAndRefusesWhatIsNotAPngOrTooLarge) {
    Picture picture{3, 1, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0}};
    const std::vector<uint8_t> png = picture.EncodePng();
    auto back = Picture::DecodePng(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Width, 3);
    EXPECT_EQ(back->Height, 1);
    EXPECT_EQ(back->Rgba, picture.Rgba);

    std::string error;
    const std::vector<uint8_t> jpeg{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'};
    EXPECT_FALSE(Picture::DecodePng(jpeg, &error));
    EXPECT_NE(error.find("not a PNG"), std::string::npos) << error;
    // A header that claims 5000 x 1 pixels is refused before any pixel is read.
    std::vector<uint8_t> wide = Picture{1, 1, {1, 2, 3, 4}}.EncodePng();
    wide[16] = 0, wide[17] = 0, wide[18] = 0x13, wide[19] = 0x88;  // the IHDR width
    const uLong crc = crc32(0, wide.data() + 12, 17);                // over "IHDR" and its data
    for (int i = 0; i < 4; ++i) wide[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    EXPECT_FALSE(Picture::DecodePng(wide, &error));
    EXPECT_NE(error.find("5000 x 1"), std::string::npos) << error;
    const Picture short_{2, 2, {1, 2, 3}};
    EXPECT_TRUE(short_.EncodePng().empty());
}

}  // namespace
}  // namespace velmora
