// Names the frames of a crash report, on the crash watch thread (never inside a signal handler):
// dladdr finds the module of an address, and the module file's own symbol table names functions
// that the module does not export, which dladdr alone cannot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace brennic {

struct CrashFrame {
    std::string module;    // file name of the module, without folders; empty when unknown
    std::string symbol;    // demangled function name; empty when unknown
    uint64_t offset = 0;   // from the symbol's start, or from the module's base without a symbol
    const void* address = nullptr;
};

class CrashSymbolizer {
public:
    CrashSymbolizer();
    ~CrashSymbolizer();
    CrashSymbolizer(const CrashSymbolizer&) = delete;
    CrashSymbolizer& operator=(const CrashSymbolizer&) = delete;

    // Return addresses point just past their call; `return_address` looks up the byte before,
    // so that a call at the very end of a function still names that function.
    CrashFrame resolve(const void* address, bool return_address);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The function symbols of one ELF module file: the full symbol table when the file still has it,
// else the exported one. Read through bounds-checked reads; no table larger than 256 MiB.
struct ElfFunctionSymbols {
    struct Function {
        uint64_t value;
        uint64_t size;
        uint32_t name;  // offset into names, always inside it
    };
    uint64_t min_load_vaddr = 0;       // lowest loaded page: where the module's base maps to
    std::vector<Function> functions;   // ascending value
    std::string names;

    // The function that holds vaddr (a symbol of size 0 holds everything up to the next one).
    const Function* find(uint64_t vaddr) const;
    const char* name_of(const Function& f) const { return names.c_str() + f.name; }
};
// False, with out left empty, for a file that is missing, not 64-bit little-endian ELF, or damaged.
bool read_elf_function_symbols(const char* path, ElfFunctionSymbols& out);

// One report line: "<index>> <module>!<symbol>+0x<OFFSET>", upper-case hexadecimal; without a
// symbol "<module>+0x<OFFSET>" from the module's base, without a module the bare address.
std::string format_crash_frame(size_t index, const CrashFrame& frame);

}  // namespace brennic
