/*
 * Writes each event as one line, with any parameters after a colon as name=value pairs, and takes
 * the prefix from the virtual ClassName so that these shared methods report the concrete class.
 */
#include "game/ads/Logger.hpp"

#include <charconv>

#include "platform/DebugLog.hpp"

namespace velmora {

void Logger::Event(std::string_view eventName) const {
    DebugLog::Log(std::string(ClassName()) + "." + std::string(eventName));
}

void Logger::Event(std::string_view eventName, std::string_view paramName, std::string_view paramValue) const {
    DebugLog::Log(std::string(ClassName()) + "." + std::string(eventName) + ": " + std::string(paramName) + "=" +
                  std::string(paramValue));
}

void Logger::Event(std::string_view eventName, std::string_view paramName1, std::string_view paramValue1,
                   std::string_view paramName2, std::string_view paramValue2) const {
    DebugLog::Log(std::string(ClassName()) + "." + std::string(eventName) + ": " + std::string(paramName1) + "=" +
                  std::string(paramValue1) + ", " + std::string(paramName2) + "=" + std::string(paramValue2));
}

std::string Logger::Text(bool value) { return value ? "True" : "False"; }

std::string Logger::Text(double value) {
    // The shortest round-trip form of a double needs at most 24 characters, as in
    // -2.2250738585072014e-308, so the buffer suffices. to_chars writes no terminator, hence the
    // string built from the end pointer.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

}  // namespace velmora
