#pragma once
// The mediation manager: the ad networks taking part, in a fixed order, and whether any of
// them has a format ready. One manager lives in the scene; Instance points to it while it
// exists. No network adapter is in the game yet, so the list is empty and nothing is ready.
#include <vector>

#include "game/engine/Script.hpp"

namespace velmora {

class AdAdapter;
template <class T> class FieldTable;

class AdManager : public Script {
public:
    // The manager of the scene; nullptr while there is none.
    static inline AdManager* Instance = nullptr;

    std::vector<AdAdapter*> Adapters;

    AdManager();
    ~AdManager() override;

    // True when an adapter of the list has a rewarded video ready.
    bool IsReadyRewarded() const;

    static void Describe(FieldTable<AdManager>& f);
};

}  // namespace velmora
