// A sound file of any kind where a WAV is looked for (the hymn's length comes from it): no
// length, or a finite length no longer than the file's bytes could play at one byte a second.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzSupport.hpp"
#include "platform/AudioClipFile.hpp"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const auto file = fuzz::Scratch() / "clip.wav";
    fuzz::WriteFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
    const auto length = AudioClipFile::WavLength(file.string());
    if (length && (!std::isfinite(*length) || *length < 0 || *length > static_cast<double>(size))) std::abort();
    return 0;
}
