// One method body of a DoABC tag, decoded once into instructions so that running a frame
// script does no byte parsing, with the script context every run starts from.
#pragma once

#include <cstdint>
#include <vector>

#include "brennicswf/tags/AVM2Opcode.h"

namespace brennic {

struct ABCFILE;

// A stack or argument slot of the script runners: a kind byte (0 null, 1 undefined, 2 bool,
// 3 int, 4 uint, 5 number, 6 string-pool index, 7 movie clip, 8 class record) and its payload.
struct AVM2Value {
    uint8_t kind = 0;
    union {
        uint8_t b;
        int32_t i;
        uint32_t u;
        double d;
        void* p;
        uint64_t bits = 0;
    };
};

namespace swf {

struct AVM2ScriptContext {
    const ABCFILE* abc = nullptr;
    const uint32_t* names = nullptr; // the owning tag's built-in name table
    AVM2Value this_value;
    std::vector<AVM2Value> stack;
    std::vector<AVM2Value> args;
};

class AVM2Bytecode {
public:
    std::vector<avm2_instruction> instructions;
    AVM2ScriptContext context;

    // Decodes the code and checks every index operand against `abc`. Throws swf::ReadError
    // naming the instruction's offset when an instruction runs past code_length or an operand
    // names an entry that does not exist.
    AVM2Bytecode(const uint8_t* code, uint32_t code_length, uint32_t max_stack, const ABCFILE* abc,
                 const uint32_t* names);
};

} // namespace swf
} // namespace brennic
