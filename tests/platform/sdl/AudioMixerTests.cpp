#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/Audio.hpp"
#include "platform/sdl/SdlAudio.hpp"
#include "platform/sdl/AudioMixer.hpp"
#include "platform/DebugLog.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// The device as SdlAudio opens it: 16-bit mono at 22050 Hz.
SDL_AudioSpec Device() {
    SDL_AudioSpec device{};
    device.freq = 22050;
    device.format = AUDIO_S16SYS;
    device.channels = 1;
    return device;
}

AudioMixer::Sound Samples(std::vector<int16_t> values) {
    AudioMixer::Sound sound;
    sound.Bytes.resize(values.size() * 2);
    std::memcpy(sound.Bytes.data(), values.data(), sound.Bytes.size());
    return sound;
}

std::vector<int16_t> Mix(AudioMixer& mixer, size_t frames) {
    std::vector<int16_t> out(frames, 12345);  // whatever was in the device's buffer
    mixer.Mix(reinterpret_cast<Uint8*>(out.data()), static_cast<int>(frames * 2));
    return out;
}

// A WAV file in memory: 44-byte header and `data` as given.
std::string Wav(uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data) {
    std::string out;
    auto put = [&out](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const uint32_t block = channels * bits / 8;
    out += "RIFF";
    put(36 + static_cast<uint32_t>(data.size()), 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(channels, 2);
    put(rate, 4);
    put(rate * block, 4);
    put(block, 2);
    put(bits, 2);
    out += "data";
    put(static_cast<uint32_t>(data.size()), 4);
    return out + data;
}

std::optional<AudioMixer::Sound> Load(const AudioMixer& mixer, const std::string& bytes, std::string& error) {
    return mixer.Load(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), error);
}

TEST(AudioMixerTest, EffectsAndMusicAddUpAndClipToTheSampleRange) {
    const AudioMixer::Sound a = Samples({1000, -1000, 30000, -30000, 7});
    const AudioMixer::Sound b = Samples({2000, -2000, 10000, -10000});
    const AudioMixer::Sound music = Samples({100, 100, 100, 100, 100, 100});
    const struct {
        const char* name;
        float volumeA, volumeB;
        bool withMusic;
        std::vector<int16_t> expected;
    } cases[] = {
        {"two effects", 1.0f, 1.0f, false, {3000, -3000, 32767, -32768, 7, 0}},
        {"half volume", 0.5f, 1.0f, false, {2500, -2500, 25000, -25000, 3, 0}},
        {"silent one", 1.0f, 0.0f, false, {1000, -1000, 30000, -30000, 7, 0}},
        {"with music", 1.0f, 1.0f, true, {3100, -2900, 32767, -32768, 107, 100}},
    };
    for (const auto& c : cases) {
        AudioMixer mixer(Device());
        ASSERT_TRUE(mixer.PlayEffect(a, c.volumeA));
        ASSERT_TRUE(mixer.PlayEffect(b, c.volumeB));
        if (c.withMusic) mixer.PlayMusic(music, false);
        EXPECT_EQ(Mix(mixer, 6), c.expected) << c.name;
        EXPECT_EQ(mixer.EffectsPlaying(), 0u) << c.name;
        EXPECT_EQ(Mix(mixer, 2), (std::vector<int16_t>{0, 0})) << c.name;
        EXPECT_TRUE(mixer.Idle()) << c.name;
    }
}

// The hymn's volume scales the music alone; at 0 the track plays on unheard and keeps its time.
TEST(AudioMixerTest, TheMusicVolumeScalesTheMusicOnly) {
    const AudioMixer::Sound effect = Samples({1000, 1000, 1000, 1000});
    const AudioMixer::Sound music = Samples({400, 400, 400, 400, 8, 8});
    const struct {
        float volume;
        std::vector<int16_t> expected;
    } cases[] = {{1.0f, {1400, 1400}}, {0.5f, {1200, 1200}}, {0.0f, {1000, 1000}}, {-3.0f, {1000, 1000}}, {7.0f, {1400, 1400}}};
    for (const auto& c : cases) {
        AudioMixer mixer(Device());
        mixer.SetMusicVolume(c.volume);
        mixer.PlayMusic(music, false);
        mixer.PlayEffect(effect, 1.0f);
        EXPECT_EQ(Mix(mixer, 2), c.expected) << c.volume;
        EXPECT_EQ(mixer.MusicPosition(), 2.0 / 22050) << c.volume;
    }
}

TEST(AudioMixerTest, AnEffectLongerThanTheBufferGoesOnInTheNext) {
    AudioMixer mixer(Device());
    const AudioMixer::Sound effect = Samples({1, 2, 3, 4, 5});
    mixer.PlayEffect(effect, 1.0f);
    EXPECT_EQ(Mix(mixer, 3), (std::vector<int16_t>{1, 2, 3}));
    EXPECT_FALSE(mixer.Idle());
    mixer.PlayEffect(effect, 1.0f);  // the same clip again, over itself
    EXPECT_EQ(Mix(mixer, 3), (std::vector<int16_t>{5, 7, 3}));
    EXPECT_EQ(Mix(mixer, 3), (std::vector<int16_t>{4, 5, 0}));
    EXPECT_TRUE(mixer.Idle());
}

TEST(AudioMixerTest, MutedOrPausedWritesSilence) {
    const AudioMixer::Sound effect = Samples({500, 500, 500, 500});
    const AudioMixer::Sound music = Samples({1, 2, 3, 4, 5, 6, 7, 8});
    const struct {
        const char* name;
        bool muted, paused;
        std::vector<int16_t> after;  // two more frames once sound is back
    } cases[] = {
        // Muted, everything went on at volume 0: the effect is over, the music at its 5th frame.
        {"muted", true, false, {5, 6}},
        // Paused, nothing moved on: the effect and the music go on where they stopped.
        {"paused", false, true, {501, 502}},
    };
    for (const auto& c : cases) {
        AudioMixer mixer(Device());
        mixer.PlayEffect(effect, 1.0f);
        mixer.PlayMusic(music, false);
        mixer.SetMuted(c.muted);
        mixer.SetPaused(c.paused);
        EXPECT_EQ(Mix(mixer, 4), (std::vector<int16_t>{0, 0, 0, 0})) << c.name;
        EXPECT_EQ(mixer.Idle(), c.paused) << c.name;
        EXPECT_TRUE(mixer.MusicPlaying()) << c.name;
        mixer.SetMuted(false);
        mixer.SetPaused(false);
        EXPECT_EQ(Mix(mixer, 2), c.after) << c.name;
    }
}

TEST(AudioMixerTest, MusicKeepsItsPositionEndsOrLoops) {
    const AudioMixer::Sound music = Samples(std::vector<int16_t>(22050, 0));  // one second
    AudioMixer mixer(Device());
    mixer.PlayMusic(music, false);
    Mix(mixer, 11025);
    EXPECT_DOUBLE_EQ(mixer.MusicPosition(), 0.5);
    mixer.SetPaused(true);
    Mix(mixer, 11025);
    Mix(mixer, 11025);
    EXPECT_DOUBLE_EQ(mixer.MusicPosition(), 0.5);
    mixer.SetPaused(false);
    Mix(mixer, 5512);
    EXPECT_DOUBLE_EQ(mixer.MusicPosition(), 16537.0 / 22050);
    EXPECT_TRUE(mixer.MusicPlaying());
    Mix(mixer, 5513);
    EXPECT_FALSE(mixer.MusicPlaying());  // its last sample written
    EXPECT_EQ(mixer.MusicPosition(), 0.0);

    const AudioMixer::Sound tune = Samples({1, 2, 3});
    const struct {
        bool loop;
        std::vector<int16_t> expected;
        bool playing;
    } cases[] = {
        {false, {1, 2, 3, 0, 0, 0, 0}, false},
        {true, {1, 2, 3, 1, 2, 3, 1}, true},
    };
    for (const auto& c : cases) {
        mixer.PlayMusic(tune, c.loop);
        EXPECT_EQ(Mix(mixer, 7), c.expected) << c.loop;
        EXPECT_EQ(mixer.MusicPlaying(), c.playing) << c.loop;
    }
    mixer.PlayMusic(music, true);  // a new track replaces the one playing, from its start
    EXPECT_EQ(mixer.MusicPosition(), 0.0);
    mixer.StopMusic();
    EXPECT_FALSE(mixer.MusicPlaying());
    EXPECT_TRUE(mixer.Idle());
}

TEST(AudioMixerTest, EffectsBeyondTheLastSlotAreRefused) {
    AudioMixer mixer(Device());
    const AudioMixer::Sound effect = Samples({1, 1});
    for (size_t i = 0; i < AudioMixer::MaxEffects; ++i) ASSERT_TRUE(mixer.PlayEffect(effect, 1.0f)) << i;
    EXPECT_FALSE(mixer.PlayEffect(effect, 1.0f));
    Mix(mixer, 2);
    EXPECT_TRUE(mixer.PlayEffect(effect, 1.0f));  // the finished ones freed their slots
}

TEST(AudioMixerTest, ClipsAreConvertedToTheDeviceFormat) {
    const AudioMixer mixer(Device());
    const auto le16 = [](std::vector<int16_t> values) {
        std::string out;
        for (int16_t v : values) out += {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
        return out;
    };
    const struct {
        const char* name;
        std::string wav;
        std::vector<int16_t> expected;  // first samples after conversion
        size_t frames;
    } cases[] = {
        // SDL converts through floats: back to 16 bits a sample x/32768 becomes x*32767, cut.
        {"same format", Wav(1, 22050, 16, le16({100, -200, 300})), {100, -200, 300}, 3},
        {"8-bit", Wav(1, 22050, 8, std::string("\xC0\x40\x80\xC0", 4)), {16383, -16383, 0, 16383}, 4},
        {"stereo", Wav(2, 22050, 16, le16({1000, 3000, -400, -800})), {1999, -599}, 2},
        {"44100 Hz", Wav(1, 44100, 16, le16(std::vector<int16_t>(4410, 0))), {0, 0}, 2205},
        {"a cut frame", Wav(1, 22050, 16, le16({5, 6}) + "\x07"), {5, 6}, 2},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto sound = Load(mixer, c.wav, error);
        ASSERT_TRUE(sound.has_value()) << c.name << ": " << error;
        EXPECT_EQ(sound->Bytes.size(), c.frames * 2) << c.name;
        std::vector<int16_t> first(c.expected.size());
        std::memcpy(first.data(), sound->Bytes.data(), std::min(first.size() * 2, sound->Bytes.size()));
        EXPECT_EQ(first, c.expected) << c.name;
    }
}

TEST(AudioMixerTest, DamagedFilesLoadNothingAndSayWhy) {
    const AudioMixer mixer(Device());
    const std::string good = Wav(1, 22050, 16, std::string(8, '\0'));
    std::string compressed = good;
    compressed[20] = 0x55;  // an encoding SDL cannot read (MP3 in a WAV)
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not a WAV", "OggS" + good.substr(4)},
        {"cut in the format", good.substr(0, 30)},
        {"no channels", good.substr(0, 22) + std::string(2, '\0') + good.substr(24)},
        {"unknown encoding", compressed},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Load(mixer, c.bytes, error).has_value()) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

// Sets SDL_AUDIODRIVER for one test and puts the old value back.
class ScopedDriver {
public:
    explicit ScopedDriver(const char* driver) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) _old = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~ScopedDriver() {
        if (_old) setenv("SDL_AUDIODRIVER", _old->c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
    }

private:
    std::optional<std::string> _old;
};

// SdlAudio on the dummy device: its thread mixes while the game thread changes what plays.
class SdlAudioDeviceTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velmora-mixer-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _assets = pattern;
        fs::create_directories(_assets / "audio");
        DebugLog::SetEcho(false);
        DebugLog::SetSink([this](DebugLog::Level, std::string_view message) { _logged.emplace_back(message); });
        Write("Short.wav", Wav(1, 22050, 16, std::string(2205 * 2, '\x10')));  // 0.1 s
        Write("Other.wav", Wav(2, 44100, 8, std::string(4410 * 2, '\x90')));  // 0.05 s, converted
        Write("Damaged.wav", Wav(1, 22050, 16, "").substr(0, 30));
    }
    void TearDown() override {
        DebugLog::SetSink(nullptr);
        DebugLog::SetEcho(true);
        fs::remove_all(_assets);
    }
    void Write(const char* name, const std::string& bytes) {
        std::ofstream(_assets / "audio" / name, std::ios::binary) << bytes;
    }
    fs::path _assets;
    std::vector<std::string> _logged;
};

