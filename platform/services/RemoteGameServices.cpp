#include "platform/services/RemoteGameServices.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include "platform/Clock.hpp"
#include "platform/DebugLog.hpp"
#include "platform/JsonReader.hpp"
#include "platform/Preferences.hpp"
#include "platform/net/WebClient.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/services/LocalGameServices.hpp"

namespace velmora {

using nlohmann::json;

namespace {

std::optional<std::string>& UrlOption() {
    static std::optional<std::string> option;
    return option;
}

void Log(const std::string& message) { DebugLog::Log("Game services: " + message); }
void Warn(const std::string& message) { DebugLog::Warning("Game services: " + message); }

// Slot names and board and achievement ids as the server takes them.
bool IsId(std::string_view id) {
    if (id.empty() || id.size() > 100 || id == "." || id == "..") return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    });
}

bool IsToken(std::string_view token) {
    return token.size() == 43 && std::all_of(token.begin(), token.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
           });
}

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64(const std::vector<uint8_t>& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t n = (uint32_t{bytes[i]} << 16) | (i + 1 < bytes.size() ? uint32_t{bytes[i + 1]} << 8 : 0) |
                           (i + 2 < bytes.size() ? uint32_t{bytes[i + 2]} : 0);
        out += Alphabet[(n >> 18) & 63];
        out += Alphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? Alphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? Alphabet[n & 63] : '=';
    }
    return out;
}

// Standard base64 with its padding, nothing else in it.
std::optional<std::vector<uint8_t>> FromBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::array<int, 256> value{};
    value.fill(-1);
    for (int i = 0; i < 64; ++i) value[static_cast<unsigned char>(Alphabet[i])] = i;
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            if (c == '=' && last && k >= 2) {
                v[k] = 0;
                ++pad;
                continue;
            }
            if (pad > 0) return std::nullopt;  // nothing after the padding
            v[k] = value[static_cast<unsigned char>(c)];
            if (v[k] < 0) return std::nullopt;
        }
        const uint32_t n = (uint32_t(v[0]) << 18) | (uint32_t(v[1]) << 12) | (uint32_t(v[2]) << 6) | uint32_t(v[3]);
        out.push_back(static_cast<uint8_t>(n >> 16));
        if (pad < 2) out.push_back(static_cast<uint8_t>(n >> 8));
        if (pad < 1) out.push_back(static_cast<uint8_t>(n));
    }
    return out;
}

std::optional<int64_t> Int(const json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    if (it->is_number_unsigned()) {
        const auto v = it->get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(v);
    }
    if (it->is_number_integer()) return it->get<int64_t>();
    return std::nullopt;
}

std::optional<std::string> Text(const json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// A text of the server shown to the player (valid UTF-8, as the parser took it): control
// characters made blanks, cut to `max` bytes at a character's start.
std::string Clean(std::string text, size_t max) {
    std::string out;
    for (char c : text) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
    if (out.size() > max) {
        size_t end = max;
        while (end > 0 && (static_cast<unsigned char>(out[end]) & 0xC0) == 0x80) --end;
        out.resize(end);
    }
    return out;
}

// Seconds since 1970 as a date, kept inside the calendar.
DateTime FromUnix(int64_t seconds) {
    constexpr int64_t most = (DateTime::MaxTicks - DateTime::UnixEpochTicks) / TimeSpan::TicksPerSecond;
    constexpr int64_t least = -DateTime::UnixEpochTicks / TimeSpan::TicksPerSecond;
    return DateTime(DateTime::UnixEpochTicks + std::clamp(seconds, least, most) * TimeSpan::TicksPerSecond);
}

// Played seconds as a time span; longer than a few thousand years is kept at that.
TimeSpan Played(int64_t seconds) { return TimeSpan::FromSeconds(std::clamp<int64_t>(seconds, 0, int64_t{1} << 40)); }

// A slot as the server describes it; nullopt when the description is not one.
std::optional<SavedGameMetadata> SlotOf(const json& slot) {
    auto name = Text(slot, "name");
    auto version = Int(slot, "version");
    auto played = Int(slot, "played_seconds");
    auto modified = Int(slot, "modified_at");
    if (!name || !IsId(*name) || !version || *version < 1 || !played || *played < 0 || !modified) return std::nullopt;
    SavedGameMetadata meta;
    meta.Filename = *name;
    meta.Description = Clean(Text(slot, "description").value_or(""), 200);
    meta.TotalTimePlayed = Played(*played);
    meta.LastModifiedTimestamp = FromUnix(*modified);
    meta.Copy = std::to_string(*version);
    return meta;
}

std::string FailureName(RemoteGameServices::Failure failure) {
    using F = RemoteGameServices::Failure;
    switch (failure) {
    case F::None: return "none";
    case F::Unreachable: return "no answer";
    case F::Unauthorized: return "not signed in";
    case F::Conflict: return "a newer version";
    case F::TooLarge: return "too large";
    case F::RateLimited: return "too many requests";
    case F::ServerError: return "a server error";
    case F::Malformed: return "an answer not understood";
    case F::Refused: return "refused";
    }
    return "unknown";
}

// The key of the message for a failed account action.
std::string FailureKey(RemoteGameServices::Failure failure) {
    using F = RemoteGameServices::Failure;
    switch (failure) {
    case F::Unreachable:
    case F::RateLimited: return "%ServerUnreachable%";
    case F::Unauthorized: return "%GameServicesUnavailable%";
    default: return "%ServerError%";
    }
}

}  // namespace

