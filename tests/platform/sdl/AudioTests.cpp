#include <SDL.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/Audio.hpp"
#include "platform/sdl/SdlAudio.hpp"
#include "platform/AudioClipFile.hpp"
#include "platform/DebugLog.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

struct WavShape {
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    uint32_t frames = 12000;
    bool oddChunkBeforeData = false;  // a "LIST" chunk of odd size, padded
    bool placeholderDataSize = false;  // a streaming writer's 0xFFFFFFFF
};

void Put16(std::ofstream& out, uint16_t v) { out.put(static_cast<char>(v & 0xFF)).put(static_cast<char>(v >> 8)); }
void Put32(std::ofstream& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

void WriteWav(const fs::path& path, const WavShape& shape) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    const uint32_t blockAlign = shape.channels * shape.bits / 8;
    const uint32_t dataSize = shape.frames * blockAlign;
    out << "RIFF";
    Put32(out, 36 + dataSize + (shape.oddChunkBeforeData ? 8 + 4 : 0));
    out << "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, shape.channels);
    Put32(out, shape.rate);
    Put32(out, shape.rate * blockAlign);
    Put16(out, static_cast<uint16_t>(blockAlign));
    Put16(out, shape.bits);
    if (shape.oddChunkBeforeData) {
        out << "LIST";
        Put32(out, 3);
        out << "abc" << '\0';
    }
    out << "data";
    Put32(out, shape.placeholderDataSize ? 0xFFFFFFFFu : dataSize);
    out << std::string(dataSize, '\0');
}

class AudioTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velmora-audio-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _assets = pattern;
        DebugLog::SetEcho(false);
        DebugLog::SetSink([this](DebugLog::Level, std::string_view message) { _logged.emplace_back(message); });
        WriteWav(_assets / "audio" / "Hymn.wav", {});  // 1.5 s
        WriteWav(_assets / "audio" / "Buy.wav", {.channels = 2, .rate = 44100, .frames = 11025});
        std::ofstream(_assets / "audio" / "Tune.ogg") << "not really an ogg file";
    }
    void TearDown() override {
        DebugLog::SetSink(nullptr);
        DebugLog::SetEcho(true);
        fs::remove_all(_assets);
    }
    fs::path _assets;
    std::vector<std::string> _logged;
};

TEST_F(AudioTest, ClipNamesMapToFilesUnderTheAssetsAudioFolder) {
    std::ofstream(_assets / "audio" / "Buy.ogg") << "x";
    std::ofstream(_assets / "audio" / "Only.mp3") << "x";
    std::ofstream(_assets / "secret.wav") << "x";
    const struct {
        const char* name;
        std::optional<fs::path> file;
    } cases[] = {
        {"Audio/Buy", _assets / "audio" / "Buy.wav"},  // .wav before .ogg
        {"Audio/Tune", _assets / "audio" / "Tune.ogg"},
        {"Audio/Only", _assets / "audio" / "Only.mp3"},
        {"Audio/Missing", std::nullopt},
        {"Audio/../secret", std::nullopt},
        {"Audio//Buy", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto found = AudioClipFile::Find(_assets.string(), c.name);
        EXPECT_EQ(found.has_value(), c.file.has_value()) << c.name;
        if (found && c.file) {
            EXPECT_TRUE(fs::equivalent(*found, *c.file)) << c.name << " -> " << *found;
        }
    }
}

TEST_F(AudioTest, WavLengthComesFromTheHeader) {
    const struct {
        WavShape shape;
        double seconds;
    } cases[] = {
        {{}, 1.5},
        {{.channels = 2, .rate = 44100, .frames = 11025}, 0.25},
        {{.rate = 22050, .bits = 8, .frames = 22050 * 3}, 3.0},
        {{.oddChunkBeforeData = true}, 1.5},
        {{.placeholderDataSize = true}, 1.5},
        {{.frames = 0}, 0.0},
    };
    int i = 0;
    for (const auto& c : cases) {
        const fs::path path = _assets / ("case" + std::to_string(i++) + ".wav");
        WriteWav(path, c.shape);
        const auto length = AudioClipFile::WavLength(path.string());
        ASSERT_TRUE(length.has_value()) << path;
        EXPECT_DOUBLE_EQ(*length, c.seconds) << path;
    }
}

TEST_F(AudioTest, DamagedOrForeignFilesHaveNoWavLength) {
    const fs::path good = _assets / "audio" / "Hymn.wav";
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"empty.wav", ""},
        {"short.wav", bytes.substr(0, 20)},  // cut inside the format chunk
        {"nodata.wav", bytes.substr(0, 36)},
        {"foreign.wav", "OggS" + bytes.substr(4, 100)},
        {"zero-rate.wav", bytes.substr(0, 28) + std::string(4, '\0') + bytes.substr(32, 100)},
        {"huge-chunk.wav", bytes.substr(0, 12) + "junk\xff\xff\xff\xff"},
    };
    for (const auto& c : cases) {
        std::ofstream(_assets / c.name, std::ios::binary) << c.content;
        EXPECT_FALSE(AudioClipFile::WavLength((_assets / c.name).string()).has_value()) << c.name;
    }
    EXPECT_FALSE(AudioClipFile::WavLength((_assets / "absent.wav").string()).has_value());
}

