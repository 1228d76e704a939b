#include "AppTestMain.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace quiltest {
namespace {

std::map<std::string, AppTestRun>& app_test_table() {
    static std::map<std::string, AppTestRun> table;
    return table;
}

}  // namespace

AppTestRegistration::AppTestRegistration(const char* name, AppTestRun run) {
    if (!app_test_table().emplace(name, run).second) {
        std::fprintf(stderr, "app test \"%s\" is registered twice\n", name);
        std::abort();
    }
}

}  // namespace quiltest

// app_tests <name> [QTest arguments...]: runs the test class registered under <name>.
int main(int argc, char** argv) {
    const auto& table = quiltest::app_test_table();
    const auto it = argc >= 2 ? table.find(argv[1]) : table.end();
    if (it == table.end()) {
        std::fprintf(stderr, "usage: %s <test> [QTest arguments]; the tests are:\n", argc ? argv[0] : "app_tests");
        for (const auto& entry : table) {
            std::fprintf(stderr, "  %s\n", entry.first.c_str());
        }
        return 2;
    }
    // QTest reads its own options from the arguments after the program's name.
    argv[1] = argv[0];
    return it->second(argc - 1, argv + 1);
}
