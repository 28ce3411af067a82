#include "platform/notifications/DesktopNotifications.hpp"

#include <sys/random.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/Clock.hpp"
#include "platform/storage/DataFolder.hpp"
#include "platform/storage/FileWrites.hpp"
#include "platform/DebugLog.hpp"
#include "platform/JsonReader.hpp"

namespace velmora {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view UnitPrefix = "velmora-reminder-";
constexpr size_t UnitDigits = 16;

std::string NewUnitName() {
    unsigned char bytes[UnitDigits / 2] = {};
    size_t filled = 0;
    while (filled < sizeof bytes) {
        ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (got > 0) filled += static_cast<size_t>(got);
        else if (errno != EINTR) break;
    }
    std::string name(UnitPrefix);
    static const char digits[] = "0123456789abcdef";
    for (unsigned char b : bytes) {
        name += digits[b >> 4];
        name += digits[b & 15];
    }
    return name;
}

}  // namespace

DesktopNotifications::DesktopNotifications(INotificationDisplay& display, IUserTimers& timers,
                                           std::vector<std::string> showCommand, std::string stateFile)
    : _display(display), _timers(timers), _showCommand(std::move(showCommand)), _stateFile(std::move(stateFile)) {}

std::string DesktopNotifications::DefaultStateFile() { return DataFolder::Path() + "Notifications.json"; }

std::vector<std::string> DesktopNotifications::OwnShowCommand() {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return {error ? std::string("velmora") : self.string(), "--show-notification"};
}

bool DesktopNotifications::IsOurUnit(const std::string& unit) {
    if (unit.size() != UnitPrefix.size() + UnitDigits || !unit.starts_with(UnitPrefix)) return false;
    return std::all_of(unit.begin() + static_cast<std::ptrdiff_t>(UnitPrefix.size()), unit.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool DesktopNotifications::ParseShowArguments(const std::vector<std::string>& args, Notification& notification) {
    bool title = false, text = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--silent") {
            notification.Silent = true;
        } else if ((args[i] == "--title" || args[i] == "--text") && i + 1 < args.size()) {
            (args[i] == "--title" ? notification.Title : notification.Text) = args[i + 1];
            (args[i] == "--title" ? title : text) = true;
            ++i;
        } else {
            return false;
        }
    }
    return title && text;
}

void DesktopNotifications::CancelAll() {
    _pending.clear();
    _unstopped.clear();
    std::vector<std::string> units = HandedOverUnits();
    if (!units.empty() && !_timers.Stop(units)) {
        DebugLog::Warning("Notifications: no user service manager answered; " + std::to_string(units.size()) +
                          " reminder timer(s) of an earlier run not stopped");
        _unstopped = std::move(units);  // kept on the list: the next cancel tries again
    }
    Save();
}

int DesktopNotifications::SendWithAppIcon(TimeSpan delay, const Notification& notification) {
    Entry entry;
    entry.Id = ++_lastId;
    entry.Due = CurrentClock().UtcNow() + delay;
    entry.Note = notification;
    // Kept in due order; equal moments in the order sent.
    auto at = std::upper_bound(_pending.begin(), _pending.end(), entry.Due,
                               [](DateTime due, const Entry& e) { return due < e.Due; });
    _pending.insert(at, std::move(entry));
    Save();
    return _lastId;
}

void DesktopNotifications::ShowDue() {
    const DateTime now = CurrentClock().UtcNow();
    size_t due = 0;
    while (due < _pending.size() && _pending[due].Due <= now) ++due;
    if (due == 0) return;
    std::vector<Entry> showing(_pending.begin(), _pending.begin() + static_cast<std::ptrdiff_t>(due));
    _pending.erase(_pending.begin(), _pending.begin() + static_cast<std::ptrdiff_t>(due));
    Save();
    for (Entry& entry : showing) {
        _display.Show(entry.Note);  // a failure is logged by the display; the reminder is spent
        _shown.push_back(std::move(entry));
    }
    if (_shown.size() > ShownKept) _shown.erase(_shown.begin(), _shown.end() - static_cast<std::ptrdiff_t>(ShownKept));
}

void DesktopNotifications::HandOver() {
    ShowDue();
    const DateTime now = CurrentClock().UtcNow();
    std::vector<Entry> handed;
    for (Entry& entry : _pending) {
        const auto seconds = static_cast<int64_t>(std::ceil((entry.Due - now).TotalSeconds()));
        std::vector<std::string> command = _showCommand;
        command.insert(command.end(), {"--title", entry.Note.Title, "--text", entry.Note.Text});
        if (entry.Note.Silent) command.push_back("--silent");
        const std::string unit = NewUnitName();
        if (!_timers.Start(unit, std::max<int64_t>(1, seconds), command)) {
            DebugLog::Warning("Notifications: no user service manager took the reminders; " +
                              std::to_string(_pending.size() - handed.size()) + " dropped");
            break;
        }
        entry.Unit = unit;
        handed.push_back(entry);
    }
    _pending = std::move(handed);
    Save();
    _pending.clear();
}

void DesktopNotifications::Save() const {
    nlohmann::json list = nlohmann::json::array();
    for (const Entry& e : _pending)
        list.push_back({{"due", e.Due.ToIso8601()}, {"title", e.Note.Title}, {"text", e.Note.Text},
                        {"silent", e.Note.Silent}, {"unit", e.Unit}});
    for (const std::string& unit : _unstopped) list.push_back({{"unit", unit}});
    const std::string text = nlohmann::json{{"pending", list}}.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string error;
    if (!ReplaceFile(_stateFile, text + '\n', error)) DebugLog::Warning("Notifications: the pending set is not kept: " + error);
}

std::vector<std::string> DesktopNotifications::HandedOverUnits() const {
    std::optional<std::string> text;
    try {
        text = JsonReader::ReadFile(_stateFile, 65536);  // a few reminders; anything larger is not ours
    } catch (const JsonError& e) {
        DebugLog::Warning("Notifications: " + _stateFile + " is " + e.what() + "; it is started afresh");
        return {};
    }
    return text ? UnitsInState(*text, _stateFile) : std::vector<std::string>{};  // nothing kept yet
}

std::vector<std::string> DesktopNotifications::UnitsInState(std::string_view text, const std::string& fileName) {
    std::vector<std::string> units;
    nlohmann::json state;
    try {
        state = JsonReader::Parse(text);
    } catch (const JsonError&) {
        state = nlohmann::json();  // told below, as any other state that is not a pending set
    }
    if (!state.is_object() || !state.contains("pending") || !state["pending"].is_array()) {
        DebugLog::Warning("Notifications: " + fileName + " is not a pending set; it is started afresh");
        return units;
    }
    for (const nlohmann::json& entry : state["pending"]) {
        if (!entry.is_object() || !entry.contains("unit") || !entry["unit"].is_string()) continue;
        const std::string unit = entry["unit"].get<std::string>();
        if (unit.empty()) continue;  // never handed over
        if (IsOurUnit(unit)) units.push_back(unit);
        else DebugLog::Warning("Notifications: a unit name that is not ours in " + fileName + " is left alone");
    }
    return units;
}

}  // namespace velmora
