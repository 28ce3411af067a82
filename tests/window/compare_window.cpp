// Compares the window's own pixels, cut from a dump of the X screen (xwd -root), with a PNG:
//   velmora_compare_window SCREEN.xwd X Y W H EXPECTED.png MAX_PERCENT [WINDOW.png [IGNORE]]
// A pixel differs when a channel is off by more than Threshold; the run fails (status 1) when
// more than MAX_PERCENT of the pixels differ, or the sizes do not match. WINDOW.png keeps the
// cut-out, to be looked at; IGNORE (X,Y,W,H in window pixels) is left out of the count: a text
// chosen at random.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Picture.hpp"

namespace {

constexpr int Threshold = 40;

uint32_t Big32(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }


int Shift(uint32_t mask) {
    int s = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// The 24-bit true-colour dump Xvfb gives (3 or 4 bytes a pixel); anything else is refused.
bool ReadXwd(const std::string& file, velmora::Picture& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 100) return error = "too short for an X window dump", false;
    auto field = [&](int i) { return Big32(bytes.data() + 4 * i); };
    const uint32_t headerSize = field(0), format = field(2), width = field(4), height = field(5), byteOrder = field(7),
                   bitsPerPixel = field(11), bytesPerLine = field(12), red = field(14), green = field(15), blue = field(16),
                   colours = field(19);
    if (field(1) != 7 || format != 2 || (bitsPerPixel != 24 && bitsPerPixel != 32) || width == 0 || height == 0 ||
        width > 8192 || height > 8192)
        return error = "not a 24-bit true-colour X window dump", false;
    // Packed pixels (24 bits take 3 bytes) in lines of bytesPerLine.
    const uint32_t step = bitsPerPixel / 8;
    if (bytesPerLine < width * step) return error = "lines shorter than their pixels", false;
    const bool directColour = field(13) == 5;
    const size_t start = headerSize + static_cast<size_t>(colours) * 12;
    if (bytes.size() < start + static_cast<size_t>(bytesPerLine) * height) return error = "the dump is cut short", false;
    out.Width = static_cast<int>(width);
    out.Height = static_cast<int>(height);
    out.Rgba.assign(static_cast<size_t>(width) * height * 4, 255);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = bytes.data() + start + static_cast<size_t>(y) * bytesPerLine + x * step;
            uint32_t v = 0;
            for (uint32_t i = 0; i < step; ++i) v |= uint32_t{p[byteOrder == 0 ? i : step - 1 - i]} << (8 * i);
            uint8_t* o = out.Rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
            const uint32_t channel[3] = {(v & red) >> Shift(red), (v & green) >> Shift(green), (v & blue) >> Shift(blue)};
            for (int c = 0; c < 3; ++c) {
                // A DirectColor visual (Xvfb's default) shows each channel through the colour map.
                const size_t entry = headerSize + static_cast<size_t>(channel[c]) * 12 + 4 + 2 * c;
                o[c] = directColour && channel[c] < colours ? bytes[entry] : static_cast<uint8_t>(channel[c]);
            }
        }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 8) {
        std::fprintf(stderr, "usage: %s SCREEN.xwd X Y W H EXPECTED.png MAX_PERCENT [WINDOW.png]\n", argv[0]);
        return 2;
    }
    velmora::Picture screen;
    std::string error;
    if (!ReadXwd(argv[1], screen, error)) return std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str()), 2;
    const int x0 = std::atoi(argv[2]), y0 = std::atoi(argv[3]), w = std::atoi(argv[4]), h = std::atoi(argv[5]);
    const auto expected = velmora::Picture::ReadPngFile(argv[6], &error);
    if (!expected) return std::fprintf(stderr, "%s: %s\n", argv[6], error.c_str()), 2;
    const double maxPercent = std::atof(argv[7]);
    if (x0 < 0 || y0 < 0 || w <= 0 || h <= 0 || x0 + w > screen.Width || y0 + h > screen.Height)
        return std::fprintf(stderr, "the window %dx%d+%d+%d is not inside the screen\n", w, h, x0, y0), 2;
    velmora::Picture window;
    window.Width = w;
    window.Height = h;
    window.Rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 4; ++x)
            window.Rgba[(static_cast<size_t>(y) * w) * 4 + x] = screen.Rgba[(static_cast<size_t>(y0 + y) * screen.Width + x0) * 4 + x];
    if (argc > 8) {
        const std::vector<uint8_t> png = window.EncodePng();
        std::ofstream(argv[8], std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    if (expected->Width != w || expected->Height != h) {
        std::printf("the window is %dx%d, the picture %dx%d\n", w, h, expected->Width, expected->Height);
        return 1;
    }
    int ix = 0, iy = 0, iw = 0, ih = 0;
    if (argc > 9 && std::sscanf(argv[9], "%d,%d,%d,%d", &ix, &iy, &iw, &ih) != 4)
        return std::fprintf(stderr, "IGNORE is X,Y,W,H, not %s\n", argv[9]), 2;
    long differing = 0;
    for (size_t i = 0; i < window.Rgba.size(); i += 4) {
        const int x = static_cast<int>(i / 4 % static_cast<size_t>(w)), y = static_cast<int>(i / 4 / static_cast<size_t>(w));
        if (x >= ix && x < ix + iw && y >= iy && y < iy + ih) continue;
        int worst = 0;
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int{window.Rgba[i + c]} - int{expected->Rgba[i + c]}));
        if (worst > Threshold) ++differing;
    }
    const double percent = 100.0 * static_cast<double>(differing) / (static_cast<double>(w) * h);
    std::printf("%.2f%% of the pixels differ (at most %.2f%%)\n", percent, maxPercent);
    return percent <= maxPercent ? 0 : 1;
}
