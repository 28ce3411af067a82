#include "platform/Localization.hpp"

#include <string>

#include "runtime/Errors.hpp"

namespace velmora {

namespace {

// The table in force until the game loads its own: it knows no key, so every lookup returns
// the key itself.
class EmptyLocalization : public ILocalization {
public:
    std::string Get(std::string_view key) const override { return std::string(key); }
    std::string Language() const override { return _language; }
    void SetLanguage(std::string_view language) override {
        if (language != "English" && language != "Russian")
            throw ArgumentError("unknown language: " + std::string(language));
        _language = std::string(language);
    }

private:
    std::string _language = "English";
};

EmptyLocalization& EmptyTable() {
    static EmptyLocalization table;
    return table;
}

ILocalization* CurrentTable = nullptr;

}  // namespace

ILocalization& CurrentLocalization() { return CurrentTable ? *CurrentTable : EmptyTable(); }

void SetCurrentLocalization(ILocalization* localization) { CurrentTable = localization; }

}  // namespace velmora
