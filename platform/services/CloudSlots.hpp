#pragma once
// Saved-game slots as files in one folder that a player may sync between machines with a tool of
// their choice: <folder>/<slot>/<machine>.slot. Each machine writes only its own copy of a slot,
// so a sync tool never has two writers on one file; opening a slot keeps, of all its copies,
// the one with the longest played time (the newer one on a tie). A copy is one file: a header
// line, a line of JSON metadata, then the bytes. Every write goes to a temporary file that is
// flushed to the disk and renamed over the copy, so a kill at any moment leaves the old copy or
// the new one. Whatever else lies in the folder is outside input: a file that is not a slot, a
// damaged or oversized copy is skipped with a log line.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/DateTime.hpp"

namespace velmora {

struct SlotCopy {
    std::filesystem::path Path;
    std::string Name;     // the slot's name
    std::string Machine;  // who wrote this copy
    std::string Description;
    int64_t PlayedSeconds = 0;
    DateTime Modified;
    std::vector<uint8_t> Bytes;
};

class CloudSlots {
public:
    static constexpr size_t DefaultSizeLimit = 1024 * 1024;

    // `machine` names this machine's copies; it must be a plain name (see IsPlainName).
    CloudSlots(std::filesystem::path folder, std::string machine, size_t sizeLimit = DefaultSizeLimit);

    // A name that is a plain file name: not empty, not "." or "..", no separator and no control
    // character, at most 100 bytes.
    static bool IsPlainName(std::string_view name);

    // The readable copies of a slot; nothing for a name that is not plain.
    std::vector<SlotCopy> Copies(std::string_view name) const;
    // The copy an open keeps: the longest played time, then the newest.
    std::optional<SlotCopy> Resolve(std::string_view name) const;
    // Every slot that has a readable copy, as Resolve gives it, newest first.
    std::vector<SlotCopy> List() const;
    // Writes this machine's copy of the slot; false (logged) when the name is not plain, the
    // bytes are above the limit or the write failed (then the previous copy stays).
    bool Write(std::string_view name, const std::vector<uint8_t>& bytes, const std::string& description,
               int64_t playedSeconds, DateTime modified) const;
    // Removes every copy of the slot; false (logged) when one could not be removed.
    bool Delete(std::string_view name) const;

    // One copy file, or nothing (logged) when it is not a good slot within `sizeLimit`.
    static std::optional<SlotCopy> ReadCopy(const std::filesystem::path& path, size_t sizeLimit);
    // The same for the text of a copy file; `path` names it in the log lines and the copy.
    static std::optional<SlotCopy> ParseCopy(std::string_view text, size_t sizeLimit, const std::filesystem::path& path);
    // The text of a copy file.
    static std::string Encode(const SlotCopy& copy);

    const std::filesystem::path& Folder() const { return _folder; }

private:
    std::filesystem::path _folder;
    std::string _machine;
    size_t _sizeLimit;
};

// Writes `text` to `path` through a temporary file in the same folder: written, flushed to the
// disk, renamed over `path`, the folder flushed. False (with the reason in `error`) on failure,
// the old file untouched.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text, std::string& error);

}  // namespace velmora
