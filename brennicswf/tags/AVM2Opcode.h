// One decoded AVM2 instruction: the operand widths of every opcode, the two instructions the
// player refuses (lookupswitch, debug), the mnemonic texts for error messages, and the check
// that an instruction's pool, method and class operands name entries that exist.
#pragma once

#include <cstdint>
#include <string>

namespace brennic {

class BitStream;
struct ABCFILE;

namespace swf {

enum class Avm2Operands : uint8_t { None, U30, Branch, Byte, Short, TwoU30, LookupSwitch, Debug };

// The table an index operand points into; checked by avm2_check_operands.
enum class Avm2Pool : uint8_t { None, String, Int, Uint, Double, Namespace, Multiname, Method, Class };

struct avm2_instruction {
    uint32_t offset = 0; // of the opcode within the method body's code
    uint8_t opcode = 0;
    // A u30; a branch's offset sign-extended; pushbyte's and pushshort's value sign-extended.
    uint32_t operand1 = 0;
    uint32_t operand2 = 0;

    // Reads one instruction; throws swf::ReadError when it runs past the reader's end.
    void load(BitStream& in);

    int32_t branch_offset() const { return static_cast<int32_t>(operand1); }
};

Avm2Operands avm2_operands(uint8_t opcode);
Avm2Pool avm2_pool(uint8_t opcode);
const char* avm2_mnemonic(uint8_t opcode); // null for opcodes without one

// Mnemonic and operands, as the runners print them in error messages.
std::string avm2_instruction_text(const avm2_instruction& instruction);

bool avm2_operands_valid(const avm2_instruction& instruction, const ABCFILE& abc);
// Empty when every index operand is inside its table, else what is wrong.
std::string avm2_check_operands(const avm2_instruction& instruction, const ABCFILE& abc);

} // namespace swf
} // namespace brennic
