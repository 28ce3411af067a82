// Decimal arithmetic and text on money-like values; bench/decimal128_bench.cpp runs the same
// operands through GCC's decimal128 for comparison.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/DecimalBenchInputs.hpp"
#include "runtime/Decimal.hpp"

namespace velmora {
namespace {

Decimal Make(bench::DecimalOperand o) {
    // Negating after the cast to unsigned also works for the most negative 64-bit mantissa, whose
    // magnitude, 2^63, has no signed 64-bit form.
    const uint64_t m = o.mantissa < 0 ? 0 - static_cast<uint64_t>(o.mantissa) : static_cast<uint64_t>(o.mantissa);
    // The magnitude is split into 32-bit words, with the sign passed apart: 5000000000 gives low
    // 705032704 and middle 1. The high word is 0 because a 64-bit mantissa never reaches it.
    return Decimal::FromParts(static_cast<uint32_t>(m), static_cast<uint32_t>(m >> 32), 0, o.mantissa < 0, o.scale);
}

struct Operands {
    std::vector<Decimal> a, b;
    explicit Operands(int kind) {
        for (const auto& p : bench::DecimalPairs(kind)) {
            a.push_back(Make(p.a));
            b.push_back(Make(p.b));
        }
    }
};

// Op is a template parameter, so each lambda gets its own loop and can be inlined into it, without
// a call through a pointer being timed.
template <typename Op>
void Run(benchmark::State& state, int kind, Op op) {
    const Operands in(kind);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(op(in.a[i], in.b[i]));
        // Cycles through the first 1024 pairs without a division or a branch; a shorter list would
        // be read past its end.
        i = (i + 1) & 1023;
    }
}

void BM_DecimalAddSameScale(benchmark::State& s) { Run(s, 0, [](const Decimal& a, const Decimal& b) { return a + b; }); }
void BM_DecimalAddMixedScale(benchmark::State& s) { Run(s, 1, [](const Decimal& a, const Decimal& b) { return a + b; }); }
void BM_DecimalMultiply(benchmark::State& s) { Run(s, 2, [](const Decimal& a, const Decimal& b) { return a * b; }); }
void BM_DecimalDivide(benchmark::State& s) { Run(s, 3, [](const Decimal& a, const Decimal& b) { return a / b; }); }

// Full-width operands: 28-digit quotients multiplied and divided again.
void BM_DecimalWideMultiplyDivide(benchmark::State& state) {
    // Both quotients are worked out before the loop. An iteration then times one multiplication
    // and one division together, so the reported figure is for the pair.
    const Decimal third = Decimal(1) / Decimal(3);
    const Decimal seventh = Decimal(100) / Decimal(7);
    for (auto _ : state) {
        benchmark::DoNotOptimize(third * seventh);
        benchmark::DoNotOptimize(seventh / third);
    }
}

void BM_DecimalParse(benchmark::State& state) {
    const auto texts = bench::DecimalTexts();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Decimal::Parse(texts[i]));
        // As in Run, the index goes from 1023 back to 0, so at least 1024 texts are needed.
        i = (i + 1) & 1023;
    }
}

void BM_DecimalToString(benchmark::State& state) {
    std::vector<Decimal> values;
    // Parsing is done up front, which leaves only the formatting in the timed loop.
    for (const auto& t : bench::DecimalTexts()) values.push_back(Decimal::Parse(t));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(values[i].ToString());
        i = (i + 1) & 1023;
    }
}

void BM_DecimalToStringWide(benchmark::State& state) {
    // The 28 digits, 9 of them after the point, make a mantissa too big for 64 bits, unlike the
    // operands Make builds.
    const Decimal value = Decimal::Parse("-7922816251426433759.354395033");
    for (auto _ : state) benchmark::DoNotOptimize(value.ToString());
}

BENCHMARK(BM_DecimalAddSameScale);
BENCHMARK(BM_DecimalAddMixedScale);
BENCHMARK(BM_DecimalMultiply);
BENCHMARK(BM_DecimalDivide);
BENCHMARK(BM_DecimalWideMultiplyDivide);
BENCHMARK(BM_DecimalParse);
BENCHMARK(BM_DecimalToString);
BENCHMARK(BM_DecimalToStringWide);

}  // namespace
}  // namespace velmora
