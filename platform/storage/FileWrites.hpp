#pragma once
// How the game writes its own files in the data folder, never through a link someone planted at
// a name, never waiting on a pipe there. Plain system calls on the names given, with no state
// shared between calls: the remote configuration's worker thread writes its copy through them.
//
// ReplaceFile writes a file whole or not at all: the bytes go into a fresh temporary beside it (a
// name of its own, created exclusively), reach the disk, and are then renamed over the file. A
// full disk or a write error leaves the file that was there as it was, and no temporary behind.
//
// AppendToFile adds to a log: the bytes at the end of a regular file, made when missing.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace velmora {

// False with `error` set (what failed, with the system's reason) when `path` was not replaced.
bool ReplaceFile(const std::filesystem::path& path, std::string_view bytes, std::string& error);

// Appends `bytes` to `path`; a file already larger than `startAfreshAt` bytes is deleted first, so
// a log starts afresh. 0 when written whole, else the system's error number, with `what` saying
// which step failed ("cannot open", "cannot write", "cannot delete"); a link, a pipe or anything else not a regular file at
// the name is refused (ELOOP, EINVAL, or ENXIO for a pipe no one reads).
int AppendToFile(const std::filesystem::path& path, std::string_view bytes, int64_t startAfreshAt, std::string& what);

// Removes from `folder` the temporaries ReplaceFile leaves when the process is killed between
// making one and renaming it; call it only while no write into the folder can be under way
// (the data folder: right after its lock is taken). Each one removed is a line in the debug log.
void ClearReplaceTemporaries(const std::filesystem::path& folder);

}  // namespace velmora
