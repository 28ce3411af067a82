#pragma once
// The game controller: one component of the scene that holds every widget of the game screen,
// runs the start-up (language, profile, offline progress), saves on pause and the back key, and
// hosts every player action. It is one class over one source file per topic; each topic has
// its section below and its file (Engine.cpp for the lifecycle, EngineBindings.cpp for the
// scene fields and the operations callable by name, EngineMoney.cpp, EngineStatus.cpp, ...).
// The money and catalogue operations are static: they read only the profile, so the rest of
// the game and the tests call them without a controller in the scene.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/economy/Income.hpp"
#include "game/economy/Price.hpp"
#include "game/engine/Script.hpp"
#include "game/state/Data.hpp"
#include "platform/Color.hpp"
#include "runtime/DateTime.hpp"
#include "runtime/Decimal.hpp"
#include "runtime/Format.hpp"

namespace velmora {

class ActionButton;
class Anchor;
class AudioPlayer;
class AwayReport;
class ReplaceQuestion;
class BuyButton;
class Camera;
class ChristmasTree;
class GameButton;
class GameShop;
class Label;
class Sprite;
class TaskScheduler;
class TweenPanel;
template <class T> class FieldTable;
template <class T> class MethodTable;

class Engine : public Script {
public:
    // ---- Scene bindings (set in the scene file; listed in Describe, EngineBindings.cpp) ----

    // Lifecycle.
    velmora::TaskScheduler* TaskScheduler = nullptr;
    SceneObject* GamePanel = nullptr;   // faded in after start, hidden when the game is stopped
    SceneObject* ErrorPanel = nullptr;  // shown when the game is stopped
    SceneObject* Vodka = nullptr;       // hidden up to 25 July 2021
    // Bound in the scene; no operation reads them.
    velmora::Camera* Camera = nullptr;
    Anchor* AnchorTop = nullptr;
    Anchor* AnchorCenter = nullptr;
    Anchor* AnchorBottom = nullptr;
    // Status display.
    Label* Balance = nullptr;
    Label* Level = nullptr;
    Label* Total = nullptr;
    Label* ThiefSkill = nullptr;
    Label* ThiefBonus = nullptr;
    Label* Inflation = nullptr;
    Label* RollbackSkill = nullptr;
    Label* RollbackBonus = nullptr;
    Label* Corruption = nullptr;
    Label* RacketSkill = nullptr;
    Label* RacketTimer = nullptr;
    Label* Comment = nullptr;
    std::vector<Label*> ThiefTotal;     // two labels
    std::vector<Label*> RollbackTotal;  // two labels
    std::vector<Sprite*> Bar;           // four bars
    GameButton* RacketButton = nullptr;
    Sprite* RacketProgress = nullptr;
    std::vector<SceneObject*> Pages;
    SceneObject* LineBlue = nullptr;
    velmora::ActionButton* ActionButton = nullptr;
    velmora::ChristmasTree* ChristmasTree = nullptr;
    velmora::GameShop* GameShop = nullptr;
    velmora::AudioPlayer* AudioPlayer = nullptr;
    // Inflation and corruption.
    GameButton* CorruptionButton = nullptr;
    // Bribe.
    GameButton* BribeButton = nullptr;
    Label* BribeTimer = nullptr;
    // Forex.
    GameButton* ForexStart = nullptr;
    GameButton* ForexPlay = nullptr;
    GameButton* ForexStop = nullptr;
    Label* ForexStartBet = nullptr;
    Label* ForexPlayBet = nullptr;
    Label* ForexStopBet = nullptr;
    std::vector<Sprite*> ForexProgress;
    std::vector<Label*> ForexTimer;
    // Money machine.
    GameButton* BuyMoneyMachineButton = nullptr;
    GameButton* MoneyMachineButton = nullptr;
    Sprite* MoneyMachineLoader = nullptr;
    // Captcha.
    TweenPanel* CaptchaPanel = nullptr;
    Label* CaptchaResult = nullptr;
    Label* CaptchaQuestion = nullptr;  // the sum asked for, on the panel itself
    // Timed rewards (video).
    GameButton* VideoAdsButton = nullptr;
    Sprite* VideoAdsProgress = nullptr;
    Label* VideoAdsTimer = nullptr;
    // Cloud.
    SceneObject* SaveGame = nullptr;
    SceneObject* LoadGame = nullptr;
    // Notifications.
    Sprite* NotificationsButton = nullptr;
    // Game services: identifiers of the console (configuration values, set in the scene).
    std::string Gangster = "achievement_gangster";
    std::string Anticorruption = "achievement_anticorruption";
    std::string Trader = "achievement_trader";
    std::string Gastarbeiter = "achievement_gastarbeiter";
    std::string Nobleman = "achievement_nobleman";
    std::string Lord = "achievement_lord";
    std::string Emperor = "achievement_emperor";
    std::string LeaderbordForbes = "leaderboard_forbes";
    std::string LeaderbordVarkosh = "leaderboard_varkosh";
    std::string LeaderbordClicker = "leaderboard_clicker";
    std::string LeaderbordThief = "leaderboard_thief";
    std::string LeaderbordKickback = "leaderboard_kickback";
    std::string LeaderbordCharity = "leaderboard_charity";
    std::string LeaderbordVip = "leaderboard_vip";
    std::string LeaderbordLevel = "leaderboard_level";
    std::string LeaderbordLevelVip = "leaderboard_level_vip";
    // Settings: where the debug button's log mail goes.
    std::string SupportAddress = "support@velmora.example";
    // Cross-promotion: the store pages of this game, of the maker's apps and of two sibling games.
    std::string StoreLink = "https://store.velmora.example/apps/velmora";
    std::string MoreAppsLink = "https://store.velmora.example/developer/velmora";
    std::string SisterGameOneLink = "https://store.velmora.example/apps/velmora-sister-one";
    std::string SisterGameTwoLink = "https://store.velmora.example/apps/velmora-sister-two";
    // Saving: seconds of play between two autosaves; 0 switches them off.
    float AutosaveSeconds = 30;
    // The away report's panel, shown by Load after an absence of more than a minute.
    velmora::AwayReport* AwayReport = nullptr;
    velmora::ReplaceQuestion* ReplaceQuestion = nullptr;  // asks before a save replaces the progress

