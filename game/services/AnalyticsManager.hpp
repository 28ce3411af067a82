#pragma once
// Named events with named parameters, sent to both analytics services at once (the engine's
// own and the metrica service; on the desktop two files in the data folder, AnalyticsSink).
// A scene component whose operations are all static; it keeps no state.
#include <string>

#include "game/engine/Script.hpp"
#include "platform/services/AnalyticsSink.hpp"

namespace velmora {

template <class T> class MethodTable;

class AnalyticsManager : public Script {
public:
    // "AdStarted" with "Provider".
    static void AdStarted(const std::string& provider);
    // "AdCompleted" with "Provider" and "Placement" (the ad facade passes the adapter's name
    // and "?").
    static void AdCompleted(const std::string& provider, const std::string& placementId);
    // "OpenURL" with "URL".
    static void OpenURL(const std::string& url);

    // The event with no parameter.
    static void Event(const std::string& name);
    static void Event(const std::string& name, const std::string& parameter, const std::string& value);
    // Two parameters, added in this order; the same name twice throws std::invalid_argument,
    // as adding a key twice to a dictionary does.
    static void Event(const std::string& name, const std::string& parameter1, const std::string& value1,
                      const std::string& parameter2, const std::string& value2);
    // Every other form ends here: the same name and parameters to both services.
    static void Event(const std::string& name, const AnalyticsParameters& parameters);

    // The scene can reach the one-argument forms by name.
    static void BindMethods(MethodTable<AnalyticsManager>& m);
};

}  // namespace velmora
