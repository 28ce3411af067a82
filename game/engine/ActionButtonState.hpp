#pragma once
// The face the action switcher shows; kept in the profile under Последнее_действие.
namespace velmora {

enum class ActionButtonState { Theft = 0, Buy = 1, Print = 2 };

}  // namespace velmora
