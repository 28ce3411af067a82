#pragma once
// What the fuzz targets share: a quiet log and a scratch folder of the process's own (in
// memory when /dev/shm is there), made once.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "game/services/GameLog.hpp"
#include "platform/DebugLog.hpp"

namespace velmora::fuzz {

inline void Quiet() {
    static const bool done = [] {
        DebugLog::SetEcho(false);
        GameLog::SetLogFileForTest("/dev/null");
        return true;
    }();
    (void)done;
}

inline const std::filesystem::path& Scratch() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                                 : std::filesystem::temp_directory_path();
        std::string pattern = (base / "velmora-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) abort();
        return std::filesystem::path(pattern);
    }();
    return folder;
}

inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace velmora::fuzz
