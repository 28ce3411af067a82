#include "game/services/AnalyticsManager.hpp"

#include <stdexcept>

#include "platform/scene/MethodTable.hpp"

namespace velmora {

void AnalyticsManager::AdStarted(const std::string& provider) { Event("AdStarted", {{"Provider", provider}}); }

void AnalyticsManager::AdCompleted(const std::string& provider, const std::string& placementId) {
    Event("AdCompleted", {{"Provider", provider}, {"Placement", placementId}});
}

void AnalyticsManager::OpenURL(const std::string& url) { Event("OpenURL", {{"URL", url}}); }

void AnalyticsManager::Event(const std::string& name) { Event(name, AnalyticsParameters{}); }

void AnalyticsManager::Event(const std::string& name, const std::string& parameter, const std::string& value) {
    Event(name, {{parameter, value}});
}

void AnalyticsManager::Event(const std::string& name, const std::string& parameter1, const std::string& value1,
                             const std::string& parameter2, const std::string& value2) {
    // Tested before the parameter set is built, so a repeated name reaches neither service. The
    // comparison is exact: "Item" with "item" passes, "Item" with "Item" throws.
    if (parameter1 == parameter2)
        throw std::invalid_argument("analytics event \"" + name + "\": parameter \"" + parameter1 + "\" given twice");
    Event(name, {{parameter1, value1}, {parameter2, value2}});
}

void AnalyticsManager::Event(const std::string& name, const AnalyticsParameters& parameters) {
    // Nothing is caught between the two sends, so an exception from the first leaves the second
    // service without the event.
    AnalyticsSink::EngineAnalytics().Send(name, parameters);
    AnalyticsSink::Metrica().Send(name, parameters);
}

void AnalyticsManager::BindMethods(MethodTable<AnalyticsManager>& m) {
    // The operations are static, so the component instance is ignored; the lambda's single string
    // argument also picks one of the Event overloads.
    m.Bind("AdStarted", [](AnalyticsManager&, const std::string& provider) { AdStarted(provider); });
    m.Bind("OpenURL", [](AnalyticsManager&, const std::string& url) { OpenURL(url); });
    m.Bind("Event", [](AnalyticsManager&, const std::string& name) { Event(name); });
}

}  // namespace velmora
