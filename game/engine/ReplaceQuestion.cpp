#include "game/engine/ReplaceQuestion.hpp"

#include <algorithm>
#include <limits>

#include "game/economy/Extensions.hpp"
#include "game/economy/Price.hpp"
#include "game/engine/Engine.hpp"
#include "game/engine/Finder.hpp"
#include "game/state/TimeHelper.hpp"
#include "platform/scene/FieldTable.hpp"
#include "platform/scene/MethodTable.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/widgets/Label.hpp"
#include "runtime/Errors.hpp"

namespace velmora {

namespace {

// Whole seconds between two stamps of the profile, none when the later one is not later (or
// either is out of the 64-bit range: a damaged stamp).
int64_t Between(const Decimal& from, const Decimal& to) {
    try {
        const Decimal span = Decimal::Truncate(to) - Decimal::Truncate(from);
        if (span <= Decimal::Zero) return 0;
        return Decimal::Min(span, Decimal(std::numeric_limits<int64_t>::max())).ToInt64();
    } catch (const OverflowError&) {
        return 0;
    }
}

template <class Get> ProgressSummary Summary(Get get, const Decimal& end) {
    ProgressSummary s;
    s.Balance = get(Data::Деньги);
    Decimal total = get(Data::Украдено);
    for (Data d : {Data::Откачено, Data::Отжато, Data::Фондовый_рынок_получено, Data::Взятка}) total = Engine::SafeSum(total, get(d));
    s.Level = Engine::CalcLevel(total);
    s.PlayedSeconds = Between(get(Data::StartTime), end);
    return s;
}

std::string Line(const char* key, const ProgressSummary& s) {
    return Extensions::Localize(key) + " " + Price(s.Balance).ShortString + " " + Extensions::Localize("%Рублей%") + ", " +
           Format(Extensions::Localize("%ReplaceLevel%"), {s.Level}) + ", " +
           Format(Extensions::Localize("%ReplacePlayed%"), {Extensions::Duration(s.PlayedSeconds)});
}

}  // namespace

ProgressSummary ProgressSummary::Current() {
    return Summary([](Data d) { return Profile::Get(d); }, Decimal(TimeHelper::TimeSecondsUtc()));
}

ProgressSummary ProgressSummary::Of(const Profile::Store& store) {
    auto get = [&store](Data d) {
        const auto found = store.find(d);
        if (found == store.end()) return Decimal::Zero;
        try {
            return found->second.Decimal();
        } catch (const std::exception&) {
            return Decimal::Zero;  // DecodeStrict let none such through
        }
    };
    return Summary(get, get(Data::Время));
}

void ReplaceQuestion::Ask(const Profile::Store& incoming, std::function<void()> replace, std::optional<int64_t> playedSeconds) {
    if (Asking()) No();
    _replace = std::move(replace);
    ProgressSummary by = ProgressSummary::Of(incoming);
    if (playedSeconds) by.PlayedSeconds = std::max<int64_t>(*playedSeconds, 0);
    if (Title != nullptr) Extensions::SetLocalizedText(*Title, "%ReplaceTitle%");
    if (Text != nullptr)
        Extensions::SetText(*Text, Line("%ReplaceNow%", ProgressSummary::Current()) + "\n" + Line("%ReplaceBy%", by));
    if (Panel != nullptr) Panel->SetActive(true);
}

bool ReplaceQuestion::Asking() const { return static_cast<bool>(_replace); }

void ReplaceQuestion::Yes() {
    std::function<void()> replace = std::move(_replace);
    Close();
    if (replace) replace();
}

void ReplaceQuestion::No() {
    if (!Asking()) return;
    Close();
    if (auto* engine = Finder::FindObjectOfType<Engine>()) engine->ShowComment("%ReplaceKept%");
}

void ReplaceQuestion::Close() {
    _replace = nullptr;
    if (Panel != nullptr) Panel->SetActive(false);
}

void ReplaceQuestion::Describe(FieldTable<ReplaceQuestion>& f) {
    f.Field("Panel", &ReplaceQuestion::Panel);
    f.Field("Title", &ReplaceQuestion::Title);
    f.Field("Text", &ReplaceQuestion::Text);
}

void ReplaceQuestion::BindMethods(MethodTable<ReplaceQuestion>& m) {
    m.Bind("Yes", &ReplaceQuestion::Yes);
    m.Bind("No", &ReplaceQuestion::No);
}

}  // namespace velmora
