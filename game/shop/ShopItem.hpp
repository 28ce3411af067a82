#pragma once
// The five things the shop offers: three permanent flags and two timed items.
namespace velmora {

enum class ShopItem { Diploma, MoneyMachine, Vip, Boost, Mask };

}  // namespace velmora