TEST_F(SdlAudioDeviceTest, ADamagedClipLogsOnceAndTheRestPlays) {
    ScopedDriver driver("dummy");
    SdlAudio audio(_assets.string());
    ASSERT_TRUE(audio.IsOpen());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(audio.LoadClip("Audio/Damaged"));
        audio.PlayEffect("Audio/Damaged");
        audio.PlayMusic("Audio/Damaged", true);
        EXPECT_FALSE(audio.IsMusicPlaying());
    }
    // One line for the samples, one for the length the music asked for, however often.
    ASSERT_EQ(_logged.size(), 2u);
    EXPECT_NE(_logged[0].find("Damaged.wav cannot be loaded"), std::string::npos) << _logged[0];
    EXPECT_NE(_logged[1].find("Length of sound clip"), std::string::npos) << _logged[1];
    EXPECT_TRUE(audio.LoadClip("Audio/Other"));
    audio.PlayEffect("Audio/Other");
    audio.PlayMusic("Audio/Short", true);
    EXPECT_TRUE(audio.IsMusicPlaying());
    EXPECT_EQ(_logged.size(), 2u);
}

TEST_F(SdlAudioDeviceTest, TheGamesOwnClipsLoad) {
    ScopedDriver driver("dummy");
    SdlAudio audio;  // the compiled-in assets folder
    ASSERT_TRUE(audio.IsOpen());
    for (const char* name : {"Audio/Special", "Audio/Buy", "Audio/MoneyMachine", "Audio/Tap", "Audio/Hymn"})
        EXPECT_TRUE(audio.LoadClip(name)) << name;
    EXPECT_TRUE(_logged.empty()) << _logged.front();
}

TEST_F(SdlAudioDeviceTest, AOneShotTrackEndsOnTheDeviceThreadAndWaitsWhilePaused) {
    ScopedDriver driver("dummy");
    SdlAudio audio(_assets.string());
    ASSERT_TRUE(audio.IsOpen());
    audio.PlayMusic("Audio/Short", false);
    audio.SetPaused(true);
    for (int i = 0; i < 20; ++i) {
        audio.PlayEffect("Audio/Other");  // nothing new starts while paused
        SDL_Delay(10);
    }
    EXPECT_TRUE(audio.IsMusicPlaying());  // 0.2 s paused: the 0.1 s track has not moved on
    audio.SetPaused(false);
    // The device's thread writes the last sample; the game thread sees it end. Generous bound:
    // this waits for an event, it does not time it.
    for (int i = 0; i < 1000 && audio.IsMusicPlaying(); ++i) {
        audio.PlayEffect("Audio/Other", 0.5f);
        audio.SetMuted(i % 2 == 0);
        SDL_Delay(10);
    }
    EXPECT_FALSE(audio.IsMusicPlaying());
    EXPECT_TRUE(_logged.empty()) << _logged.front();
}

}  // namespace
}  // namespace velmora
