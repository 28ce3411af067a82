// The controller's life: creation, the first frame, every frame, pause and resume, loading
// with the offline progress, saving, stopping, the language and the debug button.
#include "game/engine/Engine.hpp"

#include <algorithm>
#include <array>
#include <exception>
#include <limits>

#include "game/economy/Extensions.hpp"
#include "game/economy/Notation.hpp"
#include "game/engine/AwayReport.hpp"
#include "game/engine/TaskScheduler.hpp"
#include "game/services/GameLog.hpp"
#include "game/state/Md5.hpp"
#include "game/state/Profile.hpp"
#include "game/state/TimeHelper.hpp"
#include "platform/Clock.hpp"
#include "platform/DebugLog.hpp"
#include "platform/Localization.hpp"
#include "platform/widgets/Panel.hpp"
#include "platform/Preferences.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/services/GameServicesScreens.hpp"
#include "platform/SystemServices.hpp"
#include "platform/widgets/TweenAlpha.hpp"

namespace velmora {

namespace {

// What the log mail says of the machine.
std::string DeviceDescription() {
#if defined(__linux__)
    return "desktop (Linux)";
#elif defined(_WIN32)
    return "desktop (Windows)";
#elif defined(__APPLE__)
    return "desktop (macOS)";
#else
    return "desktop";
#endif
}

}  // namespace

// The click count is stored under this digest, so changing the text would make GetClicks miss the
// saved count and read 0.
Engine::Engine() : _captchaKey(Md5::Encode("CaptchaKey")) {}

Engine::~Engine() { CloudStop(); }

void Engine::Awake() {
    DetectLanguage();
    // Before the first amount is written: the tiles and the away report are filled below.
    NumberNotation::Load();
    // The boards' best scores in the player's notation; levels are plain numbers.
    SetScoreText([levels = std::array{LeaderbordLevel, LeaderbordLevelVip}](const std::string& board, int64_t score) {
        if (std::find(levels.begin(), levels.end(), board) != levels.end()) return std::to_string(score);
        return Extensions::ToPriceLong(Decimal(score));
    });
    Load();
    InitializeBuyButtons(false);
    Scene& scene = GetScene();
    scene.FullScreen = true;
    scene.MultiTouch = true;
    if (Profile::Get(Data::Украдено) == 0) ShowHint(0);
    else ShowRandomHint();
    // Время is still the last save of the previous run: nothing of this run was saved yet.
    if (Decimal(TimeHelper::TimeSecondsUtc()) - Profile::Get(Data::Время) > DeltaSeconds) SetClicks(0);
    if (GetClicks() > CaptchaMax) Schedule([this] { ShowCaptcha(); }, 1);
    scene.TargetFrameRate = 30;
    if (GamePanel != nullptr) {
        Panel* panel = GamePanel->GetComponent<Panel>();
        if (panel == nullptr) panel = &GamePanel->AddComponent<Panel>();
        panel->Alpha = 0;
    }
    // The profile as loaded, after the offline step: a backup at each start.
    Backup();
}

void Engine::Start() {
    Rollback();
    CloudStart();
    CancelAllNotifications();
    UpdateNotificationsButton();
    Schedule(
        [this] {
            if (GamePanel != nullptr) TweenAlpha::Begin(*GamePanel, 0.5f, 1);
        },
        Delay);
    // The given day is included: the object is hidden through that date and left as the scene has
    // it from the next day on. This is checked once per start.
    if (Vodka != nullptr && CurrentClock().LocalNow().Date() <= DateTime(VodkaYear, VodkaMonth, VodkaDay))
        Vodka->SetActive(false);
    if (_loadNotice.empty()) {
        ShowComment("%Подсказка%");
    } else {
        // The notice was set during Load in Awake and takes the place of the usual greeting.
        // Clearing it keeps it from being shown twice.
        ShowComment(_loadNotice, {_loadNoticeArg});
        _loadNotice.clear();
    }
    ShowStoreNotices();
}

void Engine::Update() {
    Scene& scene = GetScene();
    if (scene.GetInput().BackKeyDown()) {
        Save();
        SchuduleNotifications();
        scene.Quit();
    }
    AutosaveUpdate(scene.DeltaTime());
    MoneyMachineUpdate();
}

// A pause is handled like leaving and a resume like a new start. Load reads the profile again, so
// whatever was not saved at the pause would be lost on resume.
void Engine::OnApplicationPause(bool paused) {
    if (paused) {
        Save();
        SchuduleNotifications();
    } else {
        Load();
        ShowStoreNotices();
    }
}

void Engine::Load() {
    // The game is stopped, but the profile still loads and the screen still fills.
    if (CurrentClock().UtcNow() < DateTime(EarliestYear, EarliestMonth, EarliestDay)) StopGame();
    Profile::Load();
    NoteLoadResult();
    LocalTimeChecker();
    UpdateCachedIncomes();
    AwayFigures away = AwayFigures::Begin();
    // From the profile as loaded: Время is still the start of the absence.
    const int64_t corruption = CalcCorruptionOffline();
    const int64_t inflation = CalcInflationOffline();
    const int maxCorruption = GetMaxCorruption();
    // A failure here costs only the offline income; corruption and inflation are still stored and
    // the screen still refreshes.
    try {
        CreditOffline(corruption, maxCorruption);
    } catch (const std::exception& e) {
        DebugLog::Error(std::string("Offline income not credited: ") + e.what());
    }
    // Both results were calculated beforehand and are stored only once the credit is done, but
    // before Finish, which reads them back as the after values.
    Profile::Set(Data::Коррупция, corruption);
    Profile::Set(Data::Инфляция, inflation);
    UpdateState();
    away.Finish();
    // A stopped game shows its error panel, so no report is opened over it.
    if (AwayReport != nullptr && Enabled) AwayReport->Report(away);
}

void Engine::Save() {
    // Once the game is stopped, nothing is written through here, so a session under a clock set
    // too early leaves the stored profile as it was.
    if (!Enabled) return;
    Profile::Save();
    _sinceSave = 0;
    ShowStoreNotices();
}

void Engine::ShowStoreNotices() {
    // A store whose saves keep failing says so at every save; the player is told again at most
    // once a minute (a tap's comment covers the line meanwhile), and at once when it changes.
    const DateTime now = CurrentClock().UtcNow();
    std::string text;
    for (const std::string& notice : CurrentPreferences().TakeNotices()) {
        if (notice == _lastStoreNotice && now >= _lastStoreNoticeAt && now < _lastStoreNoticeAt + TimeSpan::FromSeconds(StoreNoticeSeconds))
            continue;
        _lastStoreNotice = notice;
        _lastStoreNoticeAt = now;
        text += (text.empty() ? "" : " ") + notice;
    }
    if (!text.empty()) ShowComment(text);
}

void Engine::StopGame() {
    if (GamePanel != nullptr) GamePanel->SetActive(false);
    if (ErrorPanel != nullptr) ErrorPanel->SetActive(true);
    Enabled = false;
}

std::string Engine::LanguageFor(std::string_view systemLanguage) {
    // The codes are compared whole, so a longer form such as "ru-RU" would give English.
    return systemLanguage == "be" || systemLanguage == "ru" || systemLanguage == "uk" ? "Russian" : "English";
}

void Engine::DetectLanguage() {
    std::string language;
    try {
        // The player's choice on the settings page, else the system's language.
        const std::string chosen = CurrentPreferences().GetString("Language").value_or("");
        // A stored value other than these two names is ignored and the system language decides.
        language = chosen == "English" || chosen == "Russian" ? chosen : LanguageFor(SystemServices::SystemLanguage());
        CurrentLocalization().SetLanguage(language);
    } catch (const std::exception& e) {
        // Writing the log can fail too. Catching that here lets Awake go on in English instead of
        // ending with the exception.
        try {
            GameLog::Write(e);
        } catch (const std::exception& logError) {
            DebugLog::Error(std::string("Game log not written: ") + logError.what());
        }
        language = "English";
        CurrentLocalization().SetLanguage(language);
    }
    GameLog::SetRussian(language == "Russian");
}

void Engine::DebugButtonDown() { _down = CurrentClock().UtcNow(); }

void Engine::DebugButtonUp() {
    const DateTime now = CurrentClock().UtcNow();
    // The press must last strictly longer than DebugPressSeconds.
    if (now <= _down + TimeSpan::FromSeconds(DebugPressSeconds)) return;
    // Moving the start forward means that another release without a new press has to wait the full
    // time again before it sends.
    _down = now;
    SystemServices::SendLogs(SupportAddress, AppVersion, DeviceDescription());
}

int Engine::GetClicks() const {
    // A stored count below zero reads as zero.
    const int64_t clicks = CurrentPreferences().GetInt(_captchaKey, 0);
    // The preference holds 64 bits, so a count above the int range is capped before the cast.
    return static_cast<int>(std::clamp<int64_t>(clicks, 0, std::numeric_limits<int>::max()));
}

void Engine::SetClicks(int value) { CurrentPreferences().SetInt(_captchaKey, value); }

void Engine::ClearStaticCaches() {
    ClearCache();
    _cache.clear();
    _bulk = 1;
    _bulkPrices.clear();
}

void Engine::Schedule(std::function<void()> task, float delay) {
    // The step is dropped, not run at once. Without a scheduler the game panel would therefore
    // stay transparent and the captcha at start would not appear.
    if (TaskScheduler == nullptr) {
        DebugLog::Warning("Engine: no TaskScheduler bound, a delayed step is skipped");
        return;
    }
    TaskScheduler->CreateTask(std::move(task), delay);
}

}  // namespace velmora
