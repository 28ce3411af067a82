#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/state/B64R.hpp"
#include "game/state/Profile.hpp"
#include "game/state/TimeHelper.hpp"
#include "tests/game/state/StateFixture.hpp"

namespace velmora {
namespace {

using Entries = Profile::Entries;

class ProfileSaveTest : public testing::StateFixture {
protected:
    static constexpr int64_t Now = 63839664000;  // the fixture's clock, 2024-01-01

    std::string LogText() const {
        std::ifstream in(LogPath);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The store as texts, to compare before and after a load.
    static Entries Snapshot() {
        Entries entries;
        for (const auto& [key, value] : Profile::ProfileData()) entries[key] = value.String();
        return entries;
    }
    static std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
};

TEST_F(ProfileSaveTest, WorkedExampleAndShortVector) {
    const Entries example = {{Data::Ремонт_дорог, "2"}, {Data::Время, "63840000000"},
                             {Data::Деньги, "1234.5"}, {Data::StartTime, "63830000000"}};
    const std::string text = "Ремонт_дорог=2|Время=63840000000|Деньги=1234.5|StartTime=63830000000";
    EXPECT_EQ(Profile::Serialize(example), text);
    EXPECT_EQ(text.size(), 90u);
    const std::string stored = Profile::Encrypt(example);
    EXPECT_EQ(stored.size(), 120u);
    EXPECT_EQ(Profile::Decrypt(stored), example);
    EXPECT_EQ(Profile::Encrypt({{Data::Деньги, "5"}}), "J0QTdt9CY0Qz9s4CTP=U");
}

// Every name of the saved format, each entry holding its key's number: a name misspelt in the
// game would drop that entry of an old save, or read it as another key.
TEST_F(ProfileSaveTest, EveryKeyIsSavedAndReadByItsOwnName) {
    const std::string text =
    "Ремонт_дорог=3|Борьба_с_нелегалами=5|Борьба_с_коррупцией=6|"
    "Митинг_нашистов=7|Акцизы_на_бензин=8|Поддержка_гос_предприятий=9|"
    "Антимонопольная_политика=10|Госзакупки=11|Налоговая_реформа=12|"
    "Реформа_ЖКХ=13|Пенсионная_реформа=14|Строительство_нефтепровода=15|"
    "Модернизация_российской_армии=16|Нанотехнологии=17|"
    "Строительство_резиденций=18|Транспорт_премиум_класса=19|"
    "Яхта_и_личный_самолет=20|Кредиты_СНГ=22|"
    "Строительство_олимпийских_объектов=23|Поднять_Россию_с_колен=24|"
    "Дотации_Чечне=25|Возрождение_Империи=26|Мировое_господство=27|"
    "Подготовка_к_ЧМ_по_футболу=28|Проведение_саммита_G8=29|"
    "Освоение_космоса=30|Банк=31|Крым=32|Поставки_вооружений=33|Фильм=34|"
    "Реформа_образования=35|Реформа_здравоохранения=36|"
    "Эффективность_рэкета=37|Таймаут_рэкета=38|Защита_авторских_прав=39|"
    "Контроль_СМИ=40|Противодействие_НАТО=41|Благотворительность=42|"
    "Национальная_платежная_система=43|Лесное_хозяйство=44|"
    "Игорный_бизнес=45|Запрет_пропаганды_гомосексуализма=46|"
    "Санкции_против_США=47|ЕАЭС=48|Китай=49|ЛатинскаяАмерика=50|Донбасс=51|"
    "Эмбарго=52|Арктика=53|МироваяАрена=54|Водка=55|Поддержка_рубля=56|"
    "Залатать_дыру_в_бюджете=57|Антикризисные_меры=58|"
    "Рефинансирование_банков=59|Газовые_контракты_с_Турцией=60|"
    "Уничтожение_санкционных_продуктов=61|Военные_учения=62|Автопром=63|"
    "Split100=100|Время=101|Деньги=102|Освоено=103|Украдено=104|Отжато=105|"
    "Пожертвовано=106|Воровство=107|Коррупция=108|Инфляция=109|Рэкет=110|"
    "Кликер=111|Напечатано=112|Проверка=113|Реклама=114|Читер=115|"
    "Фондовый_рынок_ставка=116|Фондовый_рынок_уровень=117|"
    "Фондовый_рынок_время=118|Фондовый_рынок_получено=119|"
    "Фондовый_рынок_вероятность=120|Денежный_печатный_станок=121|VIP=122|"
    "Диплом_ФМЮА=123|Без_звука=124|Последнее_действие=125|Время_взятки=126|"
    "Взятка=127|Взятка_предложена=128|Boost=129|Mask=130|Откачено=131|"
    "ChristmasTree=132|CorruptionDefeated=133|RacketPerformed=134|"
    "VideoAdsTime=135|StartTime=136|GameLoadTime=137|"
    "DisableNotifications=138";
    const Entries entries = Profile::Deserialize(text);
    EXPECT_EQ(entries.size(), 98u);
    for (const auto& [key, value] : entries) EXPECT_EQ(value, std::to_string(static_cast<int>(key))) << value;
    EXPECT_EQ(LogText(), "");  // no piece skipped
    EXPECT_EQ(Profile::Serialize(entries), text);

    // An old save holding all of them loads every entry and writes each back under its name.
    Prefs.SetString("VL", B64R::Encode(text));
    Profile::Load();
    EXPECT_TRUE(Comments.empty());
    for (const auto& [key, value] : entries) EXPECT_EQ(Profile::Get(key), Decimal::Parse(value)) << value;
    Profile::Save();
    EXPECT_EQ(B64R::Decode(*Prefs.GetString("VL")), text.substr(0, text.find("Время=101")) +
                                                        "Время=" + std::to_string(Now) +
                                                        text.substr(text.find("|Деньги=102")));
}

TEST_F(ProfileSaveTest, SerializeKeepsTheOrderGivenAndNumbersUnnamedKeys) {
    EXPECT_EQ(Profile::Serialize(Entries{}), "");
    const std::vector<std::pair<Data, std::string>> pairs = {
        {Data::Деньги, "5"}, {Data::Ремонт_дорог, "1"}, {static_cast<Data>(4), "9"}};
    EXPECT_EQ(Profile::Serialize(pairs), "Деньги=5|Ремонт_дорог=1|4=9");
}

TEST_F(ProfileSaveTest, DeserializeReadsPiecesAndSkipsWhatItCannot) {
    struct Case {
        std::string Text;
        Entries Expected;
        std::string Logged;  // a piece the game log must name
    };
    const Case cases[] = {
        {"", {}, ""},
        {"|||", {}, ""},
        {"Деньги=5||Время=10", {{Data::Деньги, "5"}, {Data::Время, "10"}}, ""},
        {"Деньги=5|Деньги=7", {{Data::Деньги, "7"}}, ""},
        {"Деньги=5=6", {{Data::Деньги, "5"}}, ""},
        {"102=5", {{Data::Деньги, "5"}}, ""},
        {"Деньги=", {{Data::Деньги, ""}}, ""},
        {"Money=5|Деньги=3", {{Data::Деньги, "3"}}, "Money=5"},
        {"Деньги|Время=1", {{Data::Время, "1"}}, "Деньги"},
        {"=5|Кликер=2", {{Data::Кликер, "2"}}, "=5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Profile::Deserialize(c.Text), c.Expected) << c.Text;
        if (!c.Logged.empty()) {
            EXPECT_NE(LogText().find(c.Logged), std::string::npos) << c.Text;
        }
    }
}

TEST_F(ProfileSaveTest, SetProfileDataKeepsTheDecimalsOwnText) {
    Profile::Set(Data::Кликер, 9);
    Profile::SetProfileData({{Data::Деньги, " 5 "}, {Data::Украдено, "1.50"}});
    EXPECT_EQ(Snapshot(), (Entries{{Data::Деньги, "5"}, {Data::Украдено, "1.50"}}));
}

TEST_F(ProfileSaveTest, FirstRunStampsBothTimes) {
    Profile::Load();
    EXPECT_EQ(Snapshot(), (Entries{{Data::Время, std::to_string(Now)}, {Data::StartTime, std::to_string(Now)}}));
}

TEST_F(ProfileSaveTest, SaveAndLoadKeepValuesAndScales) {
    const char* values[] = {"1.50", "0.000", "12345678901234567890.12", "-3"};
    // A negative project count is no value a game can reach, so the negative one is a total.
    const Data keys[] = {Data::Деньги, Data::Украдено, Data::Откачено, Data::Отжато};
    for (int i = 0; i < 4; ++i) Profile::Set(keys[i], Decimal::Parse(values[i]));
    Profile::Set(Data::StartTime, 100);
    ASSERT_TRUE(Profile::Save());
    EXPECT_EQ(Prefs.FlushCount(), 1);

    Profile::SetProfileData({});
    Clock.Advance(TimeSpan::FromSeconds(500));
    Profile::Load();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Profile::Get(keys[i]).ToString(), values[i]);
    EXPECT_EQ(Profile::Get(Data::Время), Decimal(Now));  // the time of the save
    EXPECT_EQ(Profile::Get(Data::StartTime), Decimal(100));
    EXPECT_EQ(Profile::ProfileData().size(), 6u);
}

TEST_F(ProfileSaveTest, NumberedKeyIsWrittenBackByName) {
    Prefs.SetString("VL", B64R::Encode("102=5"));
    Profile::Load();
    Profile::Save();
    EXPECT_NE(B64R::Decode(*Prefs.GetString("VL")).find("Деньги=5"), std::string::npos);
}

TEST_F(ProfileSaveTest, CloudBytesRoundTripStampsTheLoadTime) {
    Profile::Set(Data::Деньги, Decimal::Parse("7.70"));
    Profile::Set(Data::StartTime, 42);
    const std::vector<uint8_t> bytes = Profile::GetBytes();
    EXPECT_FALSE(Prefs.HasKey("VL"));  // GetBytes writes nothing to the preferences

    Profile::SetProfileData({{Data::Кликер, "3"}});
    Clock.Advance(TimeSpan::FromSeconds(60));
    Profile::Load(bytes);
    EXPECT_EQ(Snapshot(), (Entries{{Data::Время, std::to_string(Now + 60)}, {Data::Деньги, "7.70"},
                                   {Data::StartTime, "42"}}));
}

TEST_F(ProfileSaveTest, SaveReportsAFailedFlush) {
    Prefs.SetFlushResult(false);
    EXPECT_FALSE(Profile::Save());
    EXPECT_TRUE(DebugLogHas("not saved"));
}

// Mends of the loader: nothing the player had is silently thrown away.

TEST_F(ProfileSaveTest, UnreadableTextIsKeptAsideAndTheStoreIsLeftAlone) {
    Profile::SetProfileData({{Data::Деньги, "7"}});
    Prefs.SetString("VL", "not*base64");
    Profile::Load();
    EXPECT_EQ(Profile::Get(Data::Деньги), Decimal(7));
    EXPECT_EQ(Comments, std::vector<std::string>{"%ErrorLoadingProfile%"});
    EXPECT_EQ(Prefs.GetString("VL.damaged"), "not*base64");
    EXPECT_EQ(Prefs.FlushCount(), 1);  // made durable before any save can replace "VL"
    EXPECT_TRUE(Profile::ProfileData().contains(Data::StartTime));

    Profile::Save();
    EXPECT_EQ(Prefs.GetString("VL.damaged"), "not*base64");
}

TEST_F(ProfileSaveTest, OlderDamagedCopyIsKeptBesideTheNewOne) {
    Prefs.SetString("VL.damaged", "older");
    Prefs.SetString("VL", "first*bad");
    Profile::Load();
    const std::string stamped = "VL.damaged." + std::to_string(Now);
    EXPECT_EQ(Prefs.GetString("VL.damaged"), "older");
    EXPECT_EQ(Prefs.GetString(stamped), "first*bad");

    Prefs.SetString("VL", "second*bad");  // in the same second
    Profile::Load();
    EXPECT_EQ(Prefs.GetString(stamped + ".1"), "second*bad");

    const int flushes = Prefs.FlushCount();
    Profile::Load();  // the same text again is not copied twice
    EXPECT_EQ(Prefs.FlushCount(), flushes);
    EXPECT_FALSE(Prefs.HasKey(stamped + ".2"));
}

TEST_F(ProfileSaveTest, TextWithoutAnyEntryCountsAsUnreadable) {
    Profile::SetProfileData({{Data::Деньги, "7"}});
    for (const std::string& text : {B64R::Encode("garbage without pieces"), std::string()}) {
        Prefs.SetString("VL", text);
        Profile::Load();
        EXPECT_EQ(Profile::Get(Data::Деньги), Decimal(7)) << text;
    }
    EXPECT_EQ(Comments.size(), 2u);
    EXPECT_TRUE(Prefs.HasKey("VL.damaged"));
}

TEST_F(ProfileSaveTest, ValueThatDoesNotParseSkipsOnlyThatEntry) {
    const std::string text = Profile::Encrypt(
        {{Data::Ремонт_дорог, "2"}, {Data::Деньги, "12abc"}, {Data::Кликер, "99999999999999999999999999999999"},
         {Data::StartTime, "10"}, {Data::DisableNotifications, "1"}});
    Prefs.SetString("VL", text);
    Profile::Load();
    EXPECT_EQ(Snapshot(), (Entries{{Data::Ремонт_дорог, "2"}, {Data::Время, std::to_string(Now)},
                                   {Data::StartTime, "10"}, {Data::DisableNotifications, "1"}}));
    EXPECT_NE(LogText().find("12abc"), std::string::npos);
    EXPECT_EQ(Prefs.GetString("VL.damaged"), text);
    // No backup to restore: the player is told what loaded is not all there was.
    EXPECT_EQ(Comments, std::vector<std::string>{"%ErrorLoadingProfile%"});
}

TEST_F(ProfileSaveTest, BadCloudBytesLeaveTheStoreUntouched) {
    const std::string bad[] = {
        "",
        "not*base64",
        B64R::Encode("Деньги=5|Кликер=x"),
        B64R::Encode("Деньги=5|Money=1"),
        B64R::Encode("Деньги=5|Кликер"),
        B64R::Encode("|"),
        B64R::Encode("Деньги=1e5"),
    };
    Profile::SetProfileData({{Data::Деньги, "7"}, {Data::Время, "1"}});
    const Entries before = Snapshot();
    for (const auto& text : bad) {
        EXPECT_THROW(Profile::Load(Bytes(text)), FormatError) << text;
        EXPECT_EQ(Snapshot(), before) << text;
    }
}

TEST_F(ProfileSaveTest, LogFileFailureDoesNotStopALoad) {
    GameLog::SetLogFileForTest("/nonexistent-velmora-dir/Log.txt");
    Prefs.SetString("VL", B64R::Encode("Money=5|Деньги=3|Кликер=x|Украдено=4"));
    Profile::Load();
    EXPECT_EQ(Profile::Get(Data::Деньги), Decimal(3));
    EXPECT_EQ(Profile::Get(Data::Украдено), Decimal(4));
    EXPECT_TRUE(DebugLogHas("Log file not written"));
}

}  // namespace
}  // namespace velmora
