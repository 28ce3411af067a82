#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <thread>

#include "game/state/TimeHelper.hpp"
#include "tests/game/state/StateFixture.hpp"

namespace velmora {
namespace {

TEST(TimeHelperToSecondsTest, CountsWholeSecondsSinceYearOne) {
    struct Case {
        DateTime Time;
        int64_t Seconds;
    };
    const Case cases[] = {
        {DateTime(0), 0},
        {DateTime(99999999), 9},  // 0001-01-01 00:00:09.9999999: the fraction is dropped
        {DateTime(1970, 1, 1), 62135596800},
        {DateTime(2024, 1, 1), 63839664000},
        {DateTime(DateTime::MaxTicks), 315537897599},
    };
    for (const auto& c : cases) EXPECT_EQ(TimeHelper::ToSeconds(c.Time), c.Seconds) << c.Time.Ticks();
}

TEST(TimeHelperToSecondsTest, NtpTimestamps) {
    EXPECT_EQ(TimeHelper::FromNtpTimestamp(0xE93C7F00u, 0x80000000u), DateTime(2024, 1, 1, 0, 0, 0, 500));
    EXPECT_EQ(TimeHelper::FromNtpTimestamp(0xE93C7F00u, 0xFFFFFFFFu), DateTime(2024, 1, 1, 0, 0, 0, 999));
    // The 32-bit seconds wrap on 2036-02-07 06:28:16; small counts are the next era.
    EXPECT_EQ(TimeHelper::FromNtpTimestamp(1, 0), DateTime(2036, 2, 7, 6, 28, 17));
}

// A one-shot NTP server on 127.0.0.1 that answers (or does not) the first request it gets.
class FakeNtpServer {
public:
    enum class Mode { Answer, Silent, Short, ZeroTime };

    explicit FakeNtpServer(Mode mode) : _mode(mode) {
        _fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t size = sizeof(address);
        getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &size);
        _port = ntohs(address.sin_port);
        timeval timeout{5, 0};  // the server stops by itself
        setsockopt(_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        _thread = std::thread([this] { Serve(); });
    }
    ~FakeNtpServer() {
        _thread.join();
        close(_fd);
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(_port); }
    bool GotClientRequest() const { return _gotRequest; }

private:
    void Serve() {
        std::array<uint8_t, 64> packet{};
        sockaddr_in from{};
        socklen_t size = sizeof(from);
        ssize_t n = recvfrom(_fd, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&from), &size);
        if (n < 0) return;
        _gotRequest = n == 48 && packet[0] == 0x1B;
        if (_mode == Mode::Silent) return;
        std::array<uint8_t, 48> answer{};
        answer[0] = 0x1C;
        if (_mode != Mode::ZeroTime) {
            const uint8_t transmit[8] = {0xE9, 0x3C, 0x7F, 0x00, 0x80, 0x00, 0x00, 0x00};
            std::copy(std::begin(transmit), std::end(transmit), answer.begin() + 40);
        }
        size_t length = _mode == Mode::Short ? 40 : answer.size();
        sendto(_fd, answer.data(), length, 0, reinterpret_cast<sockaddr*>(&from), size);
    }

    Mode _mode;
    int _fd = -1;
    uint16_t _port = 0;
    std::atomic<bool> _gotRequest{false};
    std::thread _thread;
};

class NetworkTimeTest : public testing::StateFixture {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        TimeHelper::SetTimeoutMilliseconds(300);
    }
    void TearDown() override {
        TimeHelper::SetTimeServers({"pool.ntp.org", "time.google.com"});
        TimeHelper::SetTimeoutMilliseconds(8000);
        StateFixture::TearDown();
    }
    // A port on which nothing listens: the answer is "connection refused".
    static std::string ClosedPort() {
        int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t size = sizeof(address);
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        close(fd);
        return "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    }
};

TEST_F(NetworkTimeTest, DefaultServersAreTwoPublicNames) {
    EXPECT_EQ(TimeHelper::TimeServers(), (std::vector<std::string>{"pool.ntp.org", "time.google.com"}));
}

TEST_F(NetworkTimeTest, ReadsTheTransmitTimestampOfTheAnswer) {
    FakeNtpServer server(FakeNtpServer::Mode::Answer);
    TimeHelper::SetTimeServers({server.Address()});
    EXPECT_EQ(TimeHelper::NetworkTimeUtc(), DateTime(2024, 1, 1, 0, 0, 0, 500));
    EXPECT_TRUE(server.GotClientRequest());
}

TEST_F(NetworkTimeTest, ServerThatDoesNotAnswerIsSkipped) {
    FakeNtpServer silent(FakeNtpServer::Mode::Silent);
    FakeNtpServer good(FakeNtpServer::Mode::Answer);
    TimeHelper::SetTimeServers({silent.Address(), good.Address()});
    EXPECT_EQ(TimeHelper::NetworkTimeUtc(), DateTime(2024, 1, 1, 0, 0, 0, 500));
    EXPECT_TRUE(DebugLogHas(silent.Address()));
}

TEST_F(NetworkTimeTest, WithoutAGoodAnswerTheDeviceClockIsUsed) {
    FakeNtpServer silent(FakeNtpServer::Mode::Silent);
    FakeNtpServer shortAnswer(FakeNtpServer::Mode::Short);
    FakeNtpServer zeroTime(FakeNtpServer::Mode::ZeroTime);
    Clock.SetUtc(DateTime(2026, 3, 4, 5, 6, 7));
    TimeHelper::SetTimeServers({ClosedPort(), silent.Address(), shortAnswer.Address(), zeroTime.Address(),
                                "127.0.0.1:99999", ":123"});
    EXPECT_EQ(TimeHelper::NetworkTimeUtc(), DateTime(2026, 3, 4, 5, 6, 7));
    EXPECT_TRUE(DebugLogHas("short answer"));
    EXPECT_TRUE(DebugLogHas("without a transmit time"));
    EXPECT_TRUE(DebugLogHas("bad server setting"));
}

TEST_F(NetworkTimeTest, TimeSecondsUtcReadsTheCurrentClock) {
    EXPECT_EQ(TimeHelper::TimeSecondsUtc(), 63839664000);
    Clock.Advance(TimeSpan(TimeSpan::TicksPerSecond * 3 / 2));
    EXPECT_EQ(TimeHelper::TimeSecondsUtc(), 63839664001);
}

}  // namespace
}  // namespace velmora
