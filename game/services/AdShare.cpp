#include "game/services/AdShare.hpp"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "game/economy/Extensions.hpp"
#include "game/state/Md5.hpp"
#include "game/ui/GameButton.hpp"
#include "platform/Clock.hpp"
#include "platform/storage/DataFolder.hpp"
#include "platform/storage/FileWrites.hpp"
#include "platform/DebugLog.hpp"
#include "platform/JsonReader.hpp"
#include "platform/scene/FieldTable.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/scene/MethodTable.hpp"
#include "platform/Preferences.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/storage/SqlitePreferences.hpp"
#include "platform/SystemServices.hpp"
#include "platform/widgets/Texture.hpp"
#include "platform/ads/AdScreen.hpp"
#include "platform/net/WebClient.hpp"

namespace velmora {

namespace {

constexpr int64_t UpdateDays = 7;

using DebugLog::Shown;  // addresses and outside text, short and on one line

std::filesystem::path InDataFolder(std::string_view name) { return std::filesystem::path(DataFolder::Path()) / name; }

// A stored file's bytes within `maxBytes`; nothing when there is no such file. Throws naming
// the file when it is larger, not a regular file or unreadable.
std::optional<std::string> ReadStored(const std::filesystem::path& path, int maxBytes) {
    try {
        return JsonReader::ReadFile(path, static_cast<size_t>(std::max(maxBytes, 0)));
    } catch (const JsonError& e) {
        throw std::runtime_error(path.filename().string() + " is " + e.what());
    }
}

// Through a fresh temporary renamed into place, so never through a link planted at the name.
void WriteFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::string error;
    if (!ReplaceFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error))
        throw std::runtime_error(error);
}

// The span borrows the text's memory, so it may be used only while the text lives.
std::span<const uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

AdShare::AdShare() = default;
AdShare::~AdShare() = default;

// A missing key leaves its field empty and the entry is still accepted; a key whose value is not a
// string, such as a number or null, rejects the whole entry.
std::optional<AdShare::AdParams> AdShare::AdParams::FromJson(const nlohmann::json& node) {
    if (!node.is_object()) return std::nullopt;
    AdParams entry;
    const std::pair<const char*, std::optional<std::string>*> keys[] = {
        {"Text", &entry.Text}, {"GooglePlay", &entry.GooglePlay}, {"AppStore", &entry.AppStore}, {"Icon", &entry.Icon}};
    for (const auto& [key, field] : keys) {
        auto it = node.find(key);
        if (it == node.end()) continue;
        if (!it->is_string()) return std::nullopt;
        *field = it->get<std::string>();
    }
    return entry;
}

std::vector<AdShare::AdParams> AdShare::ReadList(std::string_view text) {
    const nlohmann::json list = JsonReader::Parse(text);
    std::vector<AdParams> entries;
    if (!list.is_array()) {
        DebugLog::Warning(std::string("Ads data is not a JSON array but ") + list.type_name() + "; no entries");
        return entries;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        if (auto entry = AdParams::FromJson(list[i])) {
            entries.push_back(std::move(*entry));
        } else {
            DebugLog::Warning("Ads data: entry " + std::to_string(i) +
                              " skipped, not an object with string values of Text, GooglePlay, AppStore and Icon");
        }
    }
    return entries;
}

std::optional<std::string> AdShare::IconFileName(const std::optional<std::string>& icon) {
    if (!icon) return std::nullopt;
    const size_t slash = icon->rfind('/');
    std::string name = slash == std::string::npos ? *icon : icon->substr(slash + 1);
    // Not a hidden name either: the game's temporaries are ".NAME.XXXXXXXX.tmp", cleared at start.
    if (name.empty() || name[0] == '.') return std::nullopt;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '\\') return std::nullopt;
    // Never one of the game's own files in the data folder: the list, the log, the databases
    // (with SQLite's files beside them, which start with their names), the reminders' state, the
    // analytics files, the lock, the remote configuration, the cloud folder and its temporaries'
    // folder, the cloud's machine name, the debug file, exported saves, and the fixed temporaries
    // ("….new") that earlier versions wrote, which may still be there.
    static constexpr std::string_view Exact[] = {AdsFileName, LogFileName, "Debug.txt", "Notifications.json",
                                                 "Notifications.json.new", "Data.json.new", "EngineAnalytics.jsonl",
                                                 "Metrica.jsonl", "velmora.lock", "RemoteConfig.json", "RemoteConfig.cache.json",
                                                 "cloud", "cloud-tmp", "cloud-machine"};
    static constexpr std::string_view Prefixes[] = {SqlitePreferences::FileName, "services.db", "velmora-save-"};
    for (std::string_view own : Exact)
        if (name == own) return std::nullopt;
    for (std::string_view own : Prefixes)
        if (std::string_view(name).starts_with(own)) return std::nullopt;
    return name;
}

// Reading and writing share this one key, which is hashed on the first call and kept for the rest
// of the run.
const std::string& AdShare::UpdateTimeKey() {
    static const std::string key = Md5::Encode("UpdateTimeTicks");
    return key;
}

