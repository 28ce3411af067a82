#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/engine/Engine.hpp"
#include "game/state/Profile.hpp"
#include "game/state/TimeHelper.hpp"
#include "platform/scene/Dispatch.hpp"
#include "platform/Notifications.hpp"
#include "platform/widgets/Sprite.hpp"
#include "tests/game/GameFixture.hpp"

namespace velmora {
namespace {

// The reminders against a recording notifications package; local time is UTC+3, so an hour
// taken from UTC instead would show.
class EngineNotificationsTest : public testing::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        SetCurrentNotifications(&Recorder);
        Clock.SetUtc(DateTime(2026, 6, 1, 9, 0, 0));  // 12:00 local
        Clock.SetOffset(TimeSpan::FromSeconds(3 * 3600));
    }
    struct Sent {
        std::string Key;
        int64_t Seconds;
        bool Silent;
    };
    // What is pending, with each text mapped back to its key for reading.
    std::vector<std::string> Pending() const {
        std::vector<std::string> out;
        for (const auto& s : Recorder.Pending) {
            std::string key = s.Note.Text;
            for (const char* k : {"%RacketNotification%", "%BribeNotification%", "%ReturnNotification%"})
                if (s.Note.Text == Text(k)) key = k;
            out.push_back(key + " " + std::to_string(static_cast<int64_t>(s.Delay.TotalSeconds())) + (s.Note.Silent ? " silent" : ""));
        }
        return out;
    }
    int64_t Now() const { return TimeHelper::TimeSecondsUtc(); }

    RecordingNotifications Recorder;
};

