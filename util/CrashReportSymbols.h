// Names the frames of a crash report, on the crash watch thread (never inside a signal handler):
// dladdr finds the module of an address, and the module file's own symbol table names functions
// that the module does not export, which dladdr alone cannot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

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

// One report line: "<index>> <module>!<symbol>+0x<OFFSET>", upper-case hexadecimal; without a
// symbol "<module>+0x<OFFSET>" from the module's base, without a module the bare address.
std::string format_crash_frame(size_t index, const CrashFrame& frame);

}  // namespace brennic
