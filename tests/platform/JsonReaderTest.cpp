// Outside JSON is read within its caps: a file past its size or a text past its depth is refused
// with its reason before the parser sees it, a pipe or a folder in a file's place is refused
// without blocking, and brackets inside strings are no nesting.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "platform/JsonReader.hpp"
#include "tests/TempFolder.hpp"

namespace velmora {
namespace {

std::string Nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonReaderTest, TextsWithinAndPastTheDepthCap) {
    struct Row {
        const char* Name;
        std::string Text;
        size_t MaxDepth;
        const char* Refusal;  // nullptr: parsed
    };
    const Row rows[] = {
        {"flat object", R"({"a": "b"})", 1, nullptr},
        {"at the cap", Nested(64), 64, nullptr},
        {"one past the cap", Nested(65), 64, "nested 65 levels deep, more than 64"},
        {"a hundred thousand deep", Nested(100000), 64, "nested 100000 levels deep"},
        {"unclosed and deep", std::string(100000, '{'), 64, "nested 100000 levels deep"},
        {"brackets inside a string", R"({"a": "[[[[[[[[\"{{{{"})", 1, nullptr},
        {"not JSON", "{\"a\": ", 64, "not JSON: "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        try {
            const nlohmann::json json = JsonReader::Parse(row.Text, row.MaxDepth);
            EXPECT_EQ(row.Refusal, nullptr) << "parsed";
            EXPECT_EQ(nlohmann::json::parse(json.dump()), json);
        } catch (const JsonError& e) {
            ASSERT_NE(row.Refusal, nullptr) << e.what();
            EXPECT_NE(std::string(e.what()).find(row.Refusal), std::string::npos) << e.what();
        }
    }
}

TEST(JsonReaderTest, FilesWithinAndPastTheSizeCap) {
    testing::UniqueTempFolder folder("velmora-json-reader");
    const auto write = [&](const char* name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
        return folder / name;
    };
    EXPECT_EQ(JsonReader::ParseFile(write("small.json", R"({"k": 1})"), 100), nlohmann::json({{"k", 1}}));
    EXPECT_EQ(JsonReader::ParseFile(write("exact.json", "[" + std::string(98, ' ') + "]"), 100), nlohmann::json::array());
    EXPECT_EQ(JsonReader::ParseFile(folder / "absent.json", 100), std::nullopt);
    ASSERT_EQ(mkfifo((folder / "pipe.json").c_str(), 0600), 0);
    struct Row {
        const char* Name;
        std::filesystem::path File;
        const char* Refusal;
    };
    const Row rows[] = {
        {"one byte past the cap", write("large.json", "[" + std::string(99, ' ') + "]"), "larger than 100 bytes"},
        {"a folder", folder.Path(), "not a regular file"},
        {"a pipe that nobody writes", folder / "pipe.json", "not a regular file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        try {
            JsonReader::ParseFile(row.File, 100);
            ADD_FAILURE() << "read";
        } catch (const JsonError& e) {
            EXPECT_NE(std::string(e.what()).find(row.Refusal), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace velmora