TEST_F(AudioTest, NullAudioKnowsLengthsFromTheFilesAndLogsWhatItCannotKnow) {
    NullAudio audio(_assets.string());
    EXPECT_DOUBLE_EQ(audio.ClipLength("Audio/Hymn"), 1.5);
    EXPECT_DOUBLE_EQ(audio.ClipLength("Audio/Buy"), 0.25);
    EXPECT_EQ(audio.ClipLength("Audio/Tune"), 0.0);
    EXPECT_EQ(audio.ClipLength("Audio/Tune"), 0.0);
    EXPECT_EQ(audio.ClipLength("Audio/Missing"), 0.0);
    EXPECT_FALSE(audio.LoadClip("Audio/Missing"));
    EXPECT_TRUE(audio.LoadClip("Audio/Buy"));
    // One line for the unknown length, one for the missing clip, however often they are asked.
    ASSERT_EQ(_logged.size(), 2u);
    EXPECT_NE(_logged[0].find("Tune.ogg"), std::string::npos) << _logged[0];
    EXPECT_NE(_logged[1].find("Audio/Missing"), std::string::npos) << _logged[1];
}

TEST_F(AudioTest, NullAudioRecordsWhatPlaysAndEndsOneShotMusicAfterItsLength) {
    NullAudio audio(_assets.string());
    audio.PlayEffect("Audio/Buy", 0.5f);
    audio.PlayEffect("Audio/Buy", 0.5f);  // effects overlap: both count
    audio.PlayEffect("Audio/Missing");
    audio.PlayMusic("Audio/Hymn", false);
    EXPECT_TRUE(audio.IsMusicPlaying());
    audio.Advance(1.0);
    EXPECT_TRUE(audio.IsMusicPlaying());
    audio.Advance(0.5);
    EXPECT_FALSE(audio.IsMusicPlaying());

    audio.PlayMusic("Audio/Hymn", true);
    audio.Advance(100);
    EXPECT_TRUE(audio.IsMusicPlaying());
    audio.StopMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());

    audio.SetMuted(true);
    audio.PlayEffect("Audio/Buy");
    audio.PlayMusic("Audio/Hymn", false);  // music goes on while muted, at volume 0
    EXPECT_TRUE(audio.IsMusicPlaying());
    audio.PlayMusic("Audio/Missing", false);
    EXPECT_FALSE(audio.IsMusicPlaying());

    ASSERT_EQ(audio.PlayedEffects.size(), 2u);
    EXPECT_EQ(audio.PlayedEffects[1].Name, "Audio/Buy");
    EXPECT_FLOAT_EQ(audio.PlayedEffects[1].Volume, 0.5f);
    EXPECT_EQ(audio.PlayedMusic, (std::vector<std::string>{"Audio/Hymn", "Audio/Hymn", "Audio/Hymn"}));
}

