#pragma once
// SDL's video start (SDL_Init of video and events) on a thread of its own. On X11 it is mostly
// waiting for dozens of round trips to the display server; the game loads its scene meanwhile.
// Between the start and Wait nothing else may call into SDL's video or events; after Wait every
// SDL call belongs to the waiting thread again.
//
// Two settings are changed for SDL's start only, on the calling thread before the start and
// back after Wait (never while the other thread runs), so the player's own values reach what
// the game starts later (a browser, a notification):
// - X's input method gets an empty Compose table: the game reads keys, never typed text, and
//   parsing the system's table (half a megabyte of text) was most of SDL_Init's own time.
// - Where no session bus can be found, SDL is told there is none: libdbus would otherwise fork
//   the game to run dbus-launch, and may leave a bus daemon of its own behind.
#include <SDL.h>

#include <optional>
#include <string>

namespace velmora {

class SdlVideoStart {
public:
    SdlVideoStart();
    ~SdlVideoStart();
    SdlVideoStart(const SdlVideoStart&) = delete;
    SdlVideoStart& operator=(const SdlVideoStart&) = delete;

    // Waits for the start (once); false with SDL's reason when video did not start.
    bool Wait(std::string& error);

    // Whether a D-Bus session bus can be found the usual ways: its address in the environment,
    // or the socket in the user's runtime folder.
    static bool SessionBusKnown();

private:
    class Variable {
    public:
        Variable(const char* name, const char* value);
        void Restore();

    private:
        const char* _name;
        std::optional<std::string> _saved;
    };
    void Finish();

    std::optional<Variable> _compose, _bus;
    // An SDL thread, not a std::thread: SDL frees what it keeps for a thread of its own
    // (its error text) when that thread ends.
    SDL_Thread* _thread = nullptr;
    bool _started = false;
    std::string _error;
};

}  // namespace velmora
