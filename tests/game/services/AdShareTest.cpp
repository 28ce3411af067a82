// Cross-promotion against a local HTTP server: the first start, the 7-day rule, the filling of
// the buttons, the failures that leave the stored list and the update time alone.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game/ui/SettingsControls.hpp"
#include "tests/game/services/AdShareFixture.hpp"

namespace velmora::testing {
namespace {

struct Colour {
    uint8_t R, G, B;
    bool operator==(const Colour&) const = default;
};

Colour FirstPixel(const std::vector<uint8_t>& rgba) { return {rgba.at(0), rgba.at(1), rgba.at(2)}; }

class AdShareTest : public AdShareFixture {
protected:
    // Serves a list of the entries (text, link, icon path, icon colour) and their icons.
    std::string Serve(const std::vector<std::tuple<std::string, std::string, std::string, Colour>>& entries) {
        std::string list = "[";
        for (const auto& [text, link, path, colour] : entries) {
            list += (list.size() > 1 ? ", " : "") + Entry(text, link, path);
            Server.Set(path, Png(2, 2, colour.R, colour.G, colour.B));
        }
        list += "]";
        Server.Set("/list.json", list);
        return list;
    }

    // Every button still as the scene made it.
    void ExpectButtonsUnchanged(int buttons) {
        for (int i = 0; i < buttons; ++i) {
            EXPECT_EQ(Caption(i), "default") << i;
            EXPECT_EQ(Button(i).Listener, nullptr) << i;
            EXPECT_EQ(Button(i).Params, "") << i;
            EXPECT_EQ(Icon(i).PixelWidth(), 0) << i;
        }
    }

    // Caption -> (link, colour) of what the buttons show, checking that each button's link and
    // icon belong to its caption's entry.
    std::map<std::string, std::pair<std::string, Colour>> Shown(int buttons) {
        std::map<std::string, std::pair<std::string, Colour>> shown;
        for (int i = 0; i < buttons; ++i) {
            EXPECT_EQ(Button(i).Listener, &Share()) << i;
            EXPECT_EQ(Button(i).ListenerMethodUp, "OpenLink") << i;
            if (Icon(i).PixelWidth() == 0) {
                ADD_FAILURE() << "button " << i << " has no icon";
                continue;
            }
            shown[Caption(i)] = {Button(i).Params, FirstPixel(Icon(i).Pixels())};
        }
        return shown;
    }

    static constexpr Colour Red{255, 0, 0}, Blue{0, 0, 255}, Green{0, 160, 0};
};

TEST_F(AdShareTest, FirstStartDownloadsTheListAndIconsStoresThemAndFillsTheButtons) {
    const std::string list = Serve({{"Alpha", "https://store.example/alpha", "/icons/alpha.png", Red},
                                    {"Beta", "market://details?id=beta", "/icons/beta.png", Blue}});
    LoadServed(2);
    World->Frame(Frame);
    ExpectButtonsUnchanged(2);  // until the list and every icon are in
    Settle();

    EXPECT_EQ(ReadStored("Data.json"), list);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Data.json", "alpha.png", "beta.png"}));
    const std::string stored = ReadStored("beta.png");
    auto picture = Picture::DecodePng({reinterpret_cast<const uint8_t*>(stored.data()), stored.size()});
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width, 2);
    EXPECT_EQ(FirstPixel(picture->Rgba), Blue);
    EXPECT_EQ(UpdateTimeText(), std::to_string(Clock.UtcNow().Ticks()));
    EXPECT_EQ(Journal.back(), "save");  // the update time is flushed at once
    EXPECT_EQ(Shown(2), (std::map<std::string, std::pair<std::string, Colour>>{
                            {"Alpha", {"https://store.example/alpha", Red}},
                            {"Beta", {"market://details?id=beta", Blue}}}));
    EXPECT_TRUE(DebugLogHas("Ads data updated!"));

    // Releasing a button opens its entry's link.
    const std::string link = Button(1).Params;
    Button(1).ActionUp();
    EXPECT_EQ(Opener.Opened, std::vector<std::string>{link});

