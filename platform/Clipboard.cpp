/*
 * Wraps SDL's clipboard and holds the one pointer that selects the process-wide clipboard, with an
 * in-memory one used while it is null.
 */
#include "platform/Clipboard.hpp"

#include <SDL.h>

#include "platform/DebugLog.hpp"

namespace velmora {

namespace {

// Returns the pointer by reference so that SetCurrentClipboard can assign through the call.
IClipboard*& Installed() {
    static IClipboard* clipboard = nullptr;
    return clipboard;
}

}  // namespace

std::optional<std::string> SdlClipboard::GetText() const {
    if (SDL_HasClipboardText() != SDL_TRUE) return std::nullopt;
    char* text = SDL_GetClipboardText();
    if (text == nullptr) {
        DebugLog::Error(std::string("Clipboard not read: ") + SDL_GetError());
        return std::nullopt;
    }
    // SDL allocated this text, so it is copied and then given back with SDL_free.
    std::string copy(text);
    SDL_free(text);
    return copy;
}

bool SdlClipboard::SetText(std::string_view text) {
    // A string_view need not end in a zero byte, which SDL relies on, hence the temporary string.
    if (SDL_SetClipboardText(std::string(text).c_str()) == 0) return true;
    DebugLog::Error(std::string("Clipboard not written: ") + SDL_GetError());
    return false;
}

IClipboard& CurrentClipboard() {
    static MemoryClipboard fallback;
    IClipboard* clipboard = Installed();
    return clipboard != nullptr ? *clipboard : fallback;
}

void SetCurrentClipboard(IClipboard* clipboard) { Installed() = clipboard; }

}  // namespace velmora
