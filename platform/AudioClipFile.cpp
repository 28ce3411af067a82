/*
 * Finds a sound clip's file by its resource name and reads how long it plays. Open calls Find,
 * which refuses names SafeName rejects and tries the known extensions, then WavLength, which walks
 * the file's chunks. A clip without a file gives nullopt, while one whose length can't be read
 * still gives an Info with its path and no length.
 */
#include "platform/AudioClipFile.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/AssetsFolder.hpp"
#include "platform/DebugLog.hpp"

namespace velmora {

namespace {

uint32_t ReadLe32(const unsigned char* p) {
    // The lowest byte comes first: 44 AC 00 00 in hex is 44100. The top byte is cast before its
    // shift because 0x80 or more would not fit a signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool SafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    // Running while start equals the size catches a trailing slash: "Audio/" leaves an empty last
    // part and is refused. A ".." part is refused too, so a name can't step up to a parent folder.
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

std::string AudioClipFile::DefaultAssetsDir() { return AssetsFolder::Path().string(); }

std::optional<std::string> AudioClipFile::Find(std::string_view assetsDir, std::string_view name) {
    if (!SafeName(name)) return std::nullopt;
    // The resource prefix "Audio/" is the folder "audio/" of the assets.
    std::string relative(name);
    if (relative.rfind("Audio/", 0) == 0) relative.replace(0, 5, "audio");
    const std::filesystem::path base = std::filesystem::path(assetsDir) / relative;
    for (const char* extension : {".wav", ".ogg", ".mp3"}) {
        // The extension is added to the name, not swapped in, so "a.b" becomes "a.b.wav". When
        // several files exist, the .wav wins.
        std::string path = base.string() + extension;
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) return path;
    }
    return std::nullopt;
}

std::optional<double> AudioClipFile::WavLength(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    unsigned char header[12];
    if (!file.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
    // An .ogg or .mp3 file fails this test, so its length stays unknown here.
    if (std::string_view(reinterpret_cast<char*>(header), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<char*>(header) + 8, 4) != "WAVE")
        return std::nullopt;
    std::error_code error;
    const uintmax_t fileSize = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;

    uint32_t byteRate = 0;
    uint64_t offset = 12;
    // Walk the chunks: "fmt " gives the bytes per second, "data" the amount of sound.
    while (offset + 8 <= fileSize) {
        unsigned char chunk[16];
        // Set anew for each chunk, since the reads below stop short of the chunk's end.
        file.seekg(static_cast<std::streamoff>(offset));
        if (!file.read(reinterpret_cast<char*>(chunk), 8)) return std::nullopt;
        const std::string_view id(reinterpret_cast<char*>(chunk), 4);
        // Held in 64 bits so that adding a size near the 32-bit limit to the offset can't wrap
        // round.
        const uint64_t size = ReadLe32(chunk + 4);
        if (id == "fmt ") {
            // This overwrites the buffer that id looks into; size was copied out before and is
            // still needed for the step to the next chunk.
            if (size < 16 || !file.read(reinterpret_cast<char*>(chunk), 16)) return std::nullopt;
            byteRate = ReadLe32(chunk + 8);
        } else if (id == "data") {
            // Sound data ahead of any "fmt " chunk has no rate to divide by.
            if (byteRate == 0) return std::nullopt;
            // Writers that stream put a placeholder size: what the file holds is what plays.
            const uint64_t held = std::min<uint64_t>(size, fileSize - offset - 8);
            // 352800 bytes at 176400 bytes per second last 2 seconds.
            return static_cast<double>(held) / byteRate;
        }
        // A chunk of 5 bytes moves the offset by 8 + 5 + 1 = 14.
        offset += 8 + size + (size & 1);  // chunks are padded to an even size
    }
    return std::nullopt;
}

std::optional<AudioClipFile::Info> AudioClipFile::Open(std::string_view assetsDir, std::string_view name) {
    const std::optional<std::string> path = Find(assetsDir, name);
    if (!path) {
        DebugLog::Warning("Sound clip " + std::string(name) + " not found under " + std::string(assetsDir));
        return std::nullopt;
    }
    return Info{*path, WavLength(*path)};
}

}  // namespace velmora
