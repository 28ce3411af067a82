/*
 * Exercises the text and system side of SystemServices: percent-encoding, the mailto: address that
 * carries the debug log, the check on which addresses may be opened, and the language read from
 * the environment. PercentDecode and Parameter undo the encoding independently of the code under
 * test, so the mail tests compare what a mail program would read. Opening goes through a recording
 * opener that OpenerTest installs, so no test starts a browser. The opener, the log sink and the
 * environment variables are shared by the whole process, so the tests that change them put them
 * back at their end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/DebugLog.hpp"
#include "platform/SystemServices.hpp"

namespace velmora {
namespace {

// Undoes %XX; a '%' without two hex digits after it fails the test.
std::string PercentDecode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // A complete escape needs i + 2 to be at most the last index. "%4" has size 2, so at i = 0
        // the check 2 <= 1 fails and the break below keeps substr from yielding a half escape. The
        // subtraction cannot wrap, since the loop only runs while size is above i.
        EXPECT_LE(i + 2, text.size() - 1) << "cut escape at " << i;
        if (i + 2 >= text.size()) break;
        out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
        // Passes the two digits; the loop's own ++i then passes the '%'.
        i += 2;
    }
    return out;
}

// The parameter `name` of a mailto: address, still encoded.
std::string Parameter(const std::string& url, const std::string& name) {
    const size_t query = url.find('?');
    size_t pos = query;
    // pos stands on the '?' or '&' in front of a pair. In "mailto:a?subject=Hi&body=x" pos is 8
    // and end is 19, so the pair is the 10 characters "subject=Hi". The last pair has no end and
    // runs to the end of the address.
    while (pos != std::string::npos) {
        const size_t end = url.find('&', pos + 1);
        const std::string pair = url.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1);
        // The '=' belongs to the comparison, so a name that is only the beginning of a longer one
        // does not match.
        if (pair.rfind(name + "=", 0) == 0) return pair.substr(name.size() + 1);
        pos = end;
    }
    // Tells an absent parameter from an empty one; it holds no '%', so PercentDecode passes it on
    // unchanged into the failure message.
    return "<missing>";
}

TEST(PercentEncodeTest, KeepsOnlyTheUnreservedSet) {
    const struct {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"Azaz09-._~", "Azaz09-._~"},
        {"a b", "a%20b"},
        {"&?#%+=/:@", "%26%3F%23%25%2B%3D%2F%3A%40"},
        {"\r\n\t", "%0D%0A%09"},
        {"Я", "%D0%AF"},
        {"\xff", "%FF"},
        {"", ""},
    };
    // Encoding works on bytes, not letters: "Я" is the two UTF-8 bytes D0 AF and gives two
    // escapes, and the lone byte FF, which is not valid UTF-8, is still encoded instead of being
    // rejected.
    for (const auto& c : cases) EXPECT_EQ(SystemServices::PercentEncode(c.text), c.encoded) << c.text;
    // The second argument names extra characters to leave as they are, here the '@' of a mail
    // address.
    EXPECT_EQ(SystemServices::PercentEncode("support@velmora.example", "@"), "support@velmora.example");
}

TEST(LogMailTest, NothingInTheLogBreaksOutOfTheBody) {
    // Holds the characters that would end the body or start a new part of the address, an escape
    // that is already there, and both kinds of line break.
    const std::string log = "a&subject=x?cc=evil@x.example#frag%41+b\nline two\r\nОткат 100%\n";
    const std::string url =
        SystemServices::LogMailUrl("support+logs@velmora.example", "1.2.3 & more", "Pixel?7#a", log);
    // rfind with position 0 tests only the start of the string. The '+' of the recipient is
    // encoded while its '@' stays.
    EXPECT_EQ(url.rfind("mailto:support%2Blogs@velmora.example?", 0), 0u) << url;
    // One query, two parameters, no fragment, nothing unencoded but the unreserved set.
    EXPECT_EQ(url.find('?'), url.rfind('?'));
    EXPECT_EQ(url.find('#'), std::string::npos);
    EXPECT_EQ(url.find('+'), std::string::npos);
    size_t ampersands = 0;
    for (char c : url) ampersands += c == '&';
    // The single '&' is the one between subject and body; a second would mean that log text had
    // opened a parameter of its own.
    EXPECT_EQ(ampersands, 1u);
    for (char c : url.substr(url.find('?') + 1)) {
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || std::string_view("-._~%=&").find(c) != std::string_view::npos)
            << "unencoded '" << c << "'";
    }
    EXPECT_EQ(PercentDecode(Parameter(url, "subject")), "Velmora logs");
    // "%41" comes back as the same three characters, so it was encoded once more and not taken for
    // an 'A'. The bare line feeds become CR LF, and the CR LF already in the log is not doubled.
    EXPECT_EQ(PercentDecode(Parameter(url, "body")),
              "App version: 1.2.3 & more\r\nDevice: Pixel?7#a\r\n\r\n"
              "a&subject=x?cc=evil@x.example#frag%41+b\r\nline two\r\nОткат 100%\r\n");
}

TEST(LogMailTest, LongLogKeepsItsNewestPartWithinTheAddressLimit) {
    std::string log;
    for (int i = 0; i < 60000; ++i) log += "Я";  // 6 encoded bytes each: far past the limit
    log += "end";
    const std::string url = SystemServices::LogMailUrl("a@b.example", "1", "dev", log);
    EXPECT_LE(url.size(), SystemServices::MaxUrlBytes);
    // One more letter would add 6 bytes and pass the limit, so the log is cut no shorter than it
    // has to be.
    EXPECT_GT(url.size(), SystemServices::MaxUrlBytes - 6);
    const std::string body = PercentDecode(Parameter(url, "body"));
    // The first empty line divides the version and device lines from the log; 4 is the length of
    // "\r\n\r\n".
    const std::string kept = body.substr(body.find("\r\n\r\n") + 4);
    // 5 bytes: two for the letter and three for "end".
    EXPECT_EQ(kept.substr(kept.size() - 5), "Яend");
    EXPECT_EQ(kept.substr(0, 2), "Я");  // starts on a whole letter
    // The shortened address must still pass the length check that OpenUrl's addresses face, or the
    // mail could not be sent.
    EXPECT_TRUE(SystemServices::IsAllowedUrl(url));

    const std::string small = SystemServices::LogMailUrl("a@b.example", "1", "dev", "short log");
    EXPECT_EQ(PercentDecode(Parameter(small, "body")), "App version: 1\r\nDevice: dev\r\n\r\nshort log");
}

TEST(UrlGuardTest, OnlyWebMailAndStoreSchemesPass) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://play.example/store/apps/details?id=velmora", true},
        {"http://velmora.example/", true},
        {"HTTPS://velmora.example", true},
        {"mailto:support@velmora.example?subject=Hi", true},
        {"market://details?id=velmora", true},
        {"itms-apps://apps.example/app/id1", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,hi", false},
        {"ftp://velmora.example", false},
        {"intent://x#Intent;end", false},
        {"/usr/bin/xterm", false},
        {"--help", false},
        {"velmora.example", false},
        {"https:", false},
        {"https:velmora.example", false},
        {"mailto:", false},
        {"", false},
        {"https://velmora.example/a b", false},
        {"https://velmora.example/\nfile:///x", false},
        {"https://velmora.example/\x7f", false},
    };
    // The scheme is compared without regard to case, and something must follow it: "https:" and
    // "mailto:" alone are refused, and so is https without its slashes. A space, a line break or
    // the control character 7F refuses an otherwise good address.
    for (const auto& c : cases) EXPECT_EQ(SystemServices::IsAllowedUrl(c.url), c.allowed) << c.url;
    // The address is 18 characters longer than the limit, so only its length can refuse it.
    EXPECT_FALSE(SystemServices::IsAllowedUrl("https://x.example/" + std::string(SystemServices::MaxUrlBytes, 'a')));
}

class OpenerTest : public testing::Test {
protected:
    void SetUp() override {
        DebugLog::SetEcho(false);
        DebugLog::SetSink([this](DebugLog::Level, std::string_view message) { _logged += std::string(message) + "\n"; });
        SystemServices::SetUrlOpener(&_opener);
    }
    void TearDown() override {
        // The opener and the sink point into this fixture, so both are taken out before its
        // members are destroyed.
        SystemServices::SetUrlOpener(nullptr);
        DebugLog::SetSink(nullptr);
        DebugLog::SetEcho(true);
    }
    RecordingUrlOpener _opener;
    std::string _logged;
};

TEST_F(OpenerTest, RefusedAddressesAreLoggedAndNeverOpened) {
    EXPECT_TRUE(SystemServices::OpenUrl("market://details?id=velmora"));
    EXPECT_FALSE(SystemServices::OpenUrl("file:///etc/passwd"));
    EXPECT_FALSE(SystemServices::OpenUrl("javascript:x\nForged line"));
    ASSERT_EQ(_opener.Opened.size(), 1u);
    EXPECT_EQ(_opener.Opened[0], "market://details?id=velmora");
    EXPECT_NE(_logged.find("OpenURL refused: file:///etc/passwd"), std::string::npos) << _logged;
    // The line break is logged as '?', so an address cannot begin a line of its own in the log.
    EXPECT_NE(_logged.find("javascript:x?Forged line"), std::string::npos) << _logged;
}

TEST_F(OpenerTest, SendLogsMailsTheLastPartOfTheDebugLog) {
    // As long as the whole part that is mailed, so lines logged by earlier tests are pushed out of
    // it.
    std::string filler(SystemServices::LogMailChars, 'x');
    DebugLog::Log(filler);
    DebugLog::Log("newest & last");
    ASSERT_TRUE(SystemServices::SendLogs("support@velmora.example", "1.0", "desktop"));
    ASSERT_EQ(_opener.Opened.size(), 1u);
    const std::string body = PercentDecode(Parameter(_opener.Opened[0], "body"));
    // The log ends with the filler's line break, the 13 characters of "newest & last" and its own
    // line break: 15 characters that leave room for LogMailChars - 15 of the filler. The added
    // carriage returns do not count towards that length.
    const std::string log = body.substr(body.find("\r\n\r\n") + 4);
    // The last 50000 characters of the log, with the mail's CR LF line breaks.
    EXPECT_EQ(log, std::string(SystemServices::LogMailChars - 15, 'x') + "\r\nnewest & last\r\n");

    // Without a recipient nothing reaches the opener, so its count stays at 1.
    EXPECT_FALSE(SystemServices::SendLogs("", "1.0", "desktop"));
    EXPECT_EQ(_opener.Opened.size(), 1u);
}

// SDL lists LANG and then LANGUAGE; each case sets both and the old values come back.
TEST(SystemLanguageTest, FirstPreferredLanguageCode) {
    const char* oldLanguage = std::getenv("LANGUAGE");
    const char* oldLang = std::getenv("LANG");
    // Copied before the first setenv, which may make the pointers from getenv stale. An empty
    // optional means the variable was unset, which differs from set to "".
    const std::optional<std::string> savedLanguage = oldLanguage ? std::optional<std::string>(oldLanguage) : std::nullopt;
    const std::optional<std::string> savedLang = oldLang ? std::optional<std::string>(oldLang) : std::nullopt;
    const struct {
        const char* language;  // nullptr: unset
        const char* lang;
        const char* expected;
    } cases[] = {
        {"uk_UA:ru", nullptr, "uk"},      {nullptr, "ru_RU.UTF-8", "ru"}, {nullptr, "be_BY.UTF-8", "be"},
        {nullptr, "de_DE", "de"},         {nullptr, "C.UTF-8", ""},      {nullptr, nullptr, ""},
        {"uk", "C.UTF-8", "uk"},          {"", "POSIX", ""},
    };
    // LANGUAGE comes before LANG, and its first entry counts: "uk_UA:ru" gives "uk", with the
    // region cut off. "C" and "POSIX" name no language and give an empty answer.
    for (const auto& c : cases) {
        if (c.language) setenv("LANGUAGE", c.language, 1);
        else unsetenv("LANGUAGE");
        if (c.lang) setenv("LANG", c.lang, 1);
        else unsetenv("LANG");
        EXPECT_EQ(SystemServices::SystemLanguage(), c.expected) << (c.language ? c.language : "-") << " "
                                                               << (c.lang ? c.lang : "-");
    }
    // Held: the answer read when the hold began, whatever the environment says meanwhile.
    setenv("LANGUAGE", "ru", 1);
    {
        // The hold lasts until the closing brace; after it the environment is read again and the
        // answer changes to "de".
        const SystemServices::HeldLanguage held;
        setenv("LANGUAGE", "de", 1);
        EXPECT_EQ(SystemServices::SystemLanguage(), "ru");
    }
    EXPECT_EQ(SystemServices::SystemLanguage(), "de");
    // Reached even when a case above fails, because EXPECT does not leave the test.
    if (savedLanguage) setenv("LANGUAGE", savedLanguage->c_str(), 1);
    else unsetenv("LANGUAGE");
    if (savedLang) setenv("LANG", savedLang->c_str(), 1);
    else unsetenv("LANG");
}

}  // namespace
}  // namespace velmora
