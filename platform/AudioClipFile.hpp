#pragma once
// Where a sound clip's file is and how long it plays, read from the file itself so that even
// the silent backend knows the hymn's length.
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

class AudioClipFile {
public:
    // The game's assets folder (AssetsFolder).
    static std::string DefaultAssetsDir();
    // "Audio/Special" -> "<assets>/audio/Special.wav", else .ogg, else .mp3: the first that
    // exists; nullopt when none does or the name leaves the assets folder ("..", absolute).
    static std::optional<std::string> Find(std::string_view assetsDir, std::string_view name);
    // Seconds of sound in a WAV file, from its header; nullopt for other or damaged files.
    static std::optional<double> WavLength(const std::string& path);

    struct Info {
        std::string Path;
        std::optional<double> Length;  // known for WAV files
    };
    // Find and WavLength together; a missing file is logged and gives nullopt.
    static std::optional<Info> Open(std::string_view assetsDir, std::string_view name);
};

}  // namespace velmora