    // ---- Constants ----

    static constexpr int DeltaSeconds = 300;  // absence that clears the captcha count; bribe window
    static constexpr int CaptchaMax = 2000;
    static constexpr int CaptchaBonus = 200;
    static constexpr int CorruptionSpeed = 1400;  // ticks per point of corruption
    static constexpr int InflationSpeed = 400;    // ticks per point of inflation relief
    static constexpr float Delay = 0.5f;          // before the game screen fades in
    static constexpr int ForexTimeoutSeconds = 7200;
    static constexpr int HintCount = 21;
    static constexpr int MoneyMachineRate = 60;
    static constexpr int MoneyMachineDelay = 6;
    static constexpr int RacketTimeoutSeconds = 14400;
    static constexpr int BoostBonus = 2;
    static constexpr int BoostSeconds = 604800;
    static constexpr int MaskBonus = 3;
    static constexpr int MaskSeconds = 86400;
    static constexpr int VideoAdsTimeout = 300;
    static constexpr std::string_view AppVersion = VELMORA_VERSION;  // from the build
    // The earliest device clock the game accepts (UTC).
    static constexpr int EarliestYear = 2017, EarliestMonth = 12, EarliestDay = 31;
    // Up to this local date the Водка project's element is hidden.
    static constexpr int VodkaYear = 2021, VodkaMonth = 7, VodkaDay = 25;
    // A debug-button press longer than this sends the log.
    static constexpr int DebugPressSeconds = 5;

    // ---- Static values ----

    static constexpr int64_t BribeMax = 1000000000000;
    static constexpr int64_t ForexMinBet = 1000000;
    static constexpr int64_t ForexMaxBet = 1000000000000;
    static constexpr std::array<int, 8> Chances{100, 85, 80, 75, 70, 65, 60, 55};
    static constexpr int64_t RacketMax1 = 10000000000000;
    static constexpr int64_t RacketMax2 = 10000000000000000;
    // The income cache (kickbacks): every project at its owned level and four sums over them.
    static inline std::map<Data, Income> CachedIncomes;
    static inline Decimal CachedThiefValue;
    static inline Decimal CachedRollbackValue;
    static inline Decimal CachedThiefBonus;
    static inline Decimal CachedRollbackBonus;

