// The achievements and leaderboard buttons on the game's own scene: what is reported, in what
// order, the checks that refuse a profile, and the network time check against a fake NTP
// server on 127.0.0.1.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <set>
#include <thread>

#include "platform/widgets/Label.hpp"
#include "platform/services/ServicesDatabase.hpp"
#include "tests/game/services/ServicesFixture.hpp"

namespace velmora::testing {
namespace {

using Call = LocalGameServices::Call;
using Screen = LocalGameServices::Screen;

// Answers the first NTP request with 2026-06-01 12:00:00 UTC (0xEDC7F2C0 seconds since 1900).
class FakeNtpServer {
public:
    FakeNtpServer() {
        _fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t size = sizeof(address);
        getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &size);
        _port = ntohs(address.sin_port);
        timeval timeout{5, 0};
        setsockopt(_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        _thread = std::thread([this] {
            std::array<uint8_t, 48> packet{};
            sockaddr_in from{};
            socklen_t fromSize = sizeof(from);
            if (recvfrom(_fd, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromSize) < 0) return;
            std::array<uint8_t, 48> answer{};
            answer[0] = 0x1C;
            const uint8_t transmit[4] = {0xED, 0xC7, 0xF2, 0xC0};
            std::copy(std::begin(transmit), std::end(transmit), answer.begin() + 40);
            sendto(_fd, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), fromSize);
        });
    }
    ~FakeNtpServer() {
        _thread.join();
        close(_fd);
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(_port); }

private:
    int _fd = -1;
    uint16_t _port = 0;
    std::thread _thread;
};

class EngineLeaderboardsTest : public ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        LoadGameScene();
        Frames(1);
    }
    Engine& Controller() { return Get<Engine>("Engine"); }
    std::string Comment() { return Label::StripTags(Controller().Comment->GetText()); }
    // The reports in the order made, as "board score".
    std::vector<std::string> Reports() const {
        std::vector<std::string> out;
        const std::string prefix = "Reporting score ";
        for (const std::string& line : DebugLines)
            if (line.rfind(prefix, 0) == 0) {
                const size_t to = line.find(" to leaderboard ");
                out.push_back(line.substr(to + 16) + " " + line.substr(prefix.size(), to - prefix.size()));
            }
        return out;
    }
    std::map<std::string, DateTime> Unlocked() const {
        return ServicesDatabase((Root / "data" / ServicesDatabase::FileName).string()).Unlocked();
    }
    void Leaderboard() {
        Controller().GameServicesLeaderboard();
        Advance(1);
    }
    // The press and a second of frames with the device clock held at `at`, so the checks run
    // 0.5 s later see that very time.
    void LeaderboardAt(DateTime at) {
        Controller().GameServicesLeaderboard();
        for (int i = 0; i < 30; ++i) {
            Clock.SetUtc(at);
            World->Frame(Frame);
        }
    }
    void Achievements() {
        Controller().GameServicesAchievements();
        Advance(1);
    }
};

// Each achievement by its own counter alone, in the order of reporting: one short of its
// threshold earns nothing more (and the screen still opens), the threshold earns it and no other.
TEST_F(EngineLeaderboardsTest, EachAchievementIsEarnedByItsOwnCounterFromItsThreshold) {
    struct Case {
        Data Counter;
        int Threshold;
        const char* Id;
    };
    const Case cases[] = {
        {Data::CorruptionDefeated, 1000, "achievement_anticorruption"},
        {Data::Фондовый_рынок_уровень, 5, "achievement_trader"},
        {Data::Борьба_с_нелегалами, 120, "achievement_gastarbeiter"},
        {Data::Строительство_резиденций, 40, "achievement_nobleman"},
        {Data::Поставки_вооружений, 40, "achievement_lord"},
        {Data::Поднять_Россию_с_колен, 10, "achievement_emperor"},
        {Data::RacketPerformed, 30, "achievement_gangster"},
    };
    auto unlocked = [this] {
        std::set<std::string> ids;
        for (const auto& [id, when] : Unlocked()) ids.insert(id);
        return ids;
    };
    std::set<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Id);
        Profile::SetProfileData({});
        Profile::Set(c.Counter, c.Threshold - 1);
        Achievements();
        EXPECT_EQ(unlocked(), expected);
        EXPECT_EQ(Services->Shown(), Screen::Achievements);
        EXPECT_EQ(Comment(), Text("%Соединено%"));
        Services->CloseScreen();
        Profile::Set(c.Counter, c.Threshold);
        Achievements();
        expected.insert(c.Id);
        EXPECT_EQ(unlocked(), expected);
        Services->CloseScreen();
    }
}

