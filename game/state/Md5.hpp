#pragma once
// MD5 (RFC 1321) of a name, as 32 uppercase hexadecimal digits: the hashed preferences keys.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

class Md5 {
public:
    // The digest of the ASCII bytes of `input` (UTF-8); every character outside ASCII counts as
    // "?" (byte 63), as does every byte that is not valid UTF-8.
    static std::string Encode(std::string_view input);
    // The raw 16-byte digest of any bytes.
    static std::array<uint8_t, 16> Digest(std::string_view bytes);
};

}  // namespace velmora
