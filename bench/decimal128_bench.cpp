// GCC's decimal128 on the operands of bench/decimal_bench.cpp: the yardstick for Decimal's
// arithmetic (it has no text conversion to compare). Left out of clang builds.
#include <benchmark/benchmark.h>
#include <decimal/decimal>

#include <vector>

#include "bench/DecimalBenchInputs.hpp"

namespace velmora {
namespace {

using std::decimal::decimal128;

// Entry i of a and entry i of b form one operand pair. make_decimal128 takes a coefficient and a
// power of ten, so the scale is passed negated: mantissa 12345 with scale 2 becomes 12345 x 10^-2,
// or 123.45.
struct Operands {
    std::vector<decimal128> a, b;
    explicit Operands(int kind) {
        for (const auto& p : bench::DecimalPairs(kind)) {
            a.push_back(std::decimal::make_decimal128(static_cast<long long>(p.a.mantissa), -p.a.scale));
            b.push_back(std::decimal::make_decimal128(static_cast<long long>(p.b.mantissa), -p.b.scale));
        }
    }
};

template <typename Op>
void Run(benchmark::State& state, int kind, Op op) {
    // Converted before the timed loop, so that only op and the index step are measured.
    const Operands in(kind);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(op(in.a[i], in.b[i]));
        // The mask wraps 1023 back to 0, so DecimalPairs must give at least 1024 pairs for every
        // kind.
        i = (i + 1) & 1023;
    }
}

// The kind passed here must match the one in the Decimal benchmark of the same operation, or the
// two timings compare different operands.
void BM_Decimal128AddSameScale(benchmark::State& s) { Run(s, 0, [](decimal128 a, decimal128 b) { return a + b; }); }
void BM_Decimal128AddMixedScale(benchmark::State& s) { Run(s, 1, [](decimal128 a, decimal128 b) { return a + b; }); }
void BM_Decimal128Multiply(benchmark::State& s) { Run(s, 2, [](decimal128 a, decimal128 b) { return a * b; }); }
void BM_Decimal128Divide(benchmark::State& s) { Run(s, 3, [](decimal128 a, decimal128 b) { return a / b; }); }

BENCHMARK(BM_Decimal128AddSameScale);
BENCHMARK(BM_Decimal128AddMixedScale);
BENCHMARK(BM_Decimal128Multiply);
BENCHMARK(BM_Decimal128Divide);

}  // namespace
}  // namespace velmora