TEST_F(EngineNotificationsTest, GoingToTheBackgroundSchedulesTheRemindersThatAreDue) {
    struct Row {
        const char* Name;
        std::vector<std::pair<Data, int64_t>> Profile;  // time stamps relative to now
        bool Relative;
        std::vector<std::string> Expected;
    };
    const int64_t day = 86400;
    const std::vector<Row> rows = {
        {"a first run: only the return", {}, false, {"%ReturnNotification% 86400"}},
        {"switched off", {{Data::DisableNotifications, 1}, {Data::Рэкет, -100}}, true, {}},
        {"racket run 100 s ago", {{Data::Рэкет, -100}}, true, {"%RacketNotification% 14300", "%ReturnNotification% 86400"}},
        {"racket with a shorter wait", {{Data::Рэкет, -100}, {Data::Таймаут_рэкета, 2}}, true,
         {"%RacketNotification% 13724", "%ReturnNotification% 86400"}},
        {"racket ready this second", {{Data::Рэкет, -14400}}, true, {"%ReturnNotification% 86400"}},
        {"racket ready long ago", {{Data::Рэкет, -day}}, true, {"%ReturnNotification% 86400"}},
        {"bribe asked for", {{Data::Взятка_предложена, 1}, {Data::Время_взятки, 500}}, true,
         {"%BribeNotification% 500", "%ReturnNotification% 86400"}},
        {"no bribe asked for", {{Data::Взятка_предложена, 0}, {Data::Время_взятки, 500}}, true, {"%ReturnNotification% 86400"}},
        {"bribe already arrived", {{Data::Взятка_предложена, 1}, {Data::Время_взятки, 0}}, true, {"%ReturnNotification% 86400"}},
        {"all three, the racket falling at night",
         {{Data::Рэкет, -4000}, {Data::Взятка_предложена, 1}, {Data::Время_взятки, 36000}}, true,
         {"%RacketNotification% 10400", "%BribeNotification% 36000 silent", "%ReturnNotification% 86400"}},
        {"switched on again (0)", {{Data::DisableNotifications, 0}}, false, {"%ReturnNotification% 86400"}},
        {"a flag other than 1 is on", {{Data::DisableNotifications, 2}}, false, {"%ReturnNotification% 86400"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        Profile::SetProfileData({});
        for (const auto& [key, value] : row.Profile) {
            const bool stamp = row.Relative && (key == Data::Рэкет || key == Data::Время_взятки);
            Profile::Set(key, stamp ? Now() + value : value);
        }
        Recorder.Pending.push_back({TimeSpan::FromSeconds(5), {}});  // left from an earlier trip
        const int cancels = Recorder.Cancels;
        Engine::SchuduleNotifications();
        EXPECT_EQ(Recorder.Cancels, cancels + 1);
        EXPECT_EQ(Pending(), row.Expected);
    }
}

TEST_F(EngineNotificationsTest, EveryNotificationCarriesTheFixedValues) {
    Profile::Set(Data::Рэкет, Now() - 100);
    Engine::SchuduleNotifications();
    ASSERT_EQ(Recorder.Pending.size(), 2u);
    for (const auto& sent : Recorder.Pending) {
        EXPECT_EQ(sent.Note.Title, "Velmora");
        EXPECT_EQ(sent.Note.SmallIcon, "clock");
        EXPECT_EQ(sent.Note.SmallIconColor, (Color{1.0f, 0.19607843f, 0.0f, 1.0f}));
    }
    EXPECT_EQ(Recorder.Pending[0].Note.Text, "The boys are ready to make the rounds again.");
}

TEST_F(EngineNotificationsTest, SilentBeforeNineAndFromTenAtNightLocalTime) {
    Clock.SetUtc(DateTime(2026, 6, 1, 5, 0, 0));  // 08:00 local
    struct Row {
        int64_t Delay;
        const char* Fires;
        bool Silent;
    };
    for (const Row& row : {Row{59 * 60, "08:59", true}, Row{60 * 60, "09:00", false}, Row{13 * 3600 + 59 * 60, "21:59", false},
                           Row{14 * 3600, "22:00", true}, Row{16 * 3600, "00:00", true}, Row{24 * 3600 + 3600, "09:00 next day", false}}) {
        SCOPED_TRACE(row.Fires);
        Recorder.Pending.clear();
        Engine::SendNotification("%ReturnNotification%", TimeSpan::FromSeconds(row.Delay));
        ASSERT_EQ(Recorder.Pending.size(), 1u);
        EXPECT_EQ(Recorder.Pending[0].Note.Silent, row.Silent);
        EXPECT_EQ(Recorder.Pending[0].Delay, TimeSpan::FromSeconds(row.Delay));
    }
}

TEST_F(EngineNotificationsTest, ADelayUnderOneSecondSendsNothing) {
    for (TimeSpan delay : {TimeSpan(), TimeSpan::FromSeconds(-5), TimeSpan::FromSecondsDouble(0.5)})
        Engine::SendNotification("%ReturnNotification%", delay);
    EXPECT_TRUE(Recorder.Pending.empty());
    Engine::SendNotification("%ReturnNotification%", TimeSpan::FromSeconds(1));
    EXPECT_EQ(Recorder.Pending.size(), 1u);
}

TEST_F(EngineNotificationsTest, ADamagedTimeStampLosesOnlyItsOwnReminder) {
    Profile::Set(Data::Рэкет, Decimal::Parse("100000000000000000000"));  // beyond 64 bits
    Profile::Set(Data::Взятка_предложена, 1);
    Profile::Set(Data::Время_взятки, Now() + 400000000);  // over ten years ahead
    Engine::SchuduleNotifications();
    EXPECT_EQ(Pending(), (std::vector<std::string>{"%ReturnNotification% 86400"}));
    EXPECT_TRUE(DebugLogHas("Notifications: the racket time stamp cannot be read"));
    EXPECT_TRUE(DebugLogHas("Notifications: %BribeNotification% is 400000000 s ahead; not sent"));
}

TEST_F(EngineNotificationsTest, TheButtonTogglesTheSettingAndShowsWhatPressingBrings) {
    LoadGameScene();
    Frames(1);
    Engine& engine = Get<Engine>("Engine");
    Sprite& button = Get<Sprite>("NotificationsButton");
    EXPECT_EQ(button.SpriteName, "NotificationsOff");
    // The scene's button names the method; nothing is cancelled or scheduled by pressing it.
    const int cancels = Recorder.Cancels;
    struct Row {
        int64_t Before;
        int64_t After;
        const char* Picture;
    };
    for (const Row& row : {Row{0, 1, "NotificationsOn"}, Row{1, 0, "NotificationsOff"}, Row{3, 0, "NotificationsOff"}}) {
        Profile::Set(Data::DisableNotifications, row.Before);
        ASSERT_TRUE(SendMessage(engine, "EnableNotifications"));
        EXPECT_EQ(Profile::Get(Data::DisableNotifications), row.After) << row.Before;
        EXPECT_EQ(button.SpriteName, row.Picture) << row.Before;
    }
    EXPECT_EQ(Recorder.Cancels, cancels);
    EXPECT_TRUE(Recorder.Pending.empty());
}

TEST_F(EngineNotificationsTest, StartCancelsPauseSchedulesAndResumeKeepsTheSet) {
    Profile::Set(Data::DisableNotifications, 1);
    Profile::Save();
    LoadGameScene();
    EXPECT_EQ(Recorder.Cancels, 0);
    Frames(1);
    EXPECT_EQ(Recorder.Cancels, 1);  // at start, before any trip to the background
    EXPECT_EQ(Get<Sprite>("NotificationsButton").SpriteName, "NotificationsOn");

    World->Pause();  // switched off: everything cancelled, nothing scheduled
    EXPECT_EQ(Recorder.Cancels, 2);
    EXPECT_TRUE(Recorder.Pending.empty());
    World->Resume();
    SendMessage(Get<Engine>("Engine"), "EnableNotifications");
    World->Pause();
    EXPECT_EQ(Recorder.Cancels, 3);
    EXPECT_EQ(Pending(), (std::vector<std::string>{"%ReturnNotification% 86400"}));
    Clock.Advance(TimeSpan::FromSeconds(600));
    World->Resume();
    Frames(30);
    EXPECT_EQ(Recorder.Cancels, 3);
    EXPECT_EQ(Recorder.Pending.size(), 1u);

    World->GetInput().PressBack();  // the back key schedules anew, again a full day ahead
    Frames(1);
    EXPECT_EQ(Recorder.Cancels, 4);
    EXPECT_EQ(Pending(), (std::vector<std::string>{"%ReturnNotification% 86400"}));
}

}  // namespace
}  // namespace velmora
