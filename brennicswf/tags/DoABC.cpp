// Reading the DoABC tag: flags, name, the ABC file, then every method body's instructions.
#include "brennicswf/tags/DoABC.h"

#include "brennicswf/tags/DefineSprite.h"
#include "brennicswf/tags/DoAction.h"
#include "brennicswf/util/SwfLog.h"

namespace brennic::swf {

// Loads the script of a file and links it to its clips. decode() fills the ABC data, one bytecode
// per method body and the pool indices of the names below; initFrameActions() later uses them to
// hand class constructors to the matching sprites. The order of this table must match the
// AbcBuiltinName enum, because the enum values index both it and builtin_names.
const char* const kAbcBuiltinNames[kBuiltinNameCount] = {
    "addFrameScript", "stop", "gotoAndStop", "gotoAndPlay", "random", "floor", "setRandomFrame",
    "setInvisible", "startAtRandomFrame", "setCanIgnoreMasks", "setUseDefaultShader", "setUseShader",
    "setAutoflip", "SetRandomFrame", "SetInvisible", "StartAtRandomFrame", "SetCanIgnoreMasks",
    "SetUseDefaultShader", "SetUseShader", "SetAutoflip", "DisableInterpolation", "EnableInterpolation",
    "DisableLoopInterpolation", "EnableLoopInterpolation", "SetTimescale",
};

// Fills the table with a value too large for a 30-bit pool index, so no name matches before
// decode_abc() has run.
DoABC::DoABC() { builtin_names.fill(0xFFFFFFFFu); }
DoABC::~DoABC() = default;

void DoABC::decode() {
    if (dictionary != nullptr) {
        if (dictionary->doabc != nullptr)
            data_fault("auto", "Multiple DoABC tags in one SWF");
        dictionary->doabc = this;
    }
    flags = reader.read_u32();
    name = reader.read_string();
    decode_abc(reader);
}

void DoABC::decode_abc(BitStream& in) {
    // Emptied first because the old bytecodes refer to the contents of abc, which the next line
    // replaces.
    bytecodes.clear();
    read_abc_file(in, abc);
    bytecodes.reserve(abc.method_bodies.size());
    for (size_t i = 0; i < abc.method_bodies.size(); ++i) {
        const METHODBODYINFO& body = abc.method_bodies[i];
        try {
            // Each bytecode receives the addresses of abc and builtin_names. The names are filled
            // in only at the end of this method, so their values are not yet available while the
            // bytecodes are constructed.
            bytecodes.emplace_back(body.code.data(), body.code_length, body.max_stack, &abc, builtin_names.data());
        } catch (const ReadError& e) {
            throw ReadError("ABC method body " + std::to_string(i) + ": " + e.what());
        }
    }
    // Inverts the body list: with three methods and bodies for methods 2 and 0, the result is {1,
    // -1, 0}. If two bodies name the same method, the first one is kept.
    body_of_method.assign(abc.methods.size(), -1);
    for (size_t i = 0; i < abc.method_bodies.size(); ++i) {
        int32_t& slot = body_of_method[abc.method_bodies[i].method]; // checked by the reader
        if (slot < 0)
            slot = static_cast<int32_t>(i);
    }
    for (uint32_t n = 0; n < kBuiltinNameCount; ++n)
        builtin_names[n] = abc_string_index(abc, kAbcBuiltinNames[n]);
}

void DoABC::initFrameActions() {
    if (dictionary == nullptr)
        return;
    for (const INSTANCEINFO& instance : abc.instances) {
        const std::string class_name = abc_multiname_text(abc, instance.name);
        SWFTag* character = nullptr;
        const auto found = dictionary->symbol_classes.find(class_name);
        if (found != dictionary->symbol_classes.end() && found->second > 0)
            character = dictionary->get_character(static_cast<uint32_t>(found->second));
        // The root is only a fallback, used when the symbol table gave no character for the class.
        if (character == nullptr && abc_multiname_name(abc, instance.name) == "MainTimeline")
            character = dictionary->get_root();
        // A symbol class may name a shape or a font: only timelines take frame scripts.
        if (character != nullptr && dynamic_cast<DefineSprite*>(character) == nullptr)
            character = nullptr;
        if (character == nullptr) {
            log_info("auto", "Couldn't find movieclip associated with " + class_name);
            continue;
        }
        // iinit is a method index, not a position in bytecodes, so it has to go through the
        // lookup.
        const AVM2Bytecode* constructor = bytecode_for_method(instance.iinit);
        if (constructor == nullptr) {
            log_info("auto", "Class " + class_name + " has no constructor body");
            continue;
        }
        constructor->ParseObjectInits(&instance, character);
    }
}

// The pointer leads into the bytecodes vector, so it is valid only until decode_abc() runs again.
// A method index out of range gives null, as does a method without a body.
const AVM2Bytecode* DoABC::bytecode_for_method(uint32_t method) const {
    if (method >= body_of_method.size() || body_of_method[method] < 0)
        return nullptr;
    return &bytecodes[static_cast<size_t>(body_of_method[method])];
}

void register_script_tags() {
    register_tag_factory(82, [](uint16_t) -> SWFTag* { return new DoABC(); });
    register_tag_factory(12, [](uint16_t) -> SWFTag* { return new DoAction(); });
}

} // namespace brennic::swf