    // ---- Lifecycle (Engine.cpp) ----

    Engine();
    ~Engine() override;
    // At creation: language, profile with offline progress, project buttons, hint, captcha
    // count, frame rate, the game screen made transparent.
    void Awake() override;
    // Once before the first frame: the first kickback tick, the cloud, notifications cancelled,
    // the fade-in, the Водка element, the first comment.
    void Start() override;
    // Every frame: the back key saves, schedules the notifications and quits; then the autosave
    // (AutosaveUpdate) and the money machine's display.
    void Update() override;
    // Paused: save, then schedule the notifications. Resumed: Load.
    void OnApplicationPause(bool paused) override;

    // Reloads the profile and brings it forward over the absence (offline income for more than
    // 10 seconds away; corruption and inflation always).
    void Load();
    // Saves the profile while the controller is enabled.
    void Save();
    // For good in this run: the error screen instead of the game, the controller off, nothing
    // saved any more.
    void StopGame();
    // What the preferences store must tell the player (saves off or failing, a damaged file
    // set aside, saves working again), in the comment line; nothing when it has no news.
    void ShowStoreNotices();
    // Belarusian, Russian and Ukrainian systems play in "Russian", all others in "English".
    static void DetectLanguage();
    static std::string LanguageFor(std::string_view systemLanguage);
    void DebugButtonDown();
    void DebugButtonUp();
    // The `Clicks` property: the captcha tap count in the preferences under _captchaKey.
    int GetClicks() const;
    void SetClicks(int value);
    // Clears the static caches (a scene torn down and started anew in the same process).
    static void ClearStaticCaches();

    // ---- Bindings (EngineBindings.cpp) ----

    static void Describe(FieldTable<Engine>& f);
    static void BindMethods(MethodTable<Engine>& m);

    // ---- Money (EngineMoney.cpp) ----

    // The exact sum, or the largest decimal when the sum leaves the decimal range either way.
    static Decimal SafeSum(Decimal value, Decimal add);
    // The exact sum, or 9223372036854775807 when it leaves the 64-bit range either way.
    static int64_t SafeSum(int64_t value, int64_t add);
    // All-time earnings: Украдено + Откачено + Отжато + Фондовый_рынок_получено + Взятка.
    static Decimal CalcTotal();
    // 1 below a million, then one more for each doubling: 2 from two million, 77 at the top.
    static int64_t CalcLevel(Decimal value);
    // The value rounded to 3 fraction digits in the "G29" form, "+" in front when not negative.
    static std::string GetSignValue(Decimal value);
    // "+" and the short text when the amount is not negative, else the short text alone (which
    // carries the minus sign, also for an amount such as -0.4 whose Value rounds to 0).
    static std::string GetSignValue(const Price& price);

    // ---- Status display (EngineStatus.cpp) ----

    // Rewrites the main screen from the profile.
    void UpdateState();
    // The comment line: the message in grey, its keys translated, its placeholders filled.
    void ShowComment(std::string_view message, const FormatArgs& args = {});
    // One of the entry's comments, drawn at random.
    void ShowComment(const Income& income, const FormatArgs& args = {});
    // The hint button: the next hint, 0 after 20.
    void ShowHint();
    void ShowHint(int hint);
    void ShowRandomHint();
    // Slides the page shown out and page `index` in; the page shown already does nothing.
    void ShowPage(int index);
    int PageShown() const { return _index; }
    void ShowPage0();
    void ShowPage1();
    void ShowPage2();
    void ShowPage3();
    void ShowPage4();
    void ShowPage5();
    void ShowPage6();
    void ShowPage7();
    // The swipe area: the next or the previous page, wrapping round at either end.
    void SlideNext();
    void SlidePrevious();

    // ---- Clock check (EngineClock.cpp) ----

    // Stops the game when the clock stands more than a day before the last check.
    void LocalTimeChecker();
    // Seconds the clock may stand before the last check.
    static constexpr int ClockTolerance = 86400;

    // ---- Theft (EngineTheft.cpp) ----

