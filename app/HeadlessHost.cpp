#include "app/HeadlessHost.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <stdexcept>

#include "app/GameSession.hpp"
#include "app/HostTestComponents.hpp"
#include "game/engine/Engine.hpp"
#include "platform/AssetsFolder.hpp"
#include "game/state/Profile.hpp"
#include "platform/services/AnalyticsSink.hpp"
#include "platform/Audio.hpp"
#include "platform/Clipboard.hpp"
#include "platform/widgets/Collider.hpp"
#include "platform/DebugLog.hpp"
#include "platform/ads/RemoteConfigService.hpp"
#include "platform/ads/AdDisplay.hpp"
#include "platform/ads/SdkThread.hpp"
#include "platform/ads/SimulatedNetwork.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/storage/DataFolder.hpp"
#include "platform/storage/FileWrites.hpp"
#include "platform/notifications/DesktopNotifications.hpp"
#include "platform/scene/Dispatch.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/services/GameServicesScreens.hpp"
#include "platform/services/LocalGameServices.hpp"
#include "platform/services/RemoteGameServices.hpp"
#include "platform/Localization.hpp"
#include "platform/widgets/Sprite.hpp"
#include "platform/SystemServices.hpp"
#include "game/state/TimeHelper.hpp"
#include "platform/net/WebClient.hpp"

namespace velmora {

namespace {

// A mistake in a script line, with a message for whoever wrote the script. Run reports other
// standard exceptions in the same way; the type matters in Dump, which swallows this one alone.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The result is a view into the caller's text and lives no longer than it. The carriage return is
// cut at the end only, where getline leaves it for a script with CRLF line ends.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The first word and the trimmed rest.
std::pair<std::string_view, std::string_view> SplitWord(std::string_view s) {
    // Trimming first means that an empty first word can only come from blank text. "advance  2.5 "
    // gives "advance" and "2.5"; "pause" gives "pause" and an empty rest.
    s = Trim(s);
    size_t space = s.find_first_of(" \t");
    if (space == std::string_view::npos) return {s, {}};
    return {s.substr(0, space), Trim(s.substr(space))};
}

constexpr double MaxSeconds = 1e9;

// Parses the whole text as a finite, non-negative number. from_chars stops at the first character
// it cannot use, so the end is compared as well and "5s" is refused; it also accepts "inf" and
// "nan", which is why isfinite is asked. AdCommand reads its settings with this too, so they share
// these limits.
double Seconds(std::string_view text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0)
        throw ScriptError("expected a number of seconds, not \"" + std::string(text) + "\"");
    // Past this the clock would leave the calendar (and frames would run for days).
    if (value > MaxSeconds) throw ScriptError("at most " + std::to_string(static_cast<long long>(MaxSeconds)) + " seconds at once, not " + std::string(text));
    return value;
}

// A wheel's delta: a finite number, either sign, of at most a hundred notches.
float WheelDelta(std::string_view text) {
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || std::fabs(value) > 100)
        throw ScriptError("expected a wheel delta from -100 to 100, not \"" + std::string(text) + "\"");
    return value;
}

std::string FloatText(float value) {
    char buffer[32];
    // Without a precision to_chars writes the shortest text that reads back as the same float:
    // 0.1f gives "0.1", not "0.10000000149". That always fits the buffer, so the error code is not
    // looked at.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

// One query answer per line: newlines and tabs inside a text are written as \n and \t.
std::string OneLine(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else out += c;
    }
    return out;
}

Data ParseKey(std::string_view text) {
    auto key = ParseData(text);
    if (!key) throw ScriptError("unknown profile key \"" + std::string(text) + "\"");
    return *key;
}

// The value of the type's key field (its first enum field), or "" when it has none.
std::string KeyOf(const Component& component, const ComponentType& type) {
    // The first enum field in AllFields order decides, so putting another enum ahead of it changes
    // the TYPE:KEY names scripts use. A value held as a JSON number is written out, 3 becoming
    // "3".
    for (const FieldInfo* f : type.AllFields())
        if (f->IsEnum) {
            FieldValue v = f->Get(component);
            return v.Json.is_string() ? v.Json.get<std::string>() : v.Json.dump();
        }
    return {};
}

}  // namespace

// What a selector points at. After a successful Resolve the object is always set; the component
// stays null when the field refers to a plain object.
struct HeadlessHost::Referent {
    Component* C = nullptr;
    SceneObject* O = nullptr;
};

// What follows a command's name: its first word, the rest after that word, and all of it.
struct HeadlessHost::Words {
    std::string_view Arg, Tail, Rest;
};

// One command of the script: what the usage shows and what runs. A command whose words do not
// fit throws BadArguments, and the run answers with the command's form from this table.
struct HeadlessHost::Command {
    std::string_view Name;
    std::string_view Arguments;
    std::string_view Help;
    void (*Run)(HeadlessHost& host, const Words& words);
};

namespace {

struct BadArguments {};

void Need(bool ok) {
    if (!ok) throw BadArguments{};
}

}  // namespace

