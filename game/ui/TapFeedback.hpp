#pragma once
// What a tap of the action button feels like: each tap the rules accepted (Кликер went up)
// plays the short tap sound, muted with the game's other effects, and what the theft total
// gained in a frame (a tap, or a print batch landing) rises beside the button as "+amount" in
// the short money text, fading out over Life seconds. The texts are a small pool of labels
// of the scene, used in turn; the scene sets them on both sides of the button, below its top,
// so that a run of taps does not pile them over the bar card above it.
#include <cstdint>
#include <vector>

#include "game/engine/Script.hpp"
#include "runtime/Decimal.hpp"

namespace velmora {

class AudioPlayer;
class Label;
template <class T> class FieldTable;

class TapFeedback : public Script {
public:
    static constexpr float Life = 0.8f;
    static constexpr float Rise = 90;  // UI units over its life

    velmora::AudioPlayer* AudioPlayer = nullptr;
    std::vector<Label*> Floats;

    void Start() override;
    void Update() override;
    static void Describe(FieldTable<TapFeedback>& f);

private:
    struct Float {
        float Age = Life;
        float StartY = 0;
    };
    void Spawn(const Decimal& amount);

    std::vector<Float> _floats;
    size_t _next = 0;
    bool _primed = false;
    bool _flying = false;  // a text of the pool is still on its way up
    uint64_t _changes = 0;  // Profile::Changes() when the totals were last read
    Decimal _stolen, _taps;
};

}  // namespace velmora
