#include "server/Requests.hpp"

#include <nlohmann/json.hpp>

#include <limits>

#include "runtime/Utf8.hpp"

namespace velmora::server {
namespace {

using nlohmann::json;

ApiError BadRequest(std::string message) { return {400, "bad_request", std::move(message)}; }

// The body as a JSON object, or the error to answer.
Parsed<json> ParseObject(std::string_view body, int maxDepth, bool emptyIsObject) {
    if (body.empty() && emptyIsObject) return json::object();
    if (!JsonDepthWithin(body, maxDepth)) return BadRequest("the body is not JSON or nests too deep");
    json value = json::parse(body.begin(), body.end(), nullptr, false);
    if (value.is_discarded()) return BadRequest("the body is not JSON");
    if (!value.is_object()) return BadRequest("the body must be a JSON object");
    return value;
}

// A JSON integer in 0 … 2^63-1; strings, fractions and floats are refused.
std::optional<int64_t> NonNegative(const json& value) {
    if (value.is_number_unsigned()) {
        auto n = value.get<uint64_t>();
        if (n > uint64_t(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return int64_t(n);
    }
    if (value.is_number_integer()) {
        auto n = value.get<int64_t>();
        if (n < 0) return std::nullopt;
        return n;
    }
    return std::nullopt;
}

const json* Field(const json& object, const char* name) {
    auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

// The next code point of valid UTF-8 at `i`, advancing `i`.
uint32_t NextCodePoint(std::string_view text, size_t& i) {
    auto c = uint8_t(text[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : 3;
    uint32_t cp = extra == 0 ? c : extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (uint8_t(text[i + size_t(k)]) & 0x3F);
    i += size_t(extra) + 1;
    return cp;
}

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

bool JsonDepthWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > maxDepth) return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

bool IsIdentifier(std::string_view text) {
    if (text.empty() || text.size() > 100 || text == "." || text == "..") return false;
    for (char c : text) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

std::optional<std::string> CheckDisplayName(std::string_view text) {
    if (text.size() > 400 || !IsValidUtf8(text)) return std::nullopt;
    size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) return std::nullopt;
    size_t end = text.find_last_not_of(' ');
    std::string_view name = text.substr(begin, end - begin + 1);
    size_t count = 0;
    bool lastSpace = false;
    for (size_t i = 0; i < name.size();) {
        uint32_t cp = NextCodePoint(name, i);
        bool space = cp == ' ';
        bool ok = (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || (cp >= '0' && cp <= '9') || space ||
                  cp == '_' || cp == '-' || cp == '.' || cp == '\'' || (cp >= 0x400 && cp <= 0x4FF);
        if (!ok || (space && lastSpace)) return std::nullopt;
        lastSpace = space;
        ++count;
    }
    if (count < 1 || count > 24) return std::nullopt;
    return std::string(name);
}

std::optional<std::vector<uint8_t>> DecodeBase64(std::string_view text, size_t maxBytes) {
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    if (!text.empty() && text.back() == '=') padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    if (text.size() / 4 * 3 - padding > maxBytes) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        int v[4];
        for (int k = 0; k < 4; ++k) {
            char c = text[i + size_t(k)];
            if (c == '=' && last && k >= 4 - int(padding)) {
                v[k] = 0;
                continue;
            }
            v[k] = Base64Value(c);
            if (v[k] < 0) return std::nullopt;
        }
        uint32_t n = uint32_t(v[0]) << 18 | uint32_t(v[1]) << 12 | uint32_t(v[2]) << 6 | uint32_t(v[3]);
        out.push_back(uint8_t(n >> 16));
        if (!(last && padding == 2)) out.push_back(uint8_t(n >> 8));
        if (!(last && padding >= 1)) out.push_back(uint8_t(n));
        // Bits below the last byte must be zero, so one byte string has one text.
        if (last && padding == 2 && (n & 0xFFFF) != 0) return std::nullopt;
        if (last && padding == 1 && (n & 0xFF) != 0) return std::nullopt;
    }
    return out;
}

std::string EncodeBase64(const std::vector<uint8_t>& bytes) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = uint32_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= uint32_t(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= bytes[i + 2];
        out.push_back(alphabet[(n >> 18) & 63]);
        out.push_back(alphabet[(n >> 12) & 63]);
        out.push_back(i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=');
        out.push_back(i + 2 < bytes.size() ? alphabet[n & 63] : '=');
    }
    return out;
}

std::optional<std::string> NormalizeLinkCode(std::string_view text) {
    if (text.size() > 64) return std::nullopt;
    std::string code;
    for (char c : text) {
        if (c == ' ' || c == '-') continue;
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (LinkCodeAlphabet.find(c) == std::string_view::npos) return std::nullopt;
        code.push_back(c);
    }
    if (code.size() != 8) return std::nullopt;
    return code;
}

Parsed<std::string> ParseNameBody(std::string_view body, int maxDepth) {
    auto object = ParseObject(body, maxDepth, false);
    if (auto* e = std::get_if<ApiError>(&object)) return *e;
    const json* name = Field(std::get<json>(object), "display_name");
    if (!name || !name->is_string()) return BadRequest("display_name must be a string");
    auto checked = CheckDisplayName(name->get_ref<const std::string&>());
    if (!checked)
        return ApiError{400, "invalid_name",
                        "a name is 1 to 24 letters, digits, spaces and _ - . ' with no double space"};
    return *checked;
}

Parsed<SlotWrite> ParseSlotWriteBody(std::string_view body, int maxDepth, size_t maxSlotBytes) {
    auto object = ParseObject(body, maxDepth, false);
    if (auto* e = std::get_if<ApiError>(&object)) return *e;
    const json& o = std::get<json>(object);
    SlotWrite write;
    const json* base = Field(o, "base_version");
    auto baseValue = base ? NonNegative(*base) : std::nullopt;
    if (!baseValue) return BadRequest("base_version must be a non-negative integer");
    write.BaseVersion = *baseValue;
    const json* played = Field(o, "played_seconds");
    auto playedValue = played ? NonNegative(*played) : std::nullopt;
    if (!playedValue) return BadRequest("played_seconds must be a non-negative integer");
    write.PlayedSeconds = *playedValue;
    const json* description = Field(o, "description");
    if (description) {
        if (!description->is_string()) return BadRequest("description must be a string");
        write.Description = description->get<std::string>();
        if (write.Description.size() > 200 || !IsValidUtf8(write.Description))
            return BadRequest("description must be UTF-8 of at most 200 bytes");
    }
    const json* data = Field(o, "data");
    if (!data || !data->is_string()) return BadRequest("data must be a base64 string");
    write.Data = data->get<std::string>();
    auto bytes = DecodeBase64(write.Data, maxSlotBytes);
    if (!bytes) return BadRequest("data must be standard base64 of at most " + std::to_string(maxSlotBytes) + " bytes");
    write.Size = int64_t(bytes->size());
    return write;
}

Parsed<int64_t> ParseScoreBody(std::string_view body, int maxDepth) {
    auto object = ParseObject(body, maxDepth, false);
    if (auto* e = std::get_if<ApiError>(&object)) return *e;
    const json* score = Field(std::get<json>(object), "score");
    auto value = score ? NonNegative(*score) : std::nullopt;
    if (!value) return ApiError{400, "invalid_score", "score must be an integer from 0 to 9223372036854775807"};
    return *value;
}

Parsed<std::string> ParseAchievementBody(std::string_view body, int maxDepth) {
    auto object = ParseObject(body, maxDepth, false);
    if (auto* e = std::get_if<ApiError>(&object)) return *e;
    const json* id = Field(std::get<json>(object), "id");
    if (!id || !id->is_string()) return BadRequest("id must be a string");
    if (!IsIdentifier(id->get_ref<const std::string&>()))
        return ApiError{400, "invalid_id", "an id is 1 to 100 of A-Z a-z 0-9 _ - ."};
    return id->get<std::string>();
}

Parsed<std::string> ParseRedeemBody(std::string_view body, int maxDepth) {
    auto object = ParseObject(body, maxDepth, false);
    if (auto* e = std::get_if<ApiError>(&object)) return *e;
    const json* code = Field(std::get<json>(object), "code");
    if (!code || !code->is_string()) return BadRequest("code must be a string");
    auto normalized = NormalizeLinkCode(code->get_ref<const std::string&>());
    // A malformed code is as unknown as a wrong one: the answer tells nothing more.
    if (!normalized) return ApiError{404, "unknown_code", "no such link code, or it expired or was used"};
    return *normalized;
}

std::optional<ApiError> CheckEmptyBody(std::string_view body, int maxDepth) {
    auto object = ParseObject(body, maxDepth, true);
    if (auto* e = std::get_if<ApiError>(&object)) return *e;
    return std::nullopt;
}

}  // namespace velmora::server
