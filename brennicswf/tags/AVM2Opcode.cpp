// AVM2 instruction decoding and texts. Operand widths and mnemonics are one table indexed by
// opcode, filled once; an opcode without a row decodes as a lone byte.
#include "brennicswf/tags/AVM2Opcode.h"

#include <array>
#include <cstdint>

#include "brennicswf/tags/AbcFile.h"
#include "brennicswf/util/BitStream.h"
#include "brennicswf/util/SwfLog.h"

namespace brennic::swf {

namespace {

// Decodes AVM2 instructions, checks their pool index and describes them in text. The rows below
// are spread at compile time into a table with one entry per opcode value, and the functions here
// take their answers from it: load() which operand bytes follow, the check which pool operand1
// points into, the text the mnemonic. An instruction has to be loaded before it is checked or
// printed, as both work from its stored operands. An opcode without a row keeps the defaults of
// this struct: no operands, no pool and a null mnemonic.
struct OpInfo {
    const char* mnemonic = nullptr;
    Avm2Operands operands = Avm2Operands::None;
    Avm2Pool pool = Avm2Pool::None;
};

// A row carries its own opcode, so the list may have gaps; in the finished table the index takes
// that role.
struct OpRow {
    uint8_t opcode;
    const char* mnemonic;
    Avm2Operands operands;
    Avm2Pool pool;
};

using O = Avm2Operands;
using P = Avm2Pool;

// The pool column says what operand1 is an index into. With P::None the operand is not checked
// against anything, and the second operand of a TwoU30 row is not checked in any case. A wrong
// operand kind here makes load() stop at the wrong byte, so that everything after it in the method
// body is misread.
constexpr OpRow kRows[] = {
    {0x01, "bkpt", O::None, P::None}, {0x02, "nop", O::None, P::None}, {0x03, "throw_", O::None, P::None},
    {0x04, "getsuper", O::U30, P::Multiname}, {0x05, "setsuper", O::U30, P::Multiname},
    {0x06, "dxns", O::U30, P::String}, {0x07, "dxnslate", O::None, P::None}, {0x08, "kill", O::U30, P::None},
    {0x09, "label", O::None, P::None},
    {0x0C, "ifnlt", O::Branch, P::None}, {0x0D, "ifnle", O::Branch, P::None}, {0x0E, "ifngt", O::Branch, P::None},
    {0x0F, "ifnge", O::Branch, P::None}, {0x10, "jump", O::Branch, P::None}, {0x11, "iftrue", O::Branch, P::None},
    {0x12, "iffalse", O::Branch, P::None}, {0x13, "ifeq", O::Branch, P::None}, {0x14, "ifne", O::Branch, P::None},
    {0x15, "iflt", O::Branch, P::None}, {0x16, "ifle", O::Branch, P::None}, {0x17, "ifgt", O::Branch, P::None},
    {0x18, "ifge", O::Branch, P::None}, {0x19, "ifstricteq", O::Branch, P::None},
    {0x1A, "ifstrictne", O::Branch, P::None}, {0x1B, "lookupswitch", O::LookupSwitch, P::None},
    {0x1C, "pushwith", O::None, P::None}, {0x1D, "popscope", O::None, P::None},
    {0x1E, "nextname", O::None, P::None}, {0x1F, "hasnext", O::None, P::None},
    {0x20, "pushnull", O::None, P::None}, {0x21, "pushundefined", O::None, P::None},
    {0x22, "pushconstant", O::U30, P::None}, {0x23, "nextvalue", O::None, P::None},
    {0x24, "pushbyte", O::Byte, P::None}, {0x25, "pushshort", O::Short, P::None},
    {0x26, "pushtrue", O::None, P::None}, {0x27, "pushfalse", O::None, P::None}, {0x28, "pushnan", O::None, P::None},
    {0x29, "pop", O::None, P::None}, {0x2A, "dup", O::None, P::None}, {0x2B, "swap", O::None, P::None},
    {0x2C, "pushstring", O::U30, P::String}, {0x2D, "pushint", O::U30, P::Int},
    {0x2E, "pushuint", O::U30, P::Uint}, {0x2F, "pushdouble", O::U30, P::Double},
    {0x30, "pushscope", O::None, P::None}, {0x31, "pushnamespace", O::U30, P::Namespace},
    {0x32, "hasnext2", O::TwoU30, P::None},
    {0x35, "li8", O::None, P::None}, {0x36, "li16", O::None, P::None}, {0x37, "li32", O::None, P::None},
    {0x38, "lf32", O::None, P::None}, {0x39, "lf64", O::None, P::None}, {0x3A, "si8", O::None, P::None},
    {0x3B, "si16", O::None, P::None}, {0x3C, "si32", O::None, P::None}, {0x3D, "sf32", O::None, P::None},
    {0x3E, "sf64", O::None, P::None},
    {0x40, "newfunction", O::U30, P::Method}, {0x41, "call", O::U30, P::None}, {0x42, "construct", O::U30, P::None},
    {0x43, "callmethod", O::TwoU30, P::None}, {0x44, "callstatic", O::TwoU30, P::Method},
    {0x45, "callsuper", O::TwoU30, P::Multiname}, {0x46, "callproperty", O::TwoU30, P::Multiname},
    {0x47, "returnvoid", O::None, P::None}, {0x48, "returnvalue", O::None, P::None},
    {0x49, "constructsuper", O::U30, P::None}, {0x4A, "constructprop", O::TwoU30, P::Multiname},
    {0x4C, "callproplex", O::TwoU30, P::Multiname}, {0x4E, "callsupervoid", O::TwoU30, P::Multiname},
    {0x4F, "callpropvoid", O::TwoU30, P::Multiname},
    {0x50, "sxil", O::None, P::None}, {0x51, "sxi8", O::None, P::None}, {0x52, "sxi16", O::None, P::None},
    {0x53, "applytype", O::U30, P::None}, {0x55, "newobject", O::U30, P::None}, {0x56, "newarray", O::U30, P::None},
    {0x57, "newactivation", O::None, P::None}, {0x58, "newclass", O::U30, P::Class},
    {0x59, "getdescendants", O::U30, P::Multiname}, {0x5A, "newcatch", O::U30, P::None},
    {0x5D, "findpropstrict", O::U30, P::Multiname}, {0x5E, "findproperty", O::U30, P::Multiname},
    {0x5F, "finddef", O::U30, P::Multiname}, {0x60, "getlex", O::U30, P::Multiname},
    {0x61, "setproperty", O::U30, P::Multiname}, {0x62, "getlocal", O::U30, P::None},
    {0x63, "setlocal", O::U30, P::None}, {0x64, "getglobalscope", O::None, P::None},
    {0x65, "getscopeobject", O::U30, P::None}, {0x66, "getproperty", O::U30, P::Multiname},
    {0x67, "getouterscope", O::U30, P::None}, {0x68, "initproperty", O::U30, P::Multiname},
    {0x6A, "deleteproperty", O::U30, P::Multiname}, {0x6C, "getslot", O::U30, P::None},
    {0x6D, "setslot", O::U30, P::None}, {0x6E, "getglobalslot", O::U30, P::None},
    {0x6F, "setglobalslot", O::U30, P::None},
    {0x70, "convert_s", O::None, P::None}, {0x71, "esc_xelem", O::None, P::None},
    {0x72, "esc_xattr", O::None, P::None}, {0x73, "convert_i", O::None, P::None},
    {0x74, "convert_u", O::None, P::None}, {0x75, "convert_d", O::None, P::None},
    {0x76, "convert_b", O::None, P::None}, {0x77, "convert_o", O::None, P::None},
    {0x78, "checkfilter", O::None, P::None},
    {0x80, "coerce", O::U30, P::Multiname}, {0x81, "coerce_b", O::None, P::None},
    {0x82, "coerce_a", O::None, P::None}, {0x83, "coerce_i", O::None, P::None},
    {0x84, "coerce_d", O::None, P::None}, {0x85, "coerce_s", O::None, P::None},
    {0x86, "astype", O::U30, P::Multiname}, {0x87, "astypelate", O::None, P::None},
    {0x88, "coerce_u", O::None, P::None}, {0x89, "coerce_o", O::None, P::None},
    {0x90, "negate", O::None, P::None}, {0x91, "increment", O::None, P::None},
    {0x92, "inclocal", O::U30, P::None}, {0x93, "decrement", O::None, P::None},
    {0x94, "declocal", O::U30, P::None}, {0x95, "typeof", O::None, P::None},
    {0x96, "inst_not", O::None, P::None}, {0x97, "bitnot", O::None, P::None},
    {0xA0, "add", O::None, P::None}, {0xA1, "subtract", O::None, P::None}, {0xA2, "multiply", O::None, P::None},
    {0xA3, "divide", O::None, P::None}, {0xA4, "modulo", O::None, P::None}, {0xA5, "lshift", O::None, P::None},
    {0xA6, "rshift", O::None, P::None}, {0xA7, "urshift", O::None, P::None},
    {0xA8, "inst_bitand", O::None, P::None}, {0xA9, "inst_bitor", O::None, P::None},
    {0xAA, "bitxor", O::None, P::None}, {0xAB, "equals", O::None, P::None},
    {0xAC, "strictequals", O::None, P::None}, {0xAD, "lessthan", O::None, P::None},
    {0xAE, "lessequals", O::None, P::None}, {0xAF, "greaterthan", O::None, P::None},
    {0xB0, "greaterequals", O::None, P::None}, {0xB1, "instanceof", O::None, P::None},
    {0xB2, "istype", O::U30, P::Multiname}, {0xB3, "istypelate", O::None, P::None}, {0xB4, "in", O::None, P::None},
    {0xC0, "increment_i", O::None, P::None}, {0xC1, "decrement_i", O::None, P::None},
    {0xC2, "inclocal_i", O::U30, P::None}, {0xC3, "declocal_i", O::U30, P::None},
    {0xC4, "negate_i", O::None, P::None}, {0xC5, "add_i", O::None, P::None},
    {0xC6, "subtract_i", O::None, P::None}, {0xC7, "multiply_i", O::None, P::None},
    {0xD0, "getlocal_0", O::None, P::None}, {0xD1, "getlocal_1", O::None, P::None},
    {0xD2, "getlocal_2", O::None, P::None}, {0xD3, "getlocal_3", O::None, P::None},
    {0xD4, "setlocal_0", O::None, P::None}, {0xD5, "setlocal_1", O::None, P::None},
    {0xD6, "setlocal_2", O::None, P::None}, {0xD7, "setlocal_3", O::None, P::None},
    {0xEF, "debug", O::Debug, P::None}, {0xF0, "debugline", O::U30, P::None},
    {0xF1, "debugfile", O::U30, P::String}, {0xF2, "bkptline", O::U30, P::None},
    {0xF3, "timestamp", O::None, P::None},
};
// Adding or removing a row means changing this number too. Only rows are counted: if an opcode
// were listed twice, the later row would overwrite the earlier one in kTable.
static_assert(sizeof kRows / sizeof kRows[0] == 168, "one row per mnemonic");

// Built at compile time: the decoder consults it for every instruction.
constexpr std::array<OpInfo, 256> kTable = [] {
    std::array<OpInfo, 256> a{};
    // The opcode is a uint8_t, so it cannot index past the 256 entries.
    for (const OpRow& r : kRows)
        a[r.opcode] = OpInfo{r.mnemonic, r.operands, r.pool};
    return a;
}();

const std::array<OpInfo, 256>& table() { return kTable; }

// Returns the number of entries and sets `what` to the word used in error messages. For no pool,
// `what` is left alone and the result is SIZE_MAX, so callers handle that case first. The switch
// has no default, which lets a compiler warn when a pool is added without a case.
size_t pool_size(Avm2Pool pool, const ABCFILE& abc, const char*& what) {
    const CPOOLINFO& cp = abc.constant_pool;
    switch (pool) {
    case Avm2Pool::None: break;
    case Avm2Pool::String: what = "string"; return cp.strings.size();
    case Avm2Pool::Int: what = "int"; return cp.ints.size();
    case Avm2Pool::Uint: what = "uint"; return cp.uints.size();
    case Avm2Pool::Double: what = "double"; return cp.doubles.size();
    case Avm2Pool::Namespace: what = "namespace"; return cp.namespaces.size();
    case Avm2Pool::Multiname: what = "multiname"; return cp.multinames.size();
    case Avm2Pool::Method: what = "method"; return abc.methods.size();
    case Avm2Pool::Class: what = "class"; return abc.classes.size();
    }
    return SIZE_MAX;
}

void skip_checked(BitStream& in, uint64_t bytes) {
    // The test is made on the 64-bit count, before it is narrowed for skip(); narrowed first, a
    // huge count could turn into a small skip. The position goes through uint32_t so that widening
    // it does not extend a sign.
    if (bytes > in.remaining())
        in.overrun(static_cast<uint64_t>(static_cast<uint32_t>(in.position)) + bytes);
    in.skip(static_cast<uint32_t>(bytes));
}

} // namespace

Avm2Operands avm2_operands(uint8_t opcode) { return table()[opcode].operands; }
Avm2Pool avm2_pool(uint8_t opcode) { return table()[opcode].pool; }
// Null for an opcode without a row, so callers have to test the result before making a string of
// it.
const char* avm2_mnemonic(uint8_t opcode) { return table()[opcode].mnemonic; }

// Leaves the reader on the byte after the instruction, where the next load starts. Reads past the
// end are left to the reader to report; the AVM2Bytecode constructor catches its ReadError and
// adds the offset.
void avm2_instruction::load(BitStream& in) {
    in.align();
    // The position of the opcode byte itself, which branch targets are later compared with.
    offset = static_cast<uint32_t>(in.position);
    opcode = in.read_u8();
    // Cleared first so that operands the opcode lacks read as 0 even when the struct is used
    // again.
    operand1 = 0;
    operand2 = 0;
    switch (avm2_operands(opcode)) {
    case Avm2Operands::None:
        break;
    case Avm2Operands::U30:
        // A variable-length number, seven bits to a byte with the lowest first: 0xAC 0x02 is 44 +
        // 2 * 128 = 300.
        operand1 = in.read_encoded_u32();
        break;
    case Avm2Operands::Branch: {
        // Separate declarators are evaluated in order; three reads inside one expression could
        // happen in any order. The lowest byte comes first: FA FF FF makes 0xFFFFFA, which is
        // 0xFFFFFA00 after the left shift and 0xFFFFFFFA, or -6, after the right shift.
        const uint32_t b0 = in.read_u8(), b1 = in.read_u8(), b2 = in.read_u8();
        // Sign-extend the 24-bit value through the top byte.
        operand1 = static_cast<uint32_t>(static_cast<int32_t>((b0 | b1 << 8 | b2 << 16) << 8) >> 8);
        break;
    }
    case Avm2Operands::Byte:
        // Widened through int8_t, so that a byte of 0xFF is stored as 0xFFFFFFFF and reads back as
        // -1.
        operand1 = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(in.read_u8())));
        break;
    case Avm2Operands::Short:
        // Stored as a variable-length number of which only the low 16 bits count, taken as signed:
        // 40000 becomes -25536.
        operand1 = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(in.read_encoded_u32() & 0xFFFF)));
        break;
    case Avm2Operands::TwoU30:
        // The stream order matters to users of both fields: for callpropvoid operand1 is the
        // multiname and operand2 the argument count that ParseObjectInits pops.
        operand1 = in.read_encoded_u32();
        operand2 = in.read_encoded_u32();
        break;
    // The bytes are passed over so that the next instruction is found, but no target is kept and
    // both operands stay 0. Three bytes of default offset come first, then the case count.
    case Avm2Operands::LookupSwitch: {
        log_info("auto", "Switch Statement Unsupported");
        skip_checked(in, 3);
        const uint64_t cases = in.read_encoded_u32();
        // The table holds one more offset than the count says, each of three bytes, so a count of
        // 2 skips 9 bytes. In 64 bits a count of 0xFFFFFFFF asks for 12884901888 bytes and is
        // caught, where 32 bits would wrap to 0.
        skip_checked(in, (cases + 1) * 3);
        break;
    }
    // A kind byte, a name index, a register byte and one more number, all read only to get past
    // them. The name index is not kept, so it is not checked against the string pool either.
    case Avm2Operands::Debug:
        log_info("auto", "Debug Statement Unsupported");
        skip_checked(in, 1);
        in.read_encoded_u32();
        skip_checked(in, 1);
        in.read_encoded_u32();
        break;
    }
}

