// Sweeps every text the game can show: the keys in the string literals of the game's sources,
// the keys in the scene files and the keys the catalogue and the hint cycle build. Each must
// have an English and a Russian text, carry exactly the "{n}" placeholders the code fills, and
// fit where it is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/economy/Extensions.hpp"
#include "game/economy/Incomes.hpp"
#include "game/engine/Engine.hpp"
#include "game/state/Data.hpp"
#include "platform/DebugLog.hpp"
#include "platform/LocalizationTable.hpp"
#include "runtime/Errors.hpp"
#include "runtime/Format.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Longest texts, in characters, with every "{n}" counted as PlaceholderWidth (an amount such
// as "12.3kk"). The comment line holds three lines of about 32 Cyrillic characters (the label
// at size 20, 418 wide, in the header), so 80 leaves room for word wrapping; a key that the
// code follows by "\n" and more text gets one line. A project's description is the title of
// its 150-wide tile: two short lines.
constexpr size_t CommentLimit = 80;
constexpr size_t CommentLineLimit = 36;
constexpr size_t TitleLimit = 24;
constexpr size_t PlaceholderWidth = 6;
// A scene label holds about Width / (0.5 x FontSize) characters a line (DejaVu Sans runs from
// 0.5 em for Latin to 0.62 em for Cyrillic; this catches only the gross overflows, the pictures
// show the rest) and Height / (1.2 x FontSize) lines, at least one. A key outside a label gets
// LabelLimit.
constexpr size_t LabelLimit = 24;

size_t LabelCapacity(const nlohmann::json& label) {
    const double fontSize = label.value("FontSize", 30.0);
    if (!label.contains("Width") || fontSize <= 0) return LabelLimit;
    const double perLine = label.value("Width", 100.0) / (0.5 * fontSize);
    const double lines = std::max(1.0, std::floor(label.value("Height", 100.0) / (1.2 * fontSize)));
    return static_cast<size_t>(perLine * lines);
}

// The keys whose texts are formats, with the number of arguments the code fills in; every other
// key is shown as it is and must hold no brace at all (a text shown without arguments is never
// formatted, so even "{{" would appear doubled).
const std::map<std::string, int, std::less<>>& FilledKeys() {
    static const std::map<std::string, int, std::less<>> keys = {
        {"%Отжато%", 3},                    // takings, efficiency bonus %, wait cut %
        {"%Напечатано%", 1},                // the printed amount
        {"%CaptchaMessage%", 2},            // the two numbers to add
        {"%CaptchaSuccess%", 1},            // the reward
        {"%VideoAdsFinished%", 1},          // the reward
        {"%Завершить_игру_на_Forex1%", 1},  // the stake paid out
        {"%Взятка1%", 1},                   // the bribe collected, filled after the comment
        {"%Взятка2%", 1},
        {"%Взятка3%", 1},
        {"%GameServicesError%", 1},         // the reason of a cloud failure
        {"%ProfileRestoredFromBackup%", 1},  // the backup's date and time
        {"%SaveExported%", 1},               // the file written
        {"%SaveExportedToFile%", 1},
        {"%ExportFailed%", 1},               // why
        {"%ImportFailed%", 1},
        {"%Язык_подпись%", 1},              // the settings page: the language chosen
        {"%Числа_подпись%", 1},             // the number notation chosen
        {"%ReplaceLevel%", 1},              // the question before a save replaces the progress
        {"%ReplacePlayed%", 1},
        {"%HymnPlaying%", 1},               // the hymn's time left
        {"%DurationDays%", 1},              // a span's count of days, hours, minutes
        {"%DurationHours%", 1},
        {"%DurationMinutes%", 1},
        {"%Версия%", 1},                    // the version
        {"%Стат_время_значение%", 3},       // the statistics: days, hours and minutes played
    };
    return keys;
}

// The print message is filled first and then shown through the localizer again, so a pair of
// percent signs in its text would be taken for a key and removed.
const std::set<std::string, std::less<>> RelocalizedKeys = {"%Напечатано%"};

// A key is a word between percent signs: no spaces, no format items (those are patterns such as
// "%Hint{0}%", whose keys the generated list covers).
bool IsPlainKey(std::string_view key) {
    return std::none_of(key.begin(), key.end(), [](char c) {
        return c == '{' || c == '}' || std::isspace(static_cast<unsigned char>(c));
    });
}

