#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "game/state/Data.hpp"

namespace velmora {
namespace {

TEST(DataTest, EveryKeyIsNamedInAscendingOrderAndReadsBack) {
    auto all = AllData();
    // The list holds every named key and nothing else (the names are pinned by the save test).
    for (int n = -5; n <= 300; ++n) {
        const bool named = DataName(static_cast<Data>(n)) != std::to_string(n);
        const bool listed = std::find(all.begin(), all.end(), static_cast<Data>(n)) != all.end();
        EXPECT_EQ(listed, named) << n;
    }
    for (size_t i = 0; i < all.size(); ++i) {
        if (i > 0) {
            EXPECT_LT(all[i - 1], all[i]);
        }
        const std::string name = DataName(all[i]);
        EXPECT_NE(name, std::to_string(static_cast<int>(all[i]))) << "unnamed " << name;
        EXPECT_EQ(ParseData(name), all[i]) << name;
    }
    EXPECT_EQ(DataName(Data::Деньги), "Деньги");
    EXPECT_EQ(DataName(static_cast<Data>(4)), "4");
}

TEST(DataTest, ParsesNamesAndNumbers) {
    struct Case {
        std::string Text;
        std::optional<int> Key;
    };
    const Case cases[] = {
        {"Деньги", 102},  {"102", 102},     {"4", 4},           {"-5", -5},
        {"+7", 7},        {"2147483647", 2147483647},           {"деньги", std::nullopt},
        {"Money", std::nullopt},            {"", std::nullopt}, {"1 2", std::nullopt},
        {" 102", std::nullopt},             {"99999999999", std::nullopt},
        {"+-5", std::nullopt},              {"-", std::nullopt}, {"Деньги ", std::nullopt},
    };
    for (const auto& c : cases) {
        auto parsed = ParseData(c.Text);
        if (c.Key) {
            ASSERT_TRUE(parsed.has_value()) << c.Text;
            EXPECT_EQ(static_cast<int>(*parsed), *c.Key) << c.Text;
        } else {
            EXPECT_FALSE(parsed.has_value()) << c.Text;
        }
    }
}

TEST(DataTest, ProjectsAreTheNamedKeysBelowSplit100) {
    const std::pair<int, bool> cases[] = {{3, true}, {4, false}, {21, false}, {63, true}, {64, false},
                                          {100, false}, {101, false}, {138, false}};
    for (auto [key, project] : cases) EXPECT_EQ(IsProject(static_cast<Data>(key)), project) << key;
    for (int n = 0; n < 100; ++n) {
        EXPECT_EQ(IsProject(static_cast<Data>(n)), DataName(static_cast<Data>(n)) != std::to_string(n)) << n;
    }
}

}  // namespace
}  // namespace velmora
