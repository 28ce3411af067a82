#pragma once
// What the game asks of the operating system besides files and clocks: opening an address with
// the system, the system language, and sending the debug log by mail.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Hands an address to whatever the system opens it with.
class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    // False when the address could not be handed over.
    virtual bool Open(const std::string& url) = 0;
};

// SDL_OpenURL: the desktop's opener, started without a shell. SDL cannot tell whether an opener
// is installed, so true means only "handed over".
class SdlUrlOpener final : public IUrlOpener {
public:
    bool Open(const std::string& url) override;
};

// Keeps the addresses instead of opening them (tests and the headless host).
class RecordingUrlOpener final : public IUrlOpener {
public:
    bool Open(const std::string& url) override {
        Opened.push_back(url);
        return true;
    }
    std::vector<std::string> Opened;
};

class SystemServices {
public:
    // How much of the debug log a log mail carries, in characters.
    static constexpr size_t LogMailChars = 50000;
    // Longest address handed to the opener: one program argument on Linux holds 128 KiB, and a
    // longer one would fail without a word.
    static constexpr size_t MaxUrlBytes = 100000;

    // http://, https://, mailto: and the store schemes market: and itms-apps:, with no blank or
    // control character and no more than MaxUrlBytes.
    static bool IsAllowedUrl(std::string_view url);
    // Opens the address through the current opener; a refused address is logged.
    static bool OpenUrl(std::string_view url);
    // The opener used by OpenUrl; the SDL one unless replaced. Not owned; nullptr restores SDL.
    static IUrlOpener& UrlOpener();
    static void SetUrlOpener(IUrlOpener* opener);

    // The first preferred language of the system as a lower-case code ("ru", "uk", "de"), or ""
    // when the system names none.
    static std::string SystemLanguage();
    // While one lives, SystemLanguage answers what it read when it was made, without asking
    // SDL: the window's host holds it while SDL's video starts on another thread, which writes
    // SDL's settings as the locale query reads them. (The game's thread only.)
    class HeldLanguage {
    public:
        HeldLanguage();
        ~HeldLanguage();
        HeldLanguage(const HeldLanguage&) = delete;
        HeldLanguage& operator=(const HeldLanguage&) = delete;
    };

    // RFC 3986 percent-encoding: unreserved characters (letters, digits, "-._~") and those in
    // `keep` stay, every other byte of the UTF-8 text becomes %XX.
    static std::string PercentEncode(std::string_view text, std::string_view keep = {});
    // The mailto: address of a log mail: subject "Velmora logs", a body with the app version,
    // the device and `log`. When the address would pass `maxUrlBytes`, the oldest part of the
    // log is left out.
    static std::string LogMailUrl(std::string_view address, std::string_view appVersion,
                                  std::string_view deviceDescription, std::string_view log,
                                  size_t maxUrlBytes = MaxUrlBytes);
    // Opens a log mail to `address` with the last LogMailChars characters of the debug log.
    static bool SendLogs(std::string_view address, std::string_view appVersion, std::string_view deviceDescription);
};

}  // namespace velmora
