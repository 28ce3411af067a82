#pragma once
// A text widget. The text may carry inline colour tags: "[rrggbb]" (or "[rrggbbaa]") starts a
// colour, "[-]" returns to the one before; anything else in brackets is plain text. With a Key
// set, the text is the localized text of the key, taken at Start (and by Localize()).
#include <string>
#include <string_view>
#include <vector>

#include "platform/widgets/TextLabel.hpp"
#include "platform/widgets/Widget.hpp"

namespace velmora {

enum class TextAlignment { Left, Center, Right };

class Label : public Widget, public ITextLabel {
public:
    Watched<std::string> Text;
    std::string Key;  // a localization key ("%Подсказка%"); empty: the text is as set
    Watched<float> FontSize = 30;
    Watched<TextAlignment> Alignment = TextAlignment::Center;
    // The lines the text may take: 0, as many as the box's height holds (a text too big
    // shrinks down to a floor, then wraps); 1 for a figure, which shrinks on and never wraps.
    Watched<int> MaxLines = 0;
    // The smallest size a text is drawn at, in UI units (9 pixels on a 450 x 900 screen, and as
    // much more as the screen's scale): a text that would shrink below it wraps instead.
    static constexpr float ReadableSize = 11;

    const std::string& GetText() const override { return Text; }
    void SetText(std::string text) override { Text = std::move(text); }
    // Text = the current localization of Key (nothing when Key is empty).
    void Localize();

    // One stretch of text in one colour (tag colour times the label's final colour).
    struct Run {
        std::string Text;
        velmora::Color Color;
    };
    std::vector<Run> Runs() const;
    static std::vector<Run> ParseRuns(std::string_view text, velmora::Color base);
    // The text without its colour tags.
    static std::string StripTags(std::string_view text);

    void Start() override;
    static void Describe(FieldTable<Label>& f);
};

}  // namespace velmora
