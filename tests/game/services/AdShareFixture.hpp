#pragma once
// A fixture for the cross-promotion tests: the game fixture with a data folder of the test's
// own, a local HTTP server serving the list and its icons, and a scene of an AdShare with a
// number of promotion buttons (each a Texture, a GameButton and a child label "default").
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/services/AdShare.hpp"
#include "platform/storage/DataFolder.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/Picture.hpp"
#include "platform/widgets/Texture.hpp"
#include "platform/net/WebClient.hpp"
#include "game/ui/GameButton.hpp"
#include "tests/game/GameFixture.hpp"
#include "tests/LocalHttpServer.hpp"
#include "tests/TempFolder.hpp"

namespace velmora::testing {

// A one-colour PNG.
inline std::string PngBytes(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    Picture picture{width, height, {}};
    picture.Rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < picture.Rgba.size(); i += 4) {
        picture.Rgba[i] = r;
        picture.Rgba[i + 1] = g;
        picture.Rgba[i + 2] = b;
        picture.Rgba[i + 3] = 255;
    }
    const std::vector<uint8_t> png = picture.EncodePng();
    return std::string(png.begin(), png.end());
}

class AdShareFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora_adshare_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Root = pattern;
        Folder = Root / "data";  // inside a folder of its own, so a write beside it shows
        DataFolder::SetOverride(Folder.string());
        AdShare::AdParamsList.clear();
        AdShare::_json.clear();
    }

    void TearDown() override {
        GameFixture::TearDown();  // the scene goes first: its requests stop before the server
        AdShare::AdParamsList.clear();
        AdShare::_json.clear();
        std::filesystem::remove_all(Root);
    }

    // A scene of an AdShare with `buttons` buttons and the given fields (JSON members).
    Scene& LoadShare(int buttons, const std::string& fields) {
        std::string names, objects;
        for (int i = 0; i < buttons; ++i) {
            const std::string n = std::to_string(i);
            names += (i ? ", " : "") + std::string("\"AdButton") + n + "\"";
            objects += ",\n{\"name\": \"AdButton" + n + "\", \"position\": [" + std::to_string(i * 100) +
                       ", 0], \"components\": [{\"type\": \"Texture\"}, {\"type\": \"Collider\"}, "
                       "{\"type\": \"GameButton\"}], \"children\": [{\"name\": \"AdText" + n +
                       "\", \"components\": [{\"type\": \"Label\", \"Text\": \"default\"}]}]}";
        }
        return Load("{\"objects\": [{\"name\": \"Share\", \"components\": [{\"type\": \"AdShare\", \"AdButtons\": [" +
                    names + "]" + (fields.empty() ? "" : ", " + fields) + "}]}" + objects + "]}");
    }
    // The scene with the server's "/list.json" as its list.
    Scene& LoadServed(int buttons, const std::string& more = "") {
        return LoadShare(buttons, "\"DataLink\": \"" + Server.Url("/list.json") + "\"" + (more.empty() ? "" : ", " + more));
    }

    AdShare& Share() { return Get<AdShare>("Share"); }
    GameButton& Button(int i) { return Get<GameButton>("AdButton" + std::to_string(i)); }
    Texture& Icon(int i) { return Get<Texture>("AdButton" + std::to_string(i)); }
    std::string Caption(int i) { return Get<Label>("AdText" + std::to_string(i)).GetText(); }

    // The start frame (the clock stands still), then frames until every request has come back,
    // each waiting in real time for the answers in flight.
    void StartAndSettle() {
        World->Frame(Frame);
        Settle();
    }
    void Settle() {
        for (int i = 0; i < 50 && Share().PendingRequests() > 0; ++i) {
            ASSERT_TRUE(WebClient::WaitIdle(std::chrono::seconds(10)));
            World->Frame(Frame);
        }
        ASSERT_EQ(Share().PendingRequests(), 0u);
    }

    static std::string Png(int width, int height, uint8_t r, uint8_t g, uint8_t b) { return PngBytes(width, height, r, g, b); }

    // One list entry as JSON.
    std::string Entry(const std::string& text, const std::string& link, const std::string& iconPath) const {
        return "{\"Text\": \"" + text + "\", \"GooglePlay\": \"" + link + "\", \"AppStore\": \"ios-" + text +
               "\", \"Icon\": \"" + Server.Url(iconPath) + "\"}";
    }

    bool Stored(const std::string& name) const { return std::filesystem::exists(Folder / name); }
    std::string ReadStored(const std::string& name) const { return ReadWhole(Folder / name); }
    void Store(const std::string& name, const std::string& bytes) const {
        std::ofstream(Folder / name, std::ios::binary) << bytes;
    }
    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // What a finished download leaves for SaveData: the list's text (with `padding` after it)
    // and its one entry, whose icon "a.png" is decoded.
    static void StageDownload(const std::string& padding = "") {
        AdShare::_json = R"([{"Text": "Alpha", "GooglePlay": "https://store.example/alpha", "Icon": "http://h/a.png"}])" + padding;
        AdShare::AdParams entry;
        entry.Text = "Alpha";
        entry.GooglePlay = "https://store.example/alpha";
        entry.Icon = "http://h/a.png";
        entry.Texture = std::make_shared<const Picture>(Picture{2, 2, std::vector<uint8_t>(16, 200)});
        AdShare::AdParamsList = {entry};
    }
    std::optional<std::string> UpdateTimeText() const { return Prefs.GetString(AdShare::UpdateTimeKey()); }
    void SetUpdatedAgo(TimeSpan ago) {
        Prefs.SetString(AdShare::UpdateTimeKey(), std::to_string((Clock.UtcNow() - ago).Ticks()));
    }

    // As after a new start of the process: the list of the last run is gone.
    Scene& Restart(int buttons) {
        World.reset();
        AdShare::AdParamsList.clear();
        AdShare::_json.clear();
        return LoadServed(buttons);
    }

    std::filesystem::path Root;
    std::filesystem::path Folder;
    LocalHttpServer Server;
};

}  // namespace velmora::testing
