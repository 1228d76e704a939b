// Decoding a method body into its instruction list.
#include "brennicswf/tags/AVM2Bytecode.h"

#include <algorithm>

#include "brennicswf/tags/AbcFile.h"
#include "brennicswf/util/BitStream.h"

namespace brennic::swf {

AVM2Bytecode::AVM2Bytecode(const uint8_t* code, uint32_t code_length, uint32_t max_stack, const ABCFILE* abc,
                           const uint32_t* names) {
    BitStream in(code, code_length);
    // Instructions average two to three bytes; a guess saves most of the regrowth.
    instructions.reserve(code_length / 3 + 1);
    while (static_cast<uint32_t>(in.position) < code_length) {
        avm2_instruction ins;
        const uint32_t at = static_cast<uint32_t>(in.position);
        try {
            ins.load(in);
        } catch (const ReadError&) {
            throw ReadError("instruction at offset " + std::to_string(at) + " runs past the end of the " +
                            std::to_string(code_length) + " code bytes");
        }
        if (abc != nullptr && !avm2_operands_valid(ins, *abc))
            throw ReadError(avm2_check_operands(ins, *abc));
        instructions.push_back(ins);
    }
    context.abc = abc;
    context.names = names;
    // max_stack comes from the file; a run grows the stack as it needs, so the reservation is
    // capped by what the code could push.
    context.stack.reserve(std::min(max_stack, code_length));
}

} // namespace brennic::swf
