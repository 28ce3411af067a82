// The sprite index: a number no int can hold makes the index damaged (logged, no sprites)
// instead of a conversion without meaning; ordinary numbers, floats and negative borders load.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/DebugLog.hpp"
#include "platform/sdl/SpriteSheet.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

TEST(SpriteIndex, NumbersPastAnyPictureMakeTheIndexDamaged) {
    std::string pattern = (fs::temp_directory_path() / "velmora-sprites-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    DebugLog::SetEcho(false);
    std::string logged;
    DebugLog::SetSink([&](DebugLog::Level, std::string_view line) { logged += std::string(line) + "\n"; });
    struct Row {
        const char* Entry;
        size_t Loaded;
    };
    const Row rows[] = {
        {R"("width": 96, "height": 64.0, "border": [4, -3, 4, 4])", 2},
        {R"("width": 4.66667e+90)", 0},
        {R"("height": -1e300)", 0},
        {R"("border": [1, 2, 3, 1e20])", 0},
        {R"("width": "96")", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Entry);
        logged.clear();
        std::ofstream(folder / "sprites.json") << R"({"sprites": {"Plain": {"file": "Plain.png"}, "Odd": {"file": "Odd.png", )"
                                               << row.Entry << "}}}";
        SpriteSheet sheet(nullptr, folder);
        EXPECT_EQ(sheet.Size(), row.Loaded);
        EXPECT_EQ(logged.find("is damaged") != std::string::npos, row.Loaded == 0) << logged;
    }
    DebugLog::SetSink(nullptr);
    DebugLog::SetEcho(true);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace velmora