const std::vector<HeadlessHost::Command>& HeadlessHost::Commands() {
    using H = HeadlessHost;
    using W = Words;
    static const std::vector<Command> commands = {
        {"call", "TYPE.METHOD [ARG]", "calls the method, the rest of the line its one argument",
         [](H& h, const W& w) {
             size_t dot = w.Arg.find('.');
             Need(!w.Arg.empty() && dot != std::string_view::npos);
             Component& c = h.FindComponent(w.Arg.substr(0, dot));
             std::string method(w.Arg.substr(dot + 1));
             if (!HasMethod(c, method)) throw ScriptError(c.TypeName() + " has no method \"" + method + "\"");
             SendMessage(c, method, w.Tail.empty() ? std::nullopt : std::optional<std::string>(w.Tail));
         }},
        {"press", "TYPE[.FIELD] [shift|ctrl]", "a press and release on that button, where a touch would land (with a modifier key held)",
         [](H& h, const W& w) {
             // A modifier key held through the press, as a Shift-click or Ctrl-click in the window.
             const unsigned modifiers = w.Tail == "shift" ? ShiftModifier : w.Tail == "ctrl" ? CtrlModifier : NoModifier;
             Need(!w.Arg.empty() && (w.Tail.empty() || modifiers != NoModifier));
             Referent r = h.Resolve(w.Arg);
             auto* collider = r.O->GetComponent<Collider>();
             if (!collider) throw ScriptError(std::string(w.Arg) + ": \"" + r.O->Name() + "\" has no collider to press");
             Vector3 at = h._scene->WorldToScreen(collider->WorldBounds().Center());
             // Down in one frame, up 0.05 s later: the press lands on whatever is top-most there.
             Input& input = h._scene->GetInput();
             input.MovePointer(at);
             input.TouchDown(0, at, modifiers);
             h.RunFrame(FrameSeconds);
             h.RunFrame(FrameSeconds);
             input.TouchUp(0, at, modifiers);
             h.RunFrame(0.05 - FrameSeconds);
         }},
        {"advance", "S", "S seconds of game time, with frames",
         [](H& h, const W& w) {
             Need(w.Tail.empty());
             h.RunFrames(Seconds(w.Arg));
         }},
        {"sleep", "S", "in the background while the clock moves S seconds, then back",
         [](H& h, const W& w) {
             Need(w.Tail.empty());
             double seconds = Seconds(w.Arg);
             h._scene->Pause();
             h.MoveClock(seconds);
             h._notifications->ShowDue();  // in the background the game still shows what falls due
             h._scene->Resume();
         }},
        {"pause", "", "the game goes to the background",
         [](H& h, const W& w) {
             Need(w.Arg.empty());
             h._scene->Pause();
         }},
        {"resume", "", "the game comes back",
         [](H& h, const W& w) {
             Need(w.Arg.empty());
             h._scene->Resume();
         }},
        {"clock", "ISO8601", "sets the clock (2026-06-01T12:00:00Z), with no frame",
         [](H& h, const W& w) {
             Need(!w.Arg.empty() && w.Tail.empty());
             auto utc = DateTime::ParseIso8601(w.Arg);
             if (!utc) throw ScriptError("not a date and time: \"" + std::string(w.Arg) + "\"");
             h._clockBase = *utc;
             h._sinceBase = 0;
             h._clock.SetUtc(*utc);
         }},
        {"back", "", "the back key, and one frame",
         [](H& h, const W& w) {
             Need(w.Arg.empty());
             h._scene->GetInput().PressBack();
             h.RunFrame(FrameSeconds);
         }},
        {"key", "NAME", "a key as the window sends it (Space, Return, Escape, Backspace, Left, Right, 0-9)",
         [](H& h, const W& w) {
             Need(!w.Arg.empty() && w.Tail.empty());
             // The key's own press of a button lands two frames later.
             h._scene->GetInput().PressKey(w.Arg);
             h.RunFrame(FrameSeconds);
             h.RunFrame(FrameSeconds);
             h.RunFrame(FrameSeconds);
         }},
        {"wheel", "DX DY", "a mouse-wheel or touchpad scroll (lines less than 0.2 s of game time apart are one swipe)",
         [](H& h, const W& w) {
             Need(!w.Arg.empty() && !w.Tail.empty());
             // Stamped with game time, as the window's events are with its clock.
             auto [dy, extra] = SplitWord(w.Tail);
             Need(extra.empty());
             h._scene->GetInput().Wheel(WheelDelta(w.Arg), WheelDelta(dy), static_cast<uint64_t>(std::llround(h._scene->Time() * 1000)));
             h.RunFrame(FrameSeconds);
             h.RunFrame(FrameSeconds);
             h.RunFrame(FrameSeconds);
         }},
        {"restart", "", "ends the game as a killed process would and starts it again",
         [](H& h, const W& w) {
             Need(w.Arg.empty());
             h.TeardownScene();
             h.StartScene();
         }},
        {"set", "KEY VALUE", "sets a profile value",
         [](H&, const W& w) {
             Need(!w.Arg.empty() && !w.Tail.empty());
             Data key = ParseKey(w.Arg);
             Decimal value;
             if (!Decimal::TryParse(w.Tail, value)) throw ScriptError("not a decimal number: \"" + std::string(w.Tail) + "\"");
             Profile::Set(key, value);
         }},
        {"label", "TYPE.FIELD[i]", "prints the label's text (a button's caption)",
         [](H& h, const W& w) { h.PrintWidget("label", w); }},
        {"enabled", "TYPE.FIELD", "prints whether the object is active or the button takes touches",
         [](H& h, const W& w) { h.PrintWidget("enabled", w); }},
        {"sprite", "TYPE.FIELD", "prints the sprite's name and fill amount",
         [](H& h, const W& w) { h.PrintWidget("sprite", w); }},
        {"page", "", "prints the page shown",
         [](H& h, const W& w) {
             Need(w.Arg.empty());
             auto* engine = dynamic_cast<Engine*>(&h.FindComponent("Engine"));
             if (!engine) throw ScriptError("the scene has no Engine");
             Print("page\t" + std::to_string(engine->PageShown()));
         }},
        {"profile", "KEY", "prints a profile value",
         [](H&, const W& w) {
             Need(!w.Arg.empty() && w.Tail.empty());
             Data key = ParseKey(w.Arg);
             const auto& store = Profile::ProfileData();
             std::string value;
             if (auto it = store.find(key); it != store.end()) value = it->second.String();
             Print(std::string(w.Arg) + "\t" + OneLine(value));
         }},
        {"pref", "KEY", "prints a stored preference",
         [](H&, const W& w) {
             Need(!w.Arg.empty() && w.Tail.empty());
             IPreferences& prefs = CurrentPreferences();
             std::string value;
             if (auto s = prefs.GetString(w.Arg)) value = *s;
             else if (auto n = prefs.GetInt(w.Arg)) value = std::to_string(*n);
             Print(std::string(w.Arg) + "\t" + OneLine(value));
         }},
        {"dump", "", "prints the profile, labels, sprites and buttons as one JSON line",
         [](H& h, const W& w) {
             Need(w.Arg.empty());
             Print(h.Dump());
         }},
        {"notifications", "", "prints the reminders: pending, shown, handed over, stopped",
         [](H& h, const W& w) {
             Need(w.Arg.empty());
             h.PrintNotifications();
         }},
        {"analytics", "", "prints every line of both analytics files",
         [](H& h, const W& w) {
             Need(w.Arg.empty());
             h.PrintAnalytics();
         }},
        {"netwait", "", "waits (at most 10 s of real time) for the web requests, then a frame",
         [](H& h, const W& w) {
             Need(w.Arg.empty());
             // Real time, so that a script that downloads sees the same frames on every run.
             if (!WebClient::WaitIdle(std::chrono::seconds(10)))
                 std::cerr << "netwait: " << WebClient::InFlight() << " web requests still running after 10 s\n";
             h.RunFrame(FrameSeconds);
         }},
        {"services", "list|pick N|delete N|close|signout|signin accept|decline|fail|fail CALL STATUS [AFTER]|hang CALL [AFTER]|clear|link|join CODE|name TEXT|wait",
         "the game services' screens, the player's choices on them and their faults (link, join, name, wait: with --services-url)",
         [](H& h, const W& w) { h.ServicesCommand(w.Rest); }},
        {"timeservers", "HOST[:PORT]...", "the network time servers of the leaderboard's clock check",
         [](H&, const W& w) {
             Need(!w.Arg.empty());
             std::vector<std::string> servers;
             for (std::string_view list = w.Rest; !list.empty();) {
                 auto [server, more] = SplitWord(list);
                 servers.emplace_back(server);
                 list = more;
             }
             TimeHelper::SetTimeServers(std::move(servers));
         }},
        {"clipboard", "", "prints the host's clipboard",
         [](H&, const W& w) {
             Need(w.Arg.empty());
             Print("clipboard\t" + OneLine(CurrentClipboard().GetText().value_or("")));
         }},
        {"clipboard-set", "TEXT", "fills the host's clipboard with the rest of the line",
         [](H&, const W& w) { CurrentClipboard().SetText(w.Rest); }},
        {"adnet", "NETWORK fill|init|load|interstitial|video VALUE", "a simulated ad network's fill rate, delays and ad lengths",
         [](H& h, const W& w) { h.AdCommand("adnet", w.Arg, w.Tail, w.Rest); }},
        {"ad", "[finish|skip|close]", "prints the ad on screen and the banner; plays it to its end, skips or closes it",
         [](H& h, const W& w) { h.AdCommand("ad", w.Arg, w.Tail, w.Rest); }},
        {"log", "[TEXT]", "prints the debug-log lines since the last log that contain TEXT",
         [](H& h, const W& w) { h.AdCommand("log", w.Arg, w.Tail, w.Rest); }},
        {"remoteconfig", "JSON|-", "writes the remote configuration file / removes it",
         [](H& h, const W& w) { h.AdCommand("remoteconfig", w.Arg, w.Tail, w.Rest); }},
    };
    return commands;
}

