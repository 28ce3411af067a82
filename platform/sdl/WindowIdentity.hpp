#pragma once
// What a desktop knows the game's window by: its class, which names the menu entry (the entry's
// StartupWMClass), and its icon. With both, the desktop puts the window, its notifications and
// its menu entry together (one icon in the task bar, not a generic one).
#include <filesystem>

struct SDL_Window;

namespace velmora::WindowIdentity {

// The window's class: the menu entry's id.
inline constexpr const char* ClassName = VELMORA_APP_ID;

// Sets the class for the windows SDL makes from now on, unless the player's environment names
// one (SDL_VIDEO_X11_WMCLASS, SDL_VIDEO_WAYLAND_WMCLASS). SDL reads it from the environment when
// its video starts: call this before then, while no other thread runs.
void ChooseClass();

// The shipped icon of that size (assets/icons/velmora-<size>.png).
std::filesystem::path IconFile(int size = 128);

// Puts the picture in `png` on the window; false, with a debug-log line, when it cannot be read.
bool SetIcon(SDL_Window* window, const std::filesystem::path& png);

}  // namespace velmora::WindowIdentity
