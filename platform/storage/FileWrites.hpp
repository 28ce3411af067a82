#pragma once
// Writing a file whole or not at all: the bytes go into a fresh temporary beside it (a name of
// its own, created exclusively, so never through a link someone planted), reach the disk, and
// are then renamed over the file. A full disk or a write error leaves the file that was there
// as it was, and no temporary behind. Plain system calls on the names given, with no state shared
// between calls: the remote configuration's worker thread writes its copy through it.
#include <filesystem>
#include <string>
#include <string_view>

namespace velmora {

// False with `error` set (what failed, with the system's reason) when `path` was not replaced.
bool ReplaceFile(const std::filesystem::path& path, std::string_view bytes, std::string& error);

}  // namespace velmora