std::string HeadlessHost::Usage() {
    return "usage: velmora --headless --script FILE|- [--data-dir DIR] [--clock 2026-06-01T12:00:00Z]\n"
           "                [--utc-offset +03:00] [--lang English|Russian] [--scene FILE] [--test-components]\n"
           "                [--slow-disk MS] [--background-saves]\n";
}

std::string HeadlessHost::CommandHelp() {
    std::string text = "script commands (TYPE may be TYPE:KEY):\n";
    constexpr size_t column = 34;  // where the help lines start
    for (const Command& c : Commands()) {
        std::string form = "  " + std::string(c.Name) + (c.Arguments.empty() ? "" : " " + std::string(c.Arguments));
        form += form.size() < column ? std::string(column - form.size(), ' ') : "\n" + std::string(column, ' ');
        text += form + std::string(c.Help) + "\n";
    }
    return text;
}

HeadlessHost::HeadlessHost(HostOptions options)
    : _options(std::move(options)), _clock(_options.Clock, _options.UtcOffset), _clockBase(_options.Clock) {
    if (_options.Scene.empty()) _options.Scene = (AssetsFolder::Path() / "scene.json").string();
    if (!_options.DataDir.empty()) DataFolder::SetOverride(_options.DataDir);
    // The system language as the game reads it (SDL takes it from LANGUAGE).
    setenv("LANGUAGE", _options.Language == "Russian" ? "ru" : "en", 1);
    _opener = std::make_unique<RecordingUrlOpener>();
    SystemServices::SetUrlOpener(_opener.get());
    _notificationDisplay = std::make_unique<RecordingNotificationDisplay>();
    _userTimers = std::make_unique<RecordingUserTimers>();
    if (_options.TestComponents) RegisterHostTestComponents(ComponentRegistry::Instance());
    DebugLog::SetSink([this](DebugLog::Level level, std::string_view line) {
        std::lock_guard lock(_logMutex);
        _log.push_back((level == DebugLog::Level::Warning ? "Warning: " : level == DebugLog::Level::Error ? "Error: " : "") + std::string(line));
    });
}

