#pragma once
// A network kept with its settings only: it never starts, never has an ad, and so is never
// chosen; in every waterfall that does not name it (it has no name) it ranks last.
#include <string>

#include "game/ads/AdAdapter.hpp"

namespace velmora {

template <class T> class FieldTable;

class AdapterVungle : public AdAdapter {
public:
    std::string WindowsKey;
    velmora::Placements WindowsPlacements;

    std::string_view ClassName() const override { return "AdapterVungle"; }
    static void Describe(FieldTable<AdapterVungle>& f);
};

}  // namespace velmora
