// A hymn whose file is missing or damaged cannot be played: it pays nothing, however often it
// is pressed, and the button and the comment line say so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/ui/AudioPlayer.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/scene/SceneObject.hpp"
#include "tests/game/GameFixture.hpp"

namespace velmora::testing {
namespace {

constexpr std::string_view HymnScene = R"({
  "objects": [
    {"name": "TaskScheduler", "components": [{"type": "TaskScheduler"}]},
    {"name": "Engine", "components": [{"type": "Engine", "TaskScheduler": "TaskScheduler", "Comment": "Comment"}]},
    {"name": "Comment", "components": [{"type": "Label"}]},
    {"name": "AudioPlayer", "components": [
      {"type": "AudioPlayer", "Hymn": "AudioPlayer", "HymnUnavailable": "HymnUnavailable"},
      {"type": "AudioSource", "Clip": "Audio/Hymn"}]},
    {"name": "HymnUnavailable", "components": [{"type": "Label", "Key": "%HymnUnavailableShort%"}]}
  ]})";

class HymnUnavailableTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        char pattern[] = "velmora_hymn_XXXXXX";
        std::filesystem::path base = std::filesystem::temp_directory_path() / pattern;
        std::string buffer = base.string();
        ASSERT_NE(mkdtemp(buffer.data()), nullptr);
        _dir = buffer;
        std::filesystem::create_directories(_dir / "audio");
    }
    void TearDown() override {
        SetCurrentAudio(&Audio);
        _files.reset();
        std::filesystem::remove_all(_dir);
        GameFixture::TearDown();
    }
    // The game's sound reading its clips from the test's folder.
    void UseFolder() {
        _files = std::make_unique<NullAudio>(_dir.string());
        SetCurrentAudio(_files.get());
    }
    bool Paid() { return Get<Label>("Comment").Text->find(Text("%Гимн%")) != std::string::npos; }

    std::filesystem::path _dir;
    std::unique_ptr<NullAudio> _files;
};

TEST_F(HymnUnavailableTest, AMissingOrDamagedHymnPaysNothingAndSaysSo) {
    for (bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "missing");
        if (damaged) std::ofstream(_dir / "audio" / "Hymn.wav", std::ios::binary) << "RIFF\x04\0\0\0WAVEjunk";
        UseFolder();
        Load(HymnScene);
        Frames(1);
        EXPECT_TRUE(World->Find("HymnUnavailable")->ActiveSelf());
        const Decimal before = Profile::Get(Data::Деньги);
        for (int press = 0; press < 3; ++press) {
            Get<AudioPlayer>("AudioPlayer").PlayHymn();
            Advance(1);
        }
        EXPECT_FALSE(Paid());
        EXPECT_EQ(Profile::Get(Data::Деньги), before);
        EXPECT_EQ(Get<Label>("Comment").Text, "[505050]" + Text("%HymnUnavailable%") + "[-]");
        EXPECT_TRUE(_files->PlayedMusic.empty());
    }
}

TEST_F(HymnUnavailableTest, TheGamesOwnHymnPlaysAndItsNoteStaysHidden) {
    Load(HymnScene);
    Frames(1);
    EXPECT_FALSE(World->Find("HymnUnavailable")->ActiveSelf());
    Get<AudioPlayer>("AudioPlayer").PlayHymn();
    Advance(Audio.ClipLength("Audio/Hymn") + 1);
    EXPECT_TRUE(Paid());
}

}  // namespace
}  // namespace velmora::testing
