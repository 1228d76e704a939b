// Every test program puts what it writes under one folder of its own, made when it starts and
// removed when it ends: the temporary folder all its tests see. A test's own clean-up cannot run
// in a death test's child (it ends where the death is), in a helper the test kills, or in a test
// that fails half-way; without this, every run of the suite left some forty folders behind.
// The children inherit the folder through the environment and never remove it; only the process
// that made it does, once its tests are over.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr const char* kOwnerVariable = "QUILL_TEST_TEMP_OWNER";

pid_t owner = 0;
std::string root;

void remove_root() {
    if (::getpid() != owner) return;
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

const bool kTempRootClaimed = [] {
    if (::getenv(kOwnerVariable)) return false;
    std::error_code error;
    const std::filesystem::path outer = std::filesystem::temp_directory_path(error);
    if (error) return false;
    std::string pattern = (outer / "quill_tests_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return false;
    root = pattern;
    owner = ::getpid();
    ::setenv("TMPDIR", root.c_str(), 1);
    ::setenv(kOwnerVariable, std::to_string(owner).c_str(), 1);
    std::atexit(remove_root);
    return true;
}();

}  // namespace