    // One tap of the theft button: refused at inflation 100 or while the captcha is due.
    void Thief();
    // Theft per tap before the bonus: 1000 plus the projects', tripled by the mask.
    static Decimal CalcTheft();
    // The bonus fraction of a tap (projects, VIP, night hours), rounded to 3 digits.
    static Decimal CalcTheftBonus();
    // The gross amount of one tap: theft plus its bonus in whole roubles.
    static Decimal CalcThiefSum();

    // ---- Kickbacks (EngineKickbacks.cpp) ----

    // The one-second tick: credits the kickbacks and reschedules itself.
    void Rollback();
    static void UpdateCachedIncomes();
    static void ClearCache();
    // A profile value truncated to int, clamped to the int range: a damaged count cannot throw.
    static int32_t ProfileInt(Data data);
    // The kickbacks of `seconds` before bonus and corruption, doubled by boost and party.
    static Decimal CalcRollback(int64_t seconds);
    // The kickback bonus fraction (projects, VIP), rounded to 3 digits.
    static Decimal CalcRollbackBonus();
    static Decimal CalcRollbackSum(int64_t seconds);
    // The kickbacks of an absence from t0 to t1 with corruption going from c0 to c1.
    static Decimal CalcRollbackOffline(int64_t t0, int64_t t1, int64_t c0, int64_t c1, Decimal r, int cmax);

    // ---- Projects (EngineProjects.cpp) ----

    // A project button's release: buys the next unit of `data` when the balance covers its
    // price, the limit is not reached and the gross theft and kickbacks stay at or above zero.
    void Buy(Data data);
    // Orders the project buttons by base price and writes their names; with `reset` also lays
    // them out twelve to a page from page 1 on.
    void InitializeBuyButtons(bool reset);

    // The refresh of one project button, run by UpdateState for every button: enabled when the
    // next unit is not blocked, is affordable and keeps the net theft and kickbacks at or above
    // zero; then its labels.
    static void RefreshBuyButton(BuyButton& button, Decimal tapNet, Decimal secNet, Decimal balance);
    // Writes the button's labels unless they already show `count`.
    static void UpdateBuyButton(BuyButton& button, int64_t count, const Income& income, bool limit);
    // A button that goes leaves the label cache, so a new one at its address gets written.
    static void ForgetBuyButton(const BuyButton* button);

    // ---- Bulk buying (EngineBulk.cpp) ----

    // The amount that stands for "as many as pass", and the most units one such press buys.
    static constexpr int BulkMax = 0;
    static constexpr int BulkMaxUnits = 500;
    // What a press of a project tile buys: 1 (the default), 10, 100 or BulkMax. Kept for the run.
    static int BulkAmount() { return _bulk; }
    // Anything but 10, 100 or BulkMax is 1; the tiles' labels are written again.
    static void SetBulkAmount(int amount);
    // Up to `amount` units of `data` (BulkMax: up to BulkMaxUnits), each tested and paid exactly
    // as Buy does it, one after the other, ending at the first refusal; one comment, one refresh
    // and one sound for the lot. The units bought.
    int BuyMany(Data data, int amount);
    // The units a press at `amount` would buy from `level` by price, limit and balance, and
    // what they cost together: the next `amount` units up to the limit, or for BulkMax as many
    // as the balance covers (the next one's price when it covers none).
    struct BulkQuote {
        int Units = 0;
        Decimal Total;
    };
    static BulkQuote QuoteBulk(Data data, int32_t level, int amount, const Decimal& balance);
    // The tile's price label at the chosen amount: "×3 166k"; the Part's text at 1.
    static std::string BulkPriceText(const BulkQuote& quote);

    // ---- Inflation and corruption (EngineInflation.cpp) ----

    // Taps per point of inflation: 100, or 200 with the diploma.
    static int GetClicksPerInflation();
    // The corruption cap: 70, or 30 with the diploma.
    static int GetMaxCorruption();
    static int64_t CalcCorruptionOffline();
    static int64_t CalcInflationOffline();
    // The anti-corruption button: 5 points off corruption.
    void FightCorruption();
    // The anti-corruption button takes presses exactly while there is corruption.
    void UpdateCorruptionButton();

