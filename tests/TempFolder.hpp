#pragma once
// A temporary folder of the test's own: made by mkdtemp under the system's temporary folder,
// so two build trees (or two runs) testing at the same time never share one, and removed
// afterwards without throwing from a destructor. And the bytes of a file, read whole.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace velmora::testing {

class UniqueTempFolder {
public:
    explicit UniqueTempFolder(const std::string& prefix = "velmora") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
        _path = pattern;
    }
    ~UniqueTempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    UniqueTempFolder(const UniqueTempFolder&) = delete;
    UniqueTempFolder& operator=(const UniqueTempFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return _path / name; }

private:
    std::filesystem::path _path;
};

// The whole of `file`, "" when it cannot be read.
inline std::string ReadWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace velmora::testing
