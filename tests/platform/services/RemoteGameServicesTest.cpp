// The game services of a server, against a small fake of it: every way a request can fail ends
// in a status the game already handles, a stale slot write goes by the longer played time, and
// the token goes out in its header only, never into a log line.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/DebugLog.hpp"
#include "platform/net/WebClient.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/services/GameServicesScreens.hpp"
#include "platform/services/RemoteGameServices.hpp"
#include "platform/storage/MemoryPreferences.hpp"
#include "platform/widgets/Label.hpp"
#include "tests/LocalHttpServer.hpp"

namespace velmora {
namespace {

using testing::LocalHttpServer;
using Reply = LocalHttpServer::Reply;

const std::string TheToken = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
const std::string Me = R"({"player_id":"0123456789abcdef0123456789abcdef","display_name":null,"created_at":1767400000})";
const std::string Written = R"({"name":"VL","version":2,"size":3,"played_seconds":100,"description":"d","modified_at":1767400000})";

Reply R(int status, std::string body, std::vector<std::pair<std::string, std::string>> headers = {}) {
    Reply reply;
    reply.Status = status;
    reply.Body = std::move(body);
    reply.Headers = std::move(headers);
    return reply;
}

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A port with nobody listening on it.
int DeadPort() {
    LocalHttpServer probe;
    const std::string url = probe.Url("");
    return std::stoi(url.substr(url.rfind(':') + 1));
}

class RemoteGameServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        DebugLog::SetEcho(false);
        DebugLog::SetSink([this](DebugLog::Level, std::string_view line) { Lines.emplace_back(line); });
        Scene::SetCurrent(&World);
        SetCurrentPreferences(&Prefs);
    }
    void TearDown() override {
        Services.reset();
        SetCurrentPreferences(nullptr);
        Scene::SetCurrent(nullptr);
        DebugLog::SetSink(nullptr);
        DebugLog::SetEcho(true);
    }
    RemoteGameServices& Start(const std::string& url) {
        Prefs.SetString(std::string(RemoteGameServices::TokenKeyPrefix) + url, TheToken);
        Services = std::make_unique<RemoteGameServices>(url);
        Services->InitializeInstance(PlayGamesClientConfiguration::Builder().EnableSavedGames().Build());
        Services->Activate();
        return *Services;
    }
    // Until every answer is in and handed over.
    void Settle() {
        for (int i = 0; i < 100 && (Services->Pending() > 0 || WebClient::InFlight() > 0); ++i) {
            ASSERT_TRUE(WebClient::WaitIdle(std::chrono::seconds(10)));
            World.Frame(0);
        }
        World.Frame(0);
    }
    bool SignIn() {
        std::optional<bool> ok;
        Services->Authenticate([&](bool b) { ok = b; });
        Settle();
        return ok.value_or(false);
    }
    // Open then commit "VL" with `played` seconds; the commit's status.
    std::optional<SavedGameRequestStatus> Save(int64_t played) {
        std::optional<SavedGameMetadata> opened;
        Services->OpenWithAutomaticConflictResolution("VL", DataSource::ReadCacheOrNetwork,
                                                      ConflictResolutionStrategy::UseLongestPlaytime,
                                                      [&](SavedGameRequestStatus s, const SavedGameMetadata& m) {
                                                          if (s == SavedGameRequestStatus::Success) opened = m;
                                                      });
        Settle();
        if (!opened) return std::nullopt;
        std::optional<SavedGameRequestStatus> status;
        auto update = SavedGameMetadataUpdate::Builder().WithUpdatedPlayedTime(TimeSpan::FromSeconds(played)).Build();
        Services->CommitUpdate(*opened, update, {'a', 'b', 'c'}, [&](SavedGameRequestStatus s, const SavedGameMetadata&) { status = s; });
        Settle();
        return status;
    }
    bool Logged(const std::string& part) const {
        for (const auto& line : Lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    LocalHttpServer Server;
    Scene World;
    MemoryPreferences Prefs;
    std::unique_ptr<RemoteGameServices> Services;
    std::vector<std::string> Lines;
};

TEST_F(RemoteGameServicesTest, EveryFailureEndsInAStatusTheGameHandles) {
    using S = SavedGameRequestStatus;
    struct Case {
        const char* What;
        Reply Answer;
        S Save;            // a slot write answered so
        bool Score;        // a score report answered so
        const char* Log;   // a line that says what went wrong
    };
    const std::vector<Case> cases = {
        {"written", R(200, Written), S::Success, true, "written, version 2"},
        {"401", R(401, R"({"error":"unauthorized","message":"no"})"), S::AuthenticationError, false, "HTTP 401 unauthorized"},
        {"409 with a longer game there", R(409, R"({"error":"version_conflict","current":{"name":"VL","version":7,"size":1,"played_seconds":500,"description":"","modified_at":1}})"),
         S::InternalError, false, "longer played time (500 s against 100 s)"},
        {"409 in no form we read", R(409, R"({"error":"version_conflict","current":{"name":"VL"}})"), S::InternalError, false, "described in a way we do not read"},
        {"413", R(413, R"({"error":"payload_too_large"})"), S::BadInputError, false, "HTTP 413"},
        {"400", R(400, R"({"error":"bad_request"})"), S::BadInputError, false, "HTTP 400"},
        {"429", R(429, R"({"error":"rate_limited","retry_after":3})", {{"Retry-After", "3"}}), S::TimeoutError, false, "HTTP 429"},
        {"500", R(500, R"({"error":"internal"})"), S::InternalError, false, "HTTP 500"},
        {"503 from a proxy", R(503, "<html>down</html>"), S::InternalError, false, "HTTP 503"},
        {"malformed JSON", R(200, "{\"name\":"), S::InternalError, false, "is not one we read"},
        {"JSON too deep", R(200, "{\"a\":" + Nested(40) + "}"), S::InternalError, false, "is not one we read"},
        {"not an object", R(200, "[1,2]"), S::InternalError, false, "is not one we read"},
        {"an answer too long", R(200, "{\"a\":\"" + std::string(RemoteGameServices::AnswerBytes, 'x') + "\"}"), S::InternalError, false,
         "cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Lines.clear();
        Server.Set("/v1/players/me", Me);
        Server.Set("/v1/slots", R"({"slots":[]})");
        Server.Set("/v1/slots/VL", c.Answer);
        Server.Set("/v1/leaderboards/forbes/scores", c.Answer);
        Start(Server.Url(""));
        ASSERT_TRUE(SignIn());
        EXPECT_EQ(Save(100), c.Save);
        std::optional<bool> reported;
        if (!Services->IsAuthenticated()) {
            ASSERT_TRUE(SignIn());  // a 401 signs the player out
        }
        Services->ReportScore(5, "forbes", [&](bool ok) { reported = ok; });
        Settle();
        EXPECT_EQ(reported, c.Score);
        EXPECT_TRUE(Logged(c.Log)) << c.Log;
    }
}

TEST_F(RemoteGameServicesTest, AServerThatDoesNotAnswerIsATimeOutAndTheGamePlaysOn) {
    Start("http://127.0.0.1:" + std::to_string(DeadPort()));
    EXPECT_FALSE(SignIn());  // the game shows its "not signed in" message
    EXPECT_TRUE(Logged("no answer from the server"));
    // Signed in, then the server goes away: every call still answers, as a time-out.
    auto gone = std::make_unique<LocalHttpServer>();
    gone->Set("/v1/players/me", Me);
    Start(gone->Url(""));
    ASSERT_TRUE(SignIn());
    gone.reset();
    EXPECT_EQ(Save(100), std::nullopt);  // the open failed: nothing was written
    std::optional<SavedGameRequestStatus> opened;
    Services->OpenWithAutomaticConflictResolution("VL", DataSource::ReadCacheOrNetwork, ConflictResolutionStrategy::UseLongestPlaytime,
                                                  [&](SavedGameRequestStatus s, const SavedGameMetadata&) { opened = s; });
    std::optional<SelectUIStatus> picked;
    Services->ShowSelectSavedGameUI("t", 10, false, false, [&](SelectUIStatus s, const SavedGameMetadata&) { picked = s; });
    std::optional<bool> reported;
    Services->ReportScore(1, "forbes", [&](bool ok) { reported = ok; });
    Settle();
    EXPECT_EQ(opened, SavedGameRequestStatus::TimeoutError);
    EXPECT_EQ(picked, SelectUIStatus::TimeoutError);
    EXPECT_EQ(reported, false);
}

TEST_F(RemoteGameServicesTest, AStaleWriteGoesByTheLongerPlayedTime) {
    Server.Set("/v1/players/me", Me);
    Server.Set("/v1/slots", R"({"slots":[{"name":"VL","version":3,"size":1,"played_seconds":50,"description":"","modified_at":1}]})");
    // Another computer wrote version 4 with less played time meanwhile: this save replaces it.
    Server.Queue("/v1/slots/VL", R(409, R"({"error":"version_conflict","current":{"name":"VL","version":4,"size":1,"played_seconds":90,"description":"","modified_at":2}})"));
    Server.Set("/v1/slots/VL", R(200, Written));
    Start(Server.Url(""));
    ASSERT_TRUE(SignIn());
    EXPECT_EQ(Save(100), SavedGameRequestStatus::Success);
    EXPECT_EQ(Server.Hits("/v1/slots/VL"), 2);
    EXPECT_NE(Server.LastRequest("/v1/slots/VL").find("\"base_version\":4"), std::string::npos)
        << Server.LastRequest("/v1/slots/VL");
    // A server that keeps answering "newer" is given up on, not asked for ever.
    Server.Set("/v1/slots/VL", R(409, R"({"error":"version_conflict","current":{"name":"VL","version":9,"size":1,"played_seconds":1,"description":"","modified_at":2}})"));
    EXPECT_EQ(Save(100), SavedGameRequestStatus::InternalError);
    EXPECT_EQ(Server.Hits("/v1/slots/VL"), 2 + 1 + RemoteGameServices::ConflictRetries);
}

TEST_F(RemoteGameServicesTest, TheTokenGoesInItsHeaderOnlyAndIsKeptForItsServer) {
    Server.Set("/v1/players", R(201, R"({"player_id":"0123456789abcdef0123456789abcdef","token":"BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB"})"));
    Server.Set("/v1/leaderboards/forbes/scores", R"({"board":"forbes","best":5,"reached_at":1,"improved":true})");
    Services = std::make_unique<RemoteGameServices>(Server.Url(""));
    Services->Activate();
    ASSERT_TRUE(SignIn());  // no token yet: a sign-up
    EXPECT_EQ(Prefs.GetString(std::string(RemoteGameServices::TokenKeyPrefix) + Server.Url(""), ""),
              "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB");
    std::optional<bool> reported;
    Services->ReportScore(5, "forbes", [&](bool ok) { reported = ok; });
    Settle();
    EXPECT_EQ(reported, true);
    EXPECT_NE(Server.LastRequest("/v1/leaderboards/forbes/scores").find("Authorization: Bearer BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB"),
              std::string::npos);
    EXPECT_FALSE(Logged("BBBBBBBB"));
    // Another server never sees this one's token: it signs up there.
    LocalHttpServer other;
    other.Set("/v1/players", R(201, R"({"player_id":"0123456789abcdef0123456789abcdef","token":"CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC"})"));
    Services = std::make_unique<RemoteGameServices>(other.Url(""));
    Services->Activate();
    ASSERT_TRUE(SignIn());
    EXPECT_EQ(other.Hits("/v1/players/me"), 0);
    EXPECT_EQ(other.LastRequest("/v1/players").find("Authorization"), std::string::npos);
}

TEST_F(RemoteGameServicesTest, BoardsShowTheTopAndThePlayersPlaceWithNamesAsText) {
    Server.Set("/v1/players/me", Me);
    Server.Set("/v1/leaderboards/forbes?top=10&around=1",
               R"({"board":"forbes","top":[{"rank":1,"player_id":"a","display_name":"[ff0000]Red[-]","score":900,"reached_at":1},
                  {"rank":2,"player_id":"b","display_name":null,"score":800,"reached_at":1}],
                  "me":{"rank":40,"player_id":"c","display_name":"Me\tand\nme","score":17,"reached_at":1},
                  "around":[{"rank":39,"player_id":"d","display_name":"Above","score":18,"reached_at":1},
                            {"rank":40,"player_id":"c","display_name":"Me\tand\nme","score":17,"reached_at":1},
                            {"rank":41,"player_id":"e","display_name":"Below","score":16,"reached_at":1}]})");
    Server.Set("/v1/leaderboards/broken?top=10&around=1", R"({"board":"broken","top":[{"rank":"one"}],"me":null,"around":[]})");
    Start(Server.Url(""));
    Services->SetConsole({}, {{"forbes", "%forbes%"}, {"broken", "%broken%"}});
    ASSERT_TRUE(SignIn());
    Services->ShowLeaderboardUI();
    Settle();
    const std::vector<std::string> lines = DescribeScreen(*Services);
    const std::vector<std::string> expected = {
        "screen\tleaderboards\t%LeaderboardsTitle%",
        "leaderboard\t%forbes%\t17\t" + lines.at(1).substr(lines.at(1).rfind('\t') + 1),
        "top\t1\t[ff0000]Red[-]\t900",
        "top\t2\t%NoPlayerName%\t800",
        "near\t39\tAbove\t18",
        "me\t40\tMe and me\t17",  // control characters are no part of a name
        "near\t41\tBelow\t16",
        "leaderboard\t%broken%\t%NoScore%\t",
        "note\t%ServerError%",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(Logged("board \"broken\" came back in a form we do not read"));
    // Drawn, the name is its letters, brackets and all, in the label's own colour.
    const auto runs = Label::ParseRuns(PlainName("[ff0000]Red[-]"), Color{1, 1, 1, 1});
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(Label::StripTags(PlainName("[ff0000]Red[-]")), PlainName("[ff0000]Red[-]"));
}

// Drawn, a board's rows go down one step apiece; the player's place, far below the top, stands
// a gap apart from it, and its neighbours follow on at the same step.
TEST_F(RemoteGameServicesTest, TheDrawnBoardSetsThePlayersPlaceApartFromTheTop) {
    std::string top;
    for (int rank = 1; rank <= 10; ++rank)
        top += std::string(rank > 1 ? "," : "") + R"({"rank":)" + std::to_string(rank) + R"(,"player_id":"p","display_name":"P","score":)" +
               std::to_string(1000 - rank) + R"(,"reached_at":1})";
    Server.Set("/v1/players/me", Me);
    Server.Set("/v1/leaderboards/forbes?top=10&around=1",
               R"({"board":"forbes","top":[)" + top + R"(],"me":{"rank":40,"player_id":"c","display_name":"Me","score":17,"reached_at":1},
                  "around":[{"rank":39,"player_id":"d","display_name":"Above","score":18,"reached_at":1},
                            {"rank":40,"player_id":"c","display_name":"Me","score":17,"reached_at":1},
                            {"rank":41,"player_id":"e","display_name":"Below","score":16,"reached_at":1}]})");
    Start(Server.Url(""));
    SetCurrentGameServices(Services.get());
    GameServicesScreens& screens = World.CreateObject("Screens").AddComponent<GameServicesScreens>();
    screens.Leaderboards = {"forbes"};
    World.Frame(0);
    Services->SetConsole({}, {{"forbes", "%forbes%"}});
    ASSERT_TRUE(SignIn());
    Services->ShowLeaderboardUI();
    Settle();
    World.Frame(0);
    // The height of the rank column's label that reads `rank`.
    auto rowAt = [&](const std::string& rank) -> float {
        for (SceneObject* o : World.AllObjects(false))
            if (auto* label = o->GetComponent<Label>(); label && !o->IsDestroyed() && label->Text == rank && o->WorldPosition().x < -100)
                return o->WorldPosition().y;
        ADD_FAILURE() << "no row " << rank;
        return 0;
    };
    const float step = rowAt("1") - rowAt("2");
    EXPECT_GT(step, 0);
    EXPECT_FLOAT_EQ(rowAt("9") - rowAt("10"), step);
    EXPECT_GT(rowAt("10") - rowAt("39"), step * 1.4f);
    EXPECT_FLOAT_EQ(rowAt("39") - rowAt("40"), step);
    EXPECT_FLOAT_EQ(rowAt("40") - rowAt("41"), step);
    SetCurrentGameServices(nullptr);
}

}  // namespace
}  // namespace velmora
