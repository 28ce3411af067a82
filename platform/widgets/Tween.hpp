#pragma once
// The base of the tweens: a value moves from From to To over Duration seconds of game time
// along an easing curve, stepped by the scene after the Update hooks. At the end the tween
// holds the end value, disables itself and runs OnFinished once. A tween only moves while its
// object is active. Each kind (TweenPosition, TweenScale, TweenColor, TweenAlpha) keeps one
// component per object: Begin on an object that already runs one of that kind replaces it,
// starting from the current value (its OnFinished callbacks are dropped). A tween at rest
// (ended or disabled) is out of the scene's tween loop until Begin runs it again.
#include <functional>
#include <vector>

#include "platform/scene/Component.hpp"
#include "platform/widgets/Easing.hpp"

namespace velmora {

template <class T> class FieldTable;

class Tween : public Component {
public:
    float Duration = 1;
    Easing Curve = Easing::Linear;
    std::vector<std::function<void()>> OnFinished;

    float Elapsed() const { return _elapsed; }
    // Enabled and not yet at its end.
    bool Running() const { return Enabled && _elapsed < Duration; }
    // Advances by dt seconds and applies the value; the scene calls it once a frame.
    void Step(float dt);

    static void Describe(FieldTable<Tween>& f);

protected:
    Tween() = default;
    // Applies the value at the eased share `factor` (0 = From, 1 = To).
    virtual void Sample(float factor) = 0;
    // Restarts the tween for `duration` seconds; a duration of 0 or less ends it at once.
    void Restart(float duration);

private:
    void Finish();
    float _elapsed = 0;
};

}  // namespace velmora
