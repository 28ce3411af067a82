#include <gtest/gtest.h>

#include <string>

#include "game/state/B64R.hpp"
#include "game/state/Base64.hpp"
#include "game/state/Md5.hpp"
#include "runtime/Errors.hpp"

namespace velmora {
namespace {

struct TextCase {
    std::string Plain;
    std::string Encoded;
};

TEST(Base64Test, EncodesAndDecodesStandardText) {
    const TextCase cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foobar", "Zm9vYmFy"},
        {"abc", "YWJj"},
        {"\xFF\xFE?>", "//4/Pg=="},  // "+" and "/" of the alphabet
        {"Деньги=5", "0JTQtdC90YzQs9C4PTU="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Base64::Encode(c.Plain), c.Encoded) << c.Plain;
        EXPECT_EQ(Base64::DecodeBytes(c.Encoded), c.Plain) << c.Encoded;
    }
}

TEST(Base64Test, RejectsTextThatIsNotBase64) {
    const std::string bad[] = {"Zg=", "Zg", "Z===", "====", "Zm9v!A==", "=Zg=", "Zg==Zg==", "Zm=v",
                               "Zm9v\n", "Zm9v Zg==", "Zm9\xD0\x94"};
    for (const auto& text : bad) EXPECT_THROW(Base64::Decode(text), FormatError) << text;
}

TEST(Base64Test, InvalidUtf8BecomesReplacementCharacter) {
    EXPECT_EQ(Base64::Decode("/w=="), "\xEF\xBF\xBD");          // a lone 0xFF
    EXPECT_EQ(Base64::Decode("0A=="), "\xEF\xBF\xBD");          // a cut two-byte sequence
    EXPECT_EQ(Base64::Decode("YdCU"), "a\xD0\x94");             // valid Cyrillic stays
}

TEST(B64RTest, ExchangesPairsAroundBase64) {
    const TextCase cases[] = {
        {"abc", "WYjJ"},
        {"Деньги=5", "J0QTdt9CY0Qz9s4CTP=U"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(B64R::Encode(c.Plain), c.Encoded);
        EXPECT_EQ(B64R::Decode(c.Encoded), c.Plain);
    }
    const std::string cyrillic = "Ремонт_дорог=2|Время=63840000000|Деньги=1234.5";
    EXPECT_EQ(B64R::Decode(B64R::Encode(cyrillic)), cyrillic);
    // Plain Base64 is not the stored form: read back without the exchange it fails.
    EXPECT_THROW(B64R::Decode("0JTQtdC90YzQs9C4PTU="), FormatError);
}

TEST(B64RTest, ReverseExchangesAdjacentPairs) {
    const TextCase cases[] = {{"abcde", "badce"}, {"", ""}, {"a", "a"}, {"ab", "ba"}, {"abcd", "badc"}};
    for (const auto& c : cases) {
        std::string text = c.Plain;
        B64R::Reverse(text);
        EXPECT_EQ(text, c.Encoded) << c.Plain;
        B64R::Reverse(text);
        EXPECT_EQ(text, c.Plain) << "twice restores " << c.Plain;
    }
}

TEST(Md5Test, MatchesReferenceDigests) {
    const TextCase cases[] = {
        {"CaptchaKey", "CCE1DE5B48EB7BC87D4BA9282484AD3A"},
        // The test suite of RFC 1321; the last two cross the 56-byte padding boundary.
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto& c : cases) EXPECT_EQ(Md5::Encode(c.Plain), c.Encoded) << c.Plain;
}

TEST(Md5Test, CharactersOutsideAsciiCountAsQuestionMarks) {
    EXPECT_EQ(Md5::Encode("Ключ"), Md5::Encode("????"));
    EXPECT_EQ(Md5::Encode("a\xF0\x9F\x98\x80"), Md5::Encode("a??"));  // beyond U+FFFF: a pair
    EXPECT_EQ(Md5::Encode("a\xFF"), Md5::Encode("a?"));
}

}  // namespace
}  // namespace velmora
