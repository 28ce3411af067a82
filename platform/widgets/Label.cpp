#include "platform/widgets/Label.hpp"

#include "platform/scene/FieldTable.hpp"
#include "platform/Localization.hpp"

namespace velmora {

namespace {
// The colour of a "[rrggbb]" / "[rrggbbaa]" tag starting at text[i], and its length.
std::optional<Color> TagAt(std::string_view text, size_t i, size_t& length) {
    for (size_t digits : {6u, 8u}) {
        if (i + digits + 1 < text.size() && text[i + digits + 1] == ']') {
            if (auto c = Color::FromHex(text.substr(i + 1, digits))) {
                length = digits + 2;
                return c;
            }
        }
    }
    return std::nullopt;
}
}  // namespace

void Label::Localize() {
    if (!Key.empty()) Text = CurrentLocalization().Get(Key);
}

void Label::Start() { Localize(); }

std::vector<Label::Run> Label::ParseRuns(std::string_view text, velmora::Color base) {
    std::vector<Run> runs;
    std::vector<velmora::Color> stack{base};
    std::string current;
    auto flush = [&] {
        if (!current.empty()) runs.push_back({std::move(current), stack.back()});
        current.clear();
    };
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '[') {
            if (text.substr(i, 3) == "[-]") {
                if (stack.size() > 1) {  // an unmatched end tag is dropped
                    flush();
                    stack.pop_back();
                }
                i += 3;
                continue;
            }
            size_t length = 0;
            if (auto c = TagAt(text, i, length)) {
                flush();
                stack.push_back(*c * base);
                i += length;
                continue;
            }
        }
        current += text[i++];
    }
    flush();
    return runs;
}

std::vector<Label::Run> Label::Runs() const { return ParseRuns(Text.Get(), FinalColor()); }

std::string Label::StripTags(std::string_view text) {
    std::string out;
    for (const Run& run : ParseRuns(text, {})) out += run.Text;
    return out;
}

void Label::Describe(FieldTable<Label>& f) {
    f.Field("Text", &Label::Text);
    f.Field("Key", &Label::Key);
    f.Field("FontSize", &Label::FontSize);
    f.Field("Alignment", &Label::Alignment);
    f.Field("MaxLines", &Label::MaxLines);
}

}  // namespace velmora
