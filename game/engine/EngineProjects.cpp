// Investing in projects: the project buttons and buying.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/economy/Extensions.hpp"
#include "game/economy/Incomes.hpp"
#include "game/engine/BuyButton.hpp"
#include "game/engine/Engine.hpp"
#include "game/state/Profile.hpp"
#include "game/ui/AudioPlayer.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/scene/Scene.hpp"

namespace velmora {

namespace {
const Decimal Bonus = Decimal::FromParts(1, 0, 0, false, 3);  // 0.001: above it a bonus is shown
const Decimal Hundred(100);

// The label text of what one unit adds: the bonus in percent when it has one, else the amount.
std::string Effect(const Decimal& bonus, const Price& amount) {
    // A bonus of 0.05 reads "+5%" and one of -0.02 reads "-2%". A bonus of exactly 0.001 either
    // way is not above the threshold and shows the amount instead.
    if (Decimal::Abs(bonus) > Bonus) return Engine::GetSignValue(Hundred * bonus) + "%";
    return Engine::GetSignValue(amount);
}

// A project button may lack some of its labels, so a null label is skipped.
void Write(Label* label, const std::string& text) {
    if (label != nullptr) Extensions::SetText(*label, text);
}
}  // namespace

std::optional<Income> Engine::BuyUnit(Data data) {
    Income income = Incomes::GetIncome(data, ProfileInt(data));
    if (Profile::Get(Data::Деньги) < income.Price.Value) return std::nullopt;
    if (income.Limit > 0 && Profile::Get(data) >= Decimal(income.Limit)) return std::nullopt;
    if (SafeSum(CalcThiefSum(), income.Thief.Value) < Decimal::Zero) return std::nullopt;
    if (SafeSum(CalcRollbackSum(1), income.Rollback.Value) < Decimal::Zero) return std::nullopt;
    Profile::Inc(Data::Деньги, -income.Price.Value);
    Profile::Inc(data, Decimal::One);
    UpdateCachedIncomes();
    if (data == Data::Благотворительность) Profile::Inc(Data::Пожертвовано, income.Price.Value);
    return income;
}

void Engine::Buy(Data data) {
    const std::optional<Income> income = BuyUnit(data);
    if (!income) return;
    ShowComment(*income);
    UpdateState();
    if (AudioPlayer != nullptr) AudioPlayer->PlayBuy();
}

// Sorts the buttons by base price and writes their descriptions. Only with reset are they also
// laid out on the pages; otherwise positions and parents stay as they are.
void Engine::InitializeBuyButtons(bool reset) {
    std::vector<BuyButton*> buttons = GetScene().FindObjectsOfType<BuyButton>(true);
    for (BuyButton* button : buttons) button->Initialize();
    // The base prices are looked up once; the stable sort keeps the scene's order among equals.
    std::vector<std::pair<Decimal, BuyButton*>> order;
    // GetIncome is called without a count here, so the order does not shift as the player buys
    // more units.
    for (BuyButton* button : buttons) order.emplace_back(Incomes::GetIncome(button->Data).Price.Value, button);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < order.size(); ++i) {
        BuyButton& button = *order[i].second;
        if (button.Description != nullptr)
            Extensions::SetLocalizedText(*button.Description, Incomes::GetIncome(button.Data).Description);
        if (!reset) continue;
        // Twelve to a page, three columns and four rows, from page 1 on.
        const size_t page = i / 12 + 1;
        SceneObject* parent = button.Object().Parent();
        // A button without a parent or a page is logged and left where it is. Its place in the
        // order still counts, so the buttons after it keep their slots.
        if (parent == nullptr || page >= Pages.size() || Pages[page] == nullptr) {
            LogFormat("InitializeBuyButtons: no page {0} for the button of {1}",
                      {page, parent != nullptr ? parent->Name() : button.Object().Name()});
            continue;
        }
        // What moves is the button's parent object, which carries the button along with it.
        parent->SetParent(Pages[page]);
        const int column = static_cast<int>(i % 3);
        const int row = static_cast<int>((i % 12) / 3);
        // The columns lie at x -170, 0 and 170, and each row is 145 lower. Index 16 goes to page
        // 2, column 1, row 1, which is x 0 and y -145.
        parent->LocalPosition = Vector3{170.0f * column - 170.0f, -145.0f * row, 0.0f};
    }
}

void Engine::RefreshBuyButton(BuyButton& button, Decimal tapNet, Decimal secNet, Decimal balance) {
    // The cache holds every project; a key it lacks gets its entry built the same way.
    const auto cached = CachedIncomes.find(button.Data);
    std::optional<Income> built;
    if (cached == CachedIncomes.end()) built = Incomes::GetIncome(button.Data, ProfileInt(button.Data));
    const Income& income = built ? *built : cached->second;
    const bool blocked = income.Limit >= 1 && income.Level >= income.Limit ? true : income.Price.Max;
    const bool affordable = balance >= income.Price.Value;
    const bool keepsTheft = SafeSum(tapNet, income.Thief.Value) >= Decimal::Zero;
    const bool keepsKickback = keepsTheft && SafeSum(secNet, income.Rollback.Value) >= Decimal::Zero;
    button.SetEnabled(!blocked && affordable && keepsTheft && keepsKickback);
    UpdateBuyButton(button, income.Level, income, blocked);
    // At another amount than one the price is what a press would pay now, so it follows the
    // balance as well as the count.
    if (_bulk != 1 && !blocked && button.Price != nullptr) {
        const std::string text = BulkPriceText(QuoteBulk(button.Data, income.Level, _bulk, balance));
        if (button.Price->GetText() != text) Write(button.Price, text);
    }
}

// Rewrites the four labels only when the count differs from the one last written for this button.
// A change in anything else, such as the limit flag alone, does not reach the labels while the
// count stays the same.
void Engine::UpdateBuyButton(BuyButton& button, int64_t count, const Income& income, bool limit) {
    const auto cached = _cache.find(&button);
    if (cached != _cache.end() && cached->second == count) return;
    Write(button.Count, "x" + std::to_string(count));
    Write(button.Price, limit ? std::string("Max") : income.Price.ShortString);
    Write(button.Thief, Effect(income.ThiefBonus, income.Thief));
    Write(button.Rollback, Effect(income.RollbackBonus, income.Rollback));
    _cache[&button] = count;
}

// Makes the next refresh write the labels again. The map is keyed by address, so an entry left
// behind by a destroyed button could be mistaken for that of a new one at the same address.
void Engine::ForgetBuyButton(const BuyButton* button) { _cache.erase(button); }

}  // namespace velmora
