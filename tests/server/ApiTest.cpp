// The API as a table of requests and answers, on SQLite and (when VELMORA_TEST_PG_URL is set)
// on PostgreSQL: each route, each error.
#include <functional>
#include <map>

#include "ServerFixture.hpp"
#include "server/Requests.hpp"

namespace velmora::server::testing {
namespace {

class ApiTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "postgresql" && PostgresUrl().empty()) GTEST_SKIP() << "VELMORA_TEST_PG_URL is not set";
    }
    std::unique_ptr<TestServer> Start(Settings settings = TestSettings()) {
        return std::make_unique<TestServer>(settings, GetParam() == "postgresql");
    }
};

std::string Base64(const std::string& text) { return EncodeBase64(std::vector<uint8_t>(text.begin(), text.end())); }

std::string SlotBody(int64_t base, int64_t played, const std::string& data) {
    return json{{"base_version", base}, {"played_seconds", played}, {"description", "Saved game at noon"},
                {"data", Base64(data)}}
        .dump();
}

enum class Who { Nobody, Alice, Bob, Unknown, Malformed };

struct Step {
    const char* what;
    const char* method;
    std::string target;
    Who who;
    std::string body;
    int status;
    const char* error;  // the answer's "error", or "" for a success
    std::function<void(const json&)> check = nullptr;
};

