// A scene file with its includes, of any kind: the input is split at NUL bytes into main.json
// and the files it may include (a.json, b.json, c.json). A load ends or throws SceneError
// naming the file; nothing else escapes, nothing overflows.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzSupport.hpp"
#include "game/GameComponents.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneLoader.hpp"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    static const bool registered = [] {
        RegisterGameComponents(ComponentRegistry::Instance());
        return true;
    }();
    (void)registered;
    const char* names[] = {"main.json", "a.json", "b.json", "c.json"};
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (const char* name : names) {
        size_t cut = rest.find('\0');
        fuzz::WriteFile(fuzz::Scratch() / name, rest.substr(0, cut));
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }
    Scene scene;
    try {
        SceneLoader::Load(scene, fuzz::Scratch() / "main.json");
    } catch (const SceneError& e) {
        if (e.File().empty() || std::string(e.what()).find(e.File()) != 0) std::abort();
    }
    return 0;
}