SavedGameRequestStatus RemoteGameServices::RequestStatus(Failure failure) {
    switch (failure) {
    case Failure::None: return SavedGameRequestStatus::Success;
    case Failure::Unreachable:
    case Failure::RateLimited: return SavedGameRequestStatus::TimeoutError;
    case Failure::Unauthorized: return SavedGameRequestStatus::AuthenticationError;
    case Failure::TooLarge:
    case Failure::Refused: return SavedGameRequestStatus::BadInputError;
    case Failure::Conflict:
    case Failure::ServerError:
    case Failure::Malformed: return SavedGameRequestStatus::InternalError;
    }
    return SavedGameRequestStatus::InternalError;
}

SelectUIStatus RemoteGameServices::SelectStatus(Failure failure) {
    switch (RequestStatus(failure)) {
    case SavedGameRequestStatus::Success: return SelectUIStatus::SavedGameSelected;
    case SavedGameRequestStatus::TimeoutError: return SelectUIStatus::TimeoutError;
    case SavedGameRequestStatus::AuthenticationError: return SelectUIStatus::AuthenticationError;
    case SavedGameRequestStatus::BadInputError: return SelectUIStatus::BadInputError;
    default: return SelectUIStatus::InternalError;
    }
}

void RemoteGameServices::SetUrlOption(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();  // paths are added with their own slash
    UrlOption() = std::move(url);
}

std::string RemoteGameServices::ConfiguredUrl() {
    IPreferences& prefs = CurrentPreferences();
    if (const auto& option = UrlOption(); option && prefs.GetString(UrlKey, "") != *option) {
        if (option->empty()) prefs.DeleteKey(UrlKey);
        else prefs.SetString(UrlKey, *option);
        prefs.Flush();
    }
    return prefs.GetString(UrlKey, "");
}

std::unique_ptr<IGameServices> RemoteGameServices::Make() {
    std::string url = ConfiguredUrl();
    if (url.empty()) return std::make_unique<LocalGameServices>();
    if (!WebClient::IsWebAddress(url)) {
        // Still these services, so that the player sees the failure rather than another backend.
        DebugLog::Error("Game services: the server address " + DebugLog::Shown(url) + " is not an http or https address");
    }
    return std::make_unique<RemoteGameServices>(std::move(url));
}

RemoteGameServices::RemoteGameServices(std::string url) : _url(std::move(url)) {
    Log("the server is " + DebugLog::Shown(_url));
}

// The web client goes first: its answers reach into this object.
RemoteGameServices::~RemoteGameServices() { _web.reset(); }

size_t RemoteGameServices::Pending() const { return _web ? _web->Pending() : 0; }

WebClient& RemoteGameServices::Web() {
    // Made at the first request, on the scene that is running then (these services are made
    // before it); they go with it.
    if (!_web) _web = std::make_unique<WebClient>(Scene::Current());
    return *_web;
}

std::string RemoteGameServices::TokenKey() const { return std::string(TokenKeyPrefix) + _url; }

std::string RemoteGameServices::Token() const {
    std::string token = CurrentPreferences().GetString(TokenKey(), "");
    return IsToken(token) ? token : "";
}

