// A private folder under the temporary folder, for the targets whose readers take paths: made
// when asked, removed when the process ends (a replay of the corpus or a fuzzing run that stops
// on its own), so that runs do not pile folders up.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>

namespace fuzz_support {

// "quill-fuzz-<tag>-XXXXXX"; a new folder at every call.
inline std::filesystem::path fuzz_temp_folder(const char* tag) {
    static std::vector<std::filesystem::path> made;
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string("quill-fuzz-") + tag + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) std::abort();
    if (made.empty())
        std::atexit([] {
            std::error_code ignored;
            for (const std::filesystem::path& p : made) std::filesystem::remove_all(p, ignored);
        });
    made.emplace_back(pattern);
    return made.back();
}

}  // namespace fuzz_support
