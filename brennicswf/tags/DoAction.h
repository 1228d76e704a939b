// The DoAction tag (code 12): the older stack-based action records, decoded once into a list
// with branch targets turned into record indices and every pushed constant into a Param, and
// the small interpreter that runs them against a movie clip (which lives with the display
// list, in DoActionRun.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennicswf/SWFTag.h"
#include "brennicswf/util/Param.h"

namespace brennic::swf {

struct ActionRecord {
    uint8_t value_type = 0; // Push: the push type byte of the value
    uint8_t code = 0;
    int32_t argument = 0;   // GotoFrame: frame index; Jump and If: index of the target record
    int32_t offset = 0;     // of the action's code byte within the tag body
    Param value;            // Push: the pushed value
    std::vector<std::string> strings; // ConstantPool: the pool
};

// Display-object property names of GetProperty and SetProperty, by index.
extern const char* const kActionPropertyNames[22];

// An action code in lower-case hexadecimal without prefix, as the interpreter's messages print it.
std::string hex_code(uint8_t code);

class MovieClip;

class DoAction : public SWFTag {
public:
    std::vector<ActionRecord> records;
    std::string name;
    std::vector<Param> stack;
    const std::vector<std::string>* constant_pool = nullptr;

    DoAction();
    ~DoAction() override;

    void decode() override;

    // Reads actions from `in` up to and including the End action. Throws swf::ReadError when an
    // action runs past the reader's end, the End action is missing or a push type is unknown.
    void decode_actions(BitStream& in);

    // Runs the records against a clip (the movie clip applying the frame that holds this tag).
    // Frame jumps are applied after the last record, in order. Not reentrant: the stack is
    // the tag's own.
    void simpleParse(MovieClip* clip);

    // A run stops after this many records, with a stack this deep, or at a string this long, so
    // a script that loops forever cannot hang the game or exhaust its memory.
    static constexpr uint32_t kMaxSteps = 1000000;
    static constexpr size_t kMaxStack = 65536;
    static constexpr size_t kMaxStringBytes = 1 << 20;
    static constexpr size_t kMaxPendingGotos = 32;

    // Takes the top of the stack as the interpreter reads it: a constant reference becomes its
    // pool string, null, undefined and register values become undefined. An empty stack, or a
    // constant reference with no pool or past its end, gives undefined and a log line.
    Param pop();

    // The property name of a GetProperty or SetProperty index; null outside the table.
    static const char* property_name(int32_t index);
};

} // namespace brennic::swf