void RemoteGameServices::KeepToken(const std::string& token) {
    IPreferences& prefs = CurrentPreferences();
    prefs.SetString(TokenKey(), token);
    if (!prefs.Flush()) Warn("the sign-in could not be kept in the preferences; the next start signs up anew");
}

void RemoteGameServices::Call(std::string method, const std::string& path, const json* body, bool signedIn,
                              size_t maxBytes, Handler handler) {
    WebRequest request;
    request.Method = method;
    request.Url = _url + path;
    request.Headers = {"Accept: application/json", "Expect:"};
    if (body != nullptr) {
        request.Body = body->dump(-1, ' ', false, json::error_handler_t::replace);
        request.Headers.push_back("Content-Type: application/json; charset=utf-8");
    }
    if (signedIn) request.Headers.push_back("Authorization: Bearer " + Token());
    WebOptions options;
    options.MaxBytes = maxBytes;
    options.TimeoutSeconds = TimeoutSeconds;
    const std::string what = method + " " + path;
    Web().Send(std::move(request), options, [this, what, handler = std::move(handler)](const WebResponse& response) {
        Answer answer;
        answer.Status = response.Status;
        if (!response.Error.empty()) {
            // No answer at all, or one cut short (too long, say), which is no answer to read.
            answer.Fault = response.Status == 0 ? Failure::Unreachable : Failure::Malformed;
            Warn(what + ": " + (response.Status == 0 ? "no answer from the server" : "the server's answer was cut short") + " (" +
                 DebugLog::Shown(response.Error) + ")");
            return handler(answer);
        }
        const long s = response.Status;
        answer.Fault = s >= 200 && s <= 299 ? Failure::None
                       : s == 401           ? Failure::Unauthorized
                       : s == 409           ? Failure::Conflict
                       : s == 413           ? Failure::TooLarge
                       : s == 429           ? Failure::RateLimited
                       : s >= 500           ? Failure::ServerError
                                            : Failure::Refused;
        try {
            answer.Body = JsonReader::Parse(response.Text(), MaxJsonDepth);
            if (!answer.Body.is_object()) throw JsonError("not an object");
        } catch (const JsonError& e) {
            answer.Body = json::object();
            // An error page of a proxy is not the server's answer either; the status still tells.
            if (answer.Fault == Failure::None || answer.Fault == Failure::Conflict) answer.Fault = Failure::Malformed;
            Warn(what + ": the server's answer (HTTP " + std::to_string(s) + ") is not one we read: " + e.what());
        }
        if (answer.Fault != Failure::None) {
            if (answer.Fault == Failure::Unauthorized) _signedIn = _account = false;
            Log(what + " failed: " + FailureName(answer.Fault) + ", HTTP " + std::to_string(s) + " " +
                DebugLog::Shown(Text(answer.Body, "error").value_or("")));
        }
        handler(answer);
    });
}

void RemoteGameServices::InitializeInstance(const PlayGamesClientConfiguration& configuration) {
    _savedGames = configuration.SavedGames;
}

void RemoteGameServices::Activate() { _activated = true; }

void RemoteGameServices::Register(BoolCallback callback) {
    Call("POST", "/v1/players", nullptr, false, AnswerBytes, [this, callback](const Answer& a) {
        auto token = Text(a.Body, "token");
        if (a.Fault == Failure::None && (!token || !IsToken(*token))) {
            Warn("the sign-up answer holds no token we can use");
            return callback(false);
        }
        if (a.Fault != Failure::None) return callback(false);
        KeepToken(*token);
        _account = true;
        _displayName.clear();
        Log("signed up as a new player");
        callback(true);
    });
}

void RemoteGameServices::SignIn(BoolCallback callback) {
    if (Token().empty()) return Register(callback);
    Call("GET", "/v1/players/me", nullptr, true, AnswerBytes, [this, callback](const Answer& a) {
        if (a.Fault == Failure::Unauthorized) {
            // The server does not know this computer's token (a new database, say): nothing of
            // the player's is reachable there with it, so sign up anew.
            Warn("the server does not know this computer's player; signing up anew");
            return Register(callback);
        }
        if (a.Fault != Failure::None) return callback(false);
        _account = true;
        _displayName = Clean(Text(a.Body, "display_name").value_or(""), 100);
        Log("signed in");
        callback(true);
    });
}

