#include "platform/services/CloudSlots.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/DebugLog.hpp"
#include "platform/JsonReader.hpp"

namespace velmora {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view Header = "VELMORA-SLOT 1\n";
constexpr std::string_view Extension = ".slot";
// Room for the header and the metadata line on top of the bytes.
constexpr size_t MetadataLimit = 16 * 1024;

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

void Skip(const fs::path& path, const std::string& why) {
    DebugLog::Warning("Cloud slot " + path.string() + " skipped: " + why);
}

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

bool WriteFileAtomically(const fs::path& path, std::string_view text, std::string& error) {
    const fs::path temp = path.parent_path() / ("." + path.filename().string() + ".tmp");
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + temp.string() + ": " + std::strerror(errno);
        return false;
    }
    bool ok = WriteAll(fd, text) && fsync(fd) == 0;
    int saved = errno;
    ok = close(fd) == 0 && ok;
    if (!ok) {
        error = "cannot write " + temp.string() + ": " + std::strerror(saved);
        unlink(temp.c_str());
        return false;
    }
    if (rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + temp.string() + ": " + std::strerror(errno);
        unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    int dir = open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

CloudSlots::CloudSlots(fs::path folder, std::string machine, size_t sizeLimit)
    : _folder(std::move(folder)), _machine(std::move(machine)), _sizeLimit(sizeLimit) {}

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
                           {"checksum", Checksum(copy.Bytes)}};
    std::string text(Header);
    text += meta.dump(-1, ' ', true);
    text += '\n';
    text.append(copy.Bytes.begin(), copy.Bytes.end());
    return text;
}

std::optional<SlotCopy> CloudSlots::ReadCopy(const fs::path& path, size_t sizeLimit) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        Skip(path, ec.message());
        return std::nullopt;
    }
    if (size > sizeLimit + MetadataLimit) {
        Skip(path, "larger than the limit of " + std::to_string(sizeLimit) + " bytes");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && in.fail()) {
        Skip(path, "cannot be read");
        return std::nullopt;
    }
    return ParseCopy(text, sizeLimit, path);
}

std::optional<SlotCopy> CloudSlots::ParseCopy(std::string_view text, size_t sizeLimit, const fs::path& path) {
    if (text.size() > sizeLimit + MetadataLimit) {
        Skip(path, "larger than the limit of " + std::to_string(sizeLimit) + " bytes");
        return std::nullopt;
    }
    if (text.substr(0, Header.size()) != Header) {
        Skip(path, "not a saved game");
        return std::nullopt;
    }
    const size_t end = text.find('\n', Header.size());
    if (end == std::string::npos) {
        Skip(path, "damaged metadata");
        return std::nullopt;
    }
    SlotCopy copy;
    copy.Path = path;
    std::string checksum;
    size_t bytes = 0;
    try {
        const auto meta = JsonReader::Parse(text.substr(Header.size(), end - Header.size()));
        copy.Name = meta.at("name").get<std::string>();
        copy.Machine = meta.at("machine").get<std::string>();
        copy.Description = meta.at("description").get<std::string>();
        copy.PlayedSeconds = meta.at("playedSeconds").get<int64_t>();
        const int64_t ticks = meta.at("modifiedTicks").get<int64_t>();
        if (ticks < 0 || ticks > DateTime::MaxTicks) throw std::out_of_range("modifiedTicks out of range");
        copy.Modified = DateTime(ticks);
        bytes = meta.at("size").get<size_t>();
        checksum = meta.at("checksum").get<std::string>();
    } catch (const std::exception& e) {
        Skip(path, std::string("damaged metadata: ") + e.what());
        return std::nullopt;
    }
    if (bytes > sizeLimit) {
        Skip(path, "larger than the limit of " + std::to_string(sizeLimit) + " bytes");
        return std::nullopt;
    }
    if (text.size() - end - 1 != bytes) {
        Skip(path, "holds " + std::to_string(text.size() - end - 1) + " bytes, its metadata says " + std::to_string(bytes));
        return std::nullopt;
    }
    copy.Bytes.assign(text.begin() + static_cast<std::ptrdiff_t>(end + 1), text.end());
    if (Checksum(copy.Bytes) != checksum) {
        Skip(path, "damaged content (checksum)");
        return std::nullopt;
    }
    if (copy.PlayedSeconds < 0 || !IsPlainName(copy.Name)) {
        Skip(path, "damaged metadata");
        return std::nullopt;
    }
    // The service hands the played time on as a time span; a longer one is no real play.
    if (copy.PlayedSeconds > std::numeric_limits<int64_t>::max() / TimeSpan::TicksPerSecond) {
        Skip(path, "damaged metadata: played time out of range");
        return std::nullopt;
    }
    return copy;
}

