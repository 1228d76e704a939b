// A folder of the test's own under the temporary folder, removed with all it holds when the object goes, and the
// whole text of a file, for the tests that write files and read back what was written.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace brennic::test {

// The bytes of the file as a string; empty for a file that cannot be read.
inline std::string read_file_text(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A name under the temporary folder, for mkdtemp and mkstemp to fill in: `name` ends in their
// XXXXXX. The test programs' temporary folder is a private one (see TempRoot.cpp).
inline std::string temp_name(const std::string& name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

class TempFolder {
public:
    // `prefix` names the folder ("quill_settings" makes /tmp/quill_settings_XXXXXX).
    explicit TempFolder(const std::string& prefix) {
        std::string pattern = temp_name(prefix + "_XXXXXX");
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
        if (!path.empty()) std::filesystem::remove_all(path);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Empty when the folder could not be made.
    std::string path;

    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string read(const std::string& name) const { return read_file_text(file(name)); }
};

}  // namespace brennic::test