// One string literal of a C++ source: its text with the escapes read, and its line.
struct Literal {
    std::string Text;
    int Line = 0;
};

// The string literals of a C++ source, comments and character literals skipped; adjacent
// literals are joined as the compiler joins them, raw literals are taken as written.
std::vector<Literal> StringLiterals(std::string_view src) {
    std::vector<Literal> out;
    int line = 1;
    bool joinable = false;  // only white space since the end of the last literal
    auto identChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t i = 0; i < src.size();) {
        const char c = src[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (src.compare(i, 2, "//") == 0) {
            i = src.find('\n', i);
            if (i == std::string_view::npos) break;
            joinable = false;
            continue;
        }
        if (src.compare(i, 2, "/*") == 0) {
            const size_t end = src.find("*/", i + 2);
            const size_t stop = end == std::string_view::npos ? src.size() : end + 2;
            line += static_cast<int>(std::count(src.begin() + static_cast<long>(i), src.begin() + static_cast<long>(stop), '\n'));
            i = stop;
            joinable = false;
            continue;
        }
        if (c == '\'' && (i == 0 || !identChar(src[i - 1]))) {  // a character, not a digit separator
            for (++i; i < src.size() && src[i] != '\''; ++i)
                if (src[i] == '\\') ++i;
            ++i;
            joinable = false;
            continue;
        }
        if (c == '"') {
            Literal literal{{}, line};
            const bool raw = i > 0 && src[i - 1] == 'R';
            if (raw) {
                const size_t open = src.find('(', i);
                const std::string close = ")" + std::string(src.substr(i + 1, open - i - 1)) + "\"";
                const size_t end = src.find(close, open);
                const size_t stop = end == std::string_view::npos ? src.size() : end;
                literal.Text = std::string(src.substr(open + 1, stop - open - 1));
                line += static_cast<int>(std::count(literal.Text.begin(), literal.Text.end(), '\n'));
                i = stop + close.size();
            } else {
                for (++i; i < src.size() && src[i] != '"' && src[i] != '\n'; ++i) {
                    if (src[i] != '\\' || i + 1 >= src.size()) {
                        literal.Text += src[i];
                        continue;
                    }
                    const char e = src[++i];
                    literal.Text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                }
                ++i;
            }
            if (joinable && !out.empty()) {
                out.back().Text += literal.Text;
            } else {
                out.push_back(std::move(literal));
            }
            joinable = true;
            continue;
        }
        joinable = false;
        ++i;
    }
    return out;
}

struct Use {
    std::string Where;
    size_t Limit = CommentLimit;  // the longest text that fits there
};

class LocalizationSweepTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        DebugLog::SetEcho(false);
        _table = new LocalizationTable();
        _table->LoadFolder(fs::path(VELMORA_ASSETS_DIR) / "localization");
        DebugLog::SetEcho(true);
        _uses = new std::map<std::string, std::vector<Use>>();
        SweepSources();
        SweepScene();
        SweepCatalogue();
    }
    static void TearDownTestSuite() {
        delete _table;
        delete _uses;
        _table = nullptr;
        _uses = nullptr;
    }

    static void Add(const std::string& key, std::string where, size_t limit) {
        (*_uses)[key].push_back({std::move(where), limit});
    }

    static void SweepSources() {
        const fs::path root = fs::path(VELMORA_ASSETS_DIR).parent_path();
        for (const char* folder : {"game", "app"}) {
            for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
                const auto ext = entry.path().extension();
                if (ext != ".cpp" && ext != ".hpp") continue;
                std::ifstream in(entry.path(), std::ios::binary);
                std::stringstream text;
                text << in.rdbuf();
                const std::string name = fs::relative(entry.path(), root).string();
                for (const Literal& literal : StringLiterals(text.str())) {
                    for (const std::string& key : Extensions::FindKeys(literal.Text)) {
                        if (!IsPlainKey(key)) continue;
                        const size_t at = literal.Text.find(key) + key.size();
                        const bool followed = at < literal.Text.size() && literal.Text[at] == '\n';
                        Add(key, name + ":" + std::to_string(literal.Line), followed ? CommentLineLimit : CommentLimit);
                    }
                }
                ++_sourceFiles;
            }
        }
    }

    static void SweepJson(const nlohmann::json& node, const std::string& file, const std::string& object, size_t limit) {
        if (node.is_string()) {
            for (const std::string& key : Extensions::FindKeys(node.get<std::string>()))
                if (IsPlainKey(key)) Add(key, file + ": " + object, limit);
        } else if (node.is_object()) {
            const std::string name = node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : object;
            if (node.value("type", "") == "Label") limit = LabelCapacity(node);
            for (const auto& [field, value] : node.items()) SweepJson(value, file, name, limit);
        } else if (node.is_array()) {
            for (const auto& value : node) SweepJson(value, file, object, limit);
        }
    }

    static void SweepScene() {
        const fs::path assets(VELMORA_ASSETS_DIR);
        std::vector<fs::path> files = {assets / "scene.json"};
        for (const auto& entry : fs::directory_iterator(assets / "scene"))
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        for (const fs::path& file : files) {
            std::ifstream in(file);
            SweepJson(nlohmann::json::parse(in), fs::relative(file, assets).string(), "", LabelLimit);
            ++_sceneFiles;
        }
    }

    // The descriptions of the projects that can be bought (the free default rows have no
    // button), every comment of the catalogue, and the hints of the hint button.
    static void SweepCatalogue() {
        for (Data data : AllData()) {
            const Income income = Incomes::GetIncome(data);
            const std::string where = "catalogue " + DataName(data);
            if (IsProject(data) && income.Price.Value > Decimal::Zero) Add(income.Description, where, TitleLimit);
            for (const std::string& key : income.Comments) Add(key, where, CommentLimit);
        }
        for (int hint = 0; hint < Engine::HintCount; ++hint)
            Add(Format("%Hint{0}%", {hint}), "hint " + std::to_string(hint), CommentLimit);
    }

    static std::string WhereText(const std::vector<Use>& uses) {
        std::string text;
        for (const Use& use : uses) text += (text.empty() ? "" : ", ") + use.Where;
        return text;
    }

    // The texts of a key in both languages; empty when it has none (the table's miss answer).
    static std::vector<std::pair<std::string_view, std::string>> Texts(const std::string& key) {
        std::vector<std::pair<std::string_view, std::string>> texts;
        for (std::string_view language : LocalizationTable::Languages) {
            std::string text = _table->Get(key, language);
            if (text != key) texts.emplace_back(language, std::move(text));
        }
        return texts;
    }

    static inline LocalizationTable* _table = nullptr;
    static inline std::map<std::string, std::vector<Use>>* _uses = nullptr;
    static inline int _sourceFiles = 0;
    static inline int _sceneFiles = 0;
};

// The indexes of the format items of a text ("{{" and "}}" are literal braces), or nullopt for
// a brace that opens no item.
std::optional<std::set<int>> Placeholders(std::string_view text) {
    std::set<int> found;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "{{") == 0 || text.compare(i, 2, "}}") == 0) {
            ++i;
            continue;
        }
        if (text[i] == '}') return std::nullopt;
        if (text[i] != '{') continue;
        const size_t end = text.find('}', i);
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view item = text.substr(i + 1, end - i - 1);
        const size_t digits = item.find_first_not_of("0123456789");
        if (item.empty() || digits == 0 || (digits != std::string_view::npos && item[digits] != ',' && item[digits] != ':'))
            return std::nullopt;
        found.insert(std::stoi(std::string(item.substr(0, digits))));
        i = end;
    }
    return found;
}

// Characters as a player counts them (UTF-8 code points), each format item as an amount.
size_t ShownLength(std::string_view text) {
    size_t length = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{' && text.compare(i, 2, "{{") != 0) {
            const size_t end = text.find('}', i);
            if (end != std::string_view::npos) {
                length += PlaceholderWidth;
                i = end;
                continue;
            }
        }
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++length;
    }
    return length;
}

TEST(LocalizationSweepScanner, ReadsTheLiteralsOfTheCodeAndNotItsComments) {
    const std::string source = R"src(
// ShowComment("%InAComment%");
/* "%InABlock%"
   spans lines */ int n = 1'000'000; char q = '"';
ShowComment("%Hymn%\n{0}");
Join("%Split" "Key%"
     "%Second%");
auto raw = R"x(%Raw%")x";
)src";
    const auto literals = StringLiterals(source);
    ASSERT_EQ(literals.size(), 3u);
    EXPECT_EQ(literals[0].Text, "%Hymn%\n{0}");
    EXPECT_EQ(literals[0].Line, 5);
    EXPECT_EQ(literals[1].Text, "%SplitKey%%Second%");
    EXPECT_EQ(literals[2].Text, "%Raw%\"");
    EXPECT_FALSE(IsPlainKey("%Hint{0}%"));
    EXPECT_FALSE(IsPlainKey("% of 100%"));
    EXPECT_TRUE(IsPlainKey("%Ремонт_дорог0%"));
}

