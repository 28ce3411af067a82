#pragma once
// A scene file that cannot be loaded: the message names the file, the object, the component and
// the field where it went wrong (those that apply), then the reason.
#include <stdexcept>
#include <string>

namespace velmora {

class SceneError : public std::runtime_error {
public:
    SceneError(std::string file, std::string object, std::string component, std::string field, std::string reason);

    const std::string& File() const { return _file; }
    const std::string& Object() const { return _object; }
    const std::string& Component() const { return _component; }
    const std::string& Field() const { return _field; }
    const std::string& Reason() const { return _reason; }

private:
    std::string _file, _object, _component, _field, _reason;
};

}  // namespace velmora