TEST_F(EngineLeaderboardsTest, ThirdAchievementFailingStopsTheList) {
    const std::pair<Data, int> earned[] = {{Data::CorruptionDefeated, 1000}, {Data::Фондовый_рынок_уровень, 5},
                                           {Data::Борьба_с_нелегалами, 120}, {Data::Строительство_резиденций, 40},
                                           {Data::Поставки_вооружений, 40},  {Data::Поднять_Россию_с_колен, 10},
                                           {Data::RacketPerformed, 30}};
    for (const auto& [key, value] : earned) Profile::Set(key, value);
    Services->FailCall(Call::Achievement, 0, 2);
    Achievements();
    const auto first = Unlocked();
    EXPECT_EQ(first.size(), 2u);
    EXPECT_TRUE(first.contains("achievement_anticorruption"));
    EXPECT_TRUE(first.contains("achievement_trader"));
    EXPECT_EQ(Comment(), Text("%Ошибка_игровых_сервисов%") + "\n(achievement reporting failed)");
    EXPECT_EQ(Services->Shown(), Screen::None);
    // The next press reports all seven again.
    Achievements();
    EXPECT_EQ(Unlocked().size(), 7u);
    EXPECT_EQ(Services->Shown(), Screen::Achievements);
}

TEST_F(EngineLeaderboardsTest, VipReportsNineScoresOthersSeven) {
    Profile::Set(Data::Поднять_Россию_с_колен, 3);
    Profile::Set(Data::Кликер, 44);
    Profile::Set(Data::Пожертвовано, 55);
    Leaderboard();
    EXPECT_EQ(Reports(), (std::vector<std::string>{"leaderboard_forbes 0", "leaderboard_varkosh 3", "leaderboard_clicker 44",
                                                   "leaderboard_thief 1000", "leaderboard_kickback 0",
                                                   "leaderboard_level 1", "leaderboard_charity 55"}));
    EXPECT_EQ(Services->Shown(), Screen::Leaderboards);
    EXPECT_EQ(Comment(), Text("%Соединено%"));
    Services->CloseScreen();
    DebugLines.clear();
    Profile::Set(Data::VIP, 1);
    Leaderboard();
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 9u);
    EXPECT_EQ(reports[0], "leaderboard_forbes 0");
    EXPECT_EQ(reports[1], "leaderboard_vip 0");
    EXPECT_EQ(reports[2], "leaderboard_varkosh 3");
    EXPECT_EQ(reports[6], "leaderboard_level 1");
    EXPECT_EQ(reports[7], "leaderboard_level_vip 1");
    EXPECT_EQ(reports[8], "leaderboard_charity 55");
    EXPECT_EQ(Services->Shown(), Screen::Leaderboards);
}

TEST_F(EngineLeaderboardsTest, ScoreFailureEndsTheChain) {
    Services->FailCall(Call::Score, 0, 2);
    Leaderboard();
    EXPECT_EQ(Reports().size(), 3u);  // the third was refused
    EXPECT_EQ(ServicesDatabase((Root / "data" / ServicesDatabase::FileName).string()).Scores().size(), 2u);
    EXPECT_EQ(Comment(), Text("%Ошибка_игровых_сервисов%") + "\n(report score failed)");
    EXPECT_EQ(Services->Shown(), Screen::None);
}

// The mask triples the theft and the boost and the party each double the kickbacks; the scores
// leave them out, so they come out the same with or without them. A bonus that ends at the very
// second of the check no longer runs: nothing is taken out of the scores.
TEST_F(EngineLeaderboardsTest, BonusesAreLeftOutOfTheScores) {
    Profile::Set(Data::Борьба_с_нелегалами, 7);
    Profile::Set(Data::Строительство_резиденций, 3);
    Engine::UpdateCachedIncomes();
    Leaderboard();
    const auto plain = Reports();
    ASSERT_EQ(plain.size(), 7u);
    EXPECT_NE(plain[3], "leaderboard_thief 0");
    EXPECT_NE(plain[4], "leaderboard_kickback 0");
    for (const int64_t endsIn : {3600, 0}) {
        SCOPED_TRACE(endsIn);
        Services->CloseScreen();
        const DateTime at = Clock.UtcNow();
        const Decimal end(TimeHelper::TimeSecondsUtc() + endsIn);
        Profile::Set(Data::Mask, end);
        Profile::Set(Data::Boost, end);
        Profile::Set(Data::ChristmasTree, end);
        Engine::UpdateCachedIncomes();
        DebugLines.clear();
        LeaderboardAt(at);
        const auto bonus = Reports();
        ASSERT_EQ(bonus.size(), 7u);
        EXPECT_EQ(bonus[3], plain[3]);
        EXPECT_EQ(bonus[4], plain[4]);
    }
}

