/*
 * Converts the two settings records between scene JSON and their structs. In both Read functions
 * Known first checks the shape and the names, then Member fills a fresh record, which replaces the
 * target at the end. Get writes the members under the same names that Read accepts.
 */
#include "game/ads/Placements.hpp"

namespace velmora {

namespace {

template <class V> void Member(const nlohmann::json& j, const char* name, V& v, const FieldContext& ctx) {
    // An absent member keeps its struct default: LoadBanner stays true, but Load of a
    // CustomPlacement stays false.
    if (!j.contains(name)) return;
    try {
        FieldCodec<V>::Read(v, j[name], ctx);
    } catch (const FieldError& e) {
        throw FieldError(std::string(name) + ": " + e.what());
    }
}

void Known(const nlohmann::json& j, std::initializer_list<const char*> names) {
    // Tested before the loop because items() also walks arrays, and an empty array would pass as a
    // record with nothing set.
    if (!j.is_object()) throw FieldError("expected an object");
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (const char* n : names) known = known || key == n;
        if (!known) throw FieldError("unknown member \"" + key + "\"");
    }
}

}  // namespace

void FieldCodec<Placements>::Read(Placements& v, const nlohmann::json& j, const FieldContext& ctx) {
    // This list and the Member calls below must agree: a name missing here is rejected, and one
    // listed only here is accepted but ignored.
    Known(j, {"LoadInterstitial", "Interstitial", "LoadRewarded", "Rewarded", "LoadBanner", "Banner"});
    Placements r;
    Member(j, "LoadInterstitial", r.LoadInterstitial, ctx);
    Member(j, "Interstitial", r.Interstitial, ctx);
    Member(j, "LoadRewarded", r.LoadRewarded, ctx);
    Member(j, "Rewarded", r.Rewarded, ctx);
    Member(j, "LoadBanner", r.LoadBanner, ctx);
    Member(j, "Banner", r.Banner, ctx);
    // Assigned last, so a FieldError on the way leaves v untouched.
    v = r;
}

void FieldCodec<Placements>::Get(const Placements& v, FieldValue& out) {
    out.Json = {{"LoadInterstitial", v.LoadInterstitial}, {"Interstitial", v.Interstitial}, {"LoadRewarded", v.LoadRewarded},
                {"Rewarded", v.Rewarded}, {"LoadBanner", v.LoadBanner}, {"Banner", v.Banner}};
}

void FieldCodec<CustomPlacement>::Read(CustomPlacement& v, const nlohmann::json& j, const FieldContext& ctx) {
    Known(j, {"Load", "PlacementId"});
    CustomPlacement r;
    Member(j, "Load", r.Load, ctx);
    Member(j, "PlacementId", r.PlacementId, ctx);
    v = r;
}

void FieldCodec<CustomPlacement>::Get(const CustomPlacement& v, FieldValue& out) {
    out.Json = {{"Load", v.Load}, {"PlacementId", v.PlacementId}};
}

}  // namespace velmora
