// Leaderboards and achievements: what the profile has earned, reported to the game services,
// and their two screens.
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

#include "game/engine/ChristmasTree.hpp"
#include "game/engine/Engine.hpp"
#include "game/state/Profile.hpp"
#include "game/state/TimeHelper.hpp"
#include "platform/Clock.hpp"
#include "platform/DebugLog.hpp"
#include "platform/GameServices.hpp"

namespace velmora {

namespace {

// Upper limit of the scores, which are reported as 64-bit integers.
constexpr int64_t Int64Max = std::numeric_limits<int64_t>::max();

// The value capped at 9223372036854775807.
Decimal Capped(Decimal value) { return value > Decimal(Int64Max) ? Decimal(Int64Max) : value; }

}  // namespace

// Runs the action at once when the player is signed in, otherwise from the sign-in callback. The
// action may therefore run after the caller has returned and must own what it captures. If sign-in
// fails it is dropped and a message is shown.
void Engine::AuthorizedAction(std::function<void()> action) {
    IGameServices& services = CurrentGameServices();
    if (services.IsAuthenticated()) {
        action();
        return;
    }
    // The configuration has to be in place before Activate and Authenticate use the services.
    services.InitializeInstance(PlayGamesClientConfiguration::Builder().EnableSavedGames().Build());
    services.SetDebugLogEnabled(true);
    services.Activate();
    services.Authenticate([this, action = std::move(action)](bool success) {
        if (success) action();
        else ShowComment("%Ошибка_игровых_сервисов%\n(authentication failed)");
    });
}

// Opens the screen without reporting anything new.
void Engine::ShowAchievements() {
    AuthorizedAction([] { CurrentGameServices().ShowAchievementsUI(); });
}

// Saves, signs in, collects the achievements the profile has earned, reports them one by one and
// then opens the screen. The list is rebuilt from the profile on each call, so a report that
// failed is tried again next time.
void Engine::GameServicesAchievements() {
    Save();
    ShowComment("%Соединение%");
    Schedule(
        [this] {
            AuthorizedAction([this] {
                // In the order of reporting: each achievement with the counter and threshold
                // that earn it.
                const std::pair<const std::string*, std::pair<Data, int>> table[] = {
                    {&Anticorruption, {Data::CorruptionDefeated, 1000}},
                    {&Trader, {Data::Фондовый_рынок_уровень, 5}},
                    {&Gastarbeiter, {Data::Борьба_с_нелегалами, 120}},
                    {&Nobleman, {Data::Строительство_резиденций, 40}},
                    {&Lord, {Data::Поставки_вооружений, 40}},
                    {&Emperor, {Data::Поднять_Россию_с_колен, 10}},
                    {&Gangster, {Data::RacketPerformed, 30}},
                };
                // Shared, because the reports finish in later callbacks, after this lambda has
                // returned.
                auto ids = std::make_shared<std::vector<std::string>>();
                // A count equal to the threshold earns the achievement. Trader looks at the step
                // of the running trade, which returns to 0 when the trade is lost or stopped, so
                // it is earned only if reported while the trade stands at step 5 or higher.
                for (const auto& [id, rule] : table)
                    if (Profile::Get(rule.first) >= rule.second) ids->push_back(*id);
                UnlockAchievements(
                    ids, [this] { ShowComment("%Ошибка_игровых_сервисов%\n(achievement reporting failed)"); },
                    [this] {
                        // Opens the screen from the scheduler and not from inside the service's
                        // callback.
                        Schedule(
                            [this] {
                                ShowComment("%Соединено%");
                                CurrentGameServices().ShowAchievementsUI();
                            },
                            0);
                    });
            });
        },
        0.2f);
}

// Reports the first id, removes it once accepted and calls itself with the rest; callback runs
// when the list is empty. Three ids mean three reports in turn. The first refusal calls
// errorHandler and ends the chain, leaving the remaining ids unreported. The shared list is
// consumed on the way.
void Engine::UnlockAchievements(std::shared_ptr<std::vector<std::string>> ids, std::function<void()> errorHandler,
                                std::function<void()> callback) {
    // A player who has earned nothing still gets to the screen.
    if (ids->empty()) {
        callback();
        return;
    }
    // A copy, since the erase below destroys the string in the list.
    const std::string id = ids->front();
    // Progress is in percent; 100 unlocks the achievement.
    CurrentGameServices().ReportProgress(id, 100.0, [ids, id, errorHandler, callback](bool success) {
        if (!success) {
            errorHandler();
            return;
        }
        if (auto it = std::find(ids->begin(), ids->end(), id); it != ids->end()) ids->erase(it);
        if (ids->empty()) callback();
        else UnlockAchievements(ids, errorHandler, callback);
    });
}

// Saves first, then leaves the connecting message up for half a second before the checks begin.
void Engine::GameServicesLeaderboard() {
    Save();
    ShowComment("%Соединение%");
    Schedule([this] { OpenLeaderboard(); }, 0.5f);
}

// Checks the profile and the clock, works out the scores and only then signs in to report them.
// Each failed check returns before AuthorizedAction, so a refused profile sends no score.
void Engine::OpenLeaderboard() {
    LocalTimeChecker();  // it may stop the game; the checks go on in any case
    if (Profile::Get(Data::Читер) == 1) {
        ShowComment("%Жулик%\n(activity in the future was detected)");
        return;
    }
    Decimal theft = CalcThiefSum();
    Decimal rollback = CalcRollbackSum(1);
    // The scores leave out the mask, the boost and the party bonus while they run.
    const int64_t now = TimeHelper::TimeSecondsUtc();
    if (Decimal(now) < Profile::Get(Data::Mask)) theft = theft / Decimal(MaskBonus);
    // Boost and party can run together; CalcRollback then multiplies by both, so both are divided
    // out in turn.
    if (Decimal(now) < Profile::Get(Data::Boost)) rollback = rollback / Decimal(BoostBonus);
    if (Decimal(now) < Profile::Get(Data::ChristmasTree)) rollback = rollback / Decimal(ChristmasTree::ChristmasTreeBonus);
    if (CalcTotal() < 0 || theft < 0 || rollback < 0) {
        ShowComment("%Жулик%\n(negative values found)");
        return;
    }
    const double days = (CurrentClock().UtcNow() - TimeHelper::NetworkTimeUtc()).TotalSeconds() / 86400.0;
    // Both directions count: a clock 36 h ahead or behind gives 1.5 days and is refused, 12 h
    // passes. LocalTimeChecker lets a clock moved forward through, so this is where it is caught.
    if (std::fabs(days) > 1.0) {
        ShowComment("%Жулик%\n(incorrect system date)");
        return;
    }
    const Decimal total = CalcTotal();
    // Capped before the conversion, which fails beyond the 64-bit range. The level below is taken
    // from the uncapped total.
    const int64_t totalFixed = Capped(total).ToInt64();
    const int64_t level = CalcLevel(total);
    theft = Capped(theft);
    rollback = Capped(rollback);
    // Total, level, theft and rollback are fixed here, before sign-in; the counts and the VIP flag
    // are read once it has succeeded.
    AuthorizedAction([this, totalFixed, level, theft, rollback] {
        int64_t varkosh = 0, clicker = 0, charity = 0;
        try {
            varkosh = Profile::Get(Data::Поднять_Россию_с_колен).ToInt64();
            clicker = Profile::Get(Data::Кликер).ToInt64();
            charity = Profile::Get(Data::Пожертвовано).ToInt64();
        } catch (const std::exception& e) {
            // Not capped: such a count is beyond any real play; nothing is reported.
            DebugLog::Error(std::string("Leaderboards: a count out of the 64-bit range, no score reported: ") + e.what());
            return;
        }
        const bool vip = Profile::Get(Data::VIP) == 1;
        ReportScores(totalFixed, vip, varkosh, clicker, theft.ToInt64(), rollback.ToInt64(), charity, level);
    });
}

// Sends the scores one after another and opens the leaderboard screen after the last. A refused
// report ends the chain: the boards after it get nothing and the screen stays closed.
void Engine::ReportScores(int64_t total, bool vip, int64_t varkosh, int64_t clicker, int64_t theft, int64_t rollback,
                          int64_t charity, int64_t level) {
    using Steps = std::vector<std::pair<int64_t, std::string>>;
    // VIP players have two boards more, which repeat the total and the level.
    auto steps = std::make_shared<Steps>(
        vip ? Steps{{total, LeaderbordForbes},   {total, LeaderbordVip},      {varkosh, LeaderbordVarkosh},
                    {clicker, LeaderbordClicker}, {theft, LeaderbordThief},    {rollback, LeaderbordKickback},
                    {level, LeaderbordLevel},     {level, LeaderbordLevelVip}, {charity, LeaderbordCharity}}
            : Steps{{total, LeaderbordForbes}, {varkosh, LeaderbordVarkosh}, {clicker, LeaderbordClicker},
                    {theft, LeaderbordThief},  {rollback, LeaderbordKickback}, {level, LeaderbordLevel},
                    {charity, LeaderbordCharity}});
    // Each report starts once the one before it was accepted.
    auto next = std::make_shared<std::function<void(size_t)>>();
    *next = [this, steps, weak = std::weak_ptr<std::function<void(size_t)>>(next)](size_t i) {
        if (i == steps->size()) {
            ShowLeaderboardUI();
            return;
        }
        // The stored function holds only a weak pointer to itself, as a strong one would form a
        // cycle and never be freed. The strong pointer taken here travels in the callback and
        // keeps the chain alive between reports, after ReportScores has returned.
        auto self = weak.lock();
        ReportScore((*steps)[i].first, (*steps)[i].second, [self, i] { (*self)(i + 1); });
    };
    (*next)(0);
}

// Calls callback only when the service accepts the score; otherwise shows a message and drops it,
// which is what stops the chain in ReportScores.
void Engine::ReportScore(int64_t score, const std::string& id, std::function<void()> callback) {
    LogFormat("Reporting score {0} to leaderboard {1}", {score, id});
    CurrentGameServices().ReportScore(score, id, [this, callback = std::move(callback)](bool success) {
        if (success) callback();
        else ShowComment("%Ошибка_игровых_сервисов%\n(report score failed)");
    });
}

// Scheduled, so the screen opens outside the callback of the last report.
void Engine::ShowLeaderboardUI() {
    Schedule(
        [this] {
            CurrentGameServices().ShowLeaderboardUI();
            ShowComment("%Соединено%");
        },
        0);
}

}  // namespace velmora
