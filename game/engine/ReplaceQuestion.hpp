#pragma once
// The question before a save replaces the player's progress (a cloud slot picked, an import):
// a panel shows what is played now and what would come instead (balance, level, played time
// of each), and nothing changes until the player answers yes. No keeps the progress.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/engine/Script.hpp"
#include "game/state/Profile.hpp"
#include "runtime/Decimal.hpp"

namespace velmora {

class Label;
template <class T> class FieldTable;
template <class T> class MethodTable;

// What a player sees of a progress to tell two apart.
struct ProgressSummary {
    Decimal Balance;
    int64_t Level = 1;
    int64_t PlayedSeconds = 0;

    // The progress played now: the played time runs up to now, as a cloud save writes it.
    static ProgressSummary Current();
    // A whole, good store (Profile::DecodeStrict): played up to its last save.
    static ProgressSummary Of(const Profile::Store& store);
};

class ReplaceQuestion : public Script {
public:
    SceneObject* Panel = nullptr;  // shown by Ask, hidden by the answer
    Label* Title = nullptr;
    Label* Text = nullptr;  // the two progresses, a line each

    // Shows the question for `incoming` over the current progress; Yes runs `replace`. A
    // question already up is answered no first. `playedSeconds`: the incoming played time when
    // its slot says it (the picker's column), else read from the store.
    void Ask(const Profile::Store& incoming, std::function<void()> replace, std::optional<int64_t> playedSeconds = {});
    bool Asking() const;
    void Yes();
    void No();

    static void Describe(FieldTable<ReplaceQuestion>& f);
    static void BindMethods(MethodTable<ReplaceQuestion>& m);

private:
    void Close();
    std::function<void()> _replace;
};

}  // namespace velmora
