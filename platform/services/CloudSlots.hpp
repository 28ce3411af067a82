#pragma once
// Saved-game slots as files in one folder that a player may sync between machines with a tool of
// their choice: <folder>/<slot>/<machine>.slot. Each machine writes only its own files, so a sync
// tool never has two writers on one file. A copy is one file: a header line, a line of JSON
// metadata, then the bytes.
//
// Lineage: each copy carries its machine's number for it (one more than any the slot has seen
// from that machine), the copy it was opened from, and for every machine the newest of that
// machine's copies among its ancestors. A copy whose lineage holds another copy replaces it, so
// opening a slot keeps, of the copies no other replaces, the longest played (the newer on a
// tie): the played-time rule decides only between copies that really diverged. Copies written
// before lineage existed count as number 0 with no ancestors.
//
// Deleting leaves <slot>/<machine>.deleted, the merged lineage of every copy the slot held then:
// any copy that record holds is gone for every machine; a copy it never knew stays.
//
// The game owns nothing inside the folder: every file it puts there is created under a fresh
// unique name with O_EXCL|O_NOFOLLOW and renamed into place, slot folders are never followed
// through a link, and the temporary file of a write lives in a folder of the game's own (on the
// same file system, so the rename is atomic) where no sync tool looks, or else under a name the
// common sync tools ignore. Whatever else lies in the folder is outside input: a file that is not
// a slot, a damaged, unreadable or oversized copy is skipped with a log line.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/DateTime.hpp"

namespace velmora {

// For each machine, the newest of its copies a copy descends from (the copy itself included).
using SlotLineage = std::map<std::string, int64_t>;

struct SlotCopy {
    std::filesystem::path Path;
    std::string Name;     // the slot's name
    std::string Machine;  // who wrote this copy
    std::string Description;
    int64_t PlayedSeconds = 0;
    DateTime Modified;
    int64_t Version = 0;       // the machine's number for this copy; 0 for a copy without lineage
    std::string BaseMachine;   // the copy it was opened from ("" for none) and that copy's number
    int64_t BaseVersion = 0;
    SlotLineage Lineage;
    size_t Size = 0;           // of the bytes, as the metadata says
    std::vector<uint8_t> Bytes;  // empty when only the metadata was read

    // True when this copy's lineage holds `other` (a copy never replaces an equal one).
    bool Replaces(const SlotCopy& other) const;
};

class CloudSlots {
public:
    static constexpr size_t DefaultSizeLimit = 1024 * 1024;
    // Names of the temporary files: this prefix, the machine, a unique part, ".tmp".
    static constexpr std::string_view TemporaryPrefix = ".~velmora-";

    // `machine` names this machine's copies; it must be a plain name (see IsPlainName).
    // `temporaries`, when given, is a folder of the game's own for the temporary files of writes
    // (made when missing); it serves only while it is on the cloud folder's file system.
    CloudSlots(std::filesystem::path folder, std::string machine, size_t sizeLimit = DefaultSizeLimit,
               std::filesystem::path temporaries = {});

    // A name that is a plain file name: not empty, not "." or "..", no separator and no control
    // character, at most 100 bytes.
    static bool IsPlainName(std::string_view name);

    // The metadata of every readable copy of a slot, replaced or not; nothing for a name that is
    // not plain.
    std::vector<SlotCopy> Copies(std::string_view name) const;
    // The copy an open keeps, with its bytes: of the copies that no other copy and no deletion
    // record replaces, the longest played, then the newest. A copy whose bytes prove damaged is
    // skipped (logged) and the choice made again without it.
    std::optional<SlotCopy> Resolve(std::string_view name) const;
    // Every slot that has a copy to open, as Resolve would choose it but from the metadata only
    // (no bytes read), newest first.
    std::vector<SlotCopy> List() const;
    // Writes this machine's copy of the slot, opened from `openedFrom` (nothing: from no copy);
    // false (logged) when the name is not plain, the bytes are above the limit or the write
    // failed (then the previous copy stays).
    bool Write(std::string_view name, const std::vector<uint8_t>& bytes, const std::string& description,
               int64_t playedSeconds, DateTime modified, const SlotCopy* openedFrom = nullptr) const;
    // Removes this machine's copy and leaves the deletion record; false (logged) on failure.
    bool Delete(std::string_view name) const;
    // The whole copy at `path` (as a SlotCopy of this folder names it), or nothing (logged) when
    // it is not a good slot within the limit.
    std::optional<SlotCopy> Read(const std::filesystem::path& path) const;
    // Removes the temporary files a killed write of this machine left: all of them in the
    // temporaries folder, this machine's in the slot folders.
    void ClearTemporaries() const;

    // The text of a copy file, parsed: nothing (logged with `where`) when it is not a good slot
    // within `sizeLimit`.
    static std::optional<SlotCopy> ParseCopy(std::string_view text, size_t sizeLimit, const std::string& where);
    // The text of a copy file.
    static std::string Encode(const SlotCopy& copy);

    const std::filesystem::path& Folder() const { return _folder; }

private:
    std::filesystem::path _folder;
    std::string _machine;
    size_t _sizeLimit;
    std::filesystem::path _temporaries;
};

}  // namespace velmora