    // ---- Racket (EngineRacket.cpp) ----

    // The racket button: once unlocked and ready, takes the lump sum and starts the wait.
    void Racket();
    // All-time earnings above one billion.
    static bool RacketUnlocked(Decimal total);
    // The wait since the last racket is over (strictly longer than the timeout).
    static bool RacketReady();
    // 14400 s less 288 s for each unit of Таймаут_рэкета.
    static int CalcRacketTimeout();
    // 5 percent for each unit of Эффективность_рэкета.
    static Decimal CalcRacketBonus();
    // Half a percent of the all-time earnings, damped above 10^13 and 10^16, plus the bonus; a
    // Price of 9223372036854775807 on overflow.
    static Price CalcRacketTotal();
    // The wait left as "H:MM:SS" (empty once over) and its progress, 0 just after a racket.
    static std::string GetRacketTimer(float& progress);
    // "H:MM:SS" of a count of seconds, the hours not limited to 24 (the activity timers).
    static std::string FormatTimer(Decimal seconds);
    // Uses the comment line's text (after ShowComment) as a format filled with `args`.
    void FillComment(const FormatArgs& args);

    // ---- Bribe (EngineBribe.cpp) ----

    // The bribe button: asks for a visit 6 to 12 hours ahead, or collects within 300 s of it.
    void Bribe();
    // The bribe button opens from 300 s before the visit on; the timer counts down to it.
    void BribeUpdate();
    // The time to the visit as "H:MM:SS", empty once it is due.
    static std::string GetBribeTimer();

    // ---- Forex (EngineForex.cpp) ----

    // The forex buttons: start a trade, take the next step of the ladder, or cash the stake.
    void ForexStartTrade();
    void ForexContinueTrade();
    void ForexStopTrade();
    // The forex buttons, stakes, timers and bars.
    void ForexUpdate();
    // The smaller of balance and half a percent of the earnings, at least 10^6, damped above
    // 10^12; a Price of 9223372036854775807 on overflow.
    static Price CalcForexBet();
    // The win chance in percent of the step reached: 85 at step 1 down to 50 from step 8.
    static int CalcForexChance();
    // The pause left after `timeSpan` seconds as "H:MM:SS", empty once over.
    static std::string GetForexTimer(int64_t timeSpan);

    // ---- Money machine (EngineMoneyMachine.cpp) ----

    // A batch counts this many taps toward the captcha.
    static constexpr int CaptchaPrintTaps = 20;

    // The printing machine's display, every frame: the loader bar fills over the 6 seconds
    // after a batch, and both machine buttons take presses once it is full.
    void MoneyMachineUpdate();
    // Owned, and 6 seconds since the last batch was sent.
    bool MoneyMachineReady() const;
    // The print button: sends a batch that comes out 6 seconds later; refused at inflation
    // 100 and while the captcha is due.
    void PrintMoney();
    // The batch comes out: sixty net taps at this moment's inflation, rounded to the short
    // form, counted as sixty taps for inflation and twenty toward the captcha.
    void Print();

    // ---- Captcha (EngineCaptcha.cpp) ----

    // The two numbers to add are drawn from CaptchaAddendMin up to CaptchaAddendMax - 1.
    static constexpr int CaptchaAddendMin = 10;
    static constexpr int CaptchaAddendMax = 40;

    // Sets the captcha count to 0.
    void CapchaReset();
    // The count is above CaptchaMax: taps and printing wait for the answer.
    bool CaptchaNeeded() const;
    // Adds `value` taps to the captcha count and opens the captcha above CaptchaMax.
    void CaptchaInc(int value);
    // Slides the panel in with a new question, asked again once the slide is over.
    void ShowCaptcha();
    // The keypad: each key shifts its digit into the two-digit entry.
    void Captcha0();
    void Captcha1();
    void Captcha2();
    void Captcha3();
    void Captcha4();
    void Captcha5();
    void Captcha6();
    void Captcha7();
    void Captcha8();
    void Captcha9();
    void CaptchaPress(int number);
    // The right sum while the captcha is due pays 200 gross taps, clears the count and slides
    // the panel out a second later; anything else does nothing.
    void CaptchaSubmit();
    // The keyboard's Backspace: the entry goes back to "?" (no digit pressed).
    void CaptchaErase();