std::vector<SlotCopy> CloudSlots::Copies(std::string_view name) const {
    std::vector<SlotCopy> out;
    if (!IsPlainName(name)) return out;
    const fs::path dir = _folder / std::string(name);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        const std::string file = path.filename().string();
        if (!file.empty() && file[0] == '.') continue;  // a write in progress, or a sync tool's own
        if (path.extension() != Extension || !it->is_regular_file(ec)) {
            Skip(path, "not a saved game");
            continue;
        }
        auto copy = ReadCopy(path, _sizeLimit);
        if (!copy) continue;
        if (copy->Name != name) {
            Skip(path, "belongs to the slot \"" + copy->Name + "\"");
            continue;
        }
        out.push_back(std::move(*copy));
    }
    if (ec) DebugLog::Warning("Cloud folder " + dir.string() + " cannot be listed: " + ec.message());
    return out;
}

std::optional<SlotCopy> CloudSlots::Resolve(std::string_view name) const {
    std::vector<SlotCopy> copies = Copies(name);
    if (copies.empty()) return std::nullopt;
    auto best = std::max_element(copies.begin(), copies.end(), [](const SlotCopy& a, const SlotCopy& b) {
        if (a.PlayedSeconds != b.PlayedSeconds) return a.PlayedSeconds < b.PlayedSeconds;
        if (a.Modified != b.Modified) return a.Modified < b.Modified;
        return a.Machine < b.Machine;  // the same choice on every machine
    });
    return std::move(*best);
}

std::vector<SlotCopy> CloudSlots::List() const {
    std::vector<SlotCopy> out;
    std::error_code ec;
    if (!fs::is_directory(_folder, ec)) return out;
    for (fs::directory_iterator it(_folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.empty() && name[0] == '.') continue;
        if (!it->is_directory(ec) || !IsPlainName(name)) {
            Skip(it->path(), "not a saved game");
            continue;
        }
        if (auto copy = Resolve(name)) out.push_back(std::move(*copy));
    }
    if (ec) DebugLog::Warning("Cloud folder " + _folder.string() + " cannot be listed: " + ec.message());
    std::sort(out.begin(), out.end(), [](const SlotCopy& a, const SlotCopy& b) {
        if (a.Modified != b.Modified) return a.Modified > b.Modified;
        return a.Name < b.Name;
    });
    return out;
}

bool CloudSlots::Write(std::string_view name, const std::vector<uint8_t>& bytes, const std::string& description,
                       int64_t playedSeconds, DateTime modified) const {
    if (!IsPlainName(name)) {
        DebugLog::Error("Cloud slot name refused: \"" + std::string(name) + "\"");
        return false;
    }
    if (bytes.size() > _sizeLimit) {
        DebugLog::Error("Cloud slot " + std::string(name) + " not written: " + std::to_string(bytes.size()) +
                        " bytes are above the limit of " + std::to_string(_sizeLimit));
        return false;
    }
    const fs::path dir = _folder / std::string(name);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        DebugLog::Error("Cloud folder " + dir.string() + " cannot be made: " + ec.message());
        return false;
    }
    SlotCopy copy{{}, std::string(name), _machine, description, playedSeconds, modified, bytes};
    std::string error;
    if (!WriteFileAtomically(dir / (_machine + std::string(Extension)), Encode(copy), error)) {
        DebugLog::Error("Cloud slot " + std::string(name) + " not written: " + error);
        return false;
    }
    return true;
}

bool CloudSlots::Delete(std::string_view name) const {
    if (!IsPlainName(name)) return false;
    std::error_code ec;
    fs::remove_all(_folder / std::string(name), ec);
    if (ec) {
        DebugLog::Error("Cloud slot " + std::string(name) + " not deleted: " + ec.message());
        return false;
    }
    return true;
}

}  // namespace velmora
