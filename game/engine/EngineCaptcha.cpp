// The captcha that stops unattended tapping: past 2000 counted taps a panel asks for the sum
// of two numbers, and theft and printing wait until it is given.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "game/economy/Extensions.hpp"
#include "game/economy/Price.hpp"
#include "game/engine/Engine.hpp"
#include "game/state/CRandom.hpp"
#include "game/state/Profile.hpp"
#include "game/ui/AudioPlayer.hpp"
#include "game/ui/ColorHelper.hpp"
#include "game/ui/TweenPanel.hpp"
#include "platform/widgets/Label.hpp"
#include "runtime/Errors.hpp"

namespace velmora {

namespace {

// Stands in for a reward whose calculation overflows.
const Decimal LongMax(std::numeric_limits<int64_t>::max());

Color CaptchaGrey() { return ColorHelper::GetColor(150, 150, 150, 255); }
Color CaptchaGreen() { return ColorHelper::GetColor(0, 150, 0, 255); }

}  // namespace

// Clears the count alone; the panel, the digits and the target stay as they are.
void Engine::CapchaReset() { SetClicks(0); }

// The limit itself still passes: with 2000, tap 2001 is the first to need an answer.
bool Engine::CaptchaNeeded() const { return GetClicks() > CaptchaMax; }

// Adds to the stored count and raises the question when the limit is passed. Every further call
// above the limit goes through ShowCaptcha again and so draws a new sum.
void Engine::CaptchaInc(int value) {
    // A count tampered with up to the top of the range stays there instead of wrapping round.
    const int64_t count = std::clamp<int64_t>(static_cast<int64_t>(GetClicks()) + value, std::numeric_limits<int>::min(),
                                              std::numeric_limits<int>::max());
    SetClicks(static_cast<int>(count));
    if (count > CaptchaMax) ShowCaptcha();
}

void Engine::ShowCaptcha() {
    if (CaptchaPanel != nullptr) CaptchaPanel->Show();
    const int a = CRandom::GetRandom(CaptchaAddendMin, CaptchaAddendMax);
    const int b = CRandom::GetRandom(CaptchaAddendMin, CaptchaAddendMax);
    _captchaTarget = a + b;
    // Each question starts from an empty entry: no digit of the last one shows again.
    _captcha = {0, 0};
    _captchaDigits = 0;
    if (CaptchaResult != nullptr) {
        Extensions::SetText(*CaptchaResult, "?");
        CaptchaResult->Tint = CaptchaGrey();
    }
    if (CaptchaQuestion != nullptr) Extensions::SetText(*CaptchaQuestion, Format("{0} + {1} = ?", {a, b}));
    ShowComment("%CaptchaMessage%", {a, b});
    // Asked again once the panel has slid in, over whatever the last tap said meanwhile.
    const float slide = CaptchaPanel != nullptr ? CaptchaPanel->DefaultTimeout : 0;
    Schedule([this, a, b] { ShowComment("%CaptchaMessage%", {a, b}); }, slide);
}

// The digit handlers differ only in the number they pass on; the entry logic is all in
// CaptchaPress.
void Engine::Captcha0() { CaptchaPress(0); }
void Engine::Captcha1() { CaptchaPress(1); }
void Engine::Captcha2() { CaptchaPress(2); }
void Engine::Captcha3() { CaptchaPress(3); }
void Engine::Captcha4() { CaptchaPress(4); }
void Engine::Captcha5() { CaptchaPress(5); }
void Engine::Captcha6() { CaptchaPress(6); }
void Engine::Captcha7() { CaptchaPress(7); }
void Engine::Captcha8() { CaptchaPress(8); }
void Engine::Captcha9() { CaptchaPress(9); }

void Engine::CaptchaPress(int number) {
    _captcha = {_captcha[1], number};
    _captchaDigits = std::min(_captchaDigits + 1, 2);
    if (CaptchaResult == nullptr) return;
    // The digits pressed, the last two at most: one digit shows alone.
    const std::string entry = _captchaDigits == 1 ? std::to_string(number) : Format("{0}{1}", {_captcha[0], _captcha[1]});
    Extensions::SetText(*CaptchaResult, entry);
    CaptchaResult->Tint = entry == std::to_string(_captchaTarget) ? CaptchaGreen() : CaptchaGrey();
}

void Engine::CaptchaErase() {
    _captcha = {0, 0};
    _captchaDigits = 0;
    if (CaptchaResult == nullptr) return;
    Extensions::SetText(*CaptchaResult, "?");
    CaptchaResult->Tint = CaptchaGrey();
}

void Engine::CaptchaSubmit() {
    // The label's text is what counts, so an untouched "?" fails. CaptchaNeeded refuses a second
    // press after the reward, while the panel is still up.
    if (CaptchaResult == nullptr || CaptchaResult->GetText() != std::to_string(_captchaTarget) || !CaptchaNeeded())
        return;
    Decimal gross;
    try {
        // The reward is CaptchaBonus times the current theft sum.
        gross = Decimal(CaptchaBonus) * CalcThiefSum();
    } catch (const OverflowError&) {
        gross = LongMax;
    }
    const Price reward(gross);
    Profile::Inc(Data::Деньги, reward.Value);
    Profile::Inc(Data::Откачено, reward.Value);
    ShowComment("%CaptchaSuccess%", {reward.ShortString});
    if (AudioPlayer != nullptr) AudioPlayer->PlaySpecial();
    // Drops the count below the limit, which also closes the guard above against paying twice.
    SetClicks(0);
    // The answer stays on screen for a second before the panel goes.
    Schedule(
        [this] {
            if (CaptchaPanel != nullptr) CaptchaPanel->Hide();
        },
        1);
}

}  // namespace velmora
