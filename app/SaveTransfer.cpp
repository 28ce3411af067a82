#include "app/SaveTransfer.hpp"

#include <fstream>
#include <iostream>
#include <iterator>

#include "game/engine/Engine.hpp"
#include "game/state/Profile.hpp"
#include "platform/Preferences.hpp"
#include "platform/storage/FileWrites.hpp"
#include "platform/storage/SqlitePreferences.hpp"

namespace velmora {

namespace {

int Refuse(const std::string& message) {
    std::cerr << "velmora: " << message << "\n";
    return 1;
}

// The preferences database of the data folder as the current store, for one command.
class OpenStore {
public:
    OpenStore() : _preferences(SqlitePreferences::DefaultPath()) { SetCurrentPreferences(&_preferences); }
    ~OpenStore() {
        // This body runs before _preferences is destroyed, so the current-store pointer never
        // refers to a closed database.
        Profile::SetProfileData({});
        SetCurrentPreferences(nullptr);
    }
    OpenStore(const OpenStore&) = delete;
    OpenStore& operator=(const OpenStore&) = delete;
    SqlitePreferences& Preferences() { return _preferences; }

private:
    SqlitePreferences _preferences;
};

}  // namespace

int ExportSaveFile(const std::string& file) {
    OpenStore store;
    const auto text = store.Preferences().GetString(Profile::StoredKey);
    if (!text) return Refuse("no saved game in " + store.Preferences().Path());
    // Only the first part of a text this long is read: no copy of it would be whole.
    if (auto size = store.Preferences().FullSize(Profile::StoredKey))
        return Refuse("the saved game in " + store.Preferences().Path() + " is damaged (" + std::to_string(*size) +
                      " bytes long); nothing was exported");
    // Whole or not at all: a failed write leaves an earlier export of that name as it was.
    std::string error;
    if (!ReplaceFile(file, *text, error)) return Refuse(error + "; nothing was exported");
    std::cout << "velmora: the save is in " << file << "\n";
    return 0;
}

int ImportSaveFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Refuse("cannot read " + file);
    // A save is far smaller than this; a larger file is not read into memory.
    std::string text;
    // Room for two bytes over the limit: one extra byte, such as a final newline, is let through,
    // while a second proves the file too long whatever its real size.
    text.resize(Profile::MaxStoredTextSize + 2);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > Profile::MaxStoredTextSize + 1) return Refuse(file + " is far too long to be a save");
    const std::string_view trimmed = Engine::TrimSaveText(text);
    try {
        // Decoded once before the store is opened, so a bad file leaves the database untouched.
        Profile::DecodeStrict(trimmed);
    } catch (const std::exception& e) {
        return Refuse(file + " is not a save, nothing was imported: " + e.what());
    }
    OpenStore store;
    // The old text has to be set aside before Save replaces it; with nothing stored there is
    // nothing to keep.
    if (auto replaced = store.Preferences().GetString(Profile::StoredKey)) Profile::KeepBackup(*replaced);
    Profile::Load(std::span(reinterpret_cast<const uint8_t*>(trimmed.data()), trimmed.size()));
    if (!Profile::Save()) return Refuse("the save could not be stored in " + store.Preferences().Path());
    std::cout << "velmora: the save from " << file << " is imported; the one it replaced is kept as a backup\n";
    return 0;
}

}  // namespace velmora
