// Action-record decoding: push values of every type, branch targets turned into record indices,
// constant pools, damaged action lists, and the interpreter's pop of constant references.
#include <gtest/gtest.h>

#include "brennicswf/tags/DoABC.h"
#include "brennicswf/tags/DoAction.h"
#include "brennicswf/util/BitStream.h"
#include "tests/brennicswf/bytecode/BytecodeSupport.h"
#include "tests/brennicswf/tags/SwfWriter.h"
#include "tests/brennicswf/tags/TestSupport.h"

using namespace brennic;
using namespace brennic::swf;
using bctest::Bytes;

namespace {

// An action with a payload: code, u16 length, payload.
Bytes action(uint8_t code, const Bytes& payload) {
    Bytes b;
    b.u8(code).u16(static_cast<uint32_t>(payload.b.size()));
    return b.append(payload);
}
Bytes action(uint8_t code) { return Bytes().u8(code); }

// Adds no End of its own, unlike run() in the interpreter tests, because the damaged lists need to
// be passed exactly as written.
std::vector<ActionRecord> decode(const Bytes& actions) {
    DoAction tag;
    BitStream in(actions.b.data(), static_cast<uint32_t>(actions.b.size()));
    tag.decode_actions(in);
    // records is a member of a local, not a local itself, so without the explicit move the return
    // would copy the whole list.
    return std::move(tag.records);
}

// Catches ReadError alone; another exception type escapes and fails the test. The "no error" text
// matches none of the expected messages, so a list that decodes by mistake is reported too.
std::string decode_error(const Bytes& actions) {
    try {
        decode(actions);
    } catch (const ReadError& e) {
        return e.what();
    }
    return "no error";
}

TEST(DoAction, PushMakesOneRecordPerValue) {
    Bytes push;
    push.u8(0).cstr("hi").u8(7).u32(0xFFFFFFFE).u8(5).u8(2);
    const auto r = decode(Bytes().append(action(0x96, push)).append(action(0x96, Bytes())).append(action(0x00)));
    ASSERT_EQ(r.size(), 4u) << "three values, nothing for the empty push, then End";
    // The three values come from one action, so their records share its code and its byte offset
    // 0. What tells them apart is value_type and value.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r[i].code, 0x96);
        EXPECT_EQ(r[i].offset, 0);
    }
    EXPECT_EQ(r[0].value_type, 0);
    EXPECT_EQ(r[0].value.type, Param::String);
    EXPECT_EQ(r[0].value.to_string(), "hi");
    EXPECT_EQ(r[1].value.type, Param::Int);
    EXPECT_EQ(r[1].value.to_int(), -2);
    EXPECT_EQ(r[2].value.type, Param::Bool);
    EXPECT_TRUE(r[2].value.to_bool()) << "any non-zero byte is true";
    EXPECT_EQ(r[3].code, 0x00);
    EXPECT_EQ(r[3].offset, 17) << "13 bytes of the first push, 3 of the empty one";
}

// type is compared twice, with the value's own type and with the type byte kept in the record, so
// the two numberings have to agree for these cases. aux is 1 for the constant references and 0 for
// the rest.
struct ValueCase {
    const char* what;
    Bytes value; // type byte and data
    int32_t type;
    uint8_t aux;
    std::string text;
};

