// The ELF symbol-table reader of the crash reports, on arbitrary module files.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "util/diagnostics/CrashReportSymbols.h"

// Puts the input in an anonymous memory file, has the reader parse it by path, then fetches the
// name and looks up the middle address of each function found, and tries both ends of the address
// range.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = memfd_create("module", MFD_CLOEXEC);
    if (fd < 0) return 0;
    if (write(fd, data, size) == static_cast<ssize_t>(size)) {
        brennic::ElfFunctionSymbols symbols;
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        if (brennic::read_elf_function_symbols(path.c_str(), symbols)) {
            for (const auto& f : symbols.functions) {
                // The volatile variable keeps the load of the name's first byte from being
                // optimised away.
                volatile char first = *symbols.name_of(f);
                (void)first;
                (void)symbols.find(f.value + f.size / 2);
            }
            (void)symbols.find(0);
            (void)symbols.find(UINT64_MAX);
        }
    }
    close(fd);
    return 0;
}
