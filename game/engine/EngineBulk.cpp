// Bulk buying: a press of a project tile that buys ten, a hundred or as many units as pass.
#include <algorithm>
#include <string>

#include "game/economy/Incomes.hpp"
#include "game/engine/BuyButton.hpp"
#include "game/engine/Engine.hpp"
#include "game/ui/AudioPlayer.hpp"
#include "platform/scene/Scene.hpp"

namespace velmora {

void Engine::SetBulkAmount(int amount) {
    _bulk = amount == 10 || amount == 100 || amount == BulkMax ? amount : 1;
    // Written once per count, the prices would keep the old amount's texts.
    for (const auto& [button, count] : std::map<const BuyButton*, int64_t>(_cache)) ForgetBuyButton(button);
}

int Engine::BuyMany(Data data, int amount) {
    const int units = amount == BulkMax ? BulkMaxUnits : std::max(amount, 0);
    std::optional<Income> last;
    int bought = 0;
    for (; bought < units; ++bought) {
        std::optional<Income> income = BuyUnit(data);
        if (!income) break;
        last = std::move(income);
    }
    if (!last) return 0;  // refused, as silently as one buy
    ShowComment(*last);
    UpdateState();
    if (AudioPlayer != nullptr) AudioPlayer->PlayBuy();
    return bought;
}

const Decimal& Engine::BulkSum(Data data, int32_t level, int units) {
    BulkPrices& prices = _bulkPrices[data];
    if (prices.Level != level || prices.Sums.empty()) prices = BulkPrices{level, {}};
    // Each unit's price exactly as Buy builds it; the sums grow only as far as asked.
    while (static_cast<int>(prices.Sums.size()) < units) {
        const int32_t next = level + static_cast<int32_t>(prices.Sums.size());
        const Decimal price = Incomes::GetIncome(data, next).Price.Value;
        prices.Sums.push_back(prices.Sums.empty() ? price : SafeSum(prices.Sums.back(), price));
    }
    return prices.Sums[static_cast<size_t>(units) - 1];
}

Engine::BulkQuote Engine::QuoteBulk(Data data, int32_t level, int amount, const Decimal& balance) {
    const int limit = Incomes::GetIncome(data).Limit;
    // The units left below the limit (a count below zero leaves no more than one press's worth).
    const int64_t left = limit > 0 ? std::clamp<int64_t>(int64_t{limit} - level, 0, BulkMaxUnits) : BulkMaxUnits;
    if (left == 0) return {};
    if (amount != BulkMax) {
        const int units = static_cast<int>(std::min<int64_t>(std::max(amount, 1), left));
        return {units, BulkSum(data, level, units)};
    }
    // The most units whose sum the balance covers; the sums only grow, so stop at the first miss.
    int units = 0;
    while (units < left && BulkSum(data, level, units + 1) <= balance) ++units;
    if (units == 0) return {1, BulkSum(data, level, 1)};
    return {units, BulkSum(data, level, units)};
}

std::string Engine::BulkPriceText(const BulkQuote& quote) {
    return "\u00d7" + std::to_string(quote.Units) + " " + Price(quote.Total).ShortString;
}

}  // namespace velmora
