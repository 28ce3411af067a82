#pragma once
// The settings records of the ad adapters, written in the scene as JSON objects:
//     "AndroidPlacements": {"Interstitial": "id", "LoadBanner": false, ...}
//     "AndroidAppOpen": {"Load": true, "PlacementId": "id"}
// An id left out is none (empty); an unknown member is a scene error.
#include <string>

#include "platform/scene/FieldTable.hpp"

namespace velmora {

struct Placements {
    bool LoadInterstitial = true;
    std::string Interstitial;
    bool LoadRewarded = true;
    std::string Rewarded;
    bool LoadBanner = true;
    std::string Banner;
};

struct CustomPlacement {
    bool Load = false;
    std::string PlacementId;
};

template <> struct FieldCodec<Placements> {
    static void Read(Placements& v, const nlohmann::json& j, const FieldContext& ctx);
    static void Get(const Placements& v, FieldValue& out);
};

template <> struct FieldCodec<CustomPlacement> {
    static void Read(CustomPlacement& v, const nlohmann::json& j, const FieldContext& ctx);
    static void Get(const CustomPlacement& v, FieldValue& out);
};

}  // namespace velmora
