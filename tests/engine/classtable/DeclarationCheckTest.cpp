// A class whose declaration disagrees with the class table must not compile. Each case compiles a
// few lines with the project's own compiler (-fsyntax-only) and looks for the refusal.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "common/RunCommand.h"
#include "common/TempFolder.h"

namespace {

// The C++ compiler that built this project, from the build's compile database.
std::string project_compiler() {
    // If the file can't be opened, the text stays empty, the key is not found and the caller gets
    // an empty string.
    std::ifstream in(std::string(QUILL_BINARY_DIR) + "/compile_commands.json");
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    const std::string key = "\"command\": \"";
    const size_t at = text.find(key);
    if (at == std::string::npos) return {};
    const size_t begin = at + key.size();
    // Takes the first command up to its first blank, so "/usr/bin/c++ -O2" gives "/usr/bin/c++".
    // The compiler's path must hold no blank itself.
    return text.substr(begin, text.find(' ', begin) - begin);
}

struct Compiled {
    bool ok;
    std::string output;
};

Compiled compile(const std::string& body) {
    std::string path = brennic::test::temp_name("classtable_declXXXXXX.cpp");
    // mkstemps fills in the X's in place, hence the writable buffer; 4 is the length of the ".cpp"
    // suffix it must leave alone.
    const int fd = mkstemps(path.data(), 4);
    EXPECT_GE(fd, 0);
    // The using directive lets the cases write Component and the template without a prefix, while
    // their own classes stay in probe.
    const std::string source = "#include \"engine/ComponentSystem/ComponentBoilerplate.h\"\n"
                               "namespace probe { using namespace brennic;\n" + body + "\n}\n";
    EXPECT_EQ(write(fd, source.data(), source.size()), static_cast<ssize_t>(source.size()));
    close(fd);
    // Checks templates and static assertions without producing an object file. Errors are
    // redirected into the output, where the test searches for the refusal.
    const std::string cmd = project_compiler() + " -std=c++20 -fsyntax-only -I" + std::string(QUILL_SOURCE_DIR) + " " + path + " 2>&1";
    Compiled result{false, {}};
    result.output = brennic::test::run_command(cmd, &result.ok);
    unlink(path.c_str());
    return result;
}

// Goes in front of each case, so both declarations must agree with the table; otherwise no case
// could compile.
const char* const kBases =
    "class Passive : public DeriveComponentWithBoilerplate<Passive, Component, 1408> {};\n"
    "class GlobalModifier : public DeriveComponentWithBoilerplate<GlobalModifier, Passive, 1035> {};\n";

struct DeclCase {
    const char* what;
    const char* decl;
    const char* refusal;  // null: must compile
};
// The first row is the control: it shows that the include path and flags work, so the other rows
// fail because of their declarations. Id 1522 is held by Rain, hence the complaint about the name.
const DeclCase kCases[] = {
    {"agreeing declaration", "class BloodRain : public DeriveComponentWithBoilerplate<BloodRain, GlobalModifier, 354> {};",
     nullptr},
    {"wrong base", "class BloodRain : public DeriveComponentWithBoilerplate<BloodRain, Passive, 354> {};",
     "the direct base differs"},
    {"id of another class", "class BloodRain : public DeriveComponentWithBoilerplate<BloodRain, GlobalModifier, 1522> {};",
     "the class name differs"},
    {"misspelt name", "class Bloodrain : public DeriveComponentWithBoilerplate<Bloodrain, GlobalModifier, 354> {};",
     "the class name differs"},
    {"free id", "class Unlisted : public DeriveComponentWithBoilerplate<Unlisted, Component, 37> {};",
     "no class of ComponentClassTable.inc holds"},
    {"base not declared through the template",
     "class Helper : public Passive {};\n"
     "class Status : public DeriveComponentWithBoilerplate<Status, Helper, 1831> {};",
     "the base class is not itself declared"},
};

TEST(ComponentDeclarationCheck, RefusesDeclarationsThatDisagreeWithTheTable) {
    // Without a compiler to run, the test is skipped rather than failed.
    if (project_compiler().empty()) GTEST_SKIP() << "no compile database in " << QUILL_BINARY_DIR;
    for (const DeclCase& c : kCases) {
        const Compiled r = compile(std::string(kBases) + c.decl);
        if (!c.refusal) {
            EXPECT_TRUE(r.ok) << c.what << ":\n" << r.output;
        } else {
            EXPECT_FALSE(r.ok) << c.what;
            // A failed compile is not enough, since a plain syntax error would fail too; the
            // expected message has to appear.
            EXPECT_NE(r.output.find(c.refusal), std::string::npos) << c.what << ":\n" << r.output;
        }
    }
}

}  // namespace