// Gives texts such as "callpropvoid [7][2]" or "jump [-6]". An opcode without a row is shown by
// its decimal value: 0x0B gives "unknown opcode 11".
std::string avm2_instruction_text(const avm2_instruction& ins) {
    const char* m = avm2_mnemonic(ins.opcode);
    std::string text = m != nullptr ? m : "unknown opcode " + std::to_string(ins.opcode);
    switch (avm2_operands(ins.opcode)) {
    case Avm2Operands::None:
        break;
    case Avm2Operands::U30:
        text += " [" + std::to_string(ins.operand1) + "]";
        break;
    // load() stored these sign-extended, so they are cast back to print as negative numbers; the
    // U30 kinds print unsigned.
    case Avm2Operands::Branch:
    case Avm2Operands::Byte:
    case Avm2Operands::Short:
        text += " [" + std::to_string(static_cast<int32_t>(ins.operand1)) + "]";
        break;
    case Avm2Operands::TwoU30:
        text += " [" + std::to_string(ins.operand1) + "][" + std::to_string(ins.operand2) + "]";
        break;
    case Avm2Operands::LookupSwitch:
    case Avm2Operands::Debug:
        text += " <unsupported>";
        break;
    }
    return text;
}

// Runs for each decoded instruction, so it builds no text. Indices from 0 to the size less one
// pass, and an empty pool refuses them all. `what` is there only because pool_size needs somewhere
// to write.
bool avm2_operands_valid(const avm2_instruction& ins, const ABCFILE& abc) {
    const Avm2Pool pool = kTable[ins.opcode].pool;
    const char* what = "";
    return pool == Avm2Pool::None || ins.operand1 < pool_size(pool, abc, what);
}

// An empty result means the operand is valid. Otherwise the text reads like "getlex [12] at offset
// 4 names multiname 12 of 10", where the last number is the size of the pool.
std::string avm2_check_operands(const avm2_instruction& ins, const ABCFILE& abc) {
    if (avm2_operands_valid(ins, abc))
        return {};
    const char* what = "";
    // An opcode without a pool has already returned as valid, so `what` is set by this call.
    const size_t size = pool_size(kTable[ins.opcode].pool, abc, what);
    return avm2_instruction_text(ins) + " at offset " + std::to_string(ins.offset) + " names " + what + " " +
           std::to_string(ins.operand1) + " of " + std::to_string(size);
}

} // namespace brennic::swf
