#pragma once
// The operands both decimal benchmarks use: money-like values (64-bit mantissas with a few
// fraction digits), drawn once from a fixed seed so every run and both types see the same.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace velmora::bench {

struct DecimalOperand {
    int64_t mantissa;
    int scale;
};

struct DecimalPair {
    DecimalOperand a, b;
};

// kind: 0 same scale (2 and 2), 1 different scales (2 and 5), 2 product factors (2 and 4),
// 3 division (2 and 2, a nonzero divisor).
inline std::vector<DecimalPair> DecimalPairs(int kind) {
    std::mt19937_64 random(20240601u + static_cast<unsigned>(kind));
    auto draw = [&](int64_t limit) { return static_cast<int64_t>(random() % static_cast<uint64_t>(limit)) + 1; };
    std::vector<DecimalPair> pairs(1024);
    for (auto& p : pairs) {
        const bool negative = random() % 4 == 0;
        switch (kind) {
            case 0: p = {{draw(1'000'000'000'000), 2}, {draw(1'000'000'000'000), 2}}; break;
            case 1: p = {{draw(1'000'000'000'000), 2}, {draw(100'000'000'000), 5}}; break;
            case 2: p = {{draw(1'000'000'000), 2}, {draw(1'000'000), 4}}; break;
            default: p = {{draw(1'000'000'000'000), 2}, {draw(10'000'000), 2}}; break;
        }
        if (negative) p.b.mantissa = -p.b.mantissa;
    }
    return pairs;
}

// Texts of the kind saved profiles hold.
inline std::vector<std::string> DecimalTexts() {
    std::mt19937_64 random(77u);
    std::vector<std::string> texts;
    for (int i = 0; i < 1024; ++i) {
        std::string t = std::to_string(random() % 1'000'000'000'000'000ull);
        const int scale = static_cast<int>(random() % 5);
        if (scale > 0) t.insert(t.size() - static_cast<size_t>(scale), ".");
        if (i % 8 == 0) t.insert(0, 1, '-');
        texts.push_back(t);
    }
    return texts;
}

}  // namespace velmora::bench
