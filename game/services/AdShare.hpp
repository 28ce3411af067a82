#pragma once
// Cross-promotion: a few buttons for the maker's other games. The list (a text, a store link
// and an icon address for each) is a JSON array downloaded at most once every 7 days and kept,
// with its icons, in the data folder, so the buttons are filled at start without the network.
// The list and the icons come from outside: each request has a size limit and a time-out, an
// icon's file name is used only when it is a plain name, a link is put on a button only when
// the system may open it.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/engine/Script.hpp"
#include "platform/Picture.hpp"
#include "platform/ads/AdScreen.hpp"
#include "runtime/DateTime.hpp"

namespace velmora {

class SceneObject;
class WebClient;
struct WebResponse;
template <class T> class FieldTable;
template <class T> class MethodTable;

class AdShare : public Script {
public:
    // One entry of the list. A key missing from the JSON object stays absent.
    struct AdParams {
        std::optional<std::string> Text;        // the button's label
        std::optional<std::string> GooglePlay;  // the store link; an entry without one is never shown
        std::optional<std::string> AppStore;    // kept, not used
        std::optional<std::string> Icon;        // the address of the icon picture
        std::shared_ptr<const Picture> Texture; // the decoded icon; null until loaded

        // The entry of a JSON object; nothing when the node is not an object or one of the
        // four keys holds something other than a string.
        static std::optional<AdParams> FromJson(const nlohmann::json& node);
    };

    static constexpr std::string_view AdsFileName = "Data.json";
    // The game's other files in the data folder, never an icon's name.
    static constexpr std::string_view LogFileName = "Log.txt";

    // Scene settings.
    std::string DataLink;  // the address of the list; empty: nothing is downloaded
    std::vector<SceneObject*> AdButtons;  // each holds a label, a GameButton and a Texture
    int MaxListBytes = 1048576;
    int MaxIconBytes = 524288;
    float RequestTimeout = 20;  // seconds for each request

    // The current entries and the text of the last downloaded list, for the whole process.
    static inline std::vector<AdParams> AdParamsList;
    static inline std::string _json;

    AdShare();
    ~AdShare() override;

    // The preferences key of the last complete update: the MD5 of "UpdateTimeTicks".
    static const std::string& UpdateTimeKey();
    // The last complete update (UTC); the smallest date-time when none is stored (or what is
    // stored is not a tick count). Setting it stores the ticks and flushes the preferences.
    static DateTime GetUpdateTime();
    static void SetUpdateTime(DateTime value);

    // Stored list and icons, buttons, then the download when 7 days have passed.
    void Start() override;
    // Fills AdParamsList from the stored list and icons, read within MaxListBytes and
    // MaxIconBytes; throws on a file that cannot be read within its cap or decoded, an icon name
    // that is not plain, a list that is not JSON.
    void LoadData();
    // Replaces the stored list and icons by _json and AdParamsList's pictures, each written
    // through a fresh temporary renamed into place, then sets the update time; throws on a file
    // that cannot be written (no list is left stored then).
    void SaveData();
    // Empties the list and downloads it anew.
    void UpdateData();
    // Puts the entries on the buttons, shuffled, when there are enough with a link.
    void SetAdButtons();
    // A web request for `address`; `callback` runs on the frame loop once it has finished.
    void Download(const std::string& address, void (AdShare::*callback)(const WebResponse&), size_t maxBytes);
    void OnDataLoad(const WebResponse& request);
    void OnIconLoad(const WebResponse& request);
    // A promotion button's release: opens the store link.
    void OpenLink(const std::string& link);
    // The entries the ad screens show as house ads: those with an icon and a link the system
    // may open.
    static std::vector<AdScreen::HouseAd> HouseAds();

    // The entries of a list text, in order: an element that is not an object or holds a key
    // whose value is not a string is skipped with a log line, as is everything of a JSON value
    // that is not an array. Throws nlohmann::json::exception on text that is not JSON.
    static std::vector<AdParams> ReadList(std::string_view text);
    // The icon's file name: the text after the last "/" of the address, when it is a plain
    // file name (not empty, "." or "..", no separator or control character, none of the game's
    // own files); nothing otherwise.
    static std::optional<std::string> IconFileName(const std::optional<std::string>& icon);

    // Web requests of this component not yet handed back.
    size_t PendingRequests() const;

    static void Describe(FieldTable<AdShare>& f);
    static void BindMethods(MethodTable<AdShare>& m);

private:
    std::unique_ptr<WebClient> _web;
};

}  // namespace velmora