TEST_P(ApiTest, EachRouteAndEachErrorInOrder) {
    auto server = Start();
    const std::string alice = server->Register(), bob = server->Register();
    std::string code;  // filled by the link-code step, used by the redeem steps
    const std::string deep = std::string(40, '[') + std::string(40, ']');
    const std::vector<Step> steps = {
        {"no token", "GET", "/v1/players/me", Who::Nobody, "", 401, "unauthorized"},
        {"a token nobody has", "GET", "/v1/players/me", Who::Unknown, "", 401, "unauthorized"},
        {"a malformed token", "GET", "/v1/players/me", Who::Malformed, "", 401, "unauthorized"},
        {"me, no name yet", "GET", "/v1/players/me", Who::Alice, "", 200, "",
         [](const json& b) {
             EXPECT_TRUE(b["display_name"].is_null());
             EXPECT_EQ(b["player_id"].get<std::string>().size(), 32u);
         }},
        {"a name with markup", "PUT", "/v1/players/me/name", Who::Alice, R"({"display_name":"<b>Anna</b>"})", 400,
         "invalid_name"},
        {"a name with a double space", "PUT", "/v1/players/me/name", Who::Alice, R"({"display_name":"An  na"})", 400,
         "invalid_name"},
        {"a name of 25 letters", "PUT", "/v1/players/me/name", Who::Alice,
         json{{"display_name", std::string(25, 'a')}}.dump(), 400, "invalid_name"},
        {"a name that is a number", "PUT", "/v1/players/me/name", Who::Alice, R"({"display_name":5})", 400,
         "bad_request"},
        {"a body that is not JSON", "PUT", "/v1/players/me/name", Who::Alice, "{display_name", 400, "bad_request"},
        {"JSON nested too deep", "PUT", "/v1/players/me/name", Who::Alice, deep, 400, "bad_request"},
        {"a Cyrillic name, trimmed", "PUT", "/v1/players/me/name", Who::Alice,
         R"({"display_name":"  Анна Петрова  "})", 200, "",
         [](const json& b) { EXPECT_EQ(b["display_name"], "Анна Петрова"); }},
        {"the name is kept", "GET", "/v1/players/me", Who::Alice, "", 200, "",
         [](const json& b) { EXPECT_EQ(b["display_name"], "Анна Петрова"); }},

        {"no slots yet", "GET", "/v1/slots", Who::Alice, "", 200, "",
         [](const json& b) { EXPECT_EQ(b["slots"], json::array()); }},
        {"an absent slot", "GET", "/v1/slots/VL", Who::Alice, "", 404, "not_found"},
        {"a slot name outside the rules", "GET", "/v1/slots/a%2Fb", Who::Alice, "", 400, "invalid_id"},
        {"a write that creates", "PUT", "/v1/slots/VL", Who::Alice, SlotBody(0, 100, "first"), 200, "",
         [](const json& b) {
             EXPECT_EQ(b["version"], 1);
             EXPECT_EQ(b["size"], 5);
         }},
        {"a second create is stale", "PUT", "/v1/slots/VL", Who::Alice, SlotBody(0, 50, "other"), 409,
         "version_conflict", [](const json& b) { EXPECT_EQ(b["current"]["version"], 1); }},
        {"a write on the current version", "PUT", "/v1/slots/VL", Who::Alice, SlotBody(1, 200, "second"), 200, "",
         [](const json& b) { EXPECT_EQ(b["version"], 2); }},
        {"a write on the replaced version", "PUT", "/v1/slots/VL", Who::Alice, SlotBody(1, 150, "lost?"), 409,
         "version_conflict",
         [](const json& b) {
             EXPECT_EQ(b["current"]["version"], 2);
             EXPECT_EQ(b["current"]["played_seconds"], 200);
         }},
        {"a write on a version that never was", "PUT", "/v1/slots/New", Who::Alice, SlotBody(4, 1, "x"), 409,
         "version_conflict", [](const json& b) { EXPECT_TRUE(b["current"].is_null()); }},
        {"the slot reads back", "GET", "/v1/slots/VL", Who::Alice, "", 200, "",
         [](const json& b) {
             EXPECT_EQ(b["data"], Base64("second"));
             EXPECT_EQ(b["version"], 2);
             EXPECT_EQ(b["played_seconds"], 200);
             EXPECT_EQ(b["description"], "Saved game at noon");
         }},
        {"the list has no bytes", "GET", "/v1/slots", Who::Alice, "", 200, "",
         [](const json& b) {
             ASSERT_EQ(b["slots"].size(), 1u);
             EXPECT_EQ(b["slots"][0]["name"], "VL");
             EXPECT_FALSE(b["slots"][0].contains("data"));
         }},
        {"another player's slot is not there", "GET", "/v1/slots/VL", Who::Bob, "", 404, "not_found"},
        {"bytes that are not base64", "PUT", "/v1/slots/VL", Who::Alice,
         R"({"base_version":2,"played_seconds":1,"data":"no*base64"})", 400, "bad_request"},
        {"a negative played time", "PUT", "/v1/slots/VL", Who::Alice,
         R"({"base_version":2,"played_seconds":-1,"data":""})", 400, "bad_request"},
        {"a delete without a version", "DELETE", "/v1/slots/VL", Who::Alice, "", 400, "bad_request"},
        {"a stale delete", "DELETE", "/v1/slots/VL?base_version=1", Who::Alice, "", 409, "version_conflict"},
        {"a delete", "DELETE", "/v1/slots/VL?base_version=2", Who::Alice, "", 200, ""},
        {"deleted", "GET", "/v1/slots/VL", Who::Alice, "", 404, "not_found"},

        {"an unlock", "POST", "/v1/achievements", Who::Alice, R"({"id":"Trader"})", 200, "",
         [](const json& b) { EXPECT_EQ(b["newly_unlocked"], true); }},
        {"the same unlock again", "POST", "/v1/achievements", Who::Alice, R"({"id":"Trader"})", 200, "",
         [](const json& b) { EXPECT_EQ(b["newly_unlocked"], false); }},
        {"an id outside the rules", "POST", "/v1/achievements", Who::Alice, R"({"id":"<script>"})", 400,
         "invalid_id"},
        {"the unlocked list", "GET", "/v1/achievements", Who::Alice, "", 200, "",
         [](const json& b) {
             ASSERT_EQ(b["achievements"].size(), 1u);
             EXPECT_EQ(b["achievements"][0]["id"], "Trader");
         }},
        {"no achievements for another player", "GET", "/v1/achievements", Who::Bob, "", 200, "",
         [](const json& b) { EXPECT_TRUE(b["achievements"].empty()); }},

        {"a first score", "POST", "/v1/leaderboards/Forbes/scores", Who::Alice, R"({"score":100})", 200, "",
         [](const json& b) {
             EXPECT_EQ(b["best"], 100);
             EXPECT_EQ(b["improved"], true);
         }},
        {"a lower score keeps the best", "POST", "/v1/leaderboards/Forbes/scores", Who::Alice, R"({"score":50})", 200,
         "",
         [](const json& b) {
             EXPECT_EQ(b["best"], 100);
             EXPECT_EQ(b["improved"], false);
         }},
        {"a higher score with a token nobody has", "POST", "/v1/leaderboards/Forbes/scores", Who::Unknown,
         R"({"score":200})", 401, "unauthorized"},
        {"a higher score", "POST", "/v1/leaderboards/Forbes/scores", Who::Alice, R"({"score":101})", 200, "",
         [](const json& b) {
             EXPECT_EQ(b["best"], 101);
             EXPECT_EQ(b["improved"], true);
         }},
        {"the largest score", "POST", "/v1/leaderboards/Forbes/scores", Who::Bob, R"({"score":9223372036854775807})",
         200, "", [](const json& b) { EXPECT_EQ(b["best"], INT64_MAX); }},
        {"a score past 64 bits", "POST", "/v1/leaderboards/Forbes/scores", Who::Alice,
         R"({"score":9223372036854775808})", 400, "invalid_score"},
        {"a negative score", "POST", "/v1/leaderboards/Forbes/scores", Who::Alice, R"({"score":-1})", 400,
         "invalid_score"},
        {"a fraction", "POST", "/v1/leaderboards/Forbes/scores", Who::Alice, R"({"score":1.5})", 400,
         "invalid_score"},
        {"a score as text", "POST", "/v1/leaderboards/Forbes/scores", Who::Alice, R"({"score":"7"})", 400,
         "invalid_score"},
        {"a board read", "GET", "/v1/leaderboards/Forbes", Who::Alice, "", 200, "",
         [](const json& b) {
             ASSERT_EQ(b["top"].size(), 2u);
             EXPECT_EQ(b["top"][0]["score"], INT64_MAX);
             EXPECT_EQ(b["me"]["rank"], 2);
             EXPECT_EQ(b["me"]["display_name"], "Анна Петрова");
             EXPECT_EQ(b["around"].size(), 2u);
         }},
        {"a board the player is not on", "GET", "/v1/leaderboards/Level", Who::Alice, "", 200, "",
         [](const json& b) {
             EXPECT_TRUE(b["me"].is_null());
             EXPECT_TRUE(b["top"].empty());
         }},
        {"top out of range", "GET", "/v1/leaderboards/Forbes?top=0", Who::Alice, "", 400, "bad_request"},
        {"around out of range", "GET", "/v1/leaderboards/Forbes?around=11", Who::Alice, "", 400, "bad_request"},

        {"a link code", "POST", "/v1/link-codes", Who::Alice, "", 201, "",
         [&code](const json& b) {
             code = b["code"];
             EXPECT_EQ(b["expires_in"], 600);
             EXPECT_EQ(code.size(), 9u);
         }},
        {"a code that was never made", "POST", "/v1/link-codes/redeem", Who::Nobody, R"({"code":"2222-2222"})", 404,
         "unknown_code"},
        {"a code in another shape", "POST", "/v1/link-codes/redeem", Who::Nobody, R"({"code":"not a code"})", 404,
         "unknown_code"},

        {"a wrong method", "DELETE", "/v1/players", Who::Nobody, "", 405, "method_not_allowed"},
        {"an unknown route", "GET", "/v1/nothing", Who::Alice, "", 404, "not_found"},
        {"the health check", "GET", "/healthz", Who::Nobody, "", 200, "",
         [](const json& b) { EXPECT_EQ(b["status"], "ok"); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        std::string token = step.who == Who::Alice ? alice
                            : step.who == Who::Bob ? bob
                            : step.who == Who::Unknown ? NewToken()
                            : step.who == Who::Malformed ? "abc"
                                                         : "";
        Answer a = (*server)(step.method, step.target, token, step.body);
        EXPECT_EQ(a.status, step.status) << a.text;
        if (*step.error) {
            EXPECT_EQ(a.body.value("error", ""), step.error) << a.text;
        }
        if (step.check && !a.body.is_discarded()) step.check(a.body);
    }

    // The code made above signs a second computer in as Alice, once.
    Answer joined = (*server)("POST", "/v1/link-codes/redeem", "", json{{"code", code}}.dump());
    ASSERT_EQ(joined.status, 200) << joined.text;
    Answer me = (*server)("GET", "/v1/players/me", joined.body["token"]);
    EXPECT_EQ(me.body["display_name"], "Анна Петрова");
    EXPECT_NE(joined.body["token"], alice);
    Answer lower = (*server)("POST", "/v1/link-codes/redeem", "", json{{"code", "  " + code + " "}}.dump());
    EXPECT_EQ(lower.status, 404) << "a used code works again: " << lower.text;
    EXPECT_EQ((*server)("GET", "/v1/players/me", alice).status, 200) << "the first computer is signed out";

    Answer metrics = (*server)("GET", "/metrics");
    EXPECT_NE(metrics.text.find("velmora_requests_total{route=\"/v1/slots/{name}\",status=\"409\"} 4"),
              std::string::npos)
        << metrics.text;
    EXPECT_NE(metrics.text.find("velmora_db_duration_seconds_count"), std::string::npos);
    EXPECT_EQ(metrics.text.find(alice), std::string::npos);
}

TEST_P(ApiTest, ALinkCodeExpiresAfterTenMinutes) {
    auto server = Start();
    const std::string alice = server->Register();
    int64_t now = 1'800'000'000;
    server->service().Now = [&now] { return now; };
    for (int64_t wait : {599, 600}) {
        Answer made = (*server)("POST", "/v1/link-codes", alice);
        ASSERT_EQ(made.status, 201);
        EXPECT_EQ(made.body["expires_at"], now + 600);
        now += wait;
        Answer redeemed = (*server)("POST", "/v1/link-codes/redeem", "", json{{"code", made.body["code"]}}.dump());
        EXPECT_EQ(redeemed.status, wait < 600 ? 200 : 404) << "after " << wait << " s: " << redeemed.text;
    }
}

TEST_P(ApiTest, OversizedBodiesAndSlotsAreRefused) {
    Settings settings = TestSettings();
    settings.MaxBodyBytes = 4096;
    settings.MaxSlotBytes = 1000;
    auto server = Start(settings);
    const std::string alice = server->Register();
    Answer big = (*server)("PUT", "/v1/slots/VL", alice, SlotBody(0, 1, std::string(4000, 'x')));
    EXPECT_EQ(big.status, 413) << big.text;
    EXPECT_EQ(big.body.value("error", ""), "payload_too_large");
    Answer slot = (*server)("PUT", "/v1/slots/VL", alice, SlotBody(0, 1, std::string(1001, 'x')));
    EXPECT_EQ(slot.status, 400) << slot.text;
    EXPECT_EQ((*server)("PUT", "/v1/slots/VL", alice, SlotBody(0, 1, std::string(1000, 'x'))).status, 200);
}

TEST_P(ApiTest, RateLimitsAnswer429WithRetryAfter) {
    struct Case {
        const char* what;
        std::function<void(Settings&)> limit;
        bool registration;
        int allowed;
    };
    const std::vector<Case> cases = {
        {"per token", [](Settings& s) { s.RateTokenPerSecond = 0.01, s.RateTokenBurst = 3; }, false, 3},
        // The registration that made the token took one of the address's five.
        {"per address", [](Settings& s) { s.RateAddressPerSecond = 0.01, s.RateAddressBurst = 5; }, false, 4},
        {"registration per address", [](Settings& s) { s.RateRegisterPerSecond = 0.01, s.RateRegisterBurst = 2; },
         true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings settings = TestSettings();
        c.limit(settings);
        auto server = Start(settings);
        std::string token = c.registration ? "" : server->Register();
        int allowed = 0;
        Answer last;
        for (int i = 0; i < 10; ++i) {
            last = c.registration ? (*server)("POST", "/v1/players") : (*server)("GET", "/v1/slots", token);
            if (last.status == 429) break;
            ++allowed;
        }
        ASSERT_EQ(last.status, 429) << last.text;
        EXPECT_EQ(last.body["error"], "rate_limited");
        EXPECT_GE(std::stoi(last.retryAfter), 1);
        EXPECT_EQ(last.body["retry_after"], std::stoi(last.retryAfter));
        EXPECT_EQ(allowed, c.allowed) << "the burst is not what was set";
    }
}

TEST_P(ApiTest, BoardsRankByScoreThenTimeAndShowNeighbours) {
    auto server = Start();
    int64_t now = 1'800'000'000;
    server->service().Now = [&now] { return now; };
    struct Entry {
        std::string token, id;
        int64_t score = 0, time = 0;
    };
    std::vector<Entry> entries;
    auto report = [&](size_t who, int64_t score) {
        Answer a = (*server)("POST", "/v1/leaderboards/Level/scores", entries[who].token, json{{"score", score}}.dump());
        ASSERT_EQ(a.status, 200) << a.text;
        if (a.body["improved"] == true) entries[who].score = score, entries[who].time = now;
    };
    // Ties on purpose (equal scores order by the time reached, then by player id, and some report
    // within one second), scores sharing a bucket (5000 and 5050, 7050 and 7100) and ones that
    // are alone in theirs.
    const std::vector<int64_t> first = {5000, 7000, 7000, 9000, 1000, 7000, 3000, 7000, 7100, 5050, 12, 0};
    for (size_t i = 0; i < first.size(); ++i) {
        entries.push_back({server->Register(), "", 0, 0});
        entries[i].id = (*server)("GET", "/v1/players/me", entries[i].token).body["player_id"];
        (*server)("PUT", "/v1/players/me/name", entries[i].token, json{{"display_name", "P" + std::to_string(i)}}.dump());
        if (i % 3 != 2) ++now;
        report(i, first[i]);
    }
    auto check = [&](const char* phase) {
        SCOPED_TRACE(phase);
        std::vector<Entry> order = entries;
        std::sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) {
            return std::tie(b.score, a.time, a.id) < std::tie(a.score, b.time, b.id);
        });
        for (size_t r = 0; r < order.size(); ++r) {
            Answer a = (*server)("GET", "/v1/leaderboards/Level?top=3&around=2", order[r].token);
            ASSERT_EQ(a.status, 200) << a.text;
            EXPECT_EQ(a.body["me"]["rank"], r + 1) << "score " << order[r].score;
            ASSERT_EQ(a.body["top"].size(), 3u);
            for (size_t t = 0; t < 3; ++t) EXPECT_EQ(a.body["top"][t]["player_id"], order[t].id);
            size_t from = r >= 2 ? r - 2 : 0, to = std::min(order.size() - 1, r + 2);
            ASSERT_EQ(a.body["around"].size(), to - from + 1) << a.text;
            for (size_t k = from; k <= to; ++k) {
                const json& row = a.body["around"][k - from];
                EXPECT_EQ(row["player_id"], order[k].id) << "rank " << r + 1 << ", neighbour " << k + 1;
                EXPECT_EQ(row["rank"], k + 1);
            }
        }
        // The bucket counts the triggers keep equal a count of the rows.
        auto c = Connect(server->settings().Database, 5);
        std::map<int64_t, int64_t> expected;
        for (const Entry& e : entries) ++expected[ScoreBucket(e.score)];
        Result kept = c->Run("SELECT bucket, players FROM score_buckets WHERE board = 'Level' AND players <> 0");
        std::map<int64_t, int64_t> counted;
        for (const auto& row : kept.rows) counted[std::stoll(*row[0])] = std::stoll(*row[1]);
        EXPECT_EQ(counted, expected);
    };
    check("first reports");
    ++now;
    report(4, 7050);  // into 7100's bucket, below it
    report(0, 5060);  // up within its own bucket
    report(6, 9000);  // a tie with the leader, reached later
    report(10, 11);   // lower: kept at 12
    report(11, 4096);
    check("after some rose");
}

TEST(ScoreBucketTest, BucketsKeepTheOrderOfScores) {
    const std::vector<int64_t> scores = {0, 1, 63, 64, 65, 127, 128, 129, 5000, 5050, 5119, 5120, 1LL << 40,
                                         (1LL << 40) + 1, INT64_MAX - 1, INT64_MAX};
    for (size_t i = 0; i < scores.size(); ++i) {
        const int64_t b = ScoreBucket(scores[i]);
        EXPECT_GE(ScoreBucketTop(b), scores[i]) << scores[i];
        EXPECT_EQ(ScoreBucket(ScoreBucketTop(b)), b) << scores[i];
        // The score after a bucket's top opens the next bucket.
        if (ScoreBucketTop(b) < INT64_MAX) {
            EXPECT_GT(ScoreBucket(ScoreBucketTop(b) + 1), b) << scores[i];
        }
        if (i > 0) {
            EXPECT_LE(ScoreBucket(scores[i - 1]), b);
        }
        EXPECT_GE(b, 0);
        EXPECT_LT(b, 4096);
    }
    EXPECT_EQ(ScoreBucket(5000), ScoreBucket(5050));
    EXPECT_NE(ScoreBucket(5119), ScoreBucket(5120));
}

TEST_P(ApiTest, StopAnswersTheRequestInFlightAndAcceptsNothingNew) {
    if (GetParam() == "postgresql") GTEST_SKIP() << "the held write lock is SQLite's";
    auto server = Start();
    const std::string alice = server->Register();
    // A second connection holds the write lock, so the score report waits inside the server.
    auto blocker = Connect(server->settings().Database, 5);
    blocker->Run("BEGIN IMMEDIATE");
    Answer report;
    std::thread client([&] { report = (*server)("POST", "/v1/leaderboards/Forbes/scores", alice, R"({"score":7})"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const unsigned short port = server->Port();
    std::thread stopper([&] { server->Stop(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_THROW(Send(port, "GET", "/healthz"), boost::system::system_error) << "a new connection was taken";
    blocker->Run("COMMIT");
    client.join();
    stopper.join();
    EXPECT_EQ(report.status, 200) << report.text;
    Result rows = blocker->Run("SELECT score FROM scores WHERE board = 'Forbes'");
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0][0], "7");
}

INSTANTIATE_TEST_SUITE_P(Backends, ApiTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace velmora::server::testing
