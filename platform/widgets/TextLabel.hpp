#pragma once
// What text operations need of a label widget: a text property that understands inline colour
// markup ("[rrggbb]" starts a colour, "[-]" ends it).
#include <string>

namespace velmora {

class ITextLabel {
public:
    virtual ~ITextLabel() = default;
    virtual const std::string& GetText() const = 0;
    virtual void SetText(std::string text) = 0;
};

// A plain label holding its text; used by tests and by anything that needs a label off-screen.
class TextLabel : public ITextLabel {
public:
    const std::string& GetText() const override { return _text; }
    void SetText(std::string text) override { _text = std::move(text); }

private:
    std::string _text;
};

}  // namespace velmora