HeadlessHost::~HeadlessHost() {
    TeardownScene();
    DebugLog::SetSink(nullptr);
    SystemServices::SetUrlOpener(nullptr);
}

void HeadlessHost::StartScene() {
    SessionOptions options;
    auto audio = std::make_unique<NullAudio>();
    _audio = audio.get();
    options.Audio = std::move(audio);
    options.Clock = &_clock;
    options.NotificationDisplay = _notificationDisplay.get();
    options.UserTimers = _userTimers.get();
    options.ShowCommand = {"velmora", "--show-notification"};
    // A script reads what the disk holds: each save returns once the writer has committed it
    // (unless the script asks for the window's way).
    options.SaveWaiting = _options.BackgroundSaves ? BackgroundFlushPreferences::Waiting::None
                                                   : BackgroundFlushPreferences::Waiting::EachFlush;
    options.DiskDelay = _options.DiskDelay;
    _session = std::make_unique<GameSession>(std::move(options));
    _handedOver = false;
    _session->Load(_options.Scene, ScreenWidth, ScreenHeight);
    _scene = &_session->GetScene();
    _notifications = _session->Notifications();
    _services = &_session->Services();
    _session->Wake();
}

// As if the process were killed: no hook runs, nothing is flushed, static state goes (saves
// already handed to the writer thread are written first).
void HeadlessHost::TeardownScene() {
    _scene = nullptr;
    _notifications = nullptr;
    _services = nullptr;
    _audio = nullptr;
    _session.reset();
}

