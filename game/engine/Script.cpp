/*
 * Fills a composite format and writes it to the debug log, turning a bad format into a warning for
 * the caller's sake.
 */
#include "game/engine/Script.hpp"

#include <string>

#include "platform/DebugLog.hpp"
#include "runtime/Errors.hpp"

namespace velmora {

void Script::LogFormat(std::string_view format, const FormatArgs& args) {
    try {
        DebugLog::Log(Format(format, args));
    } catch (const FormatError& e) {
        DebugLog::Warning(std::string(format) + " (bad log format: " + e.what() + ")");
    }
}

}  // namespace velmora