    // ---- Timed rewards (EngineTimedRewards.cpp) ----

    // The hymn played to its end (the audio player calls it): a hundred gross taps, at least
    // a million.
    void HymnListened();
    // A rewarded video watched (the ad facade calls it a second later): a thousand gross taps
    // or half a racket, whichever is more, at most once every VideoAdsTimeout seconds.
    void VideoAdsReward();
    // The video reward's button, timer and bar, every status refresh.
    void VideoAdsUpdate();
    // The wait left before the next paid video as "H:MM:SS" and its progress; nothing (and
    // progress 0) once the wait is over.
    static std::optional<std::string> GetZombieTVTimer(float& progress);

    // ---- Cloud (EngineCloud.cpp) ----

    // Once after creation: shows the cloud buttons and hears the cloud client's four events.
    void CloudStart();
    // The controller goes: the four handlers of CloudStart come off the client's events.
    void CloudStop();
    // The save button: the profile into the slot "VL", unless an operation is running.
    void CloudSave();
    // A slot's bytes replace the profile (after the player's yes), as the cloud load does.
    void ApplyCloudLoad(const std::vector<uint8_t>& bytes);
    // The load button: the player picks a slot; at most one load from the cloud a day.
    void CloudLoad();

    // ---- Leaderboards and achievements (EngineLeaderboards.cpp) ----

    // Runs `action` once the player is signed in; a failed sign-in says so in the comment line.
    void AuthorizedAction(std::function<void()> action);
    // Opens the achievements screen.
    void ShowAchievements();
    // Saves, reports every achievement the profile has earned, then opens their screen.
    void GameServicesAchievements();
    // Reports 100 percent for each of `ids` in turn, each after the previous one succeeded; the
    // first failure runs `errorHandler` and ends it, an empty list runs `callback`.
    static void UnlockAchievements(std::shared_ptr<std::vector<std::string>> ids, std::function<void()> errorHandler,
                                   std::function<void()> callback);
    // Saves and, half a second later, OpenLeaderboard.
    void GameServicesLeaderboard();
    // The checks against tampered profiles, then the scores, reported after sign-in.
    void OpenLeaderboard();
    // The chain of reports: nine for a VIP player, seven for another, then the screen.
    void ReportScores(int64_t total, bool vip, int64_t varkosh, int64_t clicker, int64_t theft, int64_t rollback,
                      int64_t charity, int64_t level);
    // One report; `callback` runs once it was accepted, a refusal ends the chain with a comment.
    void ReportScore(int64_t score, const std::string& id, std::function<void()> callback);
    // On a later frame: the leaderboards screen, then "%Соединено%".
    void ShowLeaderboardUI();

    // ---- Notifications (EngineNotifications.cpp) ----

    // The return reminder is always this far ahead.
    static constexpr int ReturnNotificationSeconds = 86400;
    // A reminder further ahead than ten years comes from a damaged time stamp and is skipped.
    static constexpr int64_t LongestNotificationDelay = 315360000;
    // The small icon's colour (red 1, green 50/255).
    static constexpr Color NotificationColor{1.0f, 0.19607843f, 0.0f, 1.0f};

    // The notifications button: switches the reminders off or on from the next trip to the
    // background, and shows it.
    void EnableNotifications();
    // "NotificationsOn" while they are off, "NotificationsOff" otherwise.
    void UpdateNotificationsButton();
    // Cancels every pending notification and schedules the new ones: the racket ready again,
    // the asked-for bribe arriving, and a day later the call to come back.
    static void SchuduleNotifications();
    // `message` (a localization key) with the app's icon after `delay`, silent when it falls
    // before 09:00 or from 22:00 on, local time; a delay under one second sends nothing.
    static void SendNotification(std::string_view message, TimeSpan delay);
    // Removes every notification the game scheduled earlier.
    static void CancelAllNotifications();

    // ---- Cross-promotion (EngineCrossPromotion.cpp) ----

    // The store buttons: each opens its link with the system.
    void OpenStore();
    void MoreApps();
    void OpenSisterGameOne();
    void OpenSisterGameTwo();
    // ---- Saving: autosave, backups, export and import (EngineSaving.cpp) ----

