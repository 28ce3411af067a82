/*
 * Hands web, mail and store addresses to the system, reports the player's language and builds the
 * mail that carries the debug log. OpenUrl checks an address against a short list of schemes
 * before the current opener sees it, and SendLogs takes the same road with a mailto address made
 * by LogMailUrl. The opener and the held language are shared by the whole process. Failures are
 * logged and come back as false, or as an empty string for the language.
 */
#include "platform/SystemServices.hpp"

#include <SDL.h>

#include <atomic>
#include <optional>

#include "platform/DebugLog.hpp"

namespace velmora {

namespace {

// Null stands for the built-in SDL opener. The pointer is not owned, so a replacement must outlive
// its use here.
std::atomic<IUrlOpener*> currentOpener{nullptr};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsUnreserved(char c) {
    return IsAlpha(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
}
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

using DebugLog::Shown;  // addresses and outside text, short and on one line

// Line breaks of a mail body are CR LF.
std::string WithCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (size_t i = 0; i < text.size(); ++i) {
        // A line feed that already follows a carriage return is left alone, so "a\r\nb" stays as
        // it is and "a\nb" becomes "a\r\nb".
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

// Must agree with PercentEncode called without a keep list, because LogMailUrl measures the log
// with this before encoding it.
size_t EncodedSize(char c) { return IsUnreserved(c) ? 1 : 3; }

}  // namespace

bool SdlUrlOpener::Open(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        DebugLog::Error("OpenURL " + Shown(url) + " failed: " + SDL_GetError());
        return false;
    }
    return true;
}

bool SystemServices::IsAllowedUrl(std::string_view url) {
    if (url.size() > MaxUrlBytes) return false;
    // The cast keeps bytes from 0x80 up from counting as negative, so UTF-8 text passes while
    // spaces and control characters are refused.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    std::string scheme;
    for (char c : url.substr(0, colon)) scheme += Lower(c);
    const std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") return rest.size() > 2 && rest.substr(0, 2) == "//";
    if (scheme == "mailto" || scheme == "market" || scheme == "itms-apps") return !rest.empty();
    return false;
}

bool SystemServices::OpenUrl(std::string_view url) {
    if (!IsAllowedUrl(url)) {
        DebugLog::Warning("OpenURL refused: " + Shown(url));
        return false;
    }
    return UrlOpener().Open(std::string(url));
}

IUrlOpener& SystemServices::UrlOpener() {
    static SdlUrlOpener sdlOpener;
    IUrlOpener* opener = currentOpener.load(std::memory_order_acquire);
    return opener != nullptr ? *opener : sdlOpener;
}

void SystemServices::SetUrlOpener(IUrlOpener* opener) { currentOpener.store(opener, std::memory_order_release); }

namespace {
std::optional<std::string> heldLanguage;
}  // namespace

// There is one slot for the held language, so holds do not nest: the first one destroyed empties
// it.
SystemServices::HeldLanguage::HeldLanguage() { heldLanguage = SystemLanguage(); }
SystemServices::HeldLanguage::~HeldLanguage() { heldLanguage.reset(); }

std::string SystemServices::SystemLanguage() {
    if (heldLanguage) return *heldLanguage;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (locales == nullptr) return {};
    std::string language;
    // The first entry that names a language: "C" or "POSIX" (LANG=C.UTF-8) names none.
    for (const SDL_Locale* locale = locales; locale->language != nullptr && language.empty(); ++locale) {
        std::string code = locale->language;
        // Two or three letters make a language code, and it is returned in lower case. "POSIX"
        // fails on length, and the loop goes on to the next entry.
        bool plain = code.size() >= 2 && code.size() <= 3;
        for (char& c : code) {
            plain = plain && IsAlpha(c);
            c = Lower(c);
        }
        if (plain) language = code;
    }
    SDL_free(locales);
    return language;
}

std::string SystemServices::PercentEncode(std::string_view text, std::string_view keep) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char c : text) {
        if (IsUnreserved(c) || keep.find(c) != std::string_view::npos) {
            out += c;
        } else {
            // A plain char may be negative and would then index outside Hex. Byte 0xC3 gives
            // "%C3".
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        }
    }
    return out;
}

std::string SystemServices::LogMailUrl(std::string_view address, std::string_view appVersion,
                                       std::string_view deviceDescription, std::string_view log,
                                       size_t maxUrlBytes) {
    const std::string head = "App version: " + std::string(appVersion) + "\r\nDevice: " +
                             std::string(deviceDescription) + "\r\n\r\n";
    std::string url = "mailto:" + PercentEncode(address, "@") + "?subject=" + PercentEncode("Velmora logs") +
                      "&body=" + PercentEncode(WithCrLf(head));
    const std::string body = WithCrLf(log);
    // Keep the newest part of the log that fits, starting on a whole character.
    size_t budget = maxUrlBytes > url.size() ? maxUrlBytes - url.size() : 0;
    size_t start = body.size();
    while (start > 0) {
        // Steps back to the lead byte, so a UTF-8 character is taken whole or not at all. With a
        // budget of 10 and a body ending in "é\n" after a carriage return, the line break costs 6,
        // and the "é", which needs 6 more, no longer fits in the remaining 4.
        size_t from = start - 1;
        while (from > 0 && IsContinuation(body[from])) --from;
        size_t size = 0;
        for (size_t i = from; i < start; ++i) size += EncodedSize(body[i]);
        if (size > budget) break;
        budget -= size;
        start = from;
    }
    return url + PercentEncode(std::string_view(body).substr(start));
}

bool SystemServices::SendLogs(std::string_view address, std::string_view appVersion,
                              std::string_view deviceDescription) {
    if (address.find('@') == std::string_view::npos) {
        DebugLog::Error("SendLogs: no support address is set");
        return false;
    }
    const std::string log = DebugLog::Tail(LogMailChars);
    return OpenUrl(LogMailUrl(address, appVersion, deviceDescription, log));
}

}  // namespace velmora