// Returns 0 when the script ran to its end, 1 when the scene could not start and 2 at the first
// failing command; later lines are then not read.
int HeadlessHost::Run(std::istream& script, std::string_view scriptName) {
    try {
        StartScene();
    } catch (const std::exception& e) {
        std::cerr << "velmora: the scene does not load: " << e.what() << "\n";
        return 1;
    }
    std::string line;
    size_t number = 0;
    while (std::getline(script, line)) {
        // Counted before blank and comment lines are skipped, so the number in an error message is
        // the line's number in the script.
        ++number;
        std::string_view text = line;
        // A # starts a comment anywhere, even in the middle of an argument, so no argument can
        // contain one.
        if (size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
        // Both results are views into line, valid until the next getline; a command that keeps
        // text has to copy it.
        auto [command, rest] = SplitWord(text);
        if (command.empty()) continue;
        try {
            Execute(command, rest);
        } catch (const std::exception& e) {
            std::cout.flush();
            std::cerr << scriptName << ":" << number << ": " << e.what() << "\n";
            return 2;
        }
    }
    std::cout.flush();
    return 0;
}

// Flushed after each line, so a program reading through a pipe gets an answer before the next
// command runs.
void HeadlessHost::Print(const std::string& line) { std::cout << line << '\n' << std::flush; }

void HeadlessHost::MoveClock(double seconds) {
    // The total since the base is converted anew each time. Rounding each frame to ticks and
    // adding the results would let the rounding errors pile up over thousands of frames.
    _sinceBase += seconds;
    _clock.SetUtc(_clockBase + TimeSpan(std::llround(_sinceBase * TimeSpan::TicksPerSecond)));
}

// One step of the game. The clock moves first, so audio, scene and notifications all see the time
// at the end of the step, and due notifications come after the scene, which may have just
// scheduled or cancelled some.
void HeadlessHost::RunFrame(double dt) {
    MoveClock(dt);
    if (_scene->QuitRequested()) return;  // the game has ended; only the clock moves on
    _audio->Advance(dt);
    _scene->Frame(dt);
    _notifications->ShowDue();
    // The game has quit: what is pending goes to the service manager, as at the end of a run.
    if (_scene->QuitRequested() && !_handedOver) {
        _handedOver = true;
        _notifications->HandOver();
    }
}

void HeadlessHost::RunFrames(double seconds) {
    // The division can land a hair under a whole number, such as 59.99999999999 for 60 frames. The
    // small addition makes floor give 60, and the equally small rest is then not run as a frame of
    // its own. Zero seconds run no frame.
    auto frames = static_cast<long long>(std::floor(seconds / FrameSeconds + 1e-9));
    for (long long i = 0; i < frames; ++i) RunFrame(FrameSeconds);
    // The remainder runs as one shorter frame, so the clock ends up exactly the requested time
    // ahead.
    double rest = seconds - static_cast<double>(frames) * FrameSeconds;
    if (rest > 1e-9) RunFrame(rest);
}

// Takes TYPE or TYPE:KEY and throws when nothing matches, so callers need no null check. A
// component of a derived type matches its base's name too, and its key is read through its own
// type.
Component& HeadlessHost::FindComponent(std::string_view selector) {
    size_t colon = selector.find(':');
    std::string typeName(selector.substr(0, colon));
    std::optional<std::string> key;
    if (colon != std::string_view::npos) key = std::string(selector.substr(colon + 1));
    const ComponentRegistry& registry = ComponentRegistry::Instance();
    const ComponentType* type = registry.Find(typeName);
    if (!type) throw ScriptError("unknown component type \"" + typeName + "\"");
    // The first active one in scene order; an inactive one only when no active one matches.
    for (bool active : {true, false})
        for (SceneObject* o : _scene->AllObjects(true)) {
            if (o->ActiveInHierarchy() != active) continue;
            for (const auto& c : o->Components()) {
                const ComponentType* t = registry.TypeOf(*c);
                if (!t || !t->IsA(*type)) continue;
                if (key && KeyOf(*c, *t) != *key) continue;
                return *c;
            }
        }
    if (key) throw ScriptError("no " + typeName + " with the key \"" + *key + "\"");
    throw ScriptError("no " + typeName + " in the scene");
}

// Turns TYPE, TYPE.FIELD or TYPE.FIELD[i] into a live object. Without a field the component itself
// is the answer; with one, the reference the field holds at this moment is followed.
HeadlessHost::Referent HeadlessHost::Resolve(std::string_view selector) {
    size_t dot = selector.find('.');
    Component& c = FindComponent(selector.substr(0, dot));
    if (dot == std::string_view::npos) return {&c, &c.Object()};
    std::string_view fieldText = selector.substr(dot + 1);
    std::optional<size_t> index;
    if (size_t open = fieldText.find('['); open != std::string_view::npos) {
        std::string_view digits = fieldText.substr(open + 1);
        size_t i = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), i);
        // What follows the digits has to be exactly the closing bracket. For "[2]" the number is 2
        // and "]" remains; "[2", "[]" and "[2]x" are all refused.
        if (ec != std::errc() || std::string_view(end, digits.data() + digits.size()) != "]")
            throw ScriptError("bad index in \"" + std::string(selector) + "\"");
        index = i;
        fieldText = fieldText.substr(0, open);
    }
    const ComponentType* type = ComponentRegistry::Instance().TypeOf(c);
    const FieldInfo* field = type->FindField(fieldText);
    if (!field) throw ScriptError(type->Name + " has no field \"" + std::string(fieldText) + "\"");
    FieldValue value = field->Get(c);
    // A reference field fills one of the two lists, so the larger size is the number of
    // references. Zero means a plain value unless the field is an array, which may be empty and is
    // then caught by the range check below.
    size_t count = std::max(value.Components.size(), value.Objects.size());
    if (count == 0 && !value.IsArray) throw ScriptError(std::string(selector) + " is not a reference");
    if (value.IsArray && !index) throw ScriptError(std::string(selector) + " is an array: name an element, [0] and on");
    if (!value.IsArray && index) throw ScriptError(std::string(selector) + " is not an array");
    size_t i = index.value_or(0);
    if (i >= count) throw ScriptError(std::string(selector) + ": the array has " + std::to_string(count) + " elements");
    Referent r;
    // A null component reference gives a null object as well, so the one check after this covers
    // both kinds.
    if (!value.Components.empty()) {
        r.C = value.Components[i];
        r.O = r.C ? &r.C->Object() : nullptr;
    } else {
        r.O = value.Objects[i];
    }
    if (!r.O) throw ScriptError(std::string(selector) + " refers to nothing");
    return r;
}

void HeadlessHost::Execute(std::string_view command, std::string_view rest) {
    const auto& commands = Commands();
    auto found = std::find_if(commands.begin(), commands.end(), [&](const Command& c) { return c.Name == command; });
    if (found == commands.end()) throw ScriptError("unknown command \"" + std::string(command) + "\"");
    auto [arg, tail] = SplitWord(rest);
    try {
        found->Run(*this, Words{arg, tail, rest});
    } catch (const BadArguments&) {
        throw ScriptError("expected: " + std::string(found->Name) +
                          (found->Arguments.empty() ? "" : " " + std::string(found->Arguments)));
    }
}