void RemoteGameServices::Authenticate(BoolCallback callback) {
    if (!_activated) {
        Log("sign-in before activation");
        return Deliver([callback] { callback(false); });
    }
    SignIn([this, callback](bool ok) {
        _signedIn = ok;
        callback(ok);
    });
}

// Account actions sign in on their own; the game's sign-in (with its configuration) stays its own.
void RemoteGameServices::WithSignIn(std::function<void()> then, Done done) {
    if (_account) return then();
    SignIn([then, done](bool ok) {
        if (ok) then();
        else done("%GameServicesUnavailable%");
    });
}

void RemoteGameServices::ShowSelectSavedGameUI(std::string title, int maxDisplayed, bool, bool, SelectCallback callback) {
    std::optional<SelectUIStatus> refusal;
    if (!_signedIn) refusal = SelectUIStatus::AuthenticationError;
    else if (!_savedGames) refusal = SelectUIStatus::BadInputError;
    else if (_screen == Screen::Picker || _pickerCallback) refusal = SelectUIStatus::UiBusy;
    if (refusal) return Deliver([callback, status = *refusal] { callback(status, {}); });
    _pickerCallback = callback;  // the picker is taken while its list comes
    Call("GET", "/v1/slots", nullptr, true, AnswerBytes,
         [this, title = std::move(title), maxDisplayed, callback](const Answer& a) {
             if (a.Fault != Failure::None) {
                 _pickerCallback = nullptr;
                 return callback(SelectStatus(a.Fault), {});
             }
             _pickerSlots.clear();
             auto slots = a.Body.find("slots");
             if (slots == a.Body.end() || !slots->is_array()) {
                 Warn("the list of slots is not a list");
                 _pickerCallback = nullptr;
                 return callback(SelectUIStatus::InternalError, {});
             }
             for (const json& slot : *slots) {
                 if (static_cast<int>(_pickerSlots.size()) >= std::max(maxDisplayed, 0)) break;
                 if (auto meta = SlotOf(slot)) _pickerSlots.push_back(std::move(*meta));
                 else Warn("a slot in the list is not one we read; left out");
             }
             _pickerTitle = title;
             _screen = Screen::Picker;
             Changed();
         });
}

void RemoteGameServices::OpenWithAutomaticConflictResolution(std::string filename, DataSource, ConflictResolutionStrategy,
                                                             OpenCallback callback) {
    auto answer = [callback](SavedGameRequestStatus status) { Deliver([callback, status] { callback(status, {}); }); };
    if (!_signedIn) return answer(SavedGameRequestStatus::AuthenticationError);
    if (!_savedGames) return answer(SavedGameRequestStatus::BadInputError);
    if (!IsId(filename)) {
        Log("slot name refused: " + DebugLog::Shown(filename));
        return answer(SavedGameRequestStatus::BadInputError);
    }
    // The server keeps one version of a slot: what it has now is the slot.
    Call("GET", "/v1/slots", nullptr, true, AnswerBytes, [filename, callback](const Answer& a) {
        if (a.Fault != Failure::None) return callback(RequestStatus(a.Fault), {});
        SavedGameMetadata meta;
        meta.Filename = filename;
        auto slots = a.Body.find("slots");
        if (slots == a.Body.end() || !slots->is_array()) {
            Warn("the list of slots is not a list");
            return callback(SavedGameRequestStatus::InternalError, {});
        }
        for (const json& slot : *slots)
            if (Text(slot, "name") == filename) {
                auto found = SlotOf(slot);
                if (!found) {
                    Warn("slot \"" + filename + "\" is described in a way we do not read");
                    return callback(SavedGameRequestStatus::InternalError, {});
                }
                meta = std::move(*found);
            }
        meta.IsOpen = true;
        callback(SavedGameRequestStatus::Success, meta);
    });
}

void RemoteGameServices::ReadBinaryData(const SavedGameMetadata& game, ReadCallback callback) {
    auto answer = [callback](SavedGameRequestStatus status) { Deliver([callback, status] { callback(status, {}); }); };
    if (!_signedIn) return answer(SavedGameRequestStatus::AuthenticationError);
    if (!game.IsOpen || !IsId(game.Filename)) return answer(SavedGameRequestStatus::BadInputError);
    if (game.Copy.empty()) return Deliver([callback] { callback(SavedGameRequestStatus::Success, {}); });  // a new slot
    const std::string name = game.Filename;
    Call("GET", "/v1/slots/" + name, nullptr, true, SlotAnswerBytes, [name, callback](const Answer& a) {
        if (a.Fault != Failure::None) return callback(RequestStatus(a.Fault), {});
        auto data = Text(a.Body, "data");
        auto bytes = data ? FromBase64(*data) : std::nullopt;
        if (!bytes || bytes->size() > SlotLimit || !SlotOf(a.Body)) {
            Warn("slot \"" + name + "\" came back in a form we do not read");
            return callback(SavedGameRequestStatus::InternalError, {});
        }
        callback(SavedGameRequestStatus::Success, *bytes);
    });
}

