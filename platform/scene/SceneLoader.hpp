#pragma once
// Reads a scene file into a Scene. The file is JSON:
//   { "include": ["screens/shop.json"],          // more files, relative to this one
//     "objects": [
//       { "name": "Engine", "active": true, "position": [0, 0], "scale": [1, 1, 1],
//         "parent": "UI Root",                   // optional: attach under an object of any file
//         "components": [ { "type": "Engine", "Balance": "BalanceLabel", ... } ],
//         "children": [ { "name": ..., ... } ] } ] }
// Object names are unique across all the files. Objects of the file come first, then those of
// each included file in list order. Components take the fields their type describes; a
// reference names an object. Everything is created first and references are resolved after,
// so a reference may point anywhere. No lifecycle hook runs: the caller runs
// Scene::AwakeAll next. Any error throws SceneError and leaves the scene half-made (discard it).
// Any error, and only SceneError, escapes a load.
#include <filesystem>
#include <string_view>

#include "platform/scene/ComponentRegistry.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneError.hpp"

namespace velmora {

class SceneLoader {
public:
    // Limits on what a file may hold (each breach is a SceneError naming the file): nesting of
    // arrays and objects, the chain of includes, the bytes of one file. Only regular files load.
    static constexpr size_t MaxNesting = 200;
    static constexpr size_t MaxIncludeDepth = 32;
    static constexpr size_t MaxFileBytes = 16 * 1024 * 1024;

    static void Load(Scene& scene, const std::filesystem::path& file,
                     const ComponentRegistry& registry = ComponentRegistry::Instance());
    // The same from a text standing for `file` (includes are relative to its folder).
    static void LoadText(Scene& scene, std::string_view json, const std::filesystem::path& file,
                         const ComponentRegistry& registry = ComponentRegistry::Instance());
};

}  // namespace velmora