// The label, enabled and sprite queries of one widget named by a selector.
void HeadlessHost::PrintWidget(std::string_view query, const Words& words) {
    Need(!words.Arg.empty() && words.Tail.empty());
    Referent r = Resolve(words.Arg);
    std::string name(words.Arg);
    if (query == "label") {
        auto* label = dynamic_cast<Label*>(r.C);
        if (!label) label = r.O->GetComponentInChildren<Label>(true);  // a button's caption
        if (!label) throw ScriptError(name + " is not a label");
        Print(name + "\t" + OneLine(label->GetText()));
    } else if (query == "sprite") {
        auto* sprite = dynamic_cast<Sprite*>(r.C);
        if (!sprite) sprite = r.O->GetComponent<Sprite>();
        if (!sprite) throw ScriptError(name + " is not a sprite");
        Print(name + "\t" + sprite->SpriteName.Get() + "\t" + FloatText(sprite->FillAmount));
    } else {
        bool on;
        if (!r.C) {
            on = r.O->ActiveSelf();  // an object: its own active flag
        } else if (auto* collider = dynamic_cast<Collider*>(r.C) ? dynamic_cast<Collider*>(r.C) : r.O->GetComponent<Collider>()) {
            on = collider->Enabled;  // a button: whether its collider takes touches
        } else {
            on = r.C->Enabled;
        }
        Print(name + "\t" + (on ? "true" : "false"));
    }
}

// One line each: pending (UTC moment), shown, handed over to the service manager (seconds
// ahead), and how many handed-over timers a cancel stopped.
void HeadlessHost::PrintNotifications() {
    auto describe = [](const Notification& n) { return std::string(n.Silent ? "silent" : "sound") + "\t" + OneLine(n.Text); };
    for (const auto& e : _notifications->Pending()) Print("pending\t" + e.Due.ToIso8601() + "\t" + describe(e.Note));
    for (const auto& e : _notifications->Shown()) Print("shown\t" + e.Due.ToIso8601() + "\t" + describe(e.Note));
    for (const auto& t : _userTimers->Started) {
        Notification n;
        // The recorder holds complete command lines. The first two words are the program and its
        // switch from StartScene; the rest is parsed back into a notification for printing.
        DesktopNotifications::ParseShowArguments({t.Command.begin() + 2, t.Command.end()}, n);
        Print("timer\t" + std::to_string(t.Seconds) + "s\t" + describe(n));
    }
    Print("stopped\t" + std::to_string(_userTimers->Stopped.size()));
}

// Every line of both analytics files, after the file's name.
void HeadlessHost::PrintAnalytics() {
    for (const AnalyticsSink* sink : {&AnalyticsSink::EngineAnalytics(), &AnalyticsSink::Metrica()}) {
        // Reads what has reached the file on disk. A file that cannot be opened yields no lines
        // and no error.
        std::ifstream in(sink->FilePath());
        for (std::string line; std::getline(in, line);) Print(sink->FileName() + "\t" + line);
    }
}

bool HeadlessHost::AwaitServices() {
    auto* remote = dynamic_cast<RemoteGameServices*>(_services);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Frames hand the answers over (game time stands still); the first and the last also run
    // what the services answer without a request (a pick, a refusal).
    RunFrame(0);
    while (remote != nullptr && remote->Pending() > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        WebClient::WaitIdle(left);
        RunFrame(0);
    }
    RunFrame(0);
    return true;
}

