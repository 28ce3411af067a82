#pragma once
// The system clipboard's text behind an interface: SDL's clipboard for the game's window, one
// kept in memory for the scripted host and the tests. Main thread only.
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

class IClipboard {
public:
    virtual ~IClipboard() = default;
    // The clipboard's text; nullopt when it holds none (or cannot be read, logged).
    virtual std::optional<std::string> GetText() const = 0;
    // False, after logging, when the text could not be put there.
    virtual bool SetText(std::string_view text) = 0;
};

// A clipboard in memory: the default one, and what the host and the tests read and fill.
class MemoryClipboard final : public IClipboard {
public:
    std::optional<std::string> GetText() const override { return _text; }
    bool SetText(std::string_view text) override {
        _text = std::string(text);
        return true;
    }

private:
    std::optional<std::string> _text;
};

// SDL's clipboard; needs SDL's video subsystem running (the window's host).
class SdlClipboard final : public IClipboard {
public:
    std::optional<std::string> GetText() const override;
    bool SetText(std::string_view text) override;
};

// The process-wide clipboard: a MemoryClipboard until a front end sets its own. Not owned;
// nullptr restores the default.
IClipboard& CurrentClipboard();
void SetCurrentClipboard(IClipboard* clipboard);

}  // namespace velmora
