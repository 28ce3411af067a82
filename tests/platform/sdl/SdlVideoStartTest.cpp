// SDL's video start on its own thread: the two settings it changes for SDL's start are back to
// the player's own values (or their absence) once it is waited for, a desktop's session bus is
// left alone, and a video driver that does not start gives SDL's reason.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/SdlVideoStart.hpp"
#include "tests/TempFolder.hpp"

namespace velmora::test {
namespace {

// Sets (or removes) variables for one test and puts the process's own back afterwards.
class Environment {
public:
    void Put(const char* name, std::optional<std::string> value) {
        const char* old = std::getenv(name);
        _saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~Environment() {
        for (auto it = _saved.rbegin(); it != _saved.rend(); ++it) {
            if (it->second) setenv(it->first, it->second->c_str(), 1);
            else unsetenv(it->first);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> _saved;
};

std::optional<std::string> Get(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

TEST(SdlVideoStartTest, ASessionBusIsKnownByItsAddressOrTheSocketInTheRuntimeFolder) {
    testing::UniqueTempFolder withBus("velmora-runtime"), withoutBus("velmora-runtime");
    std::ofstream(withBus / "bus") << "";
    struct Case {
        std::optional<std::string> address, runtime;
        bool known;
    } cases[] = {
        {"unix:path=/run/user/1000/bus", std::nullopt, true},
        {std::nullopt, withBus.Path().string(), true},
        {"", withBus.Path().string(), true},
        {std::nullopt, withoutBus.Path().string(), false},
        {"", std::nullopt, false},
        {std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        Environment environment;
        environment.Put("DBUS_SESSION_BUS_ADDRESS", c.address);
        environment.Put("XDG_RUNTIME_DIR", c.runtime);
        EXPECT_EQ(SdlVideoStart::SessionBusKnown(), c.known) << c.address.value_or("(unset)") << " " << c.runtime.value_or("(unset)");
    }
}

TEST(SdlVideoStartTest, ThePlayersOwnSettingsAreBackOnceTheStartIsWaitedFor) {
    testing::UniqueTempFolder noBus("velmora-runtime");
    struct Case {
        std::optional<std::string> compose, address;
        std::string composeDuring, addressDuring;
    } cases[] = {
        {std::nullopt, std::nullopt, "/dev/null", "disabled:"},
        {"/home/player/.XCompose", "unix:path=/run/user/1000/bus", "/dev/null", "unix:path=/run/user/1000/bus"},
    };
    for (const Case& c : cases) {
        Environment environment;
        environment.Put("SDL_VIDEODRIVER", "dummy");
        environment.Put("XDG_RUNTIME_DIR", noBus.Path().string());
        environment.Put("XCOMPOSEFILE", c.compose);
        environment.Put("DBUS_SESSION_BUS_ADDRESS", c.address);
        {
            SdlVideoStart video;
            EXPECT_EQ(Get("XCOMPOSEFILE"), c.composeDuring);
            EXPECT_EQ(Get("DBUS_SESSION_BUS_ADDRESS"), c.addressDuring);
            std::string error;
            EXPECT_TRUE(video.Wait(error)) << error;
            EXPECT_EQ(Get("XCOMPOSEFILE"), c.compose);
            EXPECT_EQ(Get("DBUS_SESSION_BUS_ADDRESS"), c.address);
            EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "dummy");
        }
        SDL_Quit();
    }
}

TEST(SdlVideoStartTest, AVideoDriverThatDoesNotStartGivesSdlsReason) {
    Environment environment;
    environment.Put("SDL_VIDEODRIVER", "no-such-driver");
    environment.Put("XCOMPOSEFILE", std::nullopt);
    {
        SdlVideoStart video;
        std::string error;
        EXPECT_FALSE(video.Wait(error));
        EXPECT_NE(error.find("no-such-driver"), std::string::npos) << error;
        EXPECT_EQ(Get("XCOMPOSEFILE"), std::nullopt);
    }
    SDL_Quit();
}

}  // namespace
}  // namespace velmora::test