// The game services: what a screen shows, the player's choices on it, the account on a server,
// and the faults of the local services.
void HeadlessHost::ServicesCommand(std::string_view rest) {
    auto [verb, tail] = SplitWord(rest);
    auto [first, more] = SplitWord(tail);
    LocalGameServices* local = _services->AsLocal();
    auto* remote = dynamic_cast<RemoteGameServices*>(_services);
    ServicesScreens& screens = *_services->Screens();
    auto localOnly = [local, verb = verb] {
        if (local == nullptr) throw ScriptError("services " + std::string(verb) + ": the local game services only (no --services-url)");
        return local;
    };
    auto remoteOnly = [remote, verb = verb] {
        if (remote == nullptr) throw ScriptError("services " + std::string(verb) + ": needs a game-services server (--services-url)");
        return remote;
    };
    // Waits for an account action's answer; the failure's text, or "" when it went through.
    auto await = [this](auto start) {
        std::optional<std::string> outcome;
        start([&outcome](const std::string& failure) { outcome = failure; });
        if (!AwaitServices() || !outcome) throw ScriptError("the game-services server gave no answer in 10 s");
        return outcome->empty() ? std::string() : CurrentLocalization().Get(*outcome);
    };
    auto count = [](std::string_view text, const char* what) {
        size_t n = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        if (text.empty() || ec != std::errc() || end != text.data() + text.size())
            throw ScriptError(std::string("expected ") + what + ", not \"" + std::string(text) + "\"");
        return n;
    };
    auto call = [](std::string_view name) {
        auto c = LocalGameServices::ParseCall(name);
        if (!c) throw ScriptError("unknown call \"" + std::string(name) + "\" (signin, select, open, read, commit, achievement, score)");
        return *c;
    };
    if (verb == "list" && tail.empty()) {
        // Its fields are tab-separated already, as every query's are; a newline in one is shown.
        for (std::string line : DescribeScreen(screens)) {
            for (size_t at = 0; (at = line.find('\n', at)) != std::string::npos; at += 2) line.replace(at, 1, "\\n");
            Print(line);
        }
    } else if (verb == "pick" && more.empty()) {
        if (!screens.PickSlot(count(first, "a slot index"))) throw ScriptError("no slot " + std::string(first) + " in the picker");
    } else if (verb == "delete" && more.empty()) {
        if (!screens.DeleteSlot(count(first, "a slot index"))) throw ScriptError("no slot " + std::string(first) + " to delete");
    } else if (verb == "close" && tail.empty()) {
        screens.CloseScreen();
    } else if (verb == "wait" && tail.empty()) {
        remoteOnly();
        if (!AwaitServices()) throw ScriptError("the game-services server gave no answer in 10 s");
    } else if (verb == "link" && tail.empty()) {
        RemoteGameServices* r = remoteOnly();
        const std::string failure = await([r](auto done) { r->RequestLinkCode(done); });
        Print(failure.empty() ? "code\t" + r->LinkCode() : "failed\t" + OneLine(failure));
    } else if (verb == "join" && !tail.empty()) {
        RemoteGameServices* r = remoteOnly();
        const std::string failure = await([r, code = std::string(tail)](auto done) { r->Join(code, done); });
        Print(failure.empty() ? "joined" : "failed\t" + OneLine(failure));
    } else if (verb == "name" && !tail.empty()) {
        RemoteGameServices* r = remoteOnly();
        const std::string failure = await([r, name = std::string(tail)](auto done) { r->SetName(name, done); });
        Print(failure.empty() ? "name\t" + OneLine(r->DisplayName()) : "failed\t" + OneLine(failure));
    } else if (verb == "signout" && tail.empty()) {
        localOnly()->SignOut();
    } else if (verb == "signin" && (first == "accept" || first == "decline" || first == "fail") && more.empty()) {
        localOnly();
        CurrentPreferences().SetString(LocalGameServices::SignInKey, first);
    } else if (verb == "fail" && !first.empty() && !more.empty()) {
        LocalGameServices* l = localOnly();
        auto [status, after] = SplitWord(more);
        std::optional<int> number;
        if (auto s = ParseSavedGameRequestStatus(status)) number = static_cast<int>(*s);
        if (auto s = ParseSelectUIStatus(status); s && call(first) == LocalGameServices::Call::Select) number = static_cast<int>(*s);
        if (!number) throw ScriptError("not a status: \"" + std::string(status) + "\"");
        l->FailCall(call(first), *number, after.empty() ? 0 : static_cast<int>(count(after, "a number of calls")));
    } else if (verb == "hang" && !first.empty()) {
        localOnly()->HangCall(call(first), more.empty() ? 0 : static_cast<int>(count(more, "a number of calls")));
    } else if (verb == "clear" && tail.empty()) {
        localOnly()->ClearFaults();
    } else {
        throw BadArguments{};
    }
}

// The simulated ad networks and what they show: settings, the ad on screen, the log lines.
void HeadlessHost::AdCommand(std::string_view command, std::string_view arg, std::string_view tail, std::string_view rest) {
    AdDisplay& display = AdDisplay::Instance();
    if (command == "remoteconfig") {
        // The text of the remote configuration file, as the service will read it; "-" removes it.
        Need(!rest.empty());
        std::filesystem::path file = std::filesystem::path(DataFolder::Path()) / RemoteConfigService::FileName;
        if (rest == "-") {
            std::filesystem::remove(file);
            return;
        }
        if (std::string error; !ReplaceFile(file, rest, error)) throw ScriptError(error);
        return;
    }
    if (command == "adnet") {
        auto [key, value] = SplitWord(tail);
        const auto& names = SimulatedNetwork::Names();
        if (arg.empty() || key.empty() || value.empty() || std::find(names.begin(), names.end(), arg) == names.end())
            throw ScriptError("expected: adnet AdMob|IronSource|UnityAds|YandexAds fill|init|load|interstitial|video VALUE");
        std::string network(arg);
        AdNetworkSettings settings = SimulatedNetwork::Settings(network);
        double number = Seconds(value);
        if (key == "fill") {
            if (number > 1) throw ScriptError("a fill rate is from 0 to 1");
            settings.FillRate = number;
        } else if (key == "init") {
            settings.InitDelay = number;
        } else if (key == "load") {
            settings.LoadDelay = number;
        } else if (key == "interstitial") {
            settings.InterstitialSeconds = number;
        } else if (key == "video") {
            settings.RewardedSeconds = number;
        } else {
            throw ScriptError("adnet: unknown setting \"" + std::string(key) + "\"");
        }
        SimulatedNetwork::SetSettings(network, settings);
    } else if (command == "ad") {
        Need(tail.empty() && (arg.empty() || arg == "finish" || arg == "skip" || arg == "close"));
        if (!arg.empty()) {
            if (!display.Showing()) throw ScriptError("no ad is on screen");
            if (arg == "finish") display.Finish();
            else if (!display.Close(arg == "skip")) throw ScriptError("the ad cannot be closed yet");
            // What the networks report reaches the game in the next frame, as a player's close.
            SdkThread::SettleAll();
            RunFrame(FrameSeconds);
            return;
        }
        std::string screen = "none";
        if (display.Showing()) {
            char left[32];
            std::snprintf(left, sizeof left, "%.1f", display.SecondsLeft());
            screen = display.Network() + (display.Rewarded() ? " rewarded " : " interstitial ") + (display.Ended() ? "ended" : left);
        }
        std::string banner = display.BannerNetwork();
        Print("ad\t" + screen + "\tbanner " + (banner.empty() ? "none" : banner));
    } else {
        std::vector<std::string> lines;
        {
            std::lock_guard lock(_logMutex);
            lines.swap(_log);
        }
        std::string part(arg);
        if (!tail.empty()) part += " " + std::string(tail);
        for (const auto& line : lines)
            if (line.find(part) != std::string::npos) Print("log\t" + OneLine(line));
    }
}