TEST(DoAction, PushValuesOfEveryType) {
    const ValueCase cases[] = {
        {"float 2.5", Bytes().u8(1).u32(0x40200000), Param::Float, 0, "2.500000"},
        {"null", Bytes().u8(2), Param::Null, 0, ""},
        {"undefined", Bytes().u8(3), Param::PushUndefined, 0, ""},
        {"register", Bytes().u8(4).u8(3), Param::Register, 0, ""},
        {"double 1.0, high word first", Bytes().u8(6).u32(0x3FF00000).u32(0), Param::Double, 0, "1.000000"},
        {"int", Bytes().u8(7).u32(123456), Param::Int, 0, "123456"},
        {"constant 8", Bytes().u8(8).u8(200), 8, 1, "undefined"},
        {"constant 16 is unsigned", Bytes().u8(9).u16(0x8001), 9, 1, "undefined"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = decode(Bytes().append(action(0x96, c.value)).append(action(0)));
        ASSERT_EQ(r.size(), 2u);
        EXPECT_EQ(r[0].value.type, c.type);
        EXPECT_EQ(r[0].value_type, static_cast<uint8_t>(c.type));
        EXPECT_EQ(r[0].value.aux, c.aux);
        EXPECT_EQ(r[0].value.to_string(), c.text);
    }
    // 0x8001 has its top bit set: read unsigned it is 32769, while a signed 16-bit read would give
    // -32767.
    const auto r = decode(Bytes().append(action(0x96, Bytes().u8(9).u16(0x8001))).append(action(0)));
    EXPECT_EQ(std::get<int32_t>(r[0].value.value), 32769);
}

TEST(DoAction, BranchTargetsBecomeRecordIndices) {
    // 0: Jump +0 -> 1; 1: Push "x"; 2: Play; 3: If back to the push -> 1;
    // 4: Jump over Stop -> 6; 5: Stop; 6: GotoFrame 9; 7: End.
    Bytes a;
    // Distances count from the byte after the branch, and the decoder turns the byte reached into
    // a record index. The push here holds a single value; a second one would add a record and move
    // the later indices up by one.
    a.append(action(0x99, Bytes().u16(0)));                // bytes 0-4: target 5
    a.append(action(0x96, Bytes().u8(0).cstr("x")));       // bytes 5-10
    a.append(action(0x06));                                // byte 11
    a.append(action(0x9D, Bytes().u16(static_cast<uint16_t>(-12)))); // bytes 12-16: 17 - 12 = 5
    a.append(action(0x99, Bytes().u16(1)));                // bytes 17-21: target 23
    a.append(action(0x07));                                // byte 22
    a.append(action(0x81, Bytes().u16(9)));                // byte 23
    a.append(action(0x00));
    const auto r = decode(a);
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[0].argument, 1);
    EXPECT_EQ(r[3].code, 0x9D);
    EXPECT_EQ(r[3].argument, 1);
    EXPECT_EQ(r[4].argument, 6);
    EXPECT_EQ(r[6].code, 0x81);
    // argument is shared: it holds a record index for Jump and If, but the plain frame number for
    // GotoFrame.
    EXPECT_EQ(r[6].argument, 9);
    EXPECT_EQ(r[6].offset, 23);
}

TEST(DoAction, TargetsOutsideTheListStayInBounds) {
    // A forward jump past End runs off the list; a backward jump into its own action is read as
    // a jump to the next record.
    Bytes a;
    // The jump fills bytes 0 to 4, so -2 from byte 5 gives byte 3, where no record starts. The
    // result is index 1, the next record.
    a.append(action(0x99, Bytes().u16(static_cast<uint16_t>(-2)))); // target = its own payload
    a.append(action(0x99, Bytes().u16(400)));
    a.append(action(0x00));
    const auto r = decode(a);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].argument, 1);
    // Byte 10 + 400 lies beyond the list, so the index becomes 3, the record count and one past
    // the last record. Whoever follows a branch must compare it with the count before using it.
    EXPECT_EQ(r[1].argument, 3);
}

TEST(DoAction, ReadsConstantPoolsAndSkipsUnknownPayloads) {
    Bytes a;
    a.append(action(0x88, Bytes().u16(2).cstr("one").cstr("two")));
    a.append(action(0x8C, Bytes().cstr("label"))); // GotoLabel: not decoded, skipped whole
    a.append(action(0x0A));
    a.append(action(0x00));
    const auto r = decode(a);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].strings, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(r[1].code, 0x8C);
    EXPECT_EQ(r[2].code, 0x0A);
    // The pool takes 3 + 2 + 4 + 4 = 13 bytes and GotoLabel 3 + 6 = 9, so the next action starts
    // at byte 22. A payload skipped by the wrong length would show up here.
    EXPECT_EQ(r[2].offset, 22);
}

