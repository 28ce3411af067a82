#include "platform/services/CloudSlots.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <random>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/DebugLog.hpp"
#include "platform/JsonReader.hpp"

namespace velmora {

namespace fs = std::filesystem;

namespace {

using DebugLog::Shown;  // names from the cloud folder are outside text

constexpr std::string_view Header = "VELMORA-SLOT 1\n";
constexpr std::string_view DeletedHeader = "VELMORA-DELETED 1\n";
constexpr std::string_view Extension = ".slot";
constexpr std::string_view DeletedExtension = ".deleted";
// Room for the header and the metadata line on top of the bytes; a deletion record's whole size.
constexpr size_t MetadataLimit = 16 * 1024;

// A file descriptor closed with its scope.
class Fd {
public:
    explicit Fd(int fd = -1) : _fd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            Reset();
            _fd = std::exchange(other._fd, -1);
        }
        return *this;
    }
    ~Fd() { Reset(); }
    int Get() const { return _fd; }
    int Release() { return std::exchange(_fd, -1); }
    explicit operator bool() const { return _fd >= 0; }

private:
    void Reset() {
        if (_fd >= 0) close(_fd);
        _fd = -1;
    }
    int _fd;
};

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// FNV-1a, 64 bits: enough to tell a damaged copy from a good one.
std::string Checksum(const std::vector<uint8_t>& bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (uint8_t b : bytes) {
        hash ^= b;
        hash *= 1099511628211ull;
    }
    char text[17];
    for (int i = 15; i >= 0; --i) {
        text[i] = "0123456789abcdef"[hash & 15];
        hash >>= 4;
    }
    text[16] = '\0';
    return text;
}

// The cloud folder as the player set it, the names inside it as outside text.
std::string Where(const fs::path& folder, std::string_view slot, std::string_view file = {}) {
    std::string inside(slot);
    if (!file.empty()) inside += "/" + std::string(file);
    return (folder / "").string() + Shown(inside);
}

void Skip(const std::string& where, const std::string& why) {
    DebugLog::Warning("Cloud slot " + where + " skipped: " + why);
}

std::string Reason(int error) { return error == ELOOP ? "a link, not followed" : std::strerror(error); }

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

std::string UniqueName(std::string_view tag) {
    static std::random_device random;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string name(CloudSlots::TemporaryPrefix);
    name += tag;
    name += '-';
    for (int i = 0; i < 16; ++i) name += "0123456789abcdef"[digit(random)];
    return name + ".tmp";
}