void RemoteGameServices::CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                                      std::vector<uint8_t> data, OpenCallback callback) {
    auto answer = [callback](SavedGameRequestStatus status) { Deliver([callback, status] { callback(status, {}); }); };
    if (!_signedIn) return answer(SavedGameRequestStatus::AuthenticationError);
    if (!game.IsOpen || !IsId(game.Filename)) return answer(SavedGameRequestStatus::BadInputError);
    if (data.size() > SlotLimit) {
        Log("slot \"" + game.Filename + "\" refused: " + std::to_string(data.size()) + " bytes");
        return answer(SavedGameRequestStatus::BadInputError);
    }
    int64_t base = 0;
    if (!game.Copy.empty()) {
        try {
            base = std::stoll(game.Copy);
        } catch (const std::exception&) {
            return answer(SavedGameRequestStatus::BadInputError);
        }
    }
    const TimeSpan playedSpan = update.PlayedTime.value_or(game.TotalTimePlayed);
    const int64_t played = std::max<int64_t>(playedSpan.Ticks() / TimeSpan::TicksPerSecond, 0);
    std::string description = update.Description.value_or(game.Description);
    if (description.size() > 200) description = Clean(description, 200);
    json body = {{"played_seconds", played}, {"description", description}, {"data", Base64(data)}};
    WriteSlot(game.Filename, base, std::move(body), played, ConflictRetries, callback);
}

void RemoteGameServices::WriteSlot(std::string name, int64_t base, json body, int64_t played, int retries,
                                   OpenCallback callback) {
    body["base_version"] = base;
    Call("PUT", "/v1/slots/" + name, &body, true, AnswerBytes,
         [this, name, body, played, retries, callback](const Answer& a) mutable {
             if (a.Fault == Failure::None) {
                 auto meta = SlotOf(a.Body);
                 if (!meta) {
                     // Written, most likely; the next open reads what the server holds.
                     Warn("slot \"" + name + "\" was written but the answer is not one we read");
                     return callback(SavedGameRequestStatus::InternalError, {});
                 }
                 meta->IsOpen = true;
                 Log("slot \"" + name + "\" written, version " + meta->Copy);
                 return callback(SavedGameRequestStatus::Success, *meta);
             }
             if (a.Fault != Failure::Conflict) return callback(RequestStatus(a.Fault), {});
             // Another computer wrote the slot since it was opened here: the longer played time
             // keeps the slot, as when the service resolves a conflict itself.
             auto current = a.Body.find("current");
             if (current == a.Body.end() || (!current->is_null() && !SlotOf(*current))) {
                 Warn("slot \"" + name + "\": the newer version is described in a way we do not read");
                 return callback(SavedGameRequestStatus::InternalError, {});
             }
             std::optional<SavedGameMetadata> theirs;
             if (!current->is_null()) theirs = SlotOf(*current);
             const int64_t theirPlayed = theirs ? theirs->TotalTimePlayed.Ticks() / TimeSpan::TicksPerSecond : -1;
             if (theirs && theirPlayed > played) {
                 Warn("slot \"" + name + "\" was saved from another computer with a longer played time (" +
                      std::to_string(theirPlayed) + " s against " + std::to_string(played) + " s); that one is kept");
                 return callback(SavedGameRequestStatus::InternalError, {});
             }
             if (retries <= 0) {
                 Warn("slot \"" + name + "\" keeps changing on the server; not written");
                 return callback(SavedGameRequestStatus::InternalError, {});
             }
             const int64_t next = theirs ? std::stoll(theirs->Copy) : 0;
             Log("slot \"" + name + "\" changed on the server; this save has the longer played time and replaces it");
             WriteSlot(std::move(name), next, std::move(body), played, retries - 1, std::move(callback));
         });
}

