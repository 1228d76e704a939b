// One method body of a DoABC tag, decoded once into instructions so that running a frame
// script does no byte parsing, with the script context every run starts from, and the two
// interpreters that run such bodies: the load-time reader of class constructors
// (ParseObjectInits) and the frame-script runner (RunObjectScript).
#pragma once

#include <cstdint>
#include <vector>

#include "brennicswf/tags/AVM2Opcode.h"
#include "brennicswf/tags/AVM2Value.h"

namespace brennic {

struct ABCFILE;

namespace swf {

struct INSTANCEINFO;
class SWFTag;
class MovieClip;
class DoABC;

struct AVM2ScriptContext {
    const ABCFILE* abc = nullptr;
    const uint32_t* names = nullptr; // the owning tag's built-in name table
    AVM2Value this_value;
    std::vector<AVM2Value> stack;
    std::vector<AVM2Value> args;

    // Method index of the first trait of the class record in `this_value` whose name is the
    // given string index; -1 when no trait has that name.
    int64_t getMethodFromName(uint32_t name_string_index) const;
};

class AVM2Bytecode {
public:
    // operand2 of a branch instruction: the index of the instruction it jumps to, or this when
    // the target offset lands on no instruction.
    static constexpr uint32_t kNoTarget = 0xFFFFFFFFu;
    // A frame script that runs more instructions than this in one run is stopped.
    static constexpr uint32_t kMaxInstructionsPerRun = 1000000;
    // And so is one whose stack grows past this many values.
    static constexpr uint32_t kMaxStack = 65536;

    std::vector<avm2_instruction> instructions;
    AVM2ScriptContext context;
    uint32_t code_length = 0;
    // Set when a run hit an instruction the runner refuses while faults were not fatal; the
    // script then never runs again (it would only fail again, logging every frame).
    mutable uint8_t refused = 0;

    // Decodes the code and checks every index operand against `abc`. Throws swf::ReadError
    // naming the instruction's offset when an instruction runs past code_length or an operand
    // names an entry that does not exist. Branch targets are resolved to instruction indices
    // once here, so that a run never searches for them.
    AVM2Bytecode(const uint8_t* code, uint32_t code_length, uint32_t max_stack, const ABCFILE* abc,
                 const uint32_t* names);

    // Reads a class constructor's addFrameScript calls and appends a frame-script record to
    // the named frames of `character` (a DefineSprite). Refuses anything but that pattern with a
    // data fault (SWFTag::data_fault) naming what it found; the loader decides whether that
    // ends the program.
    void ParseObjectInits(const INSTANCEINFO* instance, SWFTag* character) const;

    // Runs this body as a frame script of `clip`; `tag` is the DoABC tag that owns it.
    void RunObjectScript(MovieClip* clip, DoABC* tag) const;

    // The instruction's name string when its first operand is a multiname index inside the
    // pool, else 0xFFFFFFFF.
    uint32_t called_name(const avm2_instruction& instruction) const;
};

} // namespace swf
} // namespace brennic
