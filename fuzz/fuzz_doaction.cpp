// Fuzz target: decodes the bytes as a DoAction tag body, checks that every branch target is a
// record index within the list or just past it, pops every pushed value through the last
// constant pool, then runs the records (with no display list behind the hooks).
#include <cstddef>
#include <cstdint>

#include "SwfFuzzSupport.h"
#include "brennicswf/tags/DoAction.h"
#include "brennicswf/util/BitStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace brennic;
    fuzz_swf::quiet_log();
    if (size > UINT32_MAX)
        return 0;
    swf::DoAction tag;
    BitStream in(data, static_cast<uint32_t>(size));
    try {
        tag.decode_actions(in);
    } catch (const swf::ReadError&) {
        return 0;
    }
    for (const auto& r : tag.records) {
        if ((r.code == 0x99 || r.code == 0x9D) &&
            (r.argument < 0 || static_cast<size_t>(r.argument) > tag.records.size()))
            __builtin_trap();
        if (r.code == 0x88)
            tag.constant_pool = &r.strings;
        if (r.code == 0x96)
            tag.stack.push_back(r.value);
    }
    while (!tag.stack.empty())
        (void)tag.pop().to_string();
    // Backward branches can loop up to the run's step limit, which would starve the fuzzer; the
    // limit itself is covered by the unit tests.
    for (size_t i = 0; i < tag.records.size(); ++i)
        if ((tag.records[i].code == 0x99 || tag.records[i].code == 0x9D) &&
            static_cast<size_t>(tag.records[i].argument) <= i)
            return 0;
    set_param_faults_fatal(false);
    try {
        tag.simpleParse(nullptr);
    } catch (const ParamError&) {
    }
    return 0;
}
