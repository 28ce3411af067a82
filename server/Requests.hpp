#pragma once
// The request bodies the server reads, each checked in full before anything touches the
// database: JSON of bounded depth, fields of the right type and range, names and identifiers
// within their rules. Every parser answers the value or the error answer to send.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora::server {

struct ApiError {
    int status;
    std::string code;
    std::string message;
};

template <typename T>
using Parsed = std::variant<T, ApiError>;

// Slot names, board and achievement ids: 1–100 bytes of A-Z a-z 0-9 _ - ., not "." or "..".
bool IsIdentifier(std::string_view text);
// The display name rules; the trimmed name, or nothing when it breaks them.
std::optional<std::string> CheckDisplayName(std::string_view text);
// Standard base64 with padding, strict (no spaces, no stray bits); nothing when malformed or
// when it would decode to more than `maxBytes`.
std::optional<std::vector<uint8_t>> DecodeBase64(std::string_view text, size_t maxBytes);
std::string EncodeBase64(const std::vector<uint8_t>& bytes);
// A link code as typed (any case, spaces and hyphens ignored) in its canonical 8 characters.
std::optional<std::string> NormalizeLinkCode(std::string_view text);
// The link code alphabet, without look-alike characters.
inline constexpr std::string_view LinkCodeAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";

struct SlotWrite {
    int64_t BaseVersion = 0;
    int64_t PlayedSeconds = 0;
    std::string Description;
    std::string Data;  // the base64 text as sent, checked to decode
    int64_t Size = 0;  // its decoded size
};

// The bodies, one parser each. An empty body counts as {} where the route allows no fields.
Parsed<std::string> ParseNameBody(std::string_view body, int maxDepth);
Parsed<SlotWrite> ParseSlotWriteBody(std::string_view body, int maxDepth, size_t maxSlotBytes);
Parsed<int64_t> ParseScoreBody(std::string_view body, int maxDepth);
Parsed<std::string> ParseAchievementBody(std::string_view body, int maxDepth);
Parsed<std::string> ParseRedeemBody(std::string_view body, int maxDepth);
// Registration and link-code creation take no fields: an empty body or any JSON object.
std::optional<ApiError> CheckEmptyBody(std::string_view body, int maxDepth);

// True when the JSON text nests arrays and objects no deeper than `maxDepth` (strings skipped).
bool JsonDepthWithin(std::string_view text, int maxDepth);

}  // namespace velmora::server
