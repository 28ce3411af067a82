#pragma once
// The side to which a TweenPanel leaves when it is hidden.
#include <cstdint>

namespace velmora {

enum class PanelTweenPosition : int32_t { Left = 0, Right = 1, Top = 2, Bottom = 3 };

}  // namespace velmora