DateTime AdShare::GetUpdateTime() {
    const std::optional<std::string> text = CurrentPreferences().GetString(UpdateTimeKey());
    if (!text) return DateTime();
    int64_t ticks = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), ticks);
    // The whole text must be a number within the range of DateTime: "12x" parses as 12 but stops
    // before the end, so it is refused as well.
    if (ec != std::errc() || end != text->data() + text->size() || ticks < 0 || ticks > DateTime::MaxTicks) {
        DebugLog::Warning("Ads update time \"" + Shown(*text) + "\" is not a tick count; taken as never");
        return DateTime();
    }
    return DateTime(ticks);
}

void AdShare::SetUpdateTime(DateTime value) {
    IPreferences& prefs = CurrentPreferences();
    prefs.SetString(UpdateTimeKey(), std::to_string(value.Ticks()));
    prefs.Flush();
}

void AdShare::Start() {
    // The ad screens show the list's entries as house ads, as soon as it has some.
    AdScreen::SetHouseAds(&AdShare::HouseAds);
    try {
        LoadData();
    } catch (const std::exception& e) {
        // A stored list or icon that cannot be read ends the start steps here.
        DebugLog::Warning(std::string("Ads data cannot be loaded: ") + e.what());
        return;
    }
    SetAdButtons();
    const TimeSpan since = CurrentClock().UtcNow() - GetUpdateTime();
    if (since.Ticks() >= UpdateDays * TimeSpan::TicksPerDay) UpdateData();
    else LogFormat("Ads update skipped by timeout");
}

void AdShare::LoadData() {
    const std::optional<std::string> text = ReadStored(InDataFolder(AdsFileName), MaxListBytes);
    if (!text) return;  // nothing stored yet
    for (AdParams& entry : ReadList(*text)) {
        const std::optional<std::string> name = IconFileName(entry.Icon);
        if (!name) throw std::runtime_error("an icon address without a plain file name: " + Shown(entry.Icon.value_or("")));
        const std::optional<std::string> png = ReadStored(InDataFolder(*name), MaxIconBytes);
        if (!png) throw std::runtime_error("cannot read " + *name + ": no such file");
        std::string error;
        std::optional<Picture> picture = Picture::DecodePng(AsBytes(*png), &error);
        if (!picture) throw std::runtime_error("icon " + *name + ": " + error);
        entry.Texture = std::make_shared<const Picture>(std::move(*picture));
        AdParamsList.push_back(std::move(entry));
    }
}

void AdShare::SaveData() {
    // The old list goes first and the new one comes last, whole: a game killed halfway never
    // leaves a list whose icons are not all there, which would stop every later start at LoadData.
    const std::filesystem::path file = InDataFolder(AdsFileName);
    std::error_code error;
    if (std::filesystem::exists(file, error)) {
        std::vector<AdParams> old;
        try {
            if (const std::optional<std::string> text = ReadStored(file, MaxListBytes)) old = ReadList(*text);
        } catch (const std::exception& e) {
            DebugLog::Warning(std::string("Ads data: the old icons stay: ") + e.what());
        }
        std::filesystem::remove(file, error);
        for (const AdParams& entry : old)
            if (auto name = IconFileName(entry.Icon)) std::filesystem::remove(InDataFolder(*name), error);
    }
    for (const AdParams& entry : AdParamsList) {
        const std::optional<std::string> name = IconFileName(entry.Icon);
        if (!name || !entry.Texture) throw std::runtime_error("an entry without its icon");
        const std::vector<uint8_t> png = entry.Texture->EncodePng();
        if (png.empty()) throw std::runtime_error("icon " + *name + " cannot be encoded");
        WriteFile(InDataFolder(*name), png);
    }
    WriteFile(file, AsBytes(_json));
    SetUpdateTime(CurrentClock().UtcNow());
}

// The list is emptied before the answer arrives. The size limit is raised to at least 0 because a
// negative setting would turn into a huge number when converted to size_t.
void AdShare::UpdateData() {
    AdParamsList.clear();
    Download(DataLink, &AdShare::OnDataLoad, static_cast<size_t>(std::max(MaxListBytes, 0)));
}

void AdShare::SetAdButtons() {
    if (AdParamsList.size() < AdButtons.size()) return;
    Extensions::Shuffle(AdParamsList);
    std::erase_if(AdParamsList, [](const AdParams& entry) {
        if (!entry.GooglePlay || entry.GooglePlay->empty()) return true;
        if (SystemServices::IsAllowedUrl(*entry.GooglePlay)) return false;
        DebugLog::Warning("Ads entry skipped, a store link the system may not open: " + Shown(*entry.GooglePlay));
        return true;
    });
    if (AdParamsList.size() < AdButtons.size()) return;
    for (size_t i = 0; i < AdButtons.size(); ++i) {
        SceneObject* button = AdButtons[i];
        if (button == nullptr) continue;
        const AdParams& entry = AdParamsList[i];
        if (auto* label = button->GetComponentInChildren<Label>(true)) {
            // The entry's text is the label's now: its key would be localized over it again.
            label->Key.clear();
            Extensions::SetText(*label, entry.Text.value_or(""));
        }
        if (auto* gameButton = button->GetComponentInChildren<GameButton>(true)) {
            gameButton->Listener = this;
            gameButton->ListenerMethodUp = "OpenLink";
            gameButton->Params = *entry.GooglePlay;
        } else {
            DebugLog::Warning("Ads button \"" + button->Name() + "\" has no GameButton");
        }
        if (auto* texture = button->GetComponentInChildren<Texture>(true); texture && entry.Texture)
            texture->SetPicture(*entry.Texture);
    }
}

