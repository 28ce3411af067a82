// The body checks on their own: names, identifiers, base64 and link codes at their edges.
#include <gtest/gtest.h>

#include "server/Requests.hpp"
#include "server/Settings.hpp"

#include <tuple>

namespace velmora::server {
namespace {

TEST(RequestsTest, DisplayNames) {
    struct Case {
        std::string in;
        std::optional<std::string> out;
    };
    const std::vector<Case> cases = {
        {"Anna", "Anna"},
        {"  Иван Петров  ", "Иван Петров"},
        {"Ёж_42-.'", "Ёж_42-.'"},
        {std::string(24, 'x'), std::string(24, 'x')},
        {std::string(12, 'x') + "ЖЖЖЖЖЖЖЖЖЖЖЖ", std::string(12, 'x') + "ЖЖЖЖЖЖЖЖЖЖЖЖ"},  // 24 code points
        {std::string(25, 'x'), std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"a  b", std::nullopt},
        {"<b>x</b>", std::nullopt},
        {"a&amp;", std::nullopt},
        {"tab\there", std::nullopt},
        {"new\nline", std::nullopt},
        {"\xD0", std::nullopt},              // a cut UTF-8 sequence
        {"\xC0\xAF", std::nullopt},          // an overlong '/'
        {"\xED\xA0\x80", std::nullopt},      // a surrogate
        {"smile \xF0\x9F\x98\x80", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckDisplayName(c.in), c.out) << c.in;
}

TEST(RequestsTest, Base64IsStrictAndBounded) {
    EXPECT_EQ(DecodeBase64("", 10), std::vector<uint8_t>{});
    EXPECT_EQ(DecodeBase64("AQID", 10), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(DecodeBase64("AQ==", 10), (std::vector<uint8_t>{1}));
    EXPECT_EQ(DecodeBase64("AQI=", 10), (std::vector<uint8_t>{1, 2}));
    for (const char* bad : {"AQ", "AR==", "AQJ=", "A===", "AQ=A", "AQID\n", "AQ-_", "=AAA", "AQ==AQID"})
        EXPECT_FALSE(DecodeBase64(bad, 10)) << bad;
    EXPECT_FALSE(DecodeBase64("AQIDBA==", 3)) << "four bytes passed a limit of three";
    EXPECT_TRUE(DecodeBase64("AQID", 3));
    std::vector<uint8_t> all;
    for (int i = 0; i < 256; ++i) all.push_back(uint8_t(i));
    for (size_t n = 0; n < 6; ++n) {
        std::vector<uint8_t> part(all.begin(), all.end() - long(n));
        EXPECT_EQ(DecodeBase64(EncodeBase64(part), 1000), part);
    }
}

TEST(RequestsTest, IdentifiersAndLinkCodes) {
    for (const char* good : {"VL", "Forbes", "a.b-c_d", "0"}) EXPECT_TRUE(IsIdentifier(good)) << good;
    for (const char* bad : {"", ".", "..", "a/b", "a b", "Ж", "a%2F"}) EXPECT_FALSE(IsIdentifier(bad)) << bad;
    EXPECT_TRUE(IsIdentifier(std::string(100, 'a')));
    EXPECT_FALSE(IsIdentifier(std::string(101, 'a')));
    EXPECT_EQ(NormalizeLinkCode("k7qx-m2pd"), "K7QXM2PD");
    EXPECT_EQ(NormalizeLinkCode(" K7QX M2PD "), "K7QXM2PD");
    for (const char* bad : {"K7QX-M2P", "K7QX-M2PDD", "K0QX-M2PD", "K1QX-M2PD", "KIQX-M2PD", "K7QX_M2PD"})
        EXPECT_FALSE(NormalizeLinkCode(bad)) << bad;
}

TEST(RequestsTest, DepthIsCountedOutsideStringsOnly) {
    EXPECT_TRUE(JsonDepthWithin(R"({"a":[[1]]})", 3));
    EXPECT_FALSE(JsonDepthWithin(R"({"a":[[1]]})", 2));
    EXPECT_TRUE(JsonDepthWithin(R"({"a":"[[[[[[\"[[["})", 1));
}

TEST(RequestsTest, SettingsFileRefusesUnknownKeysAndBadValues) {
    Settings s;
    std::string error;
    EXPECT_TRUE(ApplySettingsText("# limits\nmax_slots = 3\nrate_token_per_second=2.5 # calm\n", s, error)) << error;
    EXPECT_EQ(s.MaxSlots, 3);
    EXPECT_DOUBLE_EQ(s.RateTokenPerSecond, 2.5);
    for (const char* bad : {"max_slot = 3", "max_slots = three", "max_slots = -1", "threads = 0", "just words"}) {
        Settings t;
        EXPECT_FALSE(ApplySettingsText(bad, t, error)) << bad;
        EXPECT_EQ(t.MaxSlots, Settings{}.MaxSlots);
    }
}

// The packaged config file shows every limit at its default, so an operator reads the truth.
TEST(RequestsTest, PackagedSettingsAreTheDefaults) {
    Settings read, defaults;
    std::string error;
    ASSERT_TRUE(ReadSettingsFile(VELMORA_SOURCE_DIR "/packaging/velmora-services/services.conf", read, error)) << error;
    EXPECT_EQ(read.Database, "sqlite:/var/lib/velmora-services/services.db");
    auto fields = [](const Settings& s) {
        return std::tie(s.Listen, s.Threads, s.DatabaseConnections, s.MaxBodyBytes, s.MaxSlotBytes, s.MaxJsonDepth,
                        s.RequestTimeoutSeconds, s.TrustedProxy, s.DatabaseTimeoutSeconds, s.RateTokenPerSecond,
                        s.RateTokenBurst, s.RateAddressPerSecond, s.RateAddressBurst, s.RateRegisterPerSecond,
                        s.RateRegisterBurst, s.MaxSlots, s.MaxBoards, s.MaxAchievements, s.LinkCodeSeconds);
    };
    EXPECT_TRUE(fields(read) == fields(defaults));
}

}  // namespace
}  // namespace velmora::server
