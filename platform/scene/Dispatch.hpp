#pragma once
// Dispatch by name: what a button does when it "sends a message" to its listener.
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

class Component;

// Calls the method `method` of `listener`, looked up in the table of its registered type and
// of that type's bases, with `argument` when the method takes one. A name the listener lacks,
// a listener of an unregistered type, or a missing or unparsable argument calls nothing and
// writes one debug log line. An exception escaping the method is caught and logged; the
// caller goes on. True when the method ran (even if it threw).
bool SendMessage(Component& listener, std::string_view method, const std::optional<std::string>& argument = std::nullopt);

// Whether `listener` has a method of that name (scene checks, the scripted host).
bool HasMethod(const Component& listener, std::string_view method);

}  // namespace velmora
