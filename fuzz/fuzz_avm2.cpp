// Fuzz target: decodes the bytes as one method body's code. The first byte sizes the pools the
// operands are checked against (low nibble: strings and multinames, high nibble: the rest).
#include <cstddef>
#include <cstdint>

#include "SwfFuzzSupport.h"
#include "brennicswf/tags/AVM2Bytecode.h"
#include "brennicswf/tags/AbcFile.h"
#include "brennicswf/util/BitStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace brennic;
    fuzz_swf::quiet_log();
    if (size < 1 || size > UINT32_MAX)
        return 0;
    ABCFILE abc;
    const uint32_t names = data[0] & 0x0F, others = data[0] >> 4;
    abc.constant_pool.strings.resize(1 + names);
    abc.constant_pool.multinames.resize(1 + names);
    abc.constant_pool.ints.resize(1 + others);
    abc.constant_pool.uints.resize(1 + others);
    abc.constant_pool.doubles.resize(1 + others);
    abc.constant_pool.namespaces.resize(1 + others);
    abc.methods.resize(others);
    abc.classes.resize(others);
    try {
        swf::AVM2Bytecode bc(data + 1, static_cast<uint32_t>(size - 1), static_cast<uint32_t>(size), &abc, nullptr);
        uint32_t last = 0;
        for (const auto& ins : bc.instructions) {
            if (ins.offset < last || ins.offset >= size - 1)
                __builtin_trap();
            last = ins.offset + 1;
            (void)swf::avm2_instruction_text(ins);
        }
    } catch (const swf::ReadError&) {
    }
    return 0;
}
