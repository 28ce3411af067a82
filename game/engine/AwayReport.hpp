#pragma once
// The away report: after an absence of more than a minute (at start or on resume, once the
// offline step has run) a panel the player closes shows how long they were away, what the
// kickbacks paid meanwhile, inflation and corruption before and after, the boost, mask or party
// that ran out and what became ready (the racket, a bribe to collect, the next forex step).
#include <cstdint>
#include <optional>
#include <string>

#include "game/engine/Script.hpp"
#include "runtime/Decimal.hpp"

namespace velmora {

class Label;
template <class T> class FieldTable;
template <class T> class MethodTable;

// What the offline step found and did, from the profile before and after it.
struct AwayFigures {
    int64_t From = 0;  // Время as loaded: when the player left (game seconds)
    int64_t To = 0;    // now
    Decimal KickbacksBefore;
    Decimal Kickbacks;  // what the offline step credited (Откачено after less before)
    int64_t InflationBefore = 0, InflationAfter = 0;
    int64_t CorruptionBefore = 0, CorruptionAfter = 0;
    bool BoostEnded = false, MaskEnded = false, PartyEnded = false;
    bool RacketReady = false, BribeReady = false, ForexReady = false;
    bool MoneyCapped = false;  // the balance is at the largest decimal after the step

    // Read before the offline step, from the profile as loaded.
    static AwayFigures Begin();
    // Read after it.
    void Finish();
    int64_t Seconds() const { return To - From; }
};

class AwayReport : public Script {
public:
    // An absence of more than this many seconds is reported.
    static constexpr int MinimumSeconds = 60;
    // The tints of a figure that rose (worse), fell (better) or stayed.
    static constexpr const char* WorseTint = "f08080";
    static constexpr const char* BetterTint = "7ad69a";
    static constexpr const char* SameTint = "dce2ea";

    SceneObject* Panel = nullptr;  // shown by Report, hidden by Close
    Label* Away = nullptr;
    Label* Kickbacks = nullptr;
    Label* Inflation = nullptr;
    Label* Corruption = nullptr;
    Label* Ended = nullptr;
    Label* Ready = nullptr;

    // Fills the labels and shows the panel, when away long enough.
    void Report(const AwayFigures& figures);
    // The close button.
    void Close();
    // The labels again from the last report, in the current language and notation.
    void Refresh();

    static void Describe(FieldTable<AwayReport>& f);
    static void BindMethods(MethodTable<AwayReport>& m);

private:
    void Fill(const AwayFigures& figures);
    std::optional<AwayFigures> _last;
};

}  // namespace velmora
