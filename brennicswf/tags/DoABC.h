// The DoABC tag (code 82): the file's ActionScript 3 bytecode. Holds the parsed ABC file, one
// decoded instruction list per method body, and the pool indices of the names the script
// runners recognise. One per file; the tag must not move after decode (bytecodes point at it).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "brennicswf/SWFTag.h"
#include "brennicswf/tags/AVM2Bytecode.h"
#include "brennicswf/tags/AbcFile.h"

namespace brennic::swf {

// Positions in the built-in name table; the lower-case and capitalised forms are separate
// entries that the runners treat alike.
enum AbcBuiltinName : uint32_t {
    kName_addFrameScript, kName_stop, kName_gotoAndStop, kName_gotoAndPlay, kName_random, kName_floor,
    kName_setRandomFrame, kName_setInvisible, kName_startAtRandomFrame, kName_setCanIgnoreMasks,
    kName_setUseDefaultShader, kName_setUseShader, kName_setAutoflip, kName_SetRandomFrame,
    kName_SetInvisible, kName_StartAtRandomFrame, kName_SetCanIgnoreMasks, kName_SetUseDefaultShader,
    kName_SetUseShader, kName_SetAutoflip, kName_DisableInterpolation, kName_EnableInterpolation,
    kName_DisableLoopInterpolation, kName_EnableLoopInterpolation, kName_SetTimescale,
    kBuiltinNameCount
};

extern const char* const kAbcBuiltinNames[kBuiltinNameCount];

class DoABC : public SWFTag {
public:
    uint32_t flags = 0;
    std::string name;
    ABCFILE abc;
    std::array<uint32_t, kBuiltinNameCount> builtin_names{};
    std::vector<AVM2Bytecode> bytecodes;
    // Bytecode position of each method's body, -1 for a method without one. Compilers do not
    // emit bodies in method order, so a method index is no position in `bytecodes`.
    std::vector<int32_t> body_of_method;

    DoABC();
    ~DoABC() override;

    void decode() override;

    // The ABC part of the body: the file, the bytecodes and the name table. Throws
    // swf::ReadError naming what is damaged.
    void decode_abc(BitStream& in);

    // After the file's tags are read: finds each class's clip (by symbol class, or the root
    // timeline for a class named MainTimeline) and turns the addFrameScript calls of its
    // constructor into frame scripts of that clip (AVM2Bytecode::ParseObjectInits); a class
    // with no clip is logged and skipped. A constructor that does anything else is a data
    // fault (SWFTag::data_fault).
    void initFrameActions();

    // The body of a method (a class constructor, a frame script); null when it has none.
    const AVM2Bytecode* bytecode_for_method(uint32_t method) const;
};

// Makes the loader create DoABC and DoAction tags for codes 82 and 12. Call once at start-up,
// before any file is loaded.
void register_script_tags();

} // namespace brennic::swf
