#pragma once
// The game's read-only data (scene, texts, pictures, sounds). An installed game keeps it in
// `<prefix>/share/velmora` beside `<prefix>/games/velmora`; a build tree may carry an `assets/`
// folder beside the executable; the source folder the program was built from is the last resort
// of a developer's build. `--assets DIR` overrides all of them.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

class AssetsFolder {
public:
    // The folder in use, found on first use. When none is found the compiled-in source folder is
    // returned, so that loading fails with a message naming the file; hosts check Find() first.
    static std::filesystem::path Path();
    // The first candidate that holds a scene.json, or nullopt.
    static std::optional<std::filesystem::path> Find();
    // Every folder Find() looks at, in order (for the "nothing found" message).
    static std::vector<std::filesystem::path> Candidates();
    // The `--assets` option, given before the folder is first used; "" goes back to the search.
    static void SetOverride(std::string path);
    // The folder of the running executable, empty when it cannot be read.
    static std::filesystem::path ExecutableDir();
};

}  // namespace velmora
