// Fuzz target: reads the bytes as the ABC file of a DoABC tag, decoding every method body and
// looking up every class name, as the loader does.
#include <cstddef>
#include <cstdint>

#include "SwfFuzzSupport.h"
#include "brennicswf/tags/DoABC.h"
#include "brennicswf/util/BitStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace brennic;
    fuzz_swf::quiet_log();
    if (size > UINT32_MAX)
        return 0;
    swf::DoABC tag;
    BitStream in(data, static_cast<uint32_t>(size));
    try {
        tag.decode_abc(in);
    } catch (const swf::ReadError&) {
        return 0;
    }
    for (const auto& c : tag.abc.instances) {
        (void)abc_multiname_text(tag.abc, c.name);
        (void)tag.bytecode_for_method(c.iinit);
    }
    for (const auto& bc : tag.bytecodes)
        for (const auto& ins : bc.instructions)
            (void)swf::avm2_instruction_text(ins);
    return 0;
}