// Serves both the list and the icons; the member pointer says which step takes the answer. The web
// client is made on the first request, which is why PendingRequests accepts that there is none.
void AdShare::Download(const std::string& address, void (AdShare::*callback)(const WebResponse&), size_t maxBytes) {
    if (!_web) _web = std::make_unique<WebClient>(GetScene());
    _web->Get(address, WebOptions{maxBytes, RequestTimeout}, [this, callback](const WebResponse& request) {
        (this->*callback)(request);
    });
}

void AdShare::OnDataLoad(const WebResponse& request) {
    if (request.Bytes.empty()) {
        LogFormat("Can't update ads data, no connection");
        return;
    }
    _json = request.Text();
    std::vector<AdParams> entries;
    try {
        entries = ReadList(_json);
    } catch (const JsonError& e) {
        DebugLog::Warning(std::string("Ads data is ") + e.what());
        return;
    }
    for (AdParams& entry : entries) {
        AdParamsList.push_back(entry);
        if (!IconFileName(entry.Icon)) {
            // Its icon could not be stored: it counts as failed, and the update cannot complete.
            DebugLog::Warning("Ads icon address without a plain file name: " + Shown(entry.Icon.value_or("")));
            continue;
        }
        Download(*entry.Icon, &AdShare::OnIconLoad, static_cast<size_t>(std::max(MaxIconBytes, 0)));
    }
}

void AdShare::OnIconLoad(const WebResponse& request) {
    // An empty answer leaves its entry without a picture, so the check for missing pictures below
    // keeps failing and this round is not saved.
    if (request.Bytes.empty()) return;
    const auto matches = std::count_if(AdParamsList.begin(), AdParamsList.end(),
                                       [&](const AdParams& entry) { return entry.Icon == request.Url; });
    // There is no match when the list was cleared after the request was sent, and more than one
    // when entries share an address; in both cases the picture is not assigned.
    if (matches != 1) return;
    std::string error;
    std::optional<Picture> picture = Picture::DecodePng(request.Bytes, &error);
    if (!picture) {
        DebugLog::Warning("Ads icon " + Shown(request.Url) + " is not a picture: " + error);
        return;
    }
    auto entry = std::find_if(AdParamsList.begin(), AdParamsList.end(),
                              [&](const AdParams& e) { return e.Icon == request.Url; });
    entry->Texture = std::make_shared<const Picture>(std::move(*picture));
    // The answers may come in any order. With 3 entries, the first two pictures return here and
    // the third goes on to save the list.
    if (!std::all_of(AdParamsList.begin(), AdParamsList.end(), [](const AdParams& e) { return e.Texture != nullptr; }))
        return;
    try {
        // Has to run before SetAdButtons, which drops entries without a usable link. The stored
        // text still names those entries, and LoadData fails on one whose icon was not written.
        SaveData();
    } catch (const std::exception& e) {
        DebugLog::Warning(std::string("Ads data cannot be stored: ") + e.what());
        // The buttons keep what they show, as the new entries are put on them only after a
        // successful save.
        return;
    }
    SetAdButtons();
    LogFormat("Ads data updated!");
}

void AdShare::OpenLink(const std::string& link) { SystemServices::OpenUrl(link); }

std::vector<AdScreen::HouseAd> AdShare::HouseAds() {
    std::vector<AdScreen::HouseAd> ads;
    for (const AdParams& entry : AdParamsList)
        if (entry.Texture && entry.GooglePlay && SystemServices::IsAllowedUrl(*entry.GooglePlay))
            ads.push_back({entry.Text.value_or(""), entry.Texture, *entry.GooglePlay});
    return ads;
}

size_t AdShare::PendingRequests() const { return _web ? _web->Pending() : 0; }

void AdShare::Describe(FieldTable<AdShare>& f) {
    f.Field("DataLink", &AdShare::DataLink);
    f.Field("AdButtons", &AdShare::AdButtons);
    f.Field("MaxListBytes", &AdShare::MaxListBytes);
    f.Field("MaxIconBytes", &AdShare::MaxIconBytes);
    f.Field("RequestTimeout", &AdShare::RequestTimeout);
}

// SetAdButtons writes "OpenLink" into the buttons as text, so a change of that name must be made
// in both places.
void AdShare::BindMethods(MethodTable<AdShare>& m) {
    m.Bind("OpenLink", &AdShare::OpenLink);
    m.Bind("UpdateData", &AdShare::UpdateData);
    m.Bind("SetAdButtons", &AdShare::SetAdButtons);
}

}  // namespace velmora
