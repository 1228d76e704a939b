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

class TempFolder {
public:
    // `prefix` names the folder ("quill_settings" makes /tmp/quill_settings_XXXXXX).
    explicit TempFolder(const std::string& prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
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