void RemoteGameServices::ReportProgress(std::string achievementId, double progress, BoolCallback callback) {
    bool ok = _signedIn && IsId(achievementId);
    if (ok && !_achievements.empty() &&
        std::none_of(_achievements.begin(), _achievements.end(), [&](const AchievementInfo& a) { return a.Id == achievementId; })) {
        Log("no achievement \"" + achievementId + "\"");
        ok = false;
    }
    // Progress below 100 unlocks nothing yet.
    if (!ok || progress < 100.0) return Deliver([callback, ok] { callback(ok); });
    const json body = {{"id", achievementId}};
    Call("POST", "/v1/achievements", &body, true, AnswerBytes, [this, achievementId, callback](const Answer& a) {
        auto at = Int(a.Body, "unlocked_at");
        if (a.Fault == Failure::None && !at) Warn("the unlock answer holds no time; taken as unlocked now");
        if (a.Fault == Failure::None) {
            _unlocked[achievementId] = at ? FromUnix(*at) : CurrentClock().UtcNow();
            Changed();
        }
        callback(a.Fault == Failure::None);
    });
}

void RemoteGameServices::ReportScore(int64_t score, std::string leaderboardId, BoolCallback callback) {
    bool ok = _signedIn && IsId(leaderboardId);
    if (ok && !_leaderboards.empty() &&
        std::none_of(_leaderboards.begin(), _leaderboards.end(), [&](const LeaderboardInfo& b) { return b.Id == leaderboardId; })) {
        Log("no leaderboard \"" + leaderboardId + "\"");
        ok = false;
    }
    if (!ok) return Deliver([callback] { callback(false); });
    const json body = {{"score", score}};
    Call("POST", "/v1/leaderboards/" + leaderboardId + "/scores", &body, true, AnswerBytes,
         [callback](const Answer& a) { callback(a.Fault == Failure::None); });
}

void RemoteGameServices::ShowAchievementsUI() {
    if (!_signedIn || _screen == Screen::Picker) return Log("the achievements screen cannot open now");
    _screen = Screen::Achievements;
    Changed();
    Call("GET", "/v1/achievements", nullptr, true, AnswerBytes, [this](const Answer& a) {
        if (a.Fault != Failure::None) return;
        auto list = a.Body.find("achievements");
        if (list == a.Body.end() || !list->is_array()) return Warn("the list of achievements is not a list");
        for (const json& item : *list) {
            auto id = Text(item, "id");
            auto at = Int(item, "unlocked_at");
            if (id && IsId(*id) && at) _unlocked[*id] = FromUnix(*at);
        }
        Changed();
    });
}

std::vector<ServicesScreens::AchievementRow> RemoteGameServices::AchievementRows() const { return RowsOf(_unlocked); }

void RemoteGameServices::ShowLeaderboardUI() {
    if (!_signedIn || _screen == Screen::Picker) return Log("the leaderboards screen cannot open now");
    _screen = Screen::Leaderboards;
    ++_boardRound;
    _boards.clear();
    for (const LeaderboardInfo& info : _leaderboards) {
        LeaderboardRow row;
        row.Info = info;
        row.Ranked = true;
        row.Failure = "%BoardLoading%";
        _boards.push_back(std::move(row));
    }
    Changed();
    for (size_t i = 0; i < _boards.size(); ++i) LoadBoard(i);
}

void RemoteGameServices::LoadBoard(size_t index) {
    const std::string id = _boards[index].Info.Id;
    const int round = _boardRound;
    const std::string path = "/v1/leaderboards/" + id + "?top=" + std::to_string(BoardTop) + "&around=" + std::to_string(BoardAround);
    Call("GET", path, nullptr, true, AnswerBytes, [this, index, id, round](const Answer& a) {
        if (round != _boardRound || index >= _boards.size()) return;  // the screen was opened again since
        LeaderboardRow& row = _boards[index];
        auto rows = [&](const json& list, std::vector<RankRow>& out) {
            if (!list.is_array()) return false;
            for (const json& item : list) {
                auto rank = Int(item, "rank");
                auto score = Int(item, "score");
                if (!rank || *rank < 1 || !score || *score < 0) return false;
                RankRow r;
                r.Rank = *rank;
                r.Score = *score;
                r.Name = Clean(Text(item, "display_name").value_or(""), 100);
                out.push_back(std::move(r));
            }
            return true;
        };
        row.Top.clear();
        row.Around.clear();
        row.Failure.clear();
        const json* top = a.Body.contains("top") ? &a.Body["top"] : nullptr;
        const json* around = a.Body.contains("around") ? &a.Body["around"] : nullptr;
        if (a.Fault != Failure::None) {
            row.Failure = FailureKey(a.Fault);
        } else if (top == nullptr || around == nullptr || !rows(*top, row.Top) || !rows(*around, row.Around)) {
            Warn("board \"" + id + "\" came back in a form we do not read");
            row.Top.clear();
            row.Around.clear();
            row.Failure = "%ServerError%";
        } else if (auto me = a.Body.find("me"); me != a.Body.end() && me->is_object()) {
            auto rank = Int(*me, "rank");
            row.Best = Int(*me, "score");
            row.Reached = FromUnix(Int(*me, "reached_at").value_or(0));
            for (auto* list : {&row.Top, &row.Around})
                for (RankRow& r : *list) r.Me = rank && r.Rank == *rank;
        }
        Changed();
    });
}

