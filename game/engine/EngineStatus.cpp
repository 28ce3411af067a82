// The status display: the figures of the main screen, the comment line, the hints and the pages.
#include <limits>
#include <string>

#include "game/economy/Extensions.hpp"
#include "game/economy/Price.hpp"
#include "game/engine/ActionButton.hpp"
#include "game/engine/BuyButton.hpp"
#include "game/engine/ChristmasTree.hpp"
#include "game/engine/Engine.hpp"
#include "game/state/CRandom.hpp"
#include "game/state/Profile.hpp"
#include "game/shop/GameShop.hpp"
#include "game/state/TimeHelper.hpp"
#include "game/ui/GameButton.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/widgets/Sprite.hpp"
#include "platform/widgets/TweenPosition.hpp"
#include "runtime/Culture.hpp"

namespace velmora {

namespace {

constexpr float PageTweenSeconds = 0.5f;
constexpr float PageOffset = 800;

// value × (1 + bonus) × (1 − percent / 100) in whole roubles: what one tap or one second brings
// after bonus and inflation or corruption. A damaged profile cannot make it throw.
Decimal NetAmount(const Decimal& value, const Decimal& bonus, const Decimal& percent) {
    try {
        return Extensions::RoundToLong(value * (Decimal::One + bonus) * (Decimal::One - percent / Decimal(100)));
    } catch (const std::exception&) {
        return Decimal(std::numeric_limits<int64_t>::max());
    }
}

// The bonus part in whole roubles, capped like the amounts it comes from.
Decimal BonusPart(const Decimal& value, const Decimal& bonus) {
    try {
        return Extensions::RoundToLong(value * bonus);
    } catch (const std::exception&) {
        return Decimal(std::numeric_limits<int64_t>::max());
    }
}

std::string Percent(const Decimal& bonus) {
    try {
        return (Decimal(100) * bonus).ToString("G29", Culture::Current());
    } catch (const std::exception&) {
        return Decimal::MaxValue.ToString("G29", Culture::Current());
    }
}

// " (x3)": the multiplier written after a figure.
std::string Multiplier(int factor) { return Format(" (x{0})", {factor}); }

void SetMoney(Label* label, const std::string& format, const Decimal& amount) {
    if (label != nullptr) Extensions::SetLocalizedText(*label, format, {Extensions::ToPriceLong(amount)});
}

}  // namespace

void Engine::UpdateState() {
    // 1. The project buttons are found once.
    if (!_buttonsFound) {
        _buttons = GetScene().FindObjectsOfType<BuyButton>();
        _buttonsFound = true;
    }
    const Decimal now(TimeHelper::TimeSecondsUtc());

    // 2-3. Net theft per tap and net kickbacks per second.
    const Decimal t = CalcTheft();
    const Decimal tb = CalcTheftBonus();
    const Decimal tapNet = NetAmount(t, tb, Profile::Get(Data::Инфляция));
    const Decimal k = CalcRollback(1);
    const Decimal kb = CalcRollbackBonus();
    const Decimal secNet = NetAmount(k, kb, Profile::Get(Data::Коррупция));

    // 4. The project buttons, against the balance read once.
    const Decimal balance = Profile::Get(Data::Деньги);
    for (BuyButton* button : _buttons) RefreshBuyButton(*button, tapNet, secNet, balance);

    // 5. Balance.
    SetMoney(Balance, "{0} %Рублей%", balance);

    // 6. Theft per tap, with the mask's factor.
    const std::string maskSuffix = Profile::Get(Data::Mask) > now ? Multiplier(MaskBonus) : std::string();
    if (ThiefTotal.size() > 0) SetMoney(ThiefTotal[0], "{0} %Рублей%" + maskSuffix, tapNet);
    if (ThiefTotal.size() > 1) SetMoney(ThiefTotal[1], "{0} %Рублей% %За_1_подход%", tapNet);

    // 7. Kickbacks per second, with the boost's and the party's factor.
    const bool boost = Profile::Get(Data::Boost) > now;
    std::string boostSuffix;
    if (Profile::Get(Data::ChristmasTree) > now) boostSuffix = Multiplier(boost ? 4 : 2);  // the party doubles, with the boost four times
    else if (boost) boostSuffix = Multiplier(BoostBonus);
    if (RollbackTotal.size() > 0) SetMoney(RollbackTotal[0], "{0} %Рублей%" + boostSuffix, secNet);
    if (RollbackTotal.size() > 1) SetMoney(RollbackTotal[1], "{0} %Рублей% %За_1_секунду%", secNet);

    // 8. Level and all-time earnings.
    const Decimal total = CalcTotal();
    if (Level != nullptr) Extensions::SetText(*Level, static_cast<float>(CalcLevel(total)));
    if (Total != nullptr) Extensions::SetLocalizedText(*Total, "{0} %Рублей%", {Price(total).ShortString});

    // 9-11. Theft before the bonus, the bonus, inflation.
    SetMoney(ThiefSkill, "{0} %Рублей%" + maskSuffix, t);
    if (ThiefBonus != nullptr)
        Extensions::SetLocalizedText(*ThiefBonus, "{0} %Рублей% ({1}%)",
                                     {Extensions::ToPriceLong(BonusPart(t, tb)), Percent(tb)});
    if (Inflation != nullptr) Extensions::SetText(*Inflation, Profile::Get(Data::Инфляция).ToString() + "%");

    // 12-14. Kickbacks before the bonus, the bonus, corruption.
    SetMoney(RollbackSkill, "{0} %Рублей%" + boostSuffix, k);
    if (RollbackBonus != nullptr)
        Extensions::SetLocalizedText(*RollbackBonus, "{0} %Рублей% ({1}%)",
                                     {Extensions::ToPriceLong(BonusPart(k, kb)), Percent(kb)});
    if (Corruption != nullptr) Extensions::SetText(*Corruption, Profile::Get(Data::Коррупция).ToString() + "%");

    // 15. The racket.
    const bool unlocked = RacketUnlocked(total);
    float progress = 0;
    const std::string timer = GetRacketTimer(progress);
    if (RacketButton != nullptr) RacketButton->SetEnabled(unlocked && RacketReady());
    if (RacketProgress != nullptr) RacketProgress->FillAmount = progress;
    if (unlocked) {
        if (RacketTimer != nullptr) Extensions::SetText(*RacketTimer, timer);
        SetMoney(RacketSkill, "{0} %Рублей%", CalcRacketTotal().Value);
    } else {
        if (RacketTimer != nullptr) Extensions::SetLocalizedText(*RacketTimer, "%Недоступно%");
        if (RacketSkill != nullptr) Extensions::SetLocalizedText(*RacketSkill, "%Недоступно%");
    }

    // 16. Shares of the all-time earnings: theft with bribes, then kickbacks, then forex, each
    // bar adding to the one before; the racket's share stands alone.
    const Decimal thousand(1000);
    const Decimal stolen = Profile::Get(Data::Украдено) / thousand;
    const Decimal kickbacks = Profile::Get(Data::Откачено) / thousand;
    const Decimal racket = Profile::Get(Data::Отжато) / thousand;
    const Decimal forex = Profile::Get(Data::Фондовый_рынок_получено) / thousand;
    const Decimal bribes = Profile::Get(Data::Взятка) / thousand;
    const Decimal sum = stolen + kickbacks + racket + forex + bribes;
    if (sum != Decimal::Zero && Bar.size() >= 4 && Bar[0] && Bar[1] && Bar[2] && Bar[3]) {
        Bar[0]->FillAmount = ((stolen + bribes) / sum).ToFloat();
        Bar[1]->FillAmount = (kickbacks / sum).ToFloat() + Bar[0]->FillAmount;
        Bar[2]->FillAmount = (forex / sum).ToFloat() + Bar[1]->FillAmount;
        Bar[3]->FillAmount = (racket / sum).ToFloat();
    }

    // 17. The side activities' buttons and timers.
    UpdateCorruptionButton();
    ForexUpdate();
    BribeUpdate();
    VideoAdsUpdate();
    if (GameShop != nullptr) {
        GameShop->UpdateBoostTimer();
        GameShop->UpdateMaskTimer();
    }
    if (ChristmasTree != nullptr) ChristmasTree->UpdateChristmasTree();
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

void Engine::ShowPage(int index) {
    if (index == _index) return;
    const int count = static_cast<int>(Pages.size());
    // A page the scene does not have (a tab without its page) is not shown.
    if (index < 0 || index >= count || Pages[static_cast<size_t>(index)] == nullptr) return;
    if (ActionButton != nullptr && ActionButton->State == ActionButtonState::Buy) ActionButton->Switch(ActionButtonState::Theft);
    SceneObject* first = Pages.front();
    const float y = first != nullptr ? first->LocalPosition->y : 0;
    const TweenPosition* firstTween = first != nullptr ? first->GetComponent<TweenPosition>() : nullptr;
    const Easing curve = firstTween != nullptr ? firstTween->Curve : Easing::Linear;
    const bool forward = _index < index;
    if (_index >= 0 && _index < count && Pages[static_cast<size_t>(_index)] != nullptr)
        TweenPosition::Begin(*Pages[static_cast<size_t>(_index)], PageTweenSeconds, {forward ? -PageOffset : PageOffset, y, 0})
            .Curve = curve;
    SceneObject& next = *Pages[static_cast<size_t>(index)];
    next.LocalPosition = {forward ? PageOffset : -PageOffset, y, 0};
    TweenPosition::Begin(next, PageTweenSeconds, {0, y, 0}).Curve = curve;
    if (LineBlue != nullptr)
        TweenPosition::Begin(*LineBlue, PageTweenSeconds, {static_cast<float>(index * 60 - 210), 0, 0}).Curve = curve;
    _index = index;
}

void Engine::ShowPage0() { ShowPage(0); }
void Engine::ShowPage1() { ShowPage(1); }
void Engine::ShowPage2() { ShowPage(2); }
void Engine::ShowPage3() { ShowPage(3); }
void Engine::ShowPage4() { ShowPage(4); }
void Engine::ShowPage5() { ShowPage(5); }
void Engine::ShowPage6() { ShowPage(6); }
void Engine::ShowPage7() { ShowPage(7); }

void Engine::SlideNext() {
    const int last = static_cast<int>(Pages.size()) - 1;
    if (last < 0) return;
    ShowPage(_index < last ? _index + 1 : 0);
}

void Engine::SlidePrevious() {
    const int last = static_cast<int>(Pages.size()) - 1;
    if (last < 0) return;
    ShowPage(_index > 0 ? _index - 1 : last);
}

}  // namespace velmora