    // Seconds of play between two backups of the profile.
    static constexpr int BackupSeconds = 3600;
    // Every frame of play: the autosave after AutosaveSeconds, with a backup once BackupSeconds
    // have passed since the last one. Game time only (nothing runs while paused), and only
    // while the controller is enabled (a stopped game saves nothing).
    void AutosaveUpdate(float deltaTime);
    // The profile as it is now into a backup (made durable with the next save).
    void Backup();
    // The backup's local date and time as the comment line shows it.
    static std::string BackupTimeText(int64_t seconds);
    // The export button: saves, then puts the stored text on the clipboard and into the file
    // ExportFileName() in the data folder; the comment line names the file.
    void ExportSave();
    // The import button: the clipboard's text through ImportText.
    void ImportSave();
    // A whole, good save text (blanks around it allowed) replaces the profile once the player
    // says yes to the ReplaceQuestion (at once without one): the replaced one is kept as a
    // backup, the game refreshed as after a cloud load, then saved. Anything else changes
    // nothing and the comment line says why; a stopped game imports nothing. True when the
    // text is good (and the question asked).
    bool ImportText(std::string_view text);
    // The replacement itself, for a text ImportText checked.
    void ApplyImport(const std::string& trimmed);
    // "velmora-save-2026-06-01.txt" for today's local date.
    static std::string ExportFileName();
    // A save text as files and clipboards hand it over, without the blanks around it.
    static std::string_view TrimSaveText(std::string_view text);

private:
    // Schedules `task` through the TaskScheduler; a scene without one is logged and skipped.
    void Schedule(std::function<void()> task, float delay);
    // Lifecycle: the offline income of Load, from the corruption reached meanwhile and its cap.
    void CreditOffline(int64_t corruption, int maxCorruption);

    // Captcha.
    std::array<int, 2> _captcha{0, 0};  // the last two digits pressed, older first
    int _captchaDigits = 0;              // digits pressed since the entry was last empty, at most 2
    int _captchaTarget = 0;
    std::string _captchaKey;  // the preferences key of the captcha count
    // Status display.
    int _index = 0;  // the page shown
    int _hint = 0;   // the hint the hint button shows next
    std::vector<BuyButton*> _buttons;  // the project buttons, found on the first refresh
    bool _buttonsFound = false;
    // Lifecycle: when the debug button went down (UTC).
    DateTime _down;
    // Money machine: when it last printed (local).
    DateTime _time;
    // Cloud: the tokens of the handlers CloudStart added (0: none).
    std::array<int, 4> _cloudHandlers{};
    // Kickbacks: ticks since creation.
    int64_t _rollback = 0;
    // Saving: seconds of play since the last save and since the last backup.
    double _sinceSave = 0;
    double _sinceBackup = 0;
    // What the load of the profile has to tell the player; Start shows it instead of the
    // first comment, so the player sees it.
    std::string _loadNotice;
    std::string _loadNoticeArg;
    // The store's last notice shown, and when: a failing store's is repeated once a minute.
    static constexpr int StoreNoticeSeconds = 60;
    std::string _lastStoreNotice;
    DateTime _lastStoreNoticeAt;
    void NoteLoadResult();
    // After a profile came in whole (a cloud load, an import): the game refreshed, from the
    // income cache to the special sound.
    void RefreshAfterLoad();
    // Projects: the owned count each button shows.
    static inline std::map<const BuyButton*, int64_t> _cache;
    // One unit of Buy: the tests, the payment, the count, the cache and the donation; the entry
    // bought, or nothing when refused.
    std::optional<Income> BuyUnit(Data data);
    // Bulk buying: the amount chosen, and each project's running totals of its next units'
    // prices from the level they were worked out at (prices depend on the level alone).
    static inline int _bulk = 1;
    struct BulkPrices {
        int32_t Level = 0;
        std::vector<Decimal> Sums;  // Sums[i]: the next i + 1 units together
    };
    static inline std::map<Data, BulkPrices> _bulkPrices;
    static const Decimal& BulkSum(Data data, int32_t level, int units);
};

}  // namespace velmora
