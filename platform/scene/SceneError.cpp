#include "platform/scene/SceneError.hpp"

namespace velmora {

namespace {
std::string Compose(const std::string& file, const std::string& object, const std::string& component,
                    const std::string& field, const std::string& reason) {
    std::string where = file;
    auto add = [&](const char* what, const std::string& name) {
        if (name.empty()) return;
        where += where == file ? ": " : ", ";
        where += std::string(what) + " \"" + name + "\"";
    };
    add("object", object);
    add("component", component);
    add("field", field);
    return where + ": " + reason;
}
}  // namespace

SceneError::SceneError(std::string file, std::string object, std::string component, std::string field, std::string reason)
    : std::runtime_error(Compose(file, object, component, field, reason)),
      _file(std::move(file)),
      _object(std::move(object)),
      _component(std::move(component)),
      _field(std::move(field)),
      _reason(std::move(reason)) {}

}  // namespace velmora
