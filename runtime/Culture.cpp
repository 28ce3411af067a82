/*
 * Keeps one shared invariant culture and a separate, replaceable current one.
 */
#include "runtime/Culture.hpp"

namespace velmora {

const Culture& Culture::Invariant() {
    static const Culture invariant{};
    return invariant;
}

namespace {
Culture& CurrentStorage() {
    // A copy, so SetCurrent cannot alter the invariant culture.
    static Culture current = Culture::Invariant();
    return current;
}
}  // namespace

const Culture& Culture::Current() { return CurrentStorage(); }

// Assigns in place, so references obtained earlier from Current see the new values.
void Culture::SetCurrent(const Culture& culture) { CurrentStorage() = culture; }

}  // namespace velmora
