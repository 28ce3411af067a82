#pragma once
// The localization table read from assets/localization/*.tsv (every file, in name order).
// Each file is UTF-8 text: the header line "key<TAB>English<TAB>Russian", then one key per
// line with its percent signs ("%Подсказка%"), a tab, the English text, a tab, the Russian
// text; "\n", "\t" and "\\" in a text stand for a newline, a tab and a backslash. Blank lines
// and lines starting with "#" are skipped. A malformed line, a key seen before or a file with
// another header is logged with the file and line and skipped; the rest loads.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/Localization.hpp"

namespace velmora {

class LocalizationTable final : public ILocalization {
public:
    static constexpr std::array<std::string_view, 2> Languages{"English", "Russian"};

    // Adds every *.tsv file of `folder`; a missing folder is logged and loads nothing.
    void LoadFolder(const std::filesystem::path& folder);
    // Adds one file's text; `fileName` names it in log lines.
    void LoadText(std::string_view text, std::string_view fileName);

    // The text of `key` in the current language; the key itself when the table lacks it (or
    // has no text for it in that language).
    std::string Get(std::string_view key) const override;
    std::string Get(std::string_view key, std::string_view language) const;
    std::string Language() const override { return std::string(Languages[_language]); }
    // "English" or "Russian"; anything else throws ArgumentError.
    void SetLanguage(std::string_view language) override;

    bool Contains(std::string_view key) const { return _texts.contains(std::string(key)); }
    size_t Size() const { return _texts.size(); }

private:
    static std::string Unescape(std::string_view text);
    std::unordered_map<std::string, std::array<std::string, 2>> _texts;
    size_t _language = 0;
};

}  // namespace velmora
