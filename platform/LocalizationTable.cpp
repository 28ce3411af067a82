/*
 * Parses tab-separated translation files into one map from key to a pair of texts, and looks texts
 * up by key and language. LoadFolder feeds files in sorted order to LoadText, which checks the
 * header, then validates, splits and unescapes each line before storing it. The first text stored
 * for a key stays, so load order decides between duplicates. A lookup that finds no text gives
 * back the key.
 */
#include "platform/LocalizationTable.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/DebugLog.hpp"
#include "runtime/Errors.hpp"

namespace velmora {

namespace {
// Gives one cell more than there are tabs, empty ones included: "a\t\tb" yields "a", "" and "b".
// The cells are views into `line` and must not outlive its buffer.
std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> cells;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return cells;
        start = tab + 1;
    }
}

bool ValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length: 0xD0 >> 5 is 0x6, so two bytes. A
        // continuation byte in lead position gives 0 and is refused.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // Checking i + n first keeps the loop below inside the string; 0xC0 and 0xC1 would only
        // encode ASCII in two bytes.
        if (n == 0 || i + n > s.size() || (n == 2 && c < 0xC2)) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
        i += n;
    }
    return true;
}
}  // namespace

std::string LocalizationTable::Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char next = text[i + 1];
            // Both characters of a known pair are consumed together, so two backslashes followed
            // by n become a backslash and an n, not a newline. An unknown pair or a final lone
            // backslash is kept as written.
            if (next == 'n' || next == 't' || next == '\\') {
                out += next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

void LocalizationTable::LoadFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".tsv") files.push_back(entry.path());
    if (ec) {
        DebugLog::Error("Localization: cannot read the folder " + folder.string() + ": " + ec.message());
        return;
    }
    // Directory iteration has no specified order; sorting makes the winner among duplicate keys
    // the same on each run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            DebugLog::Error("Localization: cannot read " + file.string());
            continue;
        }
        LoadText(text, file.filename().string());
    }
}

void LocalizationTable::LoadText(std::string_view text, std::string_view fileName) {
    // A byte order mark left in place would make the header comparison fail.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    auto report = [&](size_t line, const std::string& why) {
        DebugLog::Warning("Localization: " + std::string(fileName) + ":" + std::to_string(line) + ": " + why);
    };
    size_t number = 0;
    bool header = false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // One past the size ends the loop after the last line. Text ending in a newline yields one
        // more, empty line, and empty text still yields one, which fails the header check.
        start = end == std::string_view::npos ? text.size() + 1 : end + 1;
        ++number;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!header) {
            if (line != "key\tEnglish\tRussian") {
                report(number, "the first line must be \"key<TAB>English<TAB>Russian\"; file skipped");
                return;
            }
            header = true;
            continue;
        }
        if (line.empty() || line.front() == '#') continue;
        if (!ValidUtf8(line)) {
            report(number, "not UTF-8 text; line skipped");
            continue;
        }
        auto cells = SplitTabs(line);
        if (cells.size() != 3) {
            report(number, "expected a key and two texts separated by tabs; line skipped");
            continue;
        }
        std::string_view key = cells[0];
        if (key.size() < 3 || key.front() != '%' || key.back() != '%') {
            report(number, "the key \"" + std::string(key) + "\" is not a word between two percent signs; line skipped");
            continue;
        }
        // Nothing is overwritten when the key exists; a new key starts with two empty texts,
        // filled below in the order of Languages.
        auto [it, added] = _texts.try_emplace(std::string(key));
        if (!added) {
            report(number, "the key " + std::string(key) + " is already in the table; line skipped");
            continue;
        }
        it->second = {Unescape(cells[1]), Unescape(cells[2])};
    }
}

std::string LocalizationTable::Get(std::string_view key, std::string_view language) const {
    auto lang = std::find(Languages.begin(), Languages.end(), language);
    auto it = _texts.find(std::string(key));
    if (lang == Languages.end() || it == _texts.end()) return std::string(key);
    const std::string& text = it->second[static_cast<size_t>(lang - Languages.begin())];
    return text.empty() ? std::string(key) : text;
}

std::string LocalizationTable::Get(std::string_view key) const { return Get(key, Languages[_language]); }

void LocalizationTable::SetLanguage(std::string_view language) {
    auto lang = std::find(Languages.begin(), Languages.end(), language);
    // Thrown before _language changes, so a failed call keeps the current language and the index
    // stays valid for Languages.
    if (lang == Languages.end()) throw ArgumentError("unknown language \"" + std::string(language) + "\"");
    _language = static_cast<size_t>(lang - Languages.begin());
}

}  // namespace velmora