TEST_F(EngineLeaderboardsTest, TotalAboveTheLongRangeIsCapped) {
    Profile::Set(Data::Украдено, Decimal::Parse("100000000000000000000"));
    Leaderboard();
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 7u);
    EXPECT_EQ(reports[0], "leaderboard_forbes 9223372036854775807");
    // 10^20 is 10^14 millions: 46 doublings above a million.
    EXPECT_EQ(reports[5], "leaderboard_level 47");
}

TEST_F(EngineLeaderboardsTest, RefusedProfilesReportNothingAndDoNotSignIn) {
    struct Case {
        Data Key;
        const char* Value;
        std::string Reason;
    };
    const Case cases[] = {
        {Data::Читер, "1", "(activity in the future was detected)"},
        {Data::Украдено, "-5", "(negative values found)"},
    };
    for (const Case& c : cases) {
        Profile::SetProfileData({});
        Profile::Set(c.Key, Decimal::Parse(c.Value));
        Leaderboard();
        EXPECT_EQ(Comment(), Text("%Жулик%") + "\n" + c.Reason);
        EXPECT_TRUE(Reports().empty());
        EXPECT_EQ(Services->Activations(), 0);
    }
    // Achievements go on for a cheater.
    Profile::Set(Data::Читер, 1);
    Profile::Set(Data::RacketPerformed, 30);
    Achievements();
    EXPECT_TRUE(Unlocked().contains("achievement_gangster"));
}

TEST_F(EngineLeaderboardsTest, CountOutOfTheLongRangeAbandonsTheReport) {
    Profile::Set(Data::Кликер, Decimal::Parse("100000000000000000000"));
    Leaderboard();
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(Comment(), Text("%Соединение%"));
    EXPECT_EQ(Services->Activations(), 1);
}

TEST_F(EngineLeaderboardsTest, DeclinedSignIn) {
    Prefs.SetString(LocalGameServices::SignInKey, "decline");
    Leaderboard();
    EXPECT_EQ(Comment(), Text("%Ошибка_игровых_сервисов%") + "\n(authentication failed)");
    Achievements();
    EXPECT_EQ(Comment(), Text("%Ошибка_игровых_сервисов%") + "\n(authentication failed)");
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(Unlocked().empty());
}

// The device clock against the fake server's 2026-06-01 12:00:00: two days ahead is refused,
// exactly a day either way and 23 hours ahead pass; with no server answering the device clock is
// its own reference.
TEST_F(EngineLeaderboardsTest, ClockFarFromNetworkTimeIsRefused) {
    struct Case {
        int64_t AheadSeconds;
        bool Server;
        bool Refused;
    };
    const DateTime network(2026, 6, 1, 12, 0, 0);
    for (const Case c : {Case{2 * 86400, true, true}, Case{23 * 3600, true, false}, Case{86400, true, false},
                         Case{-86400, true, false}, Case{-2 * 86400, true, true}, Case{2 * 86400, false, false}}) {
        SCOPED_TRACE(c.AheadSeconds);
        std::optional<FakeNtpServer> server;
        if (c.Server) {
            server.emplace();
            TimeHelper::SetTimeServers({server->Address()});
        } else {
            TimeHelper::SetTimeServers({"127.0.0.1:9"});
        }
        Profile::SetProfileData({});
        Services->CloseScreen();
        DebugLines.clear();
        LeaderboardAt(network + TimeSpan::FromSeconds(c.AheadSeconds));
        EXPECT_EQ(Comment() == Text("%Жулик%") + "\n(incorrect system date)", c.Refused) << Comment();
        EXPECT_EQ(Reports().empty(), c.Refused);
        Clock.SetUtc(network);
    }
}

}  // namespace
}  // namespace velmora::testing
