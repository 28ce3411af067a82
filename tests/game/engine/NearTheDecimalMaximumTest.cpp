// Every earning near the top of the decimal range, on the game's own screen: no operation
// fails, sums stop at the largest decimal and amounts that leave the 64-bit range are capped.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/engine/Engine.hpp"
#include "game/state/CRandom.hpp"
#include "game/state/Md5.hpp"
#include "game/state/Profile.hpp"
#include "game/state/TimeHelper.hpp"
#include "platform/widgets/Label.hpp"
#include "tests/game/GameFixture.hpp"

namespace velmora::testing {
namespace {

const char* const Max = "79228162514264337593543950335";       // the largest decimal
const char* const NearMax = "79228162514264337593543950325";   // ten below it
const char* const HalfMax = "39614081257132168796771975168";    // the largest decimal / 2
const char* const LongMaxText = "9223372036854775807";          // 2^63 - 1
const char* const CappedPrice = "9200000000000000000";          // the price form of 2^63 - 1

class NearTheDecimalMaximumTest : public GameFixture {
protected:
    Engine& Controller() { return Get<Engine>("Engine"); }
    static int64_t Now() { return TimeHelper::TimeSecondsUtc(); }
    // The captcha open with the question 10 + 10, the answer 20 keyed in, then submitted.
    void AnswerTheCaptcha() {
        Prefs.SetInt(Md5::Encode("CaptchaKey"), Engine::CaptchaMax);
        CRandom::SetBufferForTest(std::array<uint8_t, 8>{0, 0, 0, 0, 0, 0, 0, 0});  // draws 10 and 10
        Controller().CaptchaInc(1);
        Controller().CaptchaPress(2);
        Controller().CaptchaPress(0);
        Controller().CaptchaSubmit();
        EXPECT_EQ(Prefs.GetInt(Md5::Encode("CaptchaKey"), -1), 0) << "the count is cleared";
    }
};

TEST_F(NearTheDecimalMaximumTest, EarningsAreCappedWithoutFailing) {
    using Entries = std::vector<std::pair<Data, Decimal>>;
    const auto D = [](const char* text) { return Decimal::Parse(text); };
    struct Row {
        const char* Name;
        Entries Saved;
        // The income cache after the load; nullptr leaves the loaded value.
        const char* ThiefValue;
        const char* ThiefBonus;
        const char* RollbackValue;
        const char* RollbackBonus;
        std::function<void()> Act;
        std::vector<std::pair<Data, const char*>> After;
        std::vector<std::pair<const char*, const char*>> Labels;  // exact texts
        const char* CommentHas;
    };
    const Row rows[] = {
        {"a tap",
         {{Data::Деньги, D(NearMax)}, {Data::Украдено, D(NearMax)}, {Data::Откачено, D(NearMax)},
          {Data::Отжато, D(NearMax)}, {Data::Взятка, D(NearMax)}, {Data::Кликер, D(NearMax)}},
         Max, "3", nullptr, nullptr, [this] { Controller().Thief(); },
         {{Data::Деньги, Max}, {Data::Украдено, Max}, {Data::Кликер, "79228162514264337593543950326"}},
         {{"ThiefSkill", "9.223.372.036.854.775.807 rub."}, {"Balance", "79.228.162.514.264.337.593.543.950.335 rub."}},
         nullptr},
        {"two kickback ticks with a boost",
         {{Data::Деньги, D("79228162514264337593543950334")}, {Data::Откачено, D(Max)}, {Data::Boost, Now() + 100}},
         nullptr, nullptr, Max, "2",
         [this] {
             Controller().Rollback();
             Controller().Rollback();
         },
         {{Data::Деньги, Max}, {Data::Откачено, Max}},
         {{"RollbackSkill", "9.223.372.036.854.775.807 rub. (x2)"}},
         nullptr},
        {"a bribe",
         {{Data::Украдено, D(Max)}, {Data::Деньги, D(Max)}, {Data::Взятка, D(Max)},
          {Data::Взятка_предложена, Decimal::One}, {Data::Время_взятки, Now()}},
         nullptr, nullptr, nullptr, nullptr, [this] { Controller().Bribe(); },
         {{Data::Деньги, Max}, {Data::Взятка, Max}}, {}, nullptr},
        {"a racket whose efficiency bonus overflows",
         {{Data::Украдено, D(Max)}, {Data::Эффективность_рэкета, Decimal(1000)}, {Data::Деньги, D(Max)},
          {Data::Отжато, D(Max)}},
         nullptr, nullptr, nullptr, nullptr, [this] { Controller().Racket(); },
         {{Data::Деньги, Max}, {Data::Отжато, Max}, {Data::RacketPerformed, "1"}}, {}, "9.2kkkkkk"},
        {"the hymn onto a balance one below the maximum", {{Data::Деньги, D("79228162514264337593543950334")}},
         HalfMax, nullptr, nullptr, nullptr, [this] { Controller().HymnListened(); }, {{Data::Деньги, Max}}, {},
         nullptr},
        // 200 taps leave the decimal range: the hymn pays the 64-bit maximum.
        {"the hymn", {}, HalfMax, nullptr, nullptr, nullptr, [this] { Controller().HymnListened(); },
         {{Data::Деньги, LongMaxText}}, {}, nullptr},
        // ... and the video its price form on top: 9223372036854775807 + 9200000000000000000.
        {"the hymn, then the video", {}, HalfMax, nullptr, nullptr, nullptr,
         [this] {
             Controller().HymnListened();
             Controller().VideoAdsReward();
         },
         {{Data::Деньги, "18423372036854775807"}, {Data::Откачено, CappedPrice}}, {}, nullptr},
        // Sixty taps leave the decimal range: the batch is the price form of the 64-bit maximum.
        {"a printed batch", {{Data::Денежный_печатный_станок, 1}}, HalfMax, nullptr, nullptr, nullptr,
         [this] { Controller().Print(); }, {{Data::Деньги, CappedPrice}, {Data::Напечатано, "60"}}, {}, nullptr},
        // The batch fits, the balance does not: it stops at the decimal maximum.
        {"a printed batch onto a balance one below the maximum",
         {{Data::Денежный_печатный_станок, 1}, {Data::Деньги, D("79228162514264337593543950334")}},
         "792281625142643375935439503.35", nullptr, nullptr, nullptr, [this] { Controller().Print(); },
         {{Data::Деньги, Max}, {Data::Напечатано, "60"}}, {}, nullptr},
        // 200 taps leave the decimal range: the reward is the price form of the 64-bit maximum.
        {"a captcha answered", {}, HalfMax, nullptr, nullptr, nullptr, [this] { AnswerTheCaptcha(); },
         {{Data::Деньги, CappedPrice}}, {}, nullptr},
        {"a captcha answered onto the largest balance", {{Data::Деньги, D(Max)}}, "1000", nullptr, nullptr, nullptr,
         [this] { AnswerTheCaptcha(); }, {{Data::Деньги, Max}}, {}, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        SaveProfileAgo(0, row.Saved);
        LoadGameScene();
        Frames(1);
        if (row.ThiefValue != nullptr) Engine::CachedThiefValue = D(row.ThiefValue);
        if (row.ThiefBonus != nullptr) Engine::CachedThiefBonus = D(row.ThiefBonus);
        if (row.RollbackValue != nullptr) Engine::CachedRollbackValue = D(row.RollbackValue);
        if (row.RollbackBonus != nullptr) Engine::CachedRollbackBonus = D(row.RollbackBonus);
        ASSERT_NO_THROW(row.Act());
        for (const auto& [key, value] : row.After) EXPECT_EQ(Profile::Get(key), D(value)) << DataName(key);
        for (const auto& [label, text] : row.Labels) EXPECT_EQ(Get<Label>(label).Text, text) << label;
        if (row.CommentHas != nullptr) {
            EXPECT_NE(Get<Label>("Comment").Text->find(row.CommentHas), std::string::npos) << Get<Label>("Comment").Text;
        }
    }
}

}  // namespace
}  // namespace velmora::testing
