#pragma once
// The one road by which JSON from outside the program (files in the data and cloud folders,
// downloads, the scene) is read: a size cap on the bytes and a depth cap on the nesting, checked
// before the parser runs, since a parsed value that nests deep overflows the stack when it is
// copied, printed or walked.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace velmora {

// Not JSON, nested too deep, or a file that cannot be read whole within its cap.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace JsonReader {

constexpr size_t DefaultMaxDepth = 64;

// The deepest nesting of arrays and objects in `text` (brackets inside strings do not count).
size_t NestingDepth(std::string_view text);

// Parses `text`; throws JsonError when it is not JSON or nests deeper than `maxDepth`.
nlohmann::json Parse(std::string_view text, size_t maxDepth = DefaultMaxDepth);

// The bytes of the regular file `path`, when it holds at most `maxBytes` (read in pieces, so a
// file growing meanwhile still stops at the cap); nullopt when there is no such file. Throws
// JsonError for a file that is larger, not a regular file, or unreadable.
std::optional<std::string> ReadFile(const std::filesystem::path& path, size_t maxBytes);

// ReadFile then Parse; nullopt when there is no such file.
std::optional<nlohmann::json> ParseFile(const std::filesystem::path& path, size_t maxBytes,
                                        size_t maxDepth = DefaultMaxDepth);

}  // namespace JsonReader
}  // namespace velmora
