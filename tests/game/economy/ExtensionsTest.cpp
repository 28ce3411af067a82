#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "game/economy/Extensions.hpp"
#include "game/state/CRandom.hpp"
#include "platform/scene/EnumNames.hpp"
#include "platform/Localization.hpp"
#include "platform/widgets/TextLabel.hpp"
#include "runtime/Culture.hpp"
#include "runtime/Decimal.hpp"
#include "runtime/Errors.hpp"
#include "tests/game/economy/EconomyFixture.hpp"

namespace velmora {
namespace {

using ExtensionsTest = testing::EconomyFixture;

TEST_F(ExtensionsTest, ToPriceLongUnderThreeCultures) {
    struct Row {
        const char* Decimal;
        const char* Group;
        const char* Amount;
        const char* Expected;
    };
    const Row rows[] = {
        // Invariant culture: "," groups become ".".
        {".", ",", "1234567.5", "1.234.568"},
        {".", ",", "7", "7"},  // the field of 2 pads with a space, which is removed
        {".", ",", "999.5", "1.000"},
        {".", ",", "-2.5", "-3"},  // the fraction rounds half away from zero
        {".", ",", "-0.4", "0"},
        {".", ",", "0", "0"},
        {".", ",", "79228162514264337593543950335", "79.228.162.514.264.337.593.543.950.335"},
        // A culture whose decimal separator is ",": its "." groups stay.
        {",", ".", "1234567.5", "1.234.568"},
        {",", ".", "7", "7"},
        // Space groups are removed altogether.
        {",", " ", "1234567.5", "1234568"},
        {",", " ", "-1234", "-1234"},
    };
    for (const Row& row : rows) {
        Culture::SetCurrent(MakeCulture(row.Decimal, row.Group));
        EXPECT_EQ(Extensions::ToPriceLong(Decimal::Parse(row.Amount)), row.Expected)
            << row.Amount << " with decimal '" << row.Decimal << "' and group '" << row.Group << "'";
    }
}

TEST_F(ExtensionsTest, RoundToLongDecimalHalvesToEvenBeyondTheInt64Range) {
    const std::pair<const char*, const char*> rows[] = {
        {"2.5", "2"},    {"3.5", "4"},   {"-2.5", "-2"}, {"0.5", "0"},     {"1.5", "2"},
        {"1.49", "1"},   {"-1.51", "-2"}, {"2.50", "2"}, {"100000000000000000000.5", "100000000000000000000"},
        {"79228162514264337593543950335", "79228162514264337593543950335"},
    };
    for (const auto& [value, expected] : rows) {
        const Decimal rounded = Extensions::RoundToLong(Decimal::Parse(value));
        EXPECT_EQ(rounded.ToString(), expected) << value;
    }
}

TEST_F(ExtensionsTest, RoundToLongFloatHalvesToEvenAndClamps) {
    constexpr int64_t max = std::numeric_limits<int64_t>::max();
    constexpr int64_t min = std::numeric_limits<int64_t>::min();
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, int64_t> rows[] = {
        {2.5f, 2},
        {3.5f, 4},
        {-2.5f, -2},
        {0.5f, 0},
        {0.49999997f, 0},
        {1234567.5f, 1234568},
        {-7.6f, -8},
        {9.2233720e18f, max},  // exactly 2^63 as a float: one above the largest 64-bit integer
        {-9.2233720e18f, min},  // exactly -2^63: the smallest 64-bit integer, no clamping needed
        {1e19f, max},
        {-1e19f, min},
        {inf, max},
        {-inf, min},
        {std::nanf(""), 0},
    };
    for (const auto& [value, expected] : rows) EXPECT_EQ(Extensions::RoundToLong(value), expected) << value;
}

TEST_F(ExtensionsTest, SetTextFormatsAndColours) {
    struct Row {
        const char* Text;
        FormatArgs Args;
        const char* Expected;
        bool Logged;
    };
    const Row rows[] = {
        {"", {}, "", false},
        {"", {FormatArg(5)}, "", false},
        {"{0}", {}, "{0}", false},  // without arguments the text is not a format
        {"{0} of {1}", {FormatArg(5), FormatArg("x")}, "5 of x", false},
        {"[red]A[-]", {}, "[c83232]A[-]", false},
        {"[red]A", {}, "[red]A", false},  // no end tag: the names stay
        {"[grey]{0}[-] [orange]{1}[-]", {FormatArg(Decimal::Parse("1.50")), FormatArg("y")},
         "[505050]1.50[-] [ff5000]y[-]", false},
        {"[grey][red][blue][green][violet][yellow][orange][-]", {},
         "[505050][c83232][006464][009600][c832c8][ce9600][ff5000][-]", false},
        {"[red]x[red][-]", {}, "[c83232]x[c83232][-]", false},
        // The end tag may come from an argument: the check is made on the formatted text.
        {"[red]{0}", {FormatArg("[-]")}, "[c83232][-]", false},
        // A bad format is logged and the raw text is shown, colours still applied.
        {"{0} {1}", {FormatArg(1)}, "{0} {1}", true},
        {"{0", {FormatArg(1)}, "{0", true},
        {"[red]{1}[-]", {FormatArg(1)}, "[c83232]{1}[-]", true},
    };
    for (const Row& row : rows) {
        DebugLines.clear();
        TextLabel label;
        label.SetText("old");
        Extensions::SetText(label, row.Text, row.Args);
        EXPECT_EQ(label.GetText(), row.Expected) << row.Text;
        EXPECT_EQ(!DebugLines.empty(), row.Logged) << row.Text;
    }
}

TEST_F(ExtensionsTest, SetTextWritesAFloatInShortestForm) {
    const std::pair<float, const char*> rows[] = {{12.0f, "12"}, {1.5f, "1.5"}, {0.1f, "0.1"}, {-0.5f, "-0.5"}};
    Culture::SetCurrent(MakeCulture(",", "."));  // the invariant culture is used whatever the current one
    for (const auto& [value, expected] : rows) {
        TextLabel label;
        Extensions::SetText(label, value);
        EXPECT_EQ(label.GetText(), expected) << value;
    }
}

TEST_F(ExtensionsTest, FindKeysMatchesTheKeyPattern) {
    using Keys = std::vector<std::string>;
    const std::pair<const char*, Keys> rows[] = {
        {"Hi %name%, %count%", {"%name%", "%count%"}},
        {"%x%y%z%", {"%x%", "%z%"}},
        {"%%x%", {"%%x%"}},
        {"%%", {}},
        {"%%%", {"%%%"}},
        {"100% of %name%", {"% of %"}},
        {"50% of 100%", {"% of 100%"}},
        {"%a\rb%", {"%a\rb%"}},      // a carriage return counts as a character
        {"%a\nb%", {}},              // a line feed does not
        {"%a\nb%c%", {"%c%"}},       // the match starts again at the next "%"
        {"%\n%x%", {"%x%"}},
        {"%Ремонт_дорог1% и %Деньги%", {"%Ремонт_дорог1%", "%Деньги%"}},
        {"no keys", {}},
        {"%", {}},
    };
    for (const auto& [text, keys] : rows) EXPECT_EQ(Extensions::FindKeys(text), keys) << text;
}

TEST_F(ExtensionsTest, SetLocalizedTextTranslatesKeysThenFormats) {
    Table.Texts = {
        {"%Рублей%", "руб."},
        {"%За_1_секунду%", "в сек."},
        {"%Формат%", "{0} шт."},
        {"%a\rb%", "CR"},
        {"%x%", "X"},
        {"%y%", "overlap"},  // must never be found inside "%x%y%z%"
        {"%name%", "Bob"},
        {"%Цвет%", "[red]x[-]"},
        {"%Ссылка%", "%Нет%"},
    };
    struct Row {
        const char* Text;
        FormatArgs Args;
        const char* Expected;
        bool Logged;
    };
    const Row rows[] = {
        {"%Подсказка%", {}, "", false},  // a missing key disappears
        {"{0} %Рублей% %За_1_секунду%", {FormatArg(5)}, "5 руб. в сек.", false},
        {"50% of 100%", {}, "50", false},  // a lone percent sign pairs with the next one
        {"100% of %name%", {}, "100name%", false},
        {"%x%y%z%", {}, "Xy", false},
        {"%%x%", {}, "", false},
        {"%%", {}, "%%", false},
        {"%a\rb%", {}, "CR", false},
        {"%a\nb%", {}, "%a\nb%", false},
        {"%Нет%-%Нет%", {}, "-", false},  // every occurrence of a missing key goes
        {"%name% и %name%", {}, "Bob и Bob", false},
        {"%Формат%", {FormatArg(3)}, "3 шт.", false},  // a translation may carry "{0}"
        {"%Цвет%", {}, "[c83232]x[-]", false},
        {"%Ссылка%", {}, "%Нет%", false},  // translations are not searched for further keys
        {"%Формат% {1}", {FormatArg(3)}, "{0} шт. {1}", true},
        {"", {FormatArg(3)}, "", false},
    };
    for (const Row& row : rows) {
        DebugLines.clear();
        TextLabel label;
        label.SetText("old");
        Extensions::SetLocalizedText(label, row.Text, row.Args);
        EXPECT_EQ(label.GetText(), row.Expected) << row.Text;
        EXPECT_EQ(!DebugLines.empty(), row.Logged) << row.Text;
    }
}

TEST_F(ExtensionsTest, TheDefaultTableKnowsNoKey) {
    SetCurrentLocalization(nullptr);
    EXPECT_EQ(CurrentLocalization().Get("%Подсказка%"), "%Подсказка%");
    TextLabel label;
    Extensions::SetLocalizedText(label, "%Подсказка%!");
    EXPECT_EQ(label.GetText(), "!");
    EXPECT_THROW(CurrentLocalization().SetLanguage("Klingon"), ArgumentError);
}

TEST_F(ExtensionsTest, ToEnumTakesAnExactNameOrANumber) {
    EXPECT_EQ(Extensions::ToEnum<Data>("Ремонт_дорог"), Data::Ремонт_дорог);
    EXPECT_EQ(Extensions::ToEnum<Data>("3"), Data::Ремонт_дорог);
    EXPECT_EQ(Extensions::ToEnum<Data>("DisableNotifications"), Data::DisableNotifications);
    EXPECT_EQ(Extensions::ToEnum<Data>("99"), static_cast<Data>(99));
    for (const char* bad : {"", "ремонт_дорог", "Ремонт", "vip", "1.5", "abc"})
        EXPECT_THROW(Extensions::ToEnum<Data>(bad), FormatError) << bad;
}

enum class TestSide { Left = 0, Right = 1 };

TEST_F(ExtensionsTest, ToEnumOfAnotherEnumerationUsesItsRegisteredNames) {
    RegisterEnum<TestSide>({{"Left", TestSide::Left}, {"Right", TestSide::Right}});
    EXPECT_EQ(Extensions::ToEnum<TestSide>("Right"), TestSide::Right);
    EXPECT_EQ(Extensions::ToEnum<TestSide>("0"), TestSide::Left);
    for (const char* bad : {"", "right", "Up", "1x"})
        EXPECT_THROW(Extensions::ToEnum<TestSide>(bad), FormatError) << bad;
}

TEST_F(ExtensionsTest, ShuffleIsFisherYatesOverCRandom) {
    // Draws 5, 7, 9: swap(3, 5 % 4), swap(2, 7 % 3), swap(1, 9 % 2).
    const uint8_t draws[] = {5, 0, 0, 0, 7, 0, 0, 0, 9, 0, 0, 0};
    CRandom::SetBufferForTest(draws);
    std::vector<int> list{10, 20, 30, 40};
    std::vector<int>& result = Extensions::Shuffle(list);
    CRandom::FillBuffer();
    EXPECT_EQ(&result, &list);
    EXPECT_EQ(list, (std::vector<int>{10, 30, 40, 20}));

    std::vector<int> empty;
    EXPECT_TRUE(Extensions::Shuffle(empty).empty());
    std::vector<int> one{1};
    EXPECT_EQ(Extensions::Shuffle(one), std::vector<int>{1});

    // Every order of three comes up, including those that leave an element in place.
    std::set<std::vector<int>> seen;
    for (int i = 0; i < 600; ++i) {
        std::vector<int> three{1, 2, 3};
        seen.insert(Extensions::Shuffle(three));
    }
    EXPECT_EQ(seen.size(), 6u);
}

}  // namespace
}  // namespace velmora