TEST(LocalizationSweepScanner, ReadsPlaceholdersAndCountsTheShownLength) {
    EXPECT_EQ(Placeholders("Took {0}, +{1}% and {2,2:N0}"), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(Placeholders("{{literal}} braces"), std::set<int>{});
    for (const char* bad : {"{x}", "{0", "a } b", "{}"}) EXPECT_EQ(Placeholders(bad), std::nullopt) << bad;
    EXPECT_EQ(ShownLength("Ура {0}!"), 5u + PlaceholderWidth);
}

TEST_F(LocalizationSweepTest, FindsTheKeysOfEverySource) {
    EXPECT_GT(_sourceFiles, 10);
    EXPECT_GT(_sceneFiles, 1);
    // One key of each kind, so a sweep that silently stops finding keys fails here.
    for (const char* key : {"%Подсказка%", "%Рублей%", "%Ремонт_дорог0%", "%Воровство12%", "%Hint20%"})
        EXPECT_TRUE(_uses->contains(key)) << key;
    EXPECT_TRUE(std::any_of(_uses->begin(), _uses->end(), [](const auto& entry) {
        return entry.second.front().Where.starts_with("scene");
    }));
}

TEST_F(LocalizationSweepTest, EveryKeyHasAnEnglishAndARussianText) {
    for (const auto& [key, uses] : *_uses)
        for (std::string_view language : LocalizationTable::Languages)
            EXPECT_NE(_table->Get(key, language), key) << key << " has no " << language << " text (used at " << WhereText(uses) << ")";
}

// The market has one Russian name on every page: the forex card's own title.
TEST_F(LocalizationSweepTest, RussianTextsNameTheMarketAsTheForexCardDoes) {
    const std::string title = _table->Get("%Forex_заголовок%", "Russian");
    ASSERT_EQ(title, "Форекс");
    for (const auto& [key, uses] : *_uses)
        EXPECT_EQ(_table->Get(key, "Russian").find("Forex"), std::string::npos) << key << ": " << _table->Get(key, "Russian");
}

TEST_F(LocalizationSweepTest, EveryTextCarriesThePlaceholdersTheCodeFills) {
    for (const auto& [key, uses] : *_uses) {
        const auto filled = FilledKeys().find(key);
        const int arguments = filled == FilledKeys().end() ? 0 : filled->second;
        std::set<int> expected;
        for (int n = 0; n < arguments; ++n) expected.insert(n);
        for (const auto& [language, text] : Texts(key)) {
            if (arguments == 0) {
                EXPECT_EQ(text.find_first_of("{}"), std::string::npos)
                    << key << " (" << language << ") is shown without arguments but holds a brace: \"" << text
                    << "\"; if the code fills it, list it in FilledKeys";
                continue;
            }
            EXPECT_EQ(Placeholders(text), expected) << key << " (" << language << ") must carry exactly the placeholders {0}…{"
                                                    << arguments - 1 << "}: \"" << text << "\"";
            FormatArgs args(static_cast<size_t>(arguments), FormatArg("1.2k"));
            EXPECT_NO_THROW(Format(text, args)) << key << " (" << language << ") is not a format: \"" << text << "\"";
            if (RelocalizedKeys.contains(key)) {
                EXPECT_TRUE(Extensions::FindKeys(text).empty())
                    << key << " (" << language << ") is localized again once filled; two % signs would hide text";
            }
        }
    }
}

TEST_F(LocalizationSweepTest, EveryTextFitsWhereItIsShown) {
    for (const auto& [key, uses] : *_uses) {
        size_t limit = SIZE_MAX;
        for (const Use& use : uses) limit = std::min(limit, use.Limit);  // the narrowest place wins
        for (const auto& [language, text] : Texts(key))
            EXPECT_LE(ShownLength(text), limit)
                << key << " (" << language << ") is too long for where it is shown (" << WhereText(uses) << "): \"" << text << "\"";
    }
}

}  // namespace
}  // namespace velmora