void RemoteGameServices::ShowLinkScreen() {
    if (_screen == Screen::Picker) return Log("the link screen cannot open over the picker");
    _screen = Screen::Link;
    _linkMessage.clear();
    Changed();
    // The name shown is the server's; a sign-in brings it.
    if (!_account) WithSignIn([this] { Changed(); }, [this](const std::string& failure) {
        _linkMessage = failure;
        Changed();
    });
}

void RemoteGameServices::RequestLinkCode(Done done) {
    auto finish = [this, done](const std::string& failure) {
        _linkMessage = failure;
        Changed();
        done(failure);
    };
    WithSignIn(
        [this, finish] {
            Call("POST", "/v1/link-codes", nullptr, true, AnswerBytes, [this, finish](const Answer& a) {
                auto code = Text(a.Body, "code");
                if (a.Fault != Failure::None) return finish(FailureKey(a.Fault));
                if (!code || code->empty() || code->size() > 16 ||
                    !std::all_of(code->begin(), code->end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'; })) {
                    Warn("the link code answer holds no code we can show");
                    return finish("%ServerError%");
                }
                _linkCode = *code;
                finish("");
            });
        },
        finish);
}

void RemoteGameServices::Join(std::string code, Done done) {
    auto finish = [this, done](const std::string& failure) {
        _linkMessage = failure.empty() ? "%Joined%" : failure;
        Changed();
        done(failure);
    };
    // What the player typed, in the server's own letters; nothing else goes out.
    std::string clean;
    for (char c : code) {
        if (c == ' ' || c == '-') continue;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) || clean.size() >= 16) return Deliver([finish] { finish("%LinkCodeWrong%"); });
        clean += c;
    }
    if (clean.empty()) return Deliver([finish] { finish("%LinkCodeWrong%"); });
    const json body = {{"code", clean}};
    Call("POST", "/v1/link-codes/redeem", &body, false, AnswerBytes, [this, finish](const Answer& a) {
        if (a.Status == 404) return finish("%LinkCodeWrong%");
        if (a.Fault != Failure::None) return finish(FailureKey(a.Fault));
        auto token = Text(a.Body, "token");
        if (!token || !IsToken(*token)) {
            Warn("the answer to a link code holds no token we can use");
            return finish("%ServerError%");
        }
        KeepToken(*token);
        // The game's next sign-in is the other computer's player.
        _signedIn = _account = false;
        _linkCode.clear();
        Log("signed in with a link code");
        SignIn([finish](bool ok) { finish(ok ? "" : "%GameServicesUnavailable%"); });
    });
}

void RemoteGameServices::SetName(std::string name, Done done) {
    auto finish = [this, done](const std::string& failure) {
        _linkMessage = failure.empty() ? "%NameSet%" : failure;
        Changed();
        done(failure);
    };
    if (name.size() > 400) return Deliver([finish] { finish("%NameRefused%"); });
    WithSignIn(
        [this, name, finish] {
            const json body = {{"display_name", name}};
            Call("PUT", "/v1/players/me/name", &body, true, AnswerBytes, [this, finish](const Answer& a) {
                if (a.Fault == Failure::Refused && a.Status == 400) return finish("%NameRefused%");
                if (a.Fault != Failure::None) return finish(FailureKey(a.Fault));
                _displayName = Clean(Text(a.Body, "display_name").value_or(""), 100);
                finish("");
            });
        },
        finish);
}

}  // namespace velmora
