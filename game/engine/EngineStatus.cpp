// The status display: the figures of the main screen, the comment line and the hints.
#include <string>

#include "game/economy/Extensions.hpp"
#include "game/economy/Price.hpp"
#include "game/engine/Engine.hpp"
#include "game/state/CRandom.hpp"
#include "game/state/Profile.hpp"
#include "platform/Label.hpp"

namespace velmora {

void Engine::UpdateState() {
    // The balance, level, total, inflation and corruption; the theft and kickback figures, the
    // project buttons, the racket, the bars and the side activities land with the status display.
    if (Balance != nullptr)
        Extensions::SetLocalizedText(*Balance, "{0} %Рублей%", {Extensions::ToPriceLong(Profile::Get(Data::Деньги))});
    const Decimal total = CalcTotal();
    if (Level != nullptr) Extensions::SetText(*Level, static_cast<float>(CalcLevel(total)));
    if (Total != nullptr) Extensions::SetLocalizedText(*Total, "{0} %Рублей%", {Price(total).ShortString});
    if (Inflation != nullptr) Extensions::SetText(*Inflation, Profile::Get(Data::Инфляция).ToString() + "%");
    if (Corruption != nullptr) Extensions::SetText(*Corruption, Profile::Get(Data::Коррупция).ToString() + "%");
}

void Engine::ShowComment(std::string_view message, const FormatArgs& args) {
    if (Comment == nullptr) return;
    Extensions::SetLocalizedText(*Comment, "[grey]" + std::string(message) + "[-]", args);
}

void Engine::ShowComment(const Income& income, const FormatArgs& args) {
    // An entry without comments has nothing to say (a draw from none would fail).
    if (income.Comments.empty()) return;
    const int i = CRandom::GetRandom(0, static_cast<int32_t>(income.Comments.size()));
    ShowComment(income.Comments[static_cast<size_t>(i)], args);
}

void Engine::ShowHint(int hint) {
    _hint = hint + 1;
    ShowComment(Format("%Hint{0}%", {hint}));
}

void Engine::ShowHint() {
    int hint = _hint;
    if (hint > HintCount - 1) hint = 0;
    ShowHint(hint);
}

void Engine::ShowRandomHint() { ShowHint(CRandom::GetRandom(HintCount)); }

}  // namespace velmora
