#pragma once
// The base of the game's scene components (Engine, GameButton, TweenPanel, AudioPlayer, ...).
// It adds no state to the platform's component; it only gives them one way to log a format.
#include <string_view>

#include "platform/scene/Component.hpp"
#include "runtime/Format.hpp"

namespace velmora {

class Script : public Component {
public:
    // The composite format ("{0}"-style) filled with `args`, written to the debug log. A bad
    // format is logged as it is, with the reason, instead of failing the caller.
    static void LogFormat(std::string_view format, const FormatArgs& args = {});
};

}  // namespace velmora