// `text` into a fresh temporary in `tempDir` (never an existing file or link), flushed, renamed
// to `target` in `targetDir` (a link there is replaced, not followed), that folder flushed.
bool WriteThrough(int tempDir, int targetDir, const std::string& target, std::string_view tag, std::string_view text,
                  std::string& error) {
    std::string temp;
    Fd fd;
    for (int attempt = 0; attempt < 8 && !fd; ++attempt) {
        temp = UniqueName(tag);
        fd = Fd(openat(tempDir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (!fd && errno != EEXIST) break;
    }
    if (!fd) {
        error = "cannot create a temporary file: " + std::string(std::strerror(errno));
        return false;
    }
    bool ok = WriteAll(fd.Get(), text) && fsync(fd.Get()) == 0;
    int saved = errno;
    ok = close(fd.Release()) == 0 && ok;
    if (!ok) {
        error = "cannot write " + temp + ": " + std::strerror(saved);
        unlinkat(tempDir, temp.c_str(), 0);
        return false;
    }
    if (renameat(tempDir, temp.c_str(), targetDir, target.c_str()) != 0) {
        error = "cannot rename " + temp + " to " + Shown(target) + ": " + std::strerror(errno);
        unlinkat(tempDir, temp.c_str(), 0);
        return false;
    }
    fsync(targetDir);  // the rename itself reaches the disk with the folder
    return true;
}

// The names in a folder (without "." and ".."); false when it cannot be listed.
bool Entries(int dir, std::vector<std::string>& out) {
    int fd = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = fd >= 0 ? fdopendir(fd) : nullptr;
    if (d == nullptr) {
        if (fd >= 0) close(fd);
        return false;
    }
    errno = 0;
    while (const dirent* e = readdir(d)) {
        const std::string_view name = e->d_name;
        if (name != "." && name != "..") out.emplace_back(name);
    }
    const bool ok = errno == 0;
    closedir(d);
    std::sort(out.begin(), out.end());
    return ok;
}

Fd OpenCloud(const fs::path& folder) { return Fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); }

// A slot folder, never through a link (errno ELOOP for a link, as for a file).
Fd OpenSlot(int cloud, const std::string& name) {
    Fd slot(openat(cloud, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!slot && errno == ENOTDIR) {
        struct stat st{};
        errno = fstatat(cloud, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode) ? ELOOP : ENOTDIR;
    }
    return slot;
}

// Up to `limit` bytes of a regular file of a slot folder, never through a link; false with the
// reason in `why`. `size` is the file's size.
bool ReadFile(int slot, const std::string& file, size_t limit, std::string& text, uintmax_t& size, std::string& why) {
    Fd fd(openat(slot, file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st{};
    if (!fd || fstat(fd.Get(), &st) != 0) {
        why = "cannot be read: " + Reason(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "cannot be read: not a regular file";
        return false;
    }
    size = static_cast<uintmax_t>(st.st_size);
    text.resize(std::min<uintmax_t>(size, limit));
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = read(fd.Get(), text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = "cannot be read: " + std::string(std::strerror(errno));
            return false;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    text.resize(done);
    return true;
}

// The one place the JSON of slot metadata is parsed.
nlohmann::json ParseMetadata(std::string_view line) { return JsonReader::Parse(line); }

int64_t Count(const nlohmann::json& value, const char* what) {
    if (!value.is_number_integer() || (value.is_number_unsigned() && value.get<uint64_t>() > INT64_MAX))
        throw std::out_of_range(std::string(what) + " is not a count");
    const int64_t n = value.get<int64_t>();
    if (n < 0) throw std::out_of_range(std::string(what) + " is negative");
    return n;
}

SlotLineage ParseLineage(const nlohmann::json& value) {
    if (!value.is_object()) throw std::out_of_range("lineage is not an object");
    SlotLineage lineage;
    for (const auto& [machine, version] : value.items()) {
        if (!CloudSlots::IsPlainName(machine)) throw std::out_of_range("lineage names no machine");
        lineage[machine] = Count(version, "a lineage number");
    }
    return lineage;
}

// The fields of a copy's metadata line into `copy`; throws when one is missing or wrong.
void ParseCopyMetadata(std::string_view line, SlotCopy& copy, std::string& checksum) {
    const auto meta = ParseMetadata(line);
    copy.Name = meta.at("name").get<std::string>();
    copy.Machine = meta.at("machine").get<std::string>();
    copy.Description = meta.at("description").get<std::string>();
    // Counts are checked before they are converted: a float or a huge number is no count.
    copy.PlayedSeconds = Count(meta.at("playedSeconds"), "playedSeconds");
    const int64_t ticks = Count(meta.at("modifiedTicks"), "modifiedTicks");
    if (ticks > DateTime::MaxTicks) throw std::out_of_range("modifiedTicks out of range");
    copy.Modified = DateTime(ticks);
    copy.Size = static_cast<size_t>(Count(meta.at("size"), "size"));
    checksum = meta.at("checksum").get<std::string>();
    if (!CloudSlots::IsPlainName(copy.Machine)) throw std::out_of_range("machine is not a plain name");
    // A copy from before lineage: number 0, its own only ancestor.
    if (meta.contains("version")) {
        copy.Version = Count(meta.at("version"), "version");
        copy.Lineage = ParseLineage(meta.at("lineage"));
        if (meta.contains("openedFrom")) {
            const auto& base = meta.at("openedFrom");
            copy.BaseMachine = base.at("machine").get<std::string>();
            copy.BaseVersion = Count(base.at("version"), "openedFrom version");
            if (!CloudSlots::IsPlainName(copy.BaseMachine)) throw std::out_of_range("openedFrom names no machine");
        }
    }
    auto own = copy.Lineage.find(copy.Machine);
    if (own != copy.Lineage.end() && own->second != copy.Version) throw std::out_of_range("lineage contradicts version");
    copy.Lineage[copy.Machine] = copy.Version;
}

// What a slot folder holds: the copies' metadata and the deletion records' lineages.
struct SlotFiles {
    std::vector<SlotCopy> Copies;
    std::vector<SlotLineage> Deletions;
};

// A copy's header and metadata line from the start of its file, checked against the file's size.
std::optional<SlotCopy> ReadHead(int slot, const fs::path& folder, const std::string& slotName, const std::string& file,
                                 size_t sizeLimit) {
    const std::string where = Where(folder, slotName, file);
    std::string text, why;
    uintmax_t size = 0;
    if (!ReadFile(slot, file, Header.size() + MetadataLimit, text, size, why)) {
        Skip(where, why);
        return std::nullopt;
    }
    if (size > sizeLimit + MetadataLimit) {
        Skip(where, "larger than the limit of " + std::to_string(sizeLimit) + " bytes");
        return std::nullopt;
    }
    if (text.substr(0, Header.size()) != Header) {
        Skip(where, "not a saved game");
        return std::nullopt;
    }
    const size_t end = text.find('\n', Header.size());
    if (end == std::string::npos) {
        Skip(where, "damaged metadata");
        return std::nullopt;
    }
    SlotCopy copy;
    copy.Path = folder / slotName / file;
    std::string checksum;
    try {
        ParseCopyMetadata(std::string_view(text).substr(Header.size(), end - Header.size()), copy, checksum);
    } catch (const std::exception& e) {
        Skip(where, "damaged metadata: " + Shown(e.what()));
        return std::nullopt;
    }
    if (copy.Size > sizeLimit) {
        Skip(where, "larger than the limit of " + std::to_string(sizeLimit) + " bytes");
        return std::nullopt;
    }
    if (size - end - 1 != copy.Size) {
        Skip(where, "holds " + std::to_string(size - end - 1) + " bytes, its metadata says " + std::to_string(copy.Size));
        return std::nullopt;
    }
    if (copy.PlayedSeconds < 0 || !CloudSlots::IsPlainName(copy.Name) ||
        copy.PlayedSeconds > std::numeric_limits<int64_t>::max() / TimeSpan::TicksPerSecond) {
        Skip(where, "damaged metadata: played time out of range or name not plain");
        return std::nullopt;
    }
    if (copy.Name != slotName) {
        Skip(where, "belongs to the slot \"" + Shown(copy.Name) + "\"");
        return std::nullopt;
    }
    return copy;
}

std::optional<SlotLineage> ReadDeletion(int slot, const fs::path& folder, const std::string& slotName,
                                        const std::string& file) {
    const std::string where = Where(folder, slotName, file);
    std::string text, why;
    uintmax_t size = 0;
    if (!ReadFile(slot, file, MetadataLimit + 1, text, size, why)) {
        Skip(where, why);
        return std::nullopt;
    }
    if (size > MetadataLimit || text.substr(0, DeletedHeader.size()) != DeletedHeader) {
        Skip(where, "not a deletion record");
        return std::nullopt;
    }
    try {
        const auto meta = ParseMetadata(std::string_view(text).substr(DeletedHeader.size()));
        if (meta.at("name").get<std::string>() != slotName) throw std::out_of_range("another slot's record");
        return ParseLineage(meta.at("lineage"));
    } catch (const std::exception& e) {
        Skip(where, "damaged deletion record: " + Shown(e.what()));
        return std::nullopt;
    }
}

SlotFiles LoadSlot(int slot, const fs::path& folder, const std::string& name, size_t sizeLimit) {
    SlotFiles files;
    std::vector<std::string> entries;
    if (!Entries(slot, entries))
        DebugLog::Warning("Cloud folder " + Where(folder, name) + " cannot be listed: " + std::strerror(errno));
    for (const std::string& file : entries) {
        if (file[0] == '.') continue;  // a write in progress, or a sync tool's own
        if (EndsWith(file, Extension)) {
            if (auto copy = ReadHead(slot, folder, name, file, sizeLimit)) files.Copies.push_back(std::move(*copy));
        } else if (EndsWith(file, DeletedExtension)) {
            if (auto record = ReadDeletion(slot, folder, name, file)) files.Deletions.push_back(std::move(*record));
        } else {
            Skip(Where(folder, name, file), "not a saved game");
        }
    }
    return files;
}

bool Holds(const SlotLineage& lineage, const SlotCopy& copy) {
    auto it = lineage.find(copy.Machine);
    return it != lineage.end() && it->second >= copy.Version;
}

// Which of two copies an open prefers: the longer played, then the newer, then the same choice on
// every machine.
bool Better(const SlotCopy& a, const SlotCopy& b) {
    if (a.PlayedSeconds != b.PlayedSeconds) return a.PlayedSeconds > b.PlayedSeconds;
    if (a.Modified != b.Modified) return a.Modified > b.Modified;
    if (a.Machine != b.Machine) return a.Machine > b.Machine;
    return a.Path.filename() > b.Path.filename();
}

// The copies an open may take, best first: none replaced by another copy or by a deletion.
std::vector<const SlotCopy*> Candidates(const SlotFiles& files) {
    std::vector<const SlotCopy*> out;
    for (const SlotCopy& copy : files.Copies) {
        const bool deleted = std::any_of(files.Deletions.begin(), files.Deletions.end(),
                                         [&](const SlotLineage& record) { return Holds(record, copy); });
        const bool replaced = std::any_of(files.Copies.begin(), files.Copies.end(),
                                          [&](const SlotCopy& other) { return other.Replaces(copy); });
        if (!deleted && !replaced) out.push_back(&copy);
    }
    std::sort(out.begin(), out.end(), [](const SlotCopy* a, const SlotCopy* b) { return Better(*a, *b); });
    return out;
}

void Merge(SlotLineage& into, const SlotLineage& from) {
    for (const auto& [machine, version] : from) {
        auto [it, added] = into.emplace(machine, version);
        if (!added) it->second = std::max(it->second, version);
    }
}

}  // namespace

bool SlotCopy::Replaces(const SlotCopy& other) const {
    if (&other == this || !Holds(Lineage, other)) return false;
    return !Holds(other.Lineage, *this);  // two copies holding each other are one and the same
}

CloudSlots::CloudSlots(fs::path folder, std::string machine, size_t sizeLimit, fs::path temporaries)
    : _folder(std::move(folder)), _machine(std::move(machine)), _sizeLimit(sizeLimit),
      _temporaries(std::move(temporaries)) {}

bool CloudSlots::IsPlainName(std::string_view name) {
    if (name.empty() || name.size() > 100 || name == "." || name == "..") return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || u < 0x20 || u == 0x7F;
    });
}

std::string CloudSlots::Encode(const SlotCopy& copy) {
    nlohmann::json meta = {{"name", copy.Name},
                           {"machine", copy.Machine},
                           {"description", copy.Description},
                           {"playedSeconds", copy.PlayedSeconds},
                           {"modifiedTicks", copy.Modified.Ticks()},
                           {"size", copy.Bytes.size()},
                           {"checksum", Checksum(copy.Bytes)},
                           {"version", copy.Version},
                           {"lineage", copy.Lineage}};
    if (!copy.BaseMachine.empty()) meta["openedFrom"] = {{"machine", copy.BaseMachine}, {"version", copy.BaseVersion}};
    std::string text(Header);
    text += meta.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    text += '\n';
    text.append(copy.Bytes.begin(), copy.Bytes.end());
    return text;
}

std::optional<SlotCopy> CloudSlots::ParseCopy(std::string_view text, size_t sizeLimit, const std::string& where) {
    if (text.size() > sizeLimit + MetadataLimit) {
        Skip(where, "larger than the limit of " + std::to_string(sizeLimit) + " bytes");
        return std::nullopt;
    }
    if (text.substr(0, Header.size()) != Header) {
        Skip(where, "not a saved game");
        return std::nullopt;
    }
    const size_t end = text.find('\n', Header.size());
    if (end == std::string::npos) {
        Skip(where, "damaged metadata");
        return std::nullopt;
    }
    SlotCopy copy;
    std::string checksum;
    try {
        ParseCopyMetadata(text.substr(Header.size(), end - Header.size()), copy, checksum);
    } catch (const std::exception& e) {
        Skip(where, "damaged metadata: " + Shown(e.what()));
        return std::nullopt;
    }
    if (copy.Size > sizeLimit) {
        Skip(where, "larger than the limit of " + std::to_string(sizeLimit) + " bytes");
        return std::nullopt;
    }
    if (text.size() - end - 1 != copy.Size) {
        Skip(where, "holds " + std::to_string(text.size() - end - 1) + " bytes, its metadata says " + std::to_string(copy.Size));
        return std::nullopt;
    }
    copy.Bytes.assign(text.begin() + static_cast<std::ptrdiff_t>(end + 1), text.end());
    if (Checksum(copy.Bytes) != checksum) {
        Skip(where, "damaged content (checksum)");
        return std::nullopt;
    }
    if (copy.PlayedSeconds < 0 || !IsPlainName(copy.Name)) {
        Skip(where, "damaged metadata");
        return std::nullopt;
    }
    // The service hands the played time on as a time span; a longer one is no real play.
    if (copy.PlayedSeconds > std::numeric_limits<int64_t>::max() / TimeSpan::TicksPerSecond) {
        Skip(where, "damaged metadata: played time out of range");
        return std::nullopt;
    }
    return copy;
}

std::optional<SlotCopy> CloudSlots::Read(const fs::path& path) const {
    const std::string slotName = path.parent_path().filename().string();
    const std::string file = path.filename().string();
    const std::string where = Where(_folder, slotName, file);
    const bool inFolder = (path.parent_path().parent_path() / "").lexically_normal() == (_folder / "").lexically_normal();
    if (!inFolder || !IsPlainName(slotName) || !IsPlainName(file)) {
        Skip(where, "not in the cloud folder");
        return std::nullopt;
    }
    Fd cloud = OpenCloud(_folder);
    Fd slot = cloud ? OpenSlot(cloud.Get(), slotName) : Fd();
    std::string text, why;
    uintmax_t size = 0;
    if (!slot) why = "cannot be read: " + Reason(errno);
    if (!slot || !ReadFile(slot.Get(), file, _sizeLimit + MetadataLimit + 1, text, size, why)) {
        Skip(where, why);
        return std::nullopt;
    }
    auto copy = ParseCopy(text, _sizeLimit, where);
    if (!copy) return std::nullopt;
    if (copy->Name != slotName) {
        Skip(where, "belongs to the slot \"" + Shown(copy->Name) + "\"");
        return std::nullopt;
    }
    copy->Path = path;
    return copy;
}

std::vector<SlotCopy> CloudSlots::Copies(std::string_view name) const {
    if (!IsPlainName(name)) return {};
    Fd cloud = OpenCloud(_folder);
    Fd slot = cloud ? OpenSlot(cloud.Get(), std::string(name)) : Fd();
    if (!slot) return {};
    return LoadSlot(slot.Get(), _folder, std::string(name), _sizeLimit).Copies;
}

std::optional<SlotCopy> CloudSlots::Resolve(std::string_view name) const {
    if (!IsPlainName(name)) return std::nullopt;
    const std::string slotName(name);
    Fd cloud = OpenCloud(_folder);
    Fd slot = cloud ? OpenSlot(cloud.Get(), slotName) : Fd();
    if (!slot) {
        if (cloud && errno == ELOOP) Skip(Where(_folder, slotName), "a link, not followed");
        return std::nullopt;
    }
    SlotFiles files = LoadSlot(slot.Get(), _folder, slotName, _sizeLimit);
    // A copy whose bytes fail goes, and with it whatever it replaced comes back into the choice.
    while (true) {
        const auto candidates = Candidates(files);
        if (candidates.empty()) return std::nullopt;
        const SlotCopy& best = *candidates.front();
        if (auto whole = Read(best.Path); whole && whole->Machine == best.Machine) return whole;
        files.Copies.erase(files.Copies.begin() + (&best - files.Copies.data()));
    }
}

std::vector<SlotCopy> CloudSlots::List() const {
    std::vector<SlotCopy> out;
    Fd cloud = OpenCloud(_folder);
    if (!cloud) return out;
    std::vector<std::string> entries;
    if (!Entries(cloud.Get(), entries))
        DebugLog::Warning("Cloud folder " + _folder.string() + " cannot be listed: " + std::strerror(errno));
    for (const std::string& name : entries) {
        if (name[0] == '.') continue;
        if (!IsPlainName(name)) {
            Skip(Where(_folder, name), "not a saved game");
            continue;
        }
        Fd slot = OpenSlot(cloud.Get(), name);
        if (!slot) {
            Skip(Where(_folder, name), errno == ELOOP ? "a link, not followed" : "not a saved game");
            continue;
        }
        const SlotFiles files = LoadSlot(slot.Get(), _folder, name, _sizeLimit);
        if (const auto candidates = Candidates(files); !candidates.empty()) out.push_back(*candidates.front());
    }
    std::sort(out.begin(), out.end(), [](const SlotCopy& a, const SlotCopy& b) {
        if (a.Modified != b.Modified) return a.Modified > b.Modified;
        return a.Name < b.Name;
    });
    return out;
}

bool CloudSlots::Write(std::string_view name, const std::vector<uint8_t>& bytes, const std::string& description,
                       int64_t playedSeconds, DateTime modified, const SlotCopy* openedFrom) const {
    if (!IsPlainName(name)) {
        DebugLog::Error("Cloud slot name refused: \"" + Shown(name) + "\"");
        return false;
    }
    const std::string slotName(name);
    auto fail = [&](const std::string& why) {
        DebugLog::Error("Cloud slot " + Where(_folder, slotName) + " not written: " + why);
        return false;
    };
    if (bytes.size() > _sizeLimit)
        return fail(std::to_string(bytes.size()) + " bytes are above the limit of " + std::to_string(_sizeLimit));
    std::error_code ec;
    fs::create_directories(_folder, ec);  // the player's own folder, wherever it leads
    Fd cloud = OpenCloud(_folder);
    if (!cloud) return fail(std::string("the cloud folder cannot be opened: ") + std::strerror(errno));
    if (mkdirat(cloud.Get(), slotName.c_str(), 0755) != 0 && errno != EEXIST)
        return fail(std::string("its folder cannot be made: ") + std::strerror(errno));
    Fd slot = OpenSlot(cloud.Get(), slotName);
    if (!slot) return fail("its folder is " + (errno == ELOOP ? std::string("a link, not followed") : Reason(errno)));

    // One more than any number of this machine the slot, its records or the opened copy know.
    const SlotFiles files = LoadSlot(slot.Get(), _folder, slotName, _sizeLimit);
    int64_t newest = 0;
    auto see = [&](const SlotLineage& lineage) {
        if (auto it = lineage.find(_machine); it != lineage.end()) newest = std::max(newest, it->second);
    };
    for (const SlotCopy& c : files.Copies) see(c.Lineage);
    for (const SlotLineage& record : files.Deletions) see(record);
    SlotCopy copy;
    copy.Name = slotName;
    copy.Machine = _machine;
    copy.Description = description;
    copy.PlayedSeconds = playedSeconds;
    copy.Modified = modified;
    if (openedFrom != nullptr) {
        see(openedFrom->Lineage);
        copy.Lineage = openedFrom->Lineage;
        copy.BaseMachine = openedFrom->Machine;
        copy.BaseVersion = openedFrom->Version;
    }
    if (newest == std::numeric_limits<int64_t>::max()) return fail("its copies are numbered to the end");
    copy.Version = newest + 1;
    copy.Lineage[_machine] = copy.Version;
    copy.Bytes = bytes;

    // The temporary goes to the game's own folder when a rename from there is atomic.
    Fd temp;
    if (!_temporaries.empty()) {
        fs::create_directories(_temporaries, ec);
        temp = Fd(open(_temporaries.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat a{}, b{};
        if (temp && (fstat(temp.Get(), &a) != 0 || fstat(slot.Get(), &b) != 0 || a.st_dev != b.st_dev)) temp = Fd();
    }
    std::string error;
    if (!WriteThrough(temp ? temp.Get() : slot.Get(), slot.Get(), _machine + std::string(Extension), _machine,
                      Encode(copy), error))
        return fail(error);
    return true;
}

bool CloudSlots::Delete(std::string_view name) const {
    if (!IsPlainName(name)) return false;
    const std::string slotName(name);
    auto fail = [&](const std::string& why) {
        DebugLog::Error("Cloud slot " + Where(_folder, slotName) + " not deleted: " + why);
        return false;
    };
    Fd cloud = OpenCloud(_folder);
    if (!cloud) return errno == ENOENT ? true : fail(Reason(errno));
    Fd slot = OpenSlot(cloud.Get(), slotName);
    if (!slot) return errno == ENOENT ? true : fail("its folder is " + Reason(errno));
    const SlotFiles files = LoadSlot(slot.Get(), _folder, slotName, _sizeLimit);
    SlotLineage known;
    for (const SlotCopy& c : files.Copies) Merge(known, c.Lineage);
    for (const SlotLineage& record : files.Deletions) Merge(known, record);
    const nlohmann::json record = {{"name", slotName}, {"machine", _machine}, {"lineage", known}};
    std::string text(DeletedHeader);
    text += record.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    text += '\n';
    // The record first: killed before the copy goes, the record already hides it.
    std::string error;
    if (!WriteThrough(slot.Get(), slot.Get(), _machine + std::string(DeletedExtension), _machine, text, error))
        return fail(error);
    const std::string own = _machine + std::string(Extension);
    if (unlinkat(slot.Get(), own.c_str(), 0) != 0 && errno != ENOENT) return fail(std::strerror(errno));
    fsync(slot.Get());
    return true;
}

void CloudSlots::ClearTemporaries() const {
    auto clear = [&](int dir, const std::string& where, auto stale) {
        std::vector<std::string> entries;
        Entries(dir, entries);
        for (const std::string& file : entries) {
            if (!stale(file)) continue;
            if (unlinkat(dir, file.c_str(), 0) == 0) DebugLog::Log("Cloud: stale temporary " + where + Shown(file) + " removed");
            else DebugLog::Warning("Cloud: stale temporary " + where + Shown(file) + " not removed: " + std::strerror(errno));
        }
    };
    const std::string mine = std::string(TemporaryPrefix) + _machine + "-";
    if (!_temporaries.empty())
        if (Fd temp(open(_temporaries.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)); temp)
            clear(temp.Get(), (_temporaries / "").string(), [](const std::string& file) {
                return file.rfind(TemporaryPrefix, 0) == 0;
            });
    Fd cloud = OpenCloud(_folder);
    std::vector<std::string> slots;
    if (!cloud || !Entries(cloud.Get(), slots)) return;
    // This machine's only: another may be writing through a shared drive right now. The older
    // game wrote ".<machine>.slot.tmp".
    const std::string older = "." + _machine + std::string(Extension) + ".tmp";
    for (const std::string& name : slots) {
        if (name[0] == '.' || !IsPlainName(name)) continue;
        if (Fd slot = OpenSlot(cloud.Get(), name); slot)
            clear(slot.Get(), Where(_folder, name) + "/", [&](const std::string& file) {
                return file == older || (file.rfind(mine, 0) == 0 && EndsWith(file, ".tmp"));
            });
    }
}

}  // namespace velmora