TEST(DoAction, RefusesDamagedActionLists) {
    const struct {
        const char* what;
        Bytes bytes;
        const char* message;
    } cases[] = {
        {"no End", Bytes().append(action(0x06)), "ends without an End action"},
        {"payload past the end", Bytes().u8(0x96).u16(40).u8(7).u32(1), "has 40 payload bytes but only 5 remain"},
        {"string runs out of its payload", action(0x96, Bytes().u8(0).raw({'a', 'b'})).append(action(0)),
         "read past the end"},
        {"int runs out of its payload", action(0x96, Bytes().u8(7).u16(1)).append(action(0)), "read past the end"},
        {"constant pool runs out", action(0x88, Bytes().u16(3).cstr("a")).append(action(0)), "read past the end"},
        {"unknown push type", action(0x96, Bytes().u8(10)).append(action(0)), "push value of unknown type 10"},
        {"truncated length", Bytes().u8(0x96).u8(1), "read past the end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string e = decode_error(c.bytes);
        EXPECT_NE(e.find(c.message), std::string::npos) << e;
    }
}

TEST(DoAction, DamagedTagIsRefusedNamingFileAndTag) {
    // Has to come before the load, so that code 12 is built as a DoAction and its action list is
    // decoded.
    register_script_tags();
    swftest::LogCapture log;
    // The action list lacks End; the next tag's bytes would supply a zero if the decoder read on.
    const auto bytes = swftest::file(swftest::cat({swftest::tag(12, {0x06, 0x07}), swftest::tag(9, {0, 0, 0})}));
    auto s = swftest::load(bytes, false, "acts.swf");
    EXPECT_FALSE(s->ok());
    EXPECT_NE(s->error.find("acts.swf: tag DoAction (code 12)"), std::string::npos) << s->error;
    EXPECT_NE(s->error.find("End action"), std::string::npos) << s->error;

    auto good = swftest::load(swftest::file(swftest::tag(12, {0x06, 0x00})), false, "acts.swf");
    ASSERT_TRUE(good->ok()) << good->error;
    const DoAction* tag = nullptr;
    for (SWFTag* t : good->dictionary.tags)
        if (t->code == 12)
            tag = dynamic_cast<const DoAction*>(t);
    ASSERT_NE(tag, nullptr);
    ASSERT_EQ(tag->records.size(), 2u);
    EXPECT_EQ(tag->records[0].code, 0x06);
}

TEST(DoAction, PopResolvesConstantsAndEmptyValues) {
    swftest::LogCapture log;
    DoAction tag;
    const std::vector<std::string> pool = {"zero", "one"};
    // Builds a constant reference in the form the decoder leaves it: the index as an int, with
    // type 8 and aux 1.
    auto constant = [](int32_t i) {
        Param p = Param::from_int(i);
        p.type = 8;
        p.aux = 1;
        return p;
    };
    // The last element is the top, so the pops below run from right to left: Null, Register,
    // constant 2, constant 1, then 5.
    tag.stack = {Param::from_int(5), constant(1), constant(2), Param::empty_of_type(Param::Register),
                 Param::empty_of_type(Param::Null)};
    tag.constant_pool = &pool;
    EXPECT_EQ(tag.pop().type, Param::Undefined);
    EXPECT_EQ(tag.pop().type, Param::Undefined);
    Param past = tag.pop();
    EXPECT_EQ(past.type, Param::Undefined) << "index 2 is past a pool of two";
    EXPECT_TRUE(log.contains("constant 2 is past the constant pool"));
    Param one = tag.pop();
    EXPECT_EQ(one.type, Param::String);
    // A resolved constant has to lose its reference mark as well as change type, or it could be
    // taken for a reference again.
    EXPECT_EQ(one.aux, 0);
    EXPECT_EQ(one.to_string(), "one");
    EXPECT_EQ(tag.pop().to_int(), 5);
    EXPECT_EQ(tag.pop().type, Param::Undefined) << "an empty stack gives undefined";
    tag.constant_pool = nullptr;
    tag.stack = {constant(0)};
    EXPECT_EQ(tag.pop().type, Param::Undefined) << "no pool yet";
}

TEST(DoAction, PropertyTableAndCodeTexts) {
    EXPECT_STREQ(DoAction::property_name(0), "_x");
    EXPECT_STREQ(DoAction::property_name(13), "_name");
    EXPECT_STREQ(DoAction::property_name(21), "_ymouse");
    // The table covers indices 0 to 21; a number on either side gives null, so callers have to
    // check before using the name.
    EXPECT_EQ(DoAction::property_name(22), nullptr);
    EXPECT_EQ(DoAction::property_name(-1), nullptr);
    // The text is lower-case hex with no prefix and no padding, the form the log message for
    // unknown actions ends in.
    EXPECT_EQ(hex_code(0x0A), "a");
    EXPECT_EQ(hex_code(0x96), "96");
    EXPECT_EQ(hex_code(0x00), "0");
}

} // namespace