    // The next start fills the buttons from the files, without the network.
    Restart(2);
    World->Frame(Frame);
    EXPECT_EQ(Share().PendingRequests(), 0u);
    EXPECT_EQ(Server.Hits("/list.json"), 1);
    EXPECT_TRUE(DebugLogHas("Ads update skipped by timeout"));
    EXPECT_EQ(Shown(2).size(), 2u);
    EXPECT_EQ(AdShare::AdParamsList.at(0).AppStore.value_or("").substr(0, 4), "ios-");
}

struct AgeCase {
    const char* Name;
    std::optional<std::string> Stored;  // the update-time text; nullopt: none
    std::optional<TimeSpan> Ago;        // or an update this long before now
    bool Downloads;
    friend void PrintTo(const AgeCase& c, std::ostream* os) { *os << c.Name; }
};

class AdShareAgeTest : public AdShareTest, public ::testing::WithParamInterface<AgeCase> {};

TEST_P(AdShareAgeTest, UpdatesOnlyOnceSevenDaysHavePassed) {
    const AgeCase& c = GetParam();
    Serve({{"Alpha", "https://store.example/alpha", "/alpha.png", Red}});
    if (c.Stored) Prefs.SetString(AdShare::UpdateTimeKey(), *c.Stored);
    if (c.Ago) SetUpdatedAgo(*c.Ago);
    LoadServed(1);
    StartAndSettle();
    EXPECT_EQ(Server.Hits("/list.json"), c.Downloads ? 1 : 0);
    EXPECT_EQ(DebugLogHas("Ads update skipped by timeout"), !c.Downloads);
}

INSTANTIATE_TEST_SUITE_P(
    Ages, AdShareAgeTest,
    ::testing::Values(AgeCase{"Never", std::nullopt, std::nullopt, true},
                      AgeCase{"SixPointNineDays", std::nullopt, TimeSpan(5961600000000), false},
                      AgeCase{"OneTickShortOfSevenDays", std::nullopt, TimeSpan(6047999999999), false},
                      AgeCase{"SevenPointZeroDays", std::nullopt, TimeSpan(6048000000000), true},
                      AgeCase{"ADayAhead", std::nullopt, TimeSpan(-864000000000), false},
                      AgeCase{"NotATickCount", "yesterday", std::nullopt, true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(AdShareTest, ThreeEntriesWithALinkForFourButtonsLeaveEveryButtonUnchanged) {
    const std::string list = Serve({{"Alpha", "https://store.example/alpha", "/a.png", Red},
                                    {"Beta", "https://store.example/beta", "/b.png", Blue},
                                    {"Gamma", "https://store.example/gamma", "/c.png", Green}});
    LoadServed(4);
    StartAndSettle();
    EXPECT_EQ(ReadStored("Data.json"), list);  // stored all the same
    ExpectButtonsUnchanged(4);
}

// Four entries pass the first count, but only three of them have a store link.
TEST_F(AdShareTest, FourEntriesOfWhichThreeHaveALinkForFourButtonsLeaveEveryButtonUnchanged) {
    for (const char* path : {"/a.png", "/b.png", "/c.png", "/n.png"}) Server.Set(path, Png(2, 2, 1, 2, 3));
    const std::string text = "[" + Entry("Alpha", "https://store.example/alpha", "/a.png") + ", " +
                             Entry("Beta", "https://store.example/beta", "/b.png") + ", {\"Text\": \"None\", \"Icon\": \"" +
                             Server.Url("/n.png") + "\"}, " + Entry("Gamma", "https://store.example/gamma", "/c.png") + "]";
    Server.Set("/list.json", text);
    LoadServed(4);
    StartAndSettle();
    EXPECT_EQ(ReadStored("Data.json"), text);  // stored all the same
    EXPECT_TRUE(DebugLogHas("Ads data updated!"));
    ExpectButtonsUnchanged(4);
    EXPECT_EQ(AdShare::AdParamsList.size(), 3u);  // the one without a link is off the list
}

TEST_F(AdShareTest, AnEntryWithoutAnOpenableLinkIsStoredButNeverPutOnAButton) {
    for (const char* path : {"/a.png", "/b.png", "/c.png", "/e.png", "/s.png", "/f.png", "/n.png"})
        Server.Set(path, Png(2, 2, 1, 2, 3));
    const std::string text = "[" + Entry("Alpha", "https://store.example/alpha", "/a.png") + ", " +
                             Entry("Beta", "https://store.example/beta", "/b.png") + ", " + Entry("Empty", "", "/e.png") +
                             ", " + Entry("Script", "javascript:alert(1)", "/s.png") + ", " +
                             Entry("File", "file:///etc/passwd", "/f.png") + ", {\"Text\": \"None\", \"Icon\": \"" +
                             Server.Url("/n.png") + "\"}, " + Entry("Gamma", "https://store.example/gamma", "/c.png") + "]";
    Server.Set("/list.json", text);
    LoadServed(3);
    StartAndSettle();
    EXPECT_EQ(ReadStored("Data.json"), text);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Data.json", "a.png", "b.png", "c.png", "e.png", "f.png", "n.png", "s.png"}));
    // The three with a link the system may open, whatever the shuffle drew.
    const auto shown = Shown(3);
    EXPECT_EQ(shown.size(), 3u);
    for (const char* caption : {"Alpha", "Beta", "Gamma"}) EXPECT_TRUE(shown.contains(caption)) << caption;
    EXPECT_EQ(AdShare::AdParamsList.size(), 3u);  // the filling took the others off the list
    EXPECT_TRUE(DebugLogHas("javascript:alert(1)"));
}

TEST_F(AdShareTest, TheOrderOnTheButtonsIsDrawnAtEachFilling) {
    Serve({{"Alpha", "https://store.example/alpha", "/a.png", Red}, {"Beta", "https://store.example/beta", "/b.png", Blue}});
    LoadServed(2);
    StartAndSettle();
    std::set<std::string> firsts;
    for (int i = 0; i < 60 && firsts.size() < 2; ++i) {
        Share().SetAdButtons();
        firsts.insert(Caption(0));
    }
    EXPECT_EQ(firsts, (std::set<std::string>{"Alpha", "Beta"}));
}

TEST_F(AdShareTest, TwoEntriesWithTheSameIconAddressNeverComplete) {
    Server.Set("/same.png", Png(2, 2, 255, 0, 0));
    Server.Set("/b.png", Png(2, 2, 0, 0, 255));
    Server.Set("/list.json", "[" + Entry("Alpha", "https://store.example/alpha", "/same.png") + ", " +
                                 Entry("Twin", "https://store.example/twin", "/same.png") + ", " +
                                 Entry("Beta", "https://store.example/beta", "/b.png") + "]");
    LoadServed(2);
    StartAndSettle();
    EXPECT_EQ(Server.Hits("/same.png"), 2);
    ASSERT_EQ(AdShare::AdParamsList.size(), 3u);
    EXPECT_EQ(AdShare::AdParamsList[0].Texture, nullptr);
    EXPECT_EQ(AdShare::AdParamsList[1].Texture, nullptr);
    EXPECT_NE(AdShare::AdParamsList[2].Texture, nullptr);
    EXPECT_FALSE(Stored("Data.json"));
    EXPECT_FALSE(UpdateTimeText());
    ExpectButtonsUnchanged(2);
}

TEST_F(AdShareTest, TwoAddressesEndingInTheSameNameShareTheFileWrittenLast) {
    Server.Set("/one/icon.png", Png(2, 2, 255, 0, 0));
    Server.Set("/two/icon.png", Png(2, 2, 0, 0, 255));
    Server.Set("/list.json", "[" + Entry("Alpha", "https://store.example/alpha", "/one/icon.png") + ", " +
                                 Entry("Beta", "https://store.example/beta", "/two/icon.png") + "]");
    LoadServed(2);
    StartAndSettle();
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Data.json", "icon.png"}));
    // This run shows each its own picture; the next start reads the one file for both.
    EXPECT_EQ(Shown(2)["Alpha"].second, Red);
    Restart(2);
    World->Frame(Frame);
    const auto shown = Shown(2);
    EXPECT_EQ(shown.at("Alpha").second, Blue);
    EXPECT_EQ(shown.at("Beta").second, Blue);
}

TEST_F(AdShareTest, ARedirectIsFollowedAndTheIconMatchedByTheAddressAskedFor) {
    Server.Set("/list.json", "[" + Entry("Alpha", "https://store.example/alpha", "/moved.png") + "]");
    Server.Redirect("/moved.png", Server.Url("/real/alpha.png"));
    Server.Set("/real/alpha.png", Png(2, 2, 255, 0, 0));
    LoadServed(1);
    StartAndSettle();
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Data.json", "moved.png"}));
    EXPECT_EQ(Shown(1).at("Alpha").second, Red);
}

TEST_F(AdShareTest, ElementsThatAreNotObjectsOfStringsAreSkippedWithALogLine) {
    const std::string text = "[\"just text\", 7, {\"Text\": 5, \"GooglePlay\": \"https://store.example/five\"}, " +
                             Entry("Alpha", "https://store.example/alpha", "/a.png") +
                             ", {\"Text\": \"Beta\", \"GooglePlay\": \"https://store.example/beta\", \"Icon\": \"" +
                             Server.Url("/b.png") + "\", \"Extra\": [1, 2]}]";
    Server.Set("/list.json", text);
    Server.Set("/a.png", Png(2, 2, 255, 0, 0));
    Server.Set("/b.png", Png(2, 2, 0, 0, 255));
    LoadServed(2);
    StartAndSettle();
    EXPECT_TRUE(DebugLogHas("entry 0 skipped"));
    EXPECT_TRUE(DebugLogHas("entry 1 skipped"));
    EXPECT_TRUE(DebugLogHas("entry 2 skipped"));
    EXPECT_EQ(ReadStored("Data.json"), text);
    const auto shown = Shown(2);
    EXPECT_TRUE(shown.contains("Alpha") && shown.contains("Beta"));
    // A missing key stays absent.
    for (const auto& entry : AdShare::AdParamsList)
        if (entry.Text == "Beta") {
            EXPECT_FALSE(entry.AppStore);
        }
}

// ---- Failures: nothing stored, the update time unchanged, the buttons as they were ----

class AdShareFailureTest;

struct FailureCase {
    const char* Name;
    std::function<void(AdShareFailureTest&, LocalHttpServer&)> Serve;
    std::string Fields;  // more AdShare fields
    const char* Logged;  // a part of a log line it must leave
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.Name; }
};

class AdShareFailureTest : public AdShareTest, public ::testing::WithParamInterface<FailureCase> {
public:
    std::string EntryFor(const std::string& text, const std::string& path) const {
        return Entry(text, "https://store.example/" + text, path);
    }
    void ServeWithIcon(const std::string& path, LocalHttpServer::Reply icon) {
        Server.Set("/good.png", Png(2, 2, 0, 0, 255));
        Server.Set(path, std::move(icon));
        Server.Set("/list.json", "[" + EntryFor("good", "/good.png") + ", " + EntryFor("bad", path) + "]");
    }
    void ServeWithIconAddress(const std::string& address) {
        Server.Set("/good.png", Png(2, 2, 0, 0, 255));
        Server.Set("/list.json", "[" + EntryFor("good", "/good.png") +
                                     ", {\"Text\": \"bad\", \"GooglePlay\": \"https://store.example/bad\", \"Icon\": \"" +
                                     address + "\"}]");
    }
};

TEST_P(AdShareFailureTest, StoresNothingAndKeepsTheButtons) {
    const FailureCase& c = GetParam();
    c.Serve(*this, Server);
    LoadServed(2, c.Fields);
    StartAndSettle();
    EXPECT_TRUE(DebugLogHas(c.Logged)) << c.Logged;
    EXPECT_FALSE(Stored("Data.json"));
    EXPECT_FALSE(UpdateTimeText());
    ExpectButtonsUnchanged(2);
    // Nothing written beside the data folder, nothing in it but what a failure may leave.
    for (const auto& entry : std::filesystem::directory_iterator(Root)) EXPECT_EQ(entry.path().filename(), "data");
    EXPECT_EQ(FolderNames(), std::vector<std::string>{});
}

using Reply = LocalHttpServer::Reply;

INSTANTIATE_TEST_SUITE_P(
    Failures, AdShareFailureTest,
    ::testing::Values(
        FailureCase{"ListNotFound", [](AdShareFailureTest&, LocalHttpServer&) {}, "", "Can't update ads data, no connection"},
        FailureCase{"ListTooLarge",
                    [](AdShareFailureTest&, LocalHttpServer& s) { s.Set("/list.json", std::string(200, ' ') + "[]"); },
                    "\"MaxListBytes\": 100", "larger than 100 bytes"},
        FailureCase{"ListTooLargeWithoutALength",
                    [](AdShareFailureTest&, LocalHttpServer& s) {
                        s.Set("/list.json", Reply{200, std::string(200000, ' ') + "[]", {}, false, false});
                    },
                    "\"MaxListBytes\": 1000", "larger than 1000 bytes"},
        FailureCase{"ListRedirectedToAFile",
                    [](AdShareFailureTest&, LocalHttpServer& s) { s.Redirect("/list.json", "file:///etc/passwd"); }, "",
                    "Can't update ads data, no connection"},
        FailureCase{"ListNotJson", [](AdShareFailureTest&, LocalHttpServer& s) { s.Set("/list.json", "<html>hello</html>"); },
                    "", "Ads data is not JSON"},
        FailureCase{"ListNotAnArray",
                    [](AdShareFailureTest&, LocalHttpServer& s) { s.Set("/list.json", "{\"Text\": \"a\"}"); }, "",
                    "not a JSON array"},
        FailureCase{"IconNotFound",
                    [](AdShareFailureTest& t, LocalHttpServer&) {
                        t.ServeWithIcon("/missing.png", Reply{404, "gone", {}, true, false});
                    },
                    "", "HTTP status 404"},
        FailureCase{"IconNotAPicture",
                    [](AdShareFailureTest& t, LocalHttpServer&) {
                        t.ServeWithIcon(
                            "/bad.png", Reply{200, "\xFF\xD8\xFF\xE0 a JPEG, not a PNG", {}, true, false});
                    },
                    "", "is not a picture"},
        FailureCase{"IconTooLarge",
                    [](AdShareFailureTest& t, LocalHttpServer&) {
                        t.ServeWithIcon("/big.png", Reply{200, PngBytes(64, 64, 9, 9, 9), {}, true, false});
                    },
                    "\"MaxIconBytes\": 60", "larger than 60 bytes"},
        FailureCase{"IconRedirectedToAFile",
                    [](AdShareFailureTest& t, LocalHttpServer&) {
                                                t.ServeWithIcon(
                            "/evil.png", Reply{302, "", {{"Location", "file:///etc/passwd"}}, true, false});
                    },
                    "", "Web request"},
        FailureCase{"IconTimesOut",
                    [](AdShareFailureTest& t, LocalHttpServer&) {
                        t.ServeWithIcon("/slow.png", Reply{200, "", {}, true, true});
                    },
                    "\"RequestTimeout\": 0.3", "timed out"},
        FailureCase{"IconNamedUp",
                    [](AdShareFailureTest& t, LocalHttpServer& s) {
                        t.ServeWithIconAddress(s.Url("/icons/.."));
                    },
                    "", "without a plain file name"},
        FailureCase{"IconNamedDot",
                    [](AdShareFailureTest& t, LocalHttpServer& s) {
                        t.ServeWithIconAddress(s.Url("/icons/."));
                    },
                    "", "without a plain file name"},
        FailureCase{"IconWithoutAName",
                    [](AdShareFailureTest& t, LocalHttpServer& s) {
                        t.ServeWithIconAddress(s.Url("/icons/"));
                    },
                    "", "without a plain file name"},
        FailureCase{"IconNamedLikeTheList",
                    [](AdShareFailureTest& t, LocalHttpServer& s) {
                        t.ServeWithIconAddress(s.Url("/Data.json"));
                    },
                    "", "without a plain file name"},
        FailureCase{"IconNamedLikeTheLog",
                    [](AdShareFailureTest& t, LocalHttpServer& s) {
                        t.ServeWithIconAddress(s.Url("/Log.txt"));
                    },
                    "", "without a plain file name"},
        FailureCase{"IconNamedLikeThePreferences",
                    [](AdShareFailureTest& t, LocalHttpServer& s) {
                        t.ServeWithIconAddress(s.Url("/prefs.sqlite3-wal"));
                    },
                    "", "without a plain file name"},
        FailureCase{"IconWithABackslash",
                    [](AdShareFailureTest& t, LocalHttpServer& s) {
                        t.ServeWithIconAddress(s.Url("/..\\\\..\\\\evil.png"));
                    },
                    "", "without a plain file name"},
        FailureCase{"IconWithAControlCharacter",
                    [](AdShareFailureTest& t, LocalHttpServer& s) {
                        t.ServeWithIconAddress(s.Url("/evil\\u000a.png"));
                    },
                    "", "without a plain file name"},
        FailureCase{"IconWithoutAnAddress",
                    [](AdShareFailureTest&, LocalHttpServer& s) {
                        s.Set("/list.json", "[{\"Text\": \"bad\", \"GooglePlay\": \"https://store.example/bad\"}]");
                    },
                    "", "without a plain file name"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(AdShareTest, AnEmptyDataLinkDownloadsNothing) {
    LoadShare(1, "\"DataLink\": \"\"");
    StartAndSettle();
    EXPECT_TRUE(DebugLogHas("Can't update ads data, no connection"));
    EXPECT_EQ(FolderNames(), std::vector<std::string>{});
    EXPECT_FALSE(UpdateTimeText());
}

TEST_F(AdShareTest, AStoredIconThatCannotBeReadEndsTheStartSteps) {
    Serve({{"Alpha", "https://store.example/alpha", "/a.png", Red}});
    LoadServed(1);
    StartAndSettle();
    ASSERT_TRUE(Stored("a.png"));
    std::filesystem::remove(Folder / "a.png");
    SetUpdatedAgo(TimeSpan::FromSeconds(8 * 86400));
    Restart(1);
    StartAndSettle();
    EXPECT_TRUE(DebugLogHas("Ads data cannot be loaded"));
    EXPECT_EQ(Server.Hits("/list.json"), 1);  // no update tried in this run
    ExpectButtonsUnchanged(1);
}

TEST_F(AdShareTest, AFileThatCannotBeWrittenLeavesNoListAndNoUpdateTime) {
    Serve({{"Alpha", "https://store.example/alpha", "/a.png", Red}});
    std::filesystem::create_directories(Folder / "a.png");  // the icon's file cannot be written
    LoadServed(1);
    StartAndSettle();
    EXPECT_TRUE(DebugLogHas("Ads data cannot be stored"));
    // A list without its icons would stop every later start; it goes again.
    EXPECT_FALSE(Stored("Data.json"));
    EXPECT_FALSE(UpdateTimeText());
    ExpectButtonsUnchanged(1);
}

// A link planted at a name the store writes (an icon's, the list's, or the list's fixed
// temporary of earlier versions) points at a file of the player's outside the data folder.
TEST_F(AdShareTest, AStoreWritesThroughNoLinkPlantedAtItsNames) {
    const std::filesystem::path victim = Root / "victim.txt";
    const std::string kept = "the player's own file\n";
    LoadShare(1, "");
    StageDownload();
    for (const char* name : {"a.png", "Data.json", "Data.json.new"}) {
        SCOPED_TRACE(name);
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
        std::ofstream(victim, std::ios::binary) << kept;
        std::filesystem::create_symlink(victim, Folder / name);
        Share().SaveData();
        EXPECT_EQ(ReadWhole(victim), kept);
        EXPECT_FALSE(std::filesystem::is_symlink(Folder / "Data.json"));
        EXPECT_EQ(ReadStored("Data.json"), AdShare::_json);
        EXPECT_FALSE(std::filesystem::is_symlink(Folder / "a.png"));
        const std::string icon = ReadStored("a.png");
        const auto picture = Picture::DecodePng({reinterpret_cast<const uint8_t*>(icon.data()), icon.size()});
        EXPECT_TRUE(picture && picture->Rgba == AdShare::AdParamsList.at(0).Texture->Rgba);
    }
}

// A stored list or icon over its cap is refused before it is read whole: the start steps end
// with a line naming the file and the cap, the buttons keep what the scene gave them.
TEST_F(AdShareTest, AStoredFileOverItsCapEndsTheStartStepsNamingTheFileAndTheCap) {
    std::filesystem::create_directories(Folder);
    const std::string list = "[" + Entry("Alpha", "https://store.example/alpha", "/a.png") + "]";
    const std::string icon = Png(64, 64, 255, 0, 0);
    Store("Data.json", list);
    Store("a.png", icon);
    SetUpdatedAgo(TimeSpan::FromSeconds(86400));
    struct Case {
        const char* Field;
        size_t Cap;
        const char* File;
    };
    const Case cases[] = {{"MaxListBytes", list.size() - 1, "Data.json"}, {"MaxIconBytes", icon.size() - 1, "a.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Field);
        World.reset();
        AdShare::AdParamsList.clear();
        LoadServed(1, "\"" + std::string(c.Field) + "\": " + std::to_string(c.Cap));
        StartAndSettle();
        EXPECT_TRUE(DebugLogHas("Ads data cannot be loaded: " + std::string(c.File) + " is larger than " +
                                std::to_string(c.Cap) + " bytes"));
        EXPECT_TRUE(AdShare::AdParamsList.empty());
        ExpectButtonsUnchanged(1);
        World->Frame(Frame);  // the game goes on
    }
    EXPECT_EQ(Server.Hits("/list.json"), 0);
    // Within its caps the same list fills the button.
    World.reset();
    LoadServed(1, "\"MaxListBytes\": " + std::to_string(list.size()) + ", \"MaxIconBytes\": " + std::to_string(icon.size()));
    StartAndSettle();
    EXPECT_EQ(Shown(1).at("Alpha").second, Red);
}

TEST_F(AdShareTest, AnUpdateReplacesTheOldIconsAndList) {
    Serve({{"Alpha", "https://store.example/alpha", "/old/a.png", Red}});
    LoadServed(1);
    StartAndSettle();
    ASSERT_TRUE(Stored("a.png"));
    const std::string list = Serve({{"Beta", "https://store.example/beta", "/b.png", Blue}});
    SetUpdatedAgo(TimeSpan::FromSeconds(7 * 86400));
    Restart(1);
    StartAndSettle();
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Data.json", "b.png"}));
    EXPECT_EQ(ReadStored("Data.json"), list);
    EXPECT_EQ(Shown(1).at("Beta").second, Blue);
}

TEST_F(AdShareTest, AFailedUpdateLeavesTheButtonsWithWhatTheStoredListPutOnThem) {
    Serve({{"Alpha", "https://store.example/alpha", "/a.png", Red}});
    LoadServed(1);
    StartAndSettle();
    Server.Set("/list.json", LocalHttpServer::Reply{503, "busy", {}, true, false});
    SetUpdatedAgo(TimeSpan::FromSeconds(7 * 86400));
    const auto stamp = UpdateTimeText();
    Restart(1);
    StartAndSettle();
    EXPECT_EQ(Server.Hits("/list.json"), 2);
    EXPECT_TRUE(AdShare::AdParamsList.empty());  // the update emptied the list, not the buttons
    EXPECT_EQ(Shown(1).at("Alpha").first, "https://store.example/alpha");
    EXPECT_EQ(UpdateTimeText(), stamp);
    EXPECT_TRUE(Stored("Data.json") && Stored("a.png"));
}

// The shipped buttons carry a localization key for their text before any list has come: a
// filled button keeps the entry's text through the labels' own start and a language change.
TEST_F(AdShareTest, TheShippedButtonsKeepTheEntrysTextOnTheNextStartAndAfterALanguageChange) {
    std::filesystem::create_directories(Folder);
    Store("Data.json", "[" + Entry("Alpha", "https://store.example/alpha", "/a.png") + ", " +
                           Entry("Beta", "https://store.example/beta", "/b.png") + "]");
    Store("a.png", Png(2, 2, 255, 0, 0));
    Store("b.png", Png(2, 2, 0, 0, 255));
    SetUpdatedAgo(TimeSpan::FromSeconds(86400));
    LoadGameScene();
    Frames(2);
    auto captions = [&] {
        std::set<std::string> shown{Caption(0), Caption(1)};
        return shown;
    };
    EXPECT_EQ(captions(), (std::set<std::string>{"Alpha", "Beta"}));
    SettingsControls& settings = Get<SettingsControls>("SettingsControls");
    for (int change = 0; change < 2; ++change) {
        settings.NextLanguage();
        Frames(1);
        EXPECT_EQ(captions(), (std::set<std::string>{"Alpha", "Beta"})) << "language change " << change;
    }
}

// The key a stored update time is found under: MD5 of "UpdateTimeTicks", uppercase hexadecimal.
TEST(AdShareUpdateTime, IsKeptUnderTheMd5OfUpdateTimeTicks) {
    EXPECT_EQ(AdShare::UpdateTimeKey(), "03CEC5533A9C3B64EEB952ABE09B085A");
}

TEST(AdShareIconName, IsThePlainLastSegmentOfTheAddress) {
    const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
        {"http://h/icons/a.png", "a.png"},
        {"http://h/icons/a.png?v=2", "a.png?v=2"},
        {"http://h/a", "a"},
        {"plain.png", "plain.png"},
        {"http://h/icons/", std::nullopt},
        {"http://h/..", std::nullopt},
        {"http://h/.", std::nullopt},
        {"http://h/x\\y.png", std::nullopt},
        {"http://h/x\ty.png", std::nullopt},
        {"http://h/x\x7Fy.png", std::nullopt},
        {"http://h/Data.json", std::nullopt},
        {"http://h/Data.json.new", std::nullopt},
        {"http://h/Log.txt", std::nullopt},
        {"http://h/prefs.sqlite3", std::nullopt},
        {"http://h/prefs.sqlite3-journal", std::nullopt},
        {"http://h/Notifications.json", std::nullopt},
        {"http://h/Notifications.json.new", std::nullopt},
        {"http://h/EngineAnalytics.jsonl", std::nullopt},
        {"http://h/Metrica.jsonl", std::nullopt},
        {"http://h/velmora.lock", std::nullopt},
        {"http://h/services.db-wal", std::nullopt},
        {"http://h/RemoteConfig.json", std::nullopt},
        {"http://h/RemoteConfig.cache.json", std::nullopt},
        {"http://h/cloud", std::nullopt},
        {"http://h/cloud-machine", std::nullopt},
        {"http://h/.cloud-machine.tmp", std::nullopt},
        {"http://h/.Data.json.0badf00d.tmp", std::nullopt},  // hidden: the game's temporaries
        {"http://h/.hidden.png", std::nullopt},
        {"http://h/Debug.txt", std::nullopt},
        {"http://h/cloud-tmp", std::nullopt},
        {"http://h/velmora-save-2026-12-25.txt", std::nullopt},
        {"http://h/Metrica.jsonl.png", "Metrica.jsonl.png"},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [address, name] : cases) EXPECT_EQ(AdShare::IconFileName(address), name) << address.value_or("(absent)");
}

}  // namespace
}  // namespace velmora::testing