// Writes the profile and the labels, sprites and buttons reachable through component fields as one
// JSON object. The names have the form that Resolve accepts, so they can be used in the label,
// sprite and enabled commands.
std::string HeadlessHost::Dump() {
    nlohmann::json out = {{"profile", nlohmann::json::object()}, {"labels", nlohmann::json::object()},
                          {"sprites", nlohmann::json::object()}, {"buttons", nlohmann::json::object()}};
    for (const auto& [key, value] : Profile::ProfileData()) {
        std::string text;
        try {
            text = value.String();
        } catch (const std::exception&) {
            text = value.Encrypted();  // a damaged entry shows as stored
        }
        out["profile"][DataName(key)] = text;
    }
    const ComponentRegistry& registry = ComponentRegistry::Instance();
    // Grouped by exact type. The keys are addresses, so the order of the loop below may differ
    // between runs; the output does not, because nlohmann::json sorts object keys.
    std::map<const ComponentType*, std::vector<Component*>> byType;
    for (SceneObject* o : _scene->AllObjects(true))
        for (const auto& c : o->Components())
            if (const ComponentType* t = registry.TypeOf(*c)) byType[t].push_back(c.get());
    for (const auto& [type, components] : byType) {
        // Components told apart by a key field are listed as TYPE:KEY, others by the one TYPE names.
        std::set<std::string> keys;
        for (Component* c : components) keys.insert(KeyOf(*c, *type));
        // Every component needs a key of its own. Keys A, B and C give three TYPE:KEY entries;
        // with A, A and B the set holds two for three components, so just the bare TYPE is listed.
        // A single component also goes by its bare name.
        bool keyed = components.size() > 1 && keys.size() == components.size() && !keys.contains("");
        std::vector<std::pair<std::string, Component*>> named;
        if (keyed) {
            for (Component* c : components) named.emplace_back(type->Name + ":" + KeyOf(*c, *type), c);
        } else {
            Component* first = nullptr;
            try {
                first = &FindComponent(type->Name);
            } catch (const ScriptError&) {
            }
            // FindComponent also accepts derived types. If the bare name leads to one of those, it
            // is not listed here under the base type, as the name would describe another
            // component.
            if (first && registry.TypeOf(*first) == type) named.emplace_back(type->Name, first);
        }
        for (const auto& [prefix, c] : named)
            for (const FieldInfo* field : type->AllFields()) {
                FieldValue v = field->Get(*c);
                size_t count = std::max(v.Components.size(), v.Objects.size());
                for (size_t i = 0; i < count; ++i) {
                    Component* rc = v.Components.empty() ? nullptr : v.Components[i];
                    SceneObject* ro = rc ? &rc->Object() : v.Objects.empty() ? nullptr : v.Objects[i];
                    // Null elements are skipped but keep their position: with the second of three
                    // empty, [0] and [2] are listed, matching the index Resolve expects.
                    if (!ro) continue;
                    std::string name = prefix + "." + field->Name + (v.IsArray ? "[" + std::to_string(i) + "]" : "");
                    auto* label = rc ? dynamic_cast<Label*>(rc) : ro->GetComponent<Label>();
                    auto* sprite = rc ? dynamic_cast<Sprite*>(rc) : ro->GetComponent<Sprite>();
                    auto* collider = ro->GetComponent<Collider>();
                    // The first match decides, so each reference appears in one section at most.
                    // Buttons need a component reference; a plain object that merely has a
                    // collider is left out.
                    if (label) out["labels"][name] = label->GetText();
                    else if (sprite) out["sprites"][name] = {{"name", sprite->SpriteName}, {"fill", std::stod(FloatText(sprite->FillAmount))}};
                    else if (rc && collider) out["buttons"][name] = collider->Enabled.Get();
                }
            }
    }
    // No indentation, so the dump takes one line like other answers. Bytes that are not valid
    // UTF-8 are replaced; by default the library would throw and the whole dump would be lost.
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace velmora
