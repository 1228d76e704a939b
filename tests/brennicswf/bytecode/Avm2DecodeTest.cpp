// AVM2 instruction decoding: operand widths and signs, the refused lookupswitch and debug,
// instruction texts, and instructions that run past the code or name missing pool entries.
#include <gtest/gtest.h>

#include "brennicswf/tags/AVM2Bytecode.h"
#include "brennicswf/tags/AbcFile.h"
#include "brennicswf/util/BitStream.h"
#include "tests/brennicswf/tags/TestSupport.h"

using namespace brennic;
using namespace brennic::swf;

namespace {

// Pools of two strings, four multinames and one method; no classes.
ABCFILE small_pools() {
    ABCFILE abc;
    abc.constant_pool.strings.push_back({1, "a"});
    abc.constant_pool.multinames.resize(4);
    abc.methods.resize(1);
    return abc;
}

struct DecodeCase {
    std::vector<uint8_t> bytes;
    uint8_t opcode;
    int32_t operand1;
    uint32_t operand2;
    const char* text;
};

TEST(Avm2Decode, OperandWidthsAndSigns) {
    const ABCFILE abc = small_pools();
    const DecodeCase cases[] = {
        // A branch's second operand is its target's instruction index: none here.
        {{0x10, 0xFE, 0xFF, 0xFF}, 0x10, -2, AVM2Bytecode::kNoTarget, "jump [-2]"},
        {{0x10, 0x10, 0x00, 0x00}, 0x10, 16, AVM2Bytecode::kNoTarget, "jump [16]"},
        {{0x19, 0x00, 0x00, 0x80}, 0x19, -8388608, AVM2Bytecode::kNoTarget, "ifstricteq [-8388608]"},
        {{0x24, 0x80}, 0x24, -128, 0, "pushbyte [-128]"},
        {{0x24, 0x7F}, 0x24, 127, 0, "pushbyte [127]"},
        {{0x25, 0xFF, 0xFF, 0x03}, 0x25, -1, 0, "pushshort [-1]"},          // u30 0xFFFF
        {{0x25, 0x81, 0x80, 0x06}, 0x25, -32767, 0, "pushshort [-32767]"},  // u30 0x18001
        {{0x4F, 0x03, 0x01}, 0x4F, 3, 1, "callpropvoid [3][1]"},
        {{0x44, 0x00, 0x82, 0x01}, 0x44, 0, 130, "callstatic [0][130]"},
        {{0x2C, 0x01}, 0x2C, 1, 0, "pushstring [1]"},
        {{0x62, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, 0x62, -1, 0, "getlocal [4294967295]"},
        {{0xD0}, 0xD0, 0, 0, "getlocal_0"},
        {{0xFF}, 0xFF, 0, 0, "unknown opcode 255"},
        {{0x0A}, 0x0A, 0, 0, "unknown opcode 10"},
        // lookupswitch: default offset, case_count 2, then three case offsets.
        {{0x1B, 1, 2, 3, 0x02, 1, 1, 1, 2, 2, 2, 3, 3, 3}, 0x1B, 0, 0, "lookupswitch <unsupported>"},
        // debug: type, index 300 (two bytes), reg, extra.
        {{0xEF, 0x01, 0xAC, 0x02, 0x00, 0x05}, 0xEF, 0, 0, "debug <unsupported>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<uint8_t> code = c.bytes;
        code.push_back(0x02); // a nop after it shows where the instruction ended
        swftest::LogCapture log;
        AVM2Bytecode bc(code.data(), static_cast<uint32_t>(code.size()), 4, &abc, nullptr);
        ASSERT_EQ(bc.instructions.size(), 2u);
        const avm2_instruction& ins = bc.instructions[0];
        EXPECT_EQ(ins.offset, 0u);
        EXPECT_EQ(ins.opcode, c.opcode);
        EXPECT_EQ(static_cast<int32_t>(ins.operand1), c.operand1);
        EXPECT_EQ(ins.operand2, c.operand2);
        EXPECT_EQ(avm2_instruction_text(ins), c.text);
        EXPECT_EQ(bc.instructions[1].offset, c.bytes.size());
        EXPECT_EQ(bc.instructions[1].opcode, 0x02);
        if (c.opcode == 0x1B) {
            EXPECT_TRUE(log.contains("auto|Switch Statement Unsupported"));
        }
        if (c.opcode == 0xEF) {
            EXPECT_TRUE(log.contains("auto|Debug Statement Unsupported"));
        }
    }
}

// Branch targets are resolved once, when the body is decoded: the offset after the branch plus
// its operand names the instruction a run continues at.
TEST(Avm2Decode, BranchTargetsAreResolvedToInstructionIndices) {
    const ABCFILE abc = small_pools();
    // 0: nop; 1: jump +1 (over the nop at 5, to the iftrue at 6); 5: nop; 6: iftrue -10 (to 0);
    // 10: jump -6 (into the jump at 1? no: 14 - 6 = 8, inside the iftrue); 14: jump 0 (to 18,
    // the end of the code).
    const std::vector<uint8_t> code = {0x02, 0x10, 0x01, 0x00, 0x00, 0x02, 0x11, 0xF6, 0xFF, 0xFF,
                                       0x10, 0xFA, 0xFF, 0xFF, 0x10, 0x00, 0x00, 0x00};
    AVM2Bytecode bc(code.data(), static_cast<uint32_t>(code.size()), 4, &abc, nullptr);
    ASSERT_EQ(bc.instructions.size(), 6u);
    EXPECT_EQ(bc.instructions[1].operand2, 3u);
    EXPECT_EQ(bc.instructions[3].operand2, 0u);
    EXPECT_EQ(bc.instructions[4].operand2, AVM2Bytecode::kNoTarget) << "inside an instruction";
    EXPECT_EQ(bc.instructions[5].operand2, AVM2Bytecode::kNoTarget) << "the end of the code";
}

TEST(Avm2Decode, EmptyBodyHasNoInstructions) {
    const ABCFILE abc = small_pools();
    AVM2Bytecode bc(nullptr, 0, 0, &abc, nullptr);
    EXPECT_TRUE(bc.instructions.empty());
}

TEST(Avm2Decode, StackIsReservedUpToTheCodeSize) {
    const ABCFILE abc = small_pools();
    const uint8_t code[] = {0x26, 0x26, 0x47};
    AVM2Bytecode small(code, 3, 2, &abc, nullptr);
    EXPECT_GE(small.context.stack.capacity(), 2u);
    // A hostile max_stack must not become a gigabyte reservation.
    AVM2Bytecode huge(code, 3, 0x3FFFFFFF, &abc, nullptr);
    EXPECT_LE(huge.context.stack.capacity(), 3u);
}

struct DecodeFaultCase {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
};

TEST(Avm2Decode, RefusesDamagedCode) {
    const ABCFILE abc = small_pools();
    const DecodeFaultCase cases[] = {
        {"branch cut short", {0x02, 0x10, 0x01}, "instruction at offset 1 runs past the end of the 3 code bytes"},
        {"u30 cut short", {0x2C, 0x80}, "instruction at offset 0 runs past"},
        {"second u30 missing", {0x46, 0x01}, "instruction at offset 0 runs past"},
        {"lookupswitch cases past the end", {0x1B, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, "runs past"},
        {"debug cut short", {0xEF, 0x01, 0x05}, "runs past"},
        {"string past the pool", {0x2C, 0x05}, "pushstring [5] at offset 0 names string 5 of 2"},
        {"int past the pool", {0x2D, 0x01}, "pushint [1] at offset 0 names int 1 of 1"},
        {"double past the pool", {0x2F, 0x01}, "names double 1 of 1"},
        {"multiname past the pool", {0x02, 0x4F, 0x09, 0x00}, "callpropvoid [9][0] at offset 1 names multiname 9 of 4"},
        {"method past the table", {0x40, 0x03}, "newfunction [3] at offset 0 names method 3 of 1"},
        {"class past the table", {0x58, 0x00}, "newclass [0] at offset 0 names class 0 of 0"},
        {"namespace past the pool", {0x31, 0x01}, "names namespace 1 of 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        swftest::LogCapture log;
        try {
            AVM2Bytecode bc(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), 1, &abc, nullptr);
            ADD_FAILURE() << "accepted";
        } catch (const ReadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(Avm2Decode, MnemonicTableHas168Rows) {
    int rows = 0;
    for (int op = 0; op < 256; ++op)
        rows += avm2_mnemonic(static_cast<uint8_t>(op)) != nullptr ? 1 : 0;
    EXPECT_EQ(rows, 168);
    EXPECT_STREQ(avm2_mnemonic(0x03), "throw_");
    EXPECT_STREQ(avm2_mnemonic(0xA8), "inst_bitand");
    EXPECT_STREQ(avm2_mnemonic(0xF3), "timestamp");
    EXPECT_EQ(avm2_mnemonic(0x00), nullptr);
    EXPECT_EQ(avm2_mnemonic(0x4B), nullptr);
}

TEST(Avm2Decode, LoadReadsFromTheReaderPosition) {
    const uint8_t code[] = {0x00, 0x00, 0x24, 0x05, 0x47};
    BitStream in(code, sizeof code);
    in.position = 2;
    avm2_instruction ins;
    ins.load(in);
    EXPECT_EQ(ins.offset, 2u);
    EXPECT_EQ(ins.opcode, 0x24);
    EXPECT_EQ(ins.operand1, 5u);
    EXPECT_EQ(in.position, 4);
}

} // namespace