TEST_F(AudioTest, GameClipsHaveLengthsWithoutASoundDevice) {
    NullAudio audio;  // the compiled-in assets folder
    for (const char* name : {"Audio/Special", "Audio/Buy", "Audio/MoneyMachine", "Audio/Hymn"})
        EXPECT_GT(audio.ClipLength(name), 0.0) << name;
}

// Sets SDL_AUDIODRIVER for one test and puts the old value back.
class ScopedAudioDriver {
public:
    explicit ScopedAudioDriver(const char* driver) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) _old = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~ScopedAudioDriver() {
        if (_old) setenv("SDL_AUDIODRIVER", _old->c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
    }

private:
    std::optional<std::string> _old;
};

TEST_F(AudioTest, SdlAudioPlaysThroughTheMixer) {
    ScopedAudioDriver driver("dummy");
    SdlAudio audio(_assets.string());
    ASSERT_TRUE(audio.IsOpen());
    EXPECT_TRUE(audio.LoadClip("Audio/Buy"));
    EXPECT_FALSE(audio.LoadClip("Audio/Tune"));  // not a sound file: logged, not played
    audio.PlayEffect("Audio/Buy", 0.5f);
    EXPECT_DOUBLE_EQ(audio.ClipLength("Audio/Hymn"), 1.5);
    audio.PlayMusic("Audio/Hymn", true);
    EXPECT_TRUE(audio.IsMusicPlaying());
    audio.StopMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
}

TEST_F(AudioTest, SdlAudioWithoutASoundDeviceIsSilentButKeepsTime) {
    ScopedAudioDriver driver("no-such-driver");
    SdlAudio audio(_assets.string());
    EXPECT_FALSE(audio.IsOpen());
    ASSERT_EQ(_logged.size(), 1u);
    EXPECT_NE(_logged[0].find("playing silently"), std::string::npos) << _logged[0];
    EXPECT_DOUBLE_EQ(audio.ClipLength("Audio/Hymn"), 1.5);
    audio.PlayEffect("Audio/Buy");
    audio.PlayMusic("Audio/Hymn", false);
    EXPECT_TRUE(audio.IsMusicPlaying());
    audio.StopMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
}

TEST_F(AudioTest, SdlAudioHoldsItsThreadOnlyWhileNothingIsHeard) {
    ScopedAudioDriver driver("dummy");
    WriteWav(_assets / "audio" / "Tick.wav", {.frames = 800});  // 0.1 s
    SdlAudio audio(_assets.string());
    ASSERT_TRUE(audio.IsOpen());
    EXPECT_TRUE(audio.IsResting());
    struct Step {
        const char* what;
        std::function<void()> action;
        bool resting;
    };
    const Step steps[] = {
        {"music starts", [&] { audio.PlayMusic("Audio/Hymn", true); }, false},
        {"paused", [&] { audio.SetPaused(true); }, true},
        {"a tap while paused is not heard", [&] { audio.PlayEffect("Audio/Buy"); }, true},
        {"resumed", [&] { audio.SetPaused(false); }, false},
        {"muted music still moves on", [&] { audio.SetMuted(true); }, false},
        {"music stops", [&] { audio.StopMusic(); }, true},
        {"unmuted", [&] { audio.SetMuted(false); }, true},
        {"a tap", [&] { audio.PlayEffect("Audio/Buy"); }, false},
    };
    for (const Step& step : steps) {
        step.action();
        EXPECT_EQ(audio.IsResting(), step.resting) << step.what;
    }
    // A held thread goes on as soon as a track starts and plays it to its end.
    audio.StopMusic();
    audio.RestWhenSilent();
    audio.PlayMusic("Audio/Tick", false);
    for (int i = 0; i < 1000 && audio.IsMusicPlaying(); ++i) SDL_Delay(10);
    EXPECT_FALSE(audio.IsMusicPlaying());
    for (int i = 0; i < 1000 && !audio.IsResting(); ++i) {  // the tap's sound ends as well
        audio.RestWhenSilent();
        SDL_Delay(10);
    }
    EXPECT_TRUE(audio.IsResting());
    audio.RestWhenSilent();  // a second hold is not taken: the device still closes
    EXPECT_TRUE(audio.IsResting());
}

}  // namespace
}  // namespace velmora
