// The ELF symbol-table reader behind the crash reports' function names, on small real modules
// (built from three functions, one of them static) and on damaged copies of them.
#include <gtest/gtest.h>

#include <elf.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "util/diagnostics/CrashReportSymbols.h"
#include "common/TempFolder.h"

namespace brennic {
namespace {

// QUILL_SOURCE_DIR has to be defined by the build as a string. The path ends in a slash so that
// file names can be appended directly.
const std::string kSeeds = std::string(QUILL_SOURCE_DIR) + "/fuzz/corpus/fuzz_crash_symbols/";

// Being a set, this merges functions that share a name, so the counts in the tests say present or
// absent, not how often.
std::set<std::string> function_names(const ElfFunctionSymbols& s) {
    std::set<std::string> names;
    for (const auto& f : s.functions) names.insert(s.name_of(f));
    return names;
}

// A file that cannot be opened gives an empty vector, so callers check the size before reading a
// header from it.
std::vector<char> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// mkstemp overwrites the X's in place, so path holds the real file name only after that call. The
// caller has to unlink the file.
std::string write_temp(const std::vector<char>& bytes) {
    std::string path = brennic::test::temp_name("elf_symbolsXXXXXX");
    const int fd = mkstemp(path.data());
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
    return path;
}

TEST(ElfFunctionSymbols, ReadsTheFullTableWhenPresent) {
    ElfFunctionSymbols s;
    ASSERT_TRUE(read_elf_function_symbols((kSeeds + "seed.so").c_str(), s));
    const std::set<std::string> names = function_names(s);
    for (const char* n : {"quill_seed_a", "quill_seed_b", "quill_seed_c"}) EXPECT_EQ(names.count(n), 1u) << n;
    // The loop must bind by reference, since find returns a pointer into s.functions and the test
    // compares addresses. The first and last byte of a function must both lead back to its own
    // entry; with a size of 0 or 1 there is no separate last byte to try.
    for (const auto& f : s.functions) {
        EXPECT_EQ(s.find(f.value), &f) << s.name_of(f);
        if (f.size > 1) {
            EXPECT_EQ(s.find(f.value + f.size - 1), &f);
        }
    }
    EXPECT_EQ(s.find(0), nullptr);
}

// Stripping removes the full symbol table but keeps the dynamic one that the loader needs, so
// exported functions can still be named.
TEST(ElfFunctionSymbols, FallsBackToExportedSymbolsWhenStripped) {
    ElfFunctionSymbols s;
    ASSERT_TRUE(read_elf_function_symbols((kSeeds + "seed_stripped.so").c_str(), s));
    const std::set<std::string> names = function_names(s);
    EXPECT_EQ(names.count("quill_seed_a"), 1u);
    EXPECT_EQ(names.count("quill_seed_c"), 1u);
    EXPECT_EQ(names.count("quill_seed_b"), 0u);  // static: only the full table had it
}

TEST(ElfFunctionSymbols, RefusesMissingTruncatedAndForeignFiles) {
    const std::vector<char> text = {'n', 'o', 't', ' ', 'e', 'l', 'f'};
    const std::string foreign = write_temp(text);
    for (const std::string& path : {kSeeds + "seed_truncated.o", kSeeds + "no_such_module.so", foreign}) {
        ElfFunctionSymbols s;
        // Old content shows that a failed read also empties the output, leaving no names from an
        // earlier module.
        s.names = "left over";
        EXPECT_FALSE(read_elf_function_symbols(path.c_str(), s)) << path;
        EXPECT_TRUE(s.functions.empty());
        EXPECT_TRUE(s.names.empty());
    }
    unlink(foreign.c_str());
}

// Offsets and sizes that point past the end, or that would wrap, are refused rather than read.
TEST(ElfFunctionSymbols, RefusesTablesOutsideTheFile) {
    const std::vector<char> good = read_bytes(kSeeds + "seed.so");
    ASSERT_GT(good.size(), sizeof(Elf64_Ehdr));
    Elf64_Ehdr eh;
    std::memcpy(&eh, good.data(), sizeof eh);

    struct Damage {
        const char* what;
        // Edits a copy of the module in place. The header comes from the undamaged file, so its
        // table offset and section count can be relied on to find the fields to overwrite.
        void (*apply)(std::vector<char>& bytes, const Elf64_Ehdr& eh);
    };
    const Damage damages[] = {
        {"section headers past the end",
         [](std::vector<char>& b, const Elf64_Ehdr&) {
             // Adding even one 64-byte section header to this offset wraps round to 55, which a
             // bounds check on the plain sum would accept.
             const uint64_t off = UINT64_MAX - 8;
             std::memcpy(b.data() + offsetof(Elf64_Ehdr, e_shoff), &off, sizeof off);
         }},
        {"program headers at a wrapping offset",
         [](std::vector<char>& b, const Elf64_Ehdr&) {
             const uint64_t off = UINT64_MAX - 16;
             std::memcpy(b.data() + offsetof(Elf64_Ehdr, e_phoff), &off, sizeof off);
         }},
        {"every section claims 1 GiB",
         [](std::vector<char>& b, const Elf64_Ehdr& h) {
             for (uint16_t i = 0; i < h.e_shnum; ++i) {
                 // The offsets stay valid and only the sizes are far beyond this small module, so
                 // checking where a section starts is not enough.
                 const uint64_t size = uint64_t{1} << 30;
                 std::memcpy(b.data() + h.e_shoff + i * sizeof(Elf64_Shdr) + offsetof(Elf64_Shdr, sh_size), &size,
                             sizeof size);
             }
         }},
        {"every section starts past the end",
         [](std::vector<char>& b, const Elf64_Ehdr& h) {
             for (uint16_t i = 0; i < h.e_shnum; ++i) {
                 // The file size is the first offset outside the file, the closest miss a check
                 // has to catch, and no wrapping is involved.
                 const uint64_t off = b.size();
                 std::memcpy(b.data() + h.e_shoff + i * sizeof(Elf64_Shdr) + offsetof(Elf64_Shdr, sh_offset), &off,
                             sizeof off);
             }
         }},
    };
    for (const Damage& d : damages) {
        // Each damage starts from a fresh copy, so a refusal can be put down to that one change.
        std::vector<char> bytes = good;
        d.apply(bytes, eh);
        const std::string path = write_temp(bytes);
        ElfFunctionSymbols s;
        EXPECT_FALSE(read_elf_function_symbols(path.c_str(), s)) << d.what;
        unlink(path.c_str());
    }
}

}  // namespace
}  // namespace brennic
