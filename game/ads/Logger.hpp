#pragma once
// The base of the mediation manager and of every ad-network adapter: one debug-log line per
// event, prefixed with the concrete class name ("AdapterAdMob.OnInitialized",
// "AdManager.ShowInterstitial: Provider=AdMob"). Safe from any thread.
#include <string>
#include <string_view>

#include "game/engine/Script.hpp"

namespace velmora {

class Logger : public Script {
public:
    void Event(std::string_view eventName) const;
    void Event(std::string_view eventName, std::string_view paramName, std::string_view paramValue) const;
    void Event(std::string_view eventName, std::string_view paramName1, std::string_view paramValue1,
               std::string_view paramName2, std::string_view paramValue2) const;

    // The class name the lines begin with; each concrete class gives its own.
    virtual std::string_view ClassName() const { return "Logger"; }

    // Parameter values in their usual text form: True/False, shortest round-trip numbers.
    static std::string Text(bool value);
    static std::string Text(double value);
    static std::string Text(int value) { return std::to_string(value); }
};

}  // namespace velmora
