#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

#include "game/state/CRandom.hpp"
#include "runtime/Errors.hpp"

namespace velmora {
namespace {

// Puts one 31-bit draw in front of the next GetRandom.
void NextDrawIs(uint32_t value) {
    const std::array<uint8_t, 4> bytes = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                                          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    CRandom::SetBufferForTest(bytes);
}

TEST(CRandomTest, ReadsFourBytesLeastSignificantFirstWithoutTheSignBit) {
    struct Case {
        std::array<uint8_t, 4> Bytes;
        int32_t Expected;
    };
    const Case cases[] = {
        {{0x01, 0x00, 0x00, 0x80}, 1},
        {{0x78, 0x56, 0x34, 0x12}, 0x12345678},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 0x7FFFFFFF},
        {{0x00, 0x00, 0x00, 0x00}, 0},
    };
    for (const auto& c : cases) {
        // The next draw takes the next four bytes.
        const std::array<uint8_t, 8> bytes = {c.Bytes[0], c.Bytes[1], c.Bytes[2], c.Bytes[3], 0x05, 0x00, 0x00, 0x00};
        CRandom::SetBufferForTest(bytes);
        EXPECT_EQ(CRandom::GetRandom(), c.Expected);
        EXPECT_EQ(CRandom::GetRandom(), 5);
    }
}

TEST(CRandomTest, BoundsAreAppliedToTheDraw) {
    struct Case {
        uint32_t Draw;
        int32_t Min, Max;
        int32_t Expected;
    };
    const Case cases[] = {
        {29, 10, 40, 39}, {30, 10, 40, 10}, {100, 0, 101, 100}, {101, 0, 101, 0},
        {7, -5, 5, 2},    {0x7FFFFFFF, INT_MIN, INT_MAX, -1},
    };
    for (const auto& c : cases) {
        NextDrawIs(c.Draw);
        EXPECT_EQ(CRandom::GetRandom(c.Min, c.Max), c.Expected) << c.Draw << " in [" << c.Min << "," << c.Max << ")";
    }
    NextDrawIs(0x7FFFFFFF);
    EXPECT_EQ(CRandom::GetRandom(10), 7);
}

TEST(CRandomTest, ChanceHasOneHundredAndOneOutcomes) {
    struct Case {
        uint32_t Draw;
        int32_t Chance;
        bool Expected;
    };
    const Case cases[] = {{99, 100, true}, {100, 100, false}, {0, 0, false}, {100, 101, true}, {49, 50, true}, {50, 50, false}};
    for (const auto& c : cases) {
        NextDrawIs(c.Draw);
        EXPECT_EQ(CRandom::Chance(c.Chance), c.Expected) << c.Draw << " vs " << c.Chance;
    }
}

TEST(CRandomTest, EmptyOrReversedBoundsAreArgumentErrors) {
    EXPECT_THROW(CRandom::GetRandom(0), ArgumentOutOfRangeError);
    EXPECT_THROW(CRandom::GetRandom(-3), ArgumentOutOfRangeError);
    EXPECT_THROW(CRandom::GetRandom(5, 5), ArgumentOutOfRangeError);
    EXPECT_THROW(CRandom::GetRandom(6, 5), ArgumentOutOfRangeError);
}

TEST(CRandomTest, OneFillServes256DrawsAndThe257thRefills) {
    // Draw i of the planted fill is i.
    std::vector<uint8_t> counting(CRandom::BufferSize, 0);
    for (size_t i = 0; i < counting.size() / 4; ++i) counting[4 * i] = static_cast<uint8_t>(i);
    CRandom::SetBufferForTest(counting);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(CRandom::GetRandom(), i) << i;
    // The next draws come from a new fill, not from the planted bytes again.
    bool fresh = false;
    for (int i = 0; i < 8; ++i) fresh |= CRandom::GetRandom() != i;
    EXPECT_TRUE(fresh);
}

TEST(CRandomTest, RealDrawsStayWithinBoundsAndReachTheTop) {
    bool sawTop = false;
    for (int i = 0; i < 20000; ++i) {
        int32_t a = CRandom::GetRandom(10, 40);
        ASSERT_GE(a, 10);
        ASSERT_LT(a, 40);
        sawTop |= CRandom::GetRandom(0, 101) == 100;
        ASSERT_GE(CRandom::GetRandom(), 0);
    }
    EXPECT_TRUE(sawTop);
}

}  // namespace
}  // namespace velmora
