// Decoding a method body into its instruction list, and the load-time reader of class
// constructors that turns addFrameScript calls into frame-script records of a clip's timeline.
#include "brennicswf/tags/AVM2Bytecode.h"

#include <algorithm>

#include "brennicswf/tags/AbcFile.h"
#include "brennicswf/tags/DefineSprite.h"
#include "brennicswf/tags/DoABC.h"
#include "brennicswf/util/BitStream.h"
#include "brennicswf/util/SwfLog.h"

namespace brennic::swf {

namespace {

// Turns the bytes of a method body into instructions, with branches resolved to instruction
// indices, and reads class constructors at load time. Decoding takes two passes, because a forward
// branch names an instruction that the first pass has not reached. ParseObjectInits then steps
// through the list with a small value stack, looks up the method each addFrameScript pair names
// among the traits of the class, and appends a Script record to the clip's frame. The timeline
// must already have its frames by then, since a script for a frame outside it is left out.
bool is_branch(uint8_t opcode) { return opcode >= 0x0C && opcode <= 0x1A; }

// Offsets rise strictly, so the one instruction at an offset is found by bisection; the result
// is the instruction the linear search toward the target would stop at.
uint32_t instruction_at(const std::vector<avm2_instruction>& list, int64_t offset) {
    // Compared in 64 bits because a damaged branch can aim below zero or past the code; such a
    // target then matches nothing instead of wrapping onto a real offset. A target inside an
    // instruction, or exactly at the end of the code, also gives kNoTarget.
    const auto it = std::lower_bound(list.begin(), list.end(), offset,
                                     [](const avm2_instruction& ins, int64_t o) { return int64_t{ins.offset} < o; });
    if (it == list.end() || int64_t{it->offset} != offset)
        return AVM2Bytecode::kNoTarget;
    return static_cast<uint32_t>(it - list.begin());
}

} // namespace

AVM2Bytecode::AVM2Bytecode(const uint8_t* code, uint32_t length, uint32_t max_stack, const ABCFILE* abc,
                           const uint32_t* names)
    : code_length(length) {
    BitStream in(code, length);
    // Instructions average two to three bytes; a guess saves most of the regrowth.
    instructions.reserve(length / 3 + 1);
    while (static_cast<uint32_t>(in.position) < length) {
        avm2_instruction ins;
        // Saved before loading, since the position has moved on by the time a short read throws.
        const uint32_t at = static_cast<uint32_t>(in.position);
        try {
            ins.load(in);
        } catch (const ReadError&) {
            throw ReadError("instruction at offset " + std::to_string(at) + " runs past the end of the " +
                            std::to_string(length) + " code bytes");
        }
        // The plain test runs for each instruction and the message is put together only on
        // failure. Without an `abc` the operands go unchecked.
        if (abc != nullptr && !avm2_operands_valid(ins, *abc))
            throw ReadError(avm2_check_operands(ins, *abc));
        instructions.push_back(ins);
    }
    for (size_t k = 0; k < instructions.size(); ++k) {
        avm2_instruction& ins = instructions[k];
        if (!is_branch(ins.opcode))
            continue;
        // Branch offsets count from the end of the branch instruction. A four-byte jump at offset
        // 10 with branch offset 6 has `next` 14 and lands on 20; with -14 it lands on 0. For the
        // last instruction `next` is the code length.
        const uint32_t next = k + 1 < instructions.size() ? instructions[k + 1].offset : length;
        ins.operand2 = instruction_at(instructions, int64_t{next} + ins.branch_offset());
    }
    context.abc = abc;
    context.names = names;
    // max_stack comes from the file; a run grows the stack as it needs, so the reservation is
    // capped by what the code could push.
    context.stack.reserve(std::min(max_stack, length));
}

uint32_t AVM2Bytecode::called_name(const avm2_instruction& ins) const {
    if (context.abc == nullptr || ins.operand1 >= context.abc->constant_pool.multinames.size())
        return 0xFFFFFFFFu;
    return context.abc->constant_pool.multinames[ins.operand1].name;
}

int64_t AVM2ScriptContext::getMethodFromName(uint32_t name_string_index) const {
    if (this_value.kind != AVM2Value::ClassRecord || this_value.p == nullptr || abc == nullptr)
        return -1;
    const auto* instance = static_cast<const INSTANCEINFO*>(this_value.p);
    const auto& multinames = abc->constant_pool.multinames;
    // Names are compared as string indices, without their namespaces. A trait whose name lies
    // outside the multiname pool is passed over.
    for (const TRAITINFO& trait : instance->traits)
        if (trait.name < multinames.size() && multinames[trait.name].name == name_string_index)
            return trait.index;
    return -1;
}

void AVM2Bytecode::ParseObjectInits(const INSTANCEINFO* instance, SWFTag* character) const {
    auto* sprite = dynamic_cast<DefineSprite*>(character);
    if (sprite == nullptr || instance == nullptr || context.abc == nullptr)
        return;
    const ABCFILE& abc = *context.abc;
    const std::string class_name = abc_multiname_text(abc, instance->name);
    Timeline& timeline = sprite->timeline;

    // Works on a copy, so the stack and `this_value` of the shared context stay as later runs
    // expect them.
    AVM2ScriptContext ctx = context;
    ctx.this_value = AVM2Value::from_pointer(AVM2Value::ClassRecord, const_cast<INSTANCEINFO*>(instance));
    std::vector<AVM2Value>& stack = ctx.stack;
    const auto pop = [&](const avm2_instruction& at) {
        if (stack.empty())
            sprite->data_fault("auto", "Constructor of class " + class_name + " pops an empty stack at offset " +
                                           std::to_string(at.offset));
        const AVM2Value v = stack.back();
        stack.pop_back();
        return v;
    };
    const uint32_t add_frame_script =
        context.names != nullptr ? context.names[kName_addFrameScript] : abc_string_index(abc, "addFrameScript");

    // No instruction this reader accepts branches, so every instruction runs at most once.
    for (const avm2_instruction& ins : instructions) {
        switch (ins.opcode) {
        case 0x24:
        case 0x25:
            stack.push_back(AVM2Value::from_int(static_cast<int32_t>(ins.operand1)));
            break;
        // pushscope does nothing here: no scope stack is kept, and the value it leaves behind lies
        // below whatever a later call takes from the top.
        case 0x30:
            break;
        case 0x47:
            return;
        case 0x49:
            pop(ins);
            break;
        // findpropstrict and getlocal_0 both push the class record; the name findpropstrict
        // carries is not looked up.
        case 0x5D:
        case 0xD0:
            stack.push_back(ctx.this_value);
            break;
        // getproperty swaps the object for the string index of the property's name, which
        // addFrameScript below resolves to a method.
        case 0x66:
            pop(ins);
            stack.push_back(AVM2Value::from_string(called_name(ins)));
            break;
        case 0x4F: {
            const uint32_t name = called_name(ins);
            // The second test keeps a call without a usable name from matching when
            // `add_frame_script` holds that same value.
            if (name != add_frame_script || name == 0xFFFFFFFFu) {
                const std::string text = name < abc.constant_pool.strings.size() ? abc.constant_pool.strings[name].text
                                                                                 : std::string();
                sprite->data_fault("auto", "PARSE ERROR CALLING FUNCTION OTHER THAN addFrameScript (tried to call " +
                                               text + ")");
            }
            // The extra one is the receiver. The sum is done in 64 bits, so a count of 0xFFFFFFFF
            // does not wrap to zero and pass.
            if (uint64_t{ins.operand2} + 1 > stack.size())
                sprite->data_fault("auto", "Constructor of class " + class_name + " passes " +
                                               std::to_string(ins.operand2) + " arguments but holds " +
                                               std::to_string(stack.size()) + " values");
            uint32_t i = 0;
            // Arguments come off the stack in reverse, function before frame, so the last pair is
            // recorded first. Frames count from 0. Four arguments make two pairs; three make one
            // pair and leave a value for the check after the loop.
            for (; i + 1 < ins.operand2; i += 2) {
                const AVM2Value function = pop(ins);
                const int32_t frame = pop(ins).i;
                const int64_t method = ctx.getMethodFromName(function.u);
                if (method < 0)
                    sprite->data_fault("auto", "No Method Found for name " + std::to_string(function.u));
                if (frame < 0 || static_cast<size_t>(frame) >= timeline.frames.size()) {
                    log_info("auto", "Class " + class_name + " adds a frame script to frame " + std::to_string(frame) +
                                         " of a clip with " + std::to_string(timeline.frames.size()) +
                                         " frames; it is left out");
                    continue;
                }
                PlacementRecord record;
                record.kind = PlacementRecord::Script;
                record.set_method_index(static_cast<int32_t>(method));
                timeline.frames[static_cast<size_t>(frame)].push_back(record);
            }
            if (i < ins.operand2) {
                pop(ins);
                log_info("auto", "Class " + class_name + " passes addFrameScript an odd number of arguments; the last "
                                 "is left out");
            }
            pop(ins); // the receiver
            break;
        }
        default:
            sprite->data_fault("auto", "UNSUPPORTED INSTRUCTION: " + avm2_instruction_text(ins));
        }
    }
}

} // namespace brennic::swf
