// Frame scripts in assembled ActionScript 3 bytecode: constructors that add frame scripts,
// stop and the jumps (by frame and by label, into nested clips), random frames, floor and
// random, display switches, bound functions, every branch the runner allows, the refused
// instructions, and scripts that never end, overflow, underflow or keep jumping.
#include <gtest/gtest.h>

#include <cmath>

#include "brennicswf/renderer/MovieClip.h"
#include "tests/brennicswf/bytecode/BytecodeSupport.h"
#include "tests/brennicswf/renderer/ScriptSupport.h"
#include "util/core/Random.h"

using namespace brennic;
using namespace brennic::swf;
using namespace scripttest;
using abcasm::Abc;
namespace op = abcasm;
using disptest::Owned;

namespace {

// The value goes in as a pushshort operand, so it has to fit in 16 signed bits; the largest passed
// below is 1000. A wider int has to come from the constant pool instead, as the pushint of the
// smallest int does in FloorRandomAndArithmetic.
Code& push_int(Code& c, int v) { return c.pushshort(static_cast<int16_t>(v)); }

// The constructor passes its (frame, function) pairs in one argument list, and they come off the
// stack from the end: first the empty script for frame 4, then B, then A. Both frame 0 scripts are
// kept, and B's record comes before A's, so B reports first.
TEST(FrameScript, ConstructorPairsAreAppendedLastFirst) {
    Reports reports;
    Abc abc;
    ClipClass c;
    c.frames = frames(5);
    Code a = op::script();
    report(a, abc, [&](Code& k) { k.op_u30(op::pushstring, abc.string("A")); }).op(op::returnvoid);
    Code b = op::script();
    report(b, abc, [&](Code& k) { k.op_u30(op::pushstring, abc.string("B")); }).op(op::returnvoid);
    c.scripts = {{0, a}, {0, b}, {4, Code(op::script()).op(op::returnvoid)}};
    auto f = build(abc, {c});
    ASSERT_TRUE(f->ok()) << f->error;
    const Timeline& t = f->dictionary.get_sprite(2)->timeline;
    // The frame count is 5, so index 4 is the last frame that can take a script. It holds nothing
    // else, so the script must be its single record; the size is checked first because the next
    // line indexes it.
    ASSERT_EQ(t.frames[4].size(), 1u);
    EXPECT_EQ(t.frames[4][0].kind, PlacementRecord::Script);
    EXPECT_EQ(t.frames[0].back().kind, PlacementRecord::Script);
    Owned clip(disptest::instantiate(*f, 2));
    // Runs the scripts of frame 0. In the reported lines the first letter gives the kind of value:
    // s for a string, n for a number, b for a bool and p for a clip.
    clip.object->onParentFrame();
    EXPECT_EQ(reports.lines, (std::vector<std::string>{"s B", "s A"})) << "the last pair is taken first";
}

// No symbol class tag links the class to a sprite here. The class name alone ties its constructor
// to character 0, the root, whose script then runs from a plain advance without onParentFrame.
TEST(FrameScript, AClassNamedMainTimelineScriptsTheRoot) {
    Reports reports;
    Abc abc;
    Code body = op::script();
    report(body, abc, [&](Code& k) { k.op_u30(op::pushstring, abc.string("root")); }).op(op::returnvoid);
    // The method has to exist before the class is added: the class's trait maps the name "frame1"
    // to this index, and the constructor refers to the function by that name.
    const uint32_t method = abc.method(body);
    abc.add_class("MainTimeline", op::frame_script_constructor(abc, {{0, "frame1"}}), {{"frame1", method}});
    auto f = disptest::load_file(swftest::tag(82, abc.doabc_body()));
    ASSERT_TRUE(f->ok()) << f->error;
    Owned root(disptest::instantiate(*f, 0));
    root.object->advance(1.0);
    EXPECT_EQ(reports.lines, (std::vector<std::string>{"s root"}));
}

// gotoAndStop(4), Report(this), gotoAndStop(7): the jump waits for returnvoid and only the
// second counts; script frame numbers count from 1.
TEST(FrameScript, OnlyTheLastJumpOfARunHappensAtItsEnd) {
    Reports reports;
    Abc abc2;
    Code s = op::script();
    op::call_void(s, abc2, "gotoAndStop", 1, [](Code& k) { push_int(k, 4); });
    // Reporting this between the two jumps shows where the clip stands in the middle of the run.
    // It prints "p frame 0", so the first gotoAndStop has not moved the clip yet.
    report(s, abc2, [](Code& k) { k.op(op::getlocal_0); });
    op::call_void(s, abc2, "gotoAndStop", 1, [](Code& k) { push_int(k, 7); });
    s.op(op::returnvoid);
    ClipClass c;
    c.frames = frames(10);
    c.scripts = {{0, s}};
    auto f = build(abc2, {c});
    Owned holder(disptest::instantiate(*f, 2));
    auto* clip = static_cast<MovieClip*>(holder.object);
    clip->onParentFrame();
    EXPECT_EQ(reports.lines, (std::vector<std::string>{"p frame 0"}));
    // The script's 7 counts from 1, so it becomes index 6. Had the first jump won, the clip would
    // be at index 3.
    EXPECT_EQ(clip->current_frame, 6);
    EXPECT_FALSE(clip->playing());
}

TEST(FrameScript, GotoAndPlayByFrameAndByLabel) {
    Abc abc;
    Code to_first = op::script();
    op::call_void(to_first, abc, "gotoAndPlay", 1, [](Code& k) { push_int(k, 1); }).op(op::returnvoid);
    Code to_missing = op::script();
    op::call_void(to_missing, abc, "gotoAndPlay", 1, [&](Code& k) {
        k.op_u30(op::pushstring, abc.string("nowhere"));
    }).op(op::returnvoid);
    Code to_label = op::script();
    op::call_void(to_label, abc, "gotoAndStop", 1, [&](Code& k) {
        k.op_u30(op::pushstring, abc.string("rest"));
    }).op(op::returnvoid);
    ClipClass c;
    // The label sits on index 5, and the scripts on indices 2, 3 and 4. The numbers here and in
    // gotoFrame count from 0, while the 1 that to_first pushes counts from 1 and means index 0.
    c.frames = frames(6, {{5, "rest"}});
    c.scripts = {{2, to_first}, {3, to_missing}, {4, to_label}};
    auto f = build(abc, {c});
    Owned holder(disptest::instantiate(*f, 2));
    auto* clip = static_cast<MovieClip*>(holder.object);
    clip->onParentFrame();
    clip->advance(2.0); // frame 2's script: back to frame 0, playing
    EXPECT_EQ(clip->current_frame, 0);
    EXPECT_TRUE(clip->playing());
    // Stopped on purpose, so that the playing state checked below can come only from the script's
    // gotoAndPlay, which still starts the clip when its label is not found.
    clip->setPlaying(false);
    clip->gotoFrame(3); // a missing label: playing, not moved
    EXPECT_EQ(clip->current_frame, 3);
    EXPECT_TRUE(clip->playing());
    clip->advance(1.0); // frame 4's script: to the label, stopped
    EXPECT_EQ(clip->current_frame, 5);
    EXPECT_FALSE(clip->playing());
}

// A parent's script jumps to the frame that places a child; the child's own frame-0 script
// then jumps the child to its label.
TEST(FrameScript, JumpsReachIntoNestedClips) {
    Abc abc;
    ClipClass kid;
    kid.sprite_id = 2;
    kid.class_name = "Kid";
    kid.frames = frames(3, {{2, "rest"}});
    Code kid_script = op::script();
    op::call_void(kid_script, abc, "gotoAndStop", 1, [&](Code& k) {
        k.op_u30(op::pushstring, abc.string("rest"));
    }).op(op::returnvoid);
    kid.scripts = {{0, kid_script}};
    ClipClass parent;
    parent.sprite_id = 3;
    parent.class_name = "Parent";
    // The first frame is empty and the second places the kid, so the child does not exist until
    // the parent's own script has jumped.
    parent.frames = {{}, swftest::place2(disptest::place(1, 2, "kid"))};
    Code parent_script = op::script();
    op::call_void(parent_script, abc, "gotoAndStop", 1, [](Code& k) { push_int(k, 2); }).op(op::returnvoid);
    parent.scripts = {{0, parent_script}};
    auto f = build(abc, {kid, parent});
    ASSERT_TRUE(f->ok()) << f->error;
    Owned holder(disptest::instantiate(*f, 3));
    auto* clip = static_cast<MovieClip*>(holder.object);
    // This one call drives both clips. The parent's frame 0 script asks for frame 2, which is
    // index 1; reaching it creates the kid, whose own frame 0 script runs as part of that jump and
    // sends it to "rest" at index 2.
    clip->onParentFrame();
    EXPECT_EQ(clip->current_frame, 1);
    EXPECT_FALSE(clip->playing());
    auto* k = static_cast<MovieClip*>(clip->getChildByName("kid"));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->current_frame, 2);
    EXPECT_FALSE(k->playing());
}

TEST(FrameScript, RandomFramesComeFromTheVisualStream) {
    Abc abc;
    Code pick = op::script();
    op::call_void(pick, abc, "setRandomFrame").op(op::returnvoid);
    ClipClass c;
    c.frames = frames(10);
    c.scripts = {{0, pick}};
    auto f = build(abc, {c});
    std::set<int32_t> seen;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        random_seed(thread_visual_random, seed);
        // The expected frame is drawn from a copy, so the stream the script reads stays at its
        // seeded start. A draw from the stream itself, here or while the clip is instantiated,
        // would shift the script's result away from the expected one.
        Random copy = thread_visual_random;
        // Scales a unit draw to the ten frames and cuts the fraction off: a draw of 0.37 gives 3.7
        // and so frame 3.
        const auto expected = static_cast<int32_t>(random_unit(copy) * 10);
        Owned holder(disptest::instantiate(*f, 2));
        auto* clip = static_cast<MovieClip*>(holder.object);
        clip->onParentFrame();
        EXPECT_EQ(clip->current_frame, expected) << "seed " << seed;
        EXPECT_FALSE(clip->playing());
        seen.insert(clip->current_frame);
    }
    // Matching the expected value would mean little if the seeds all led to the same frame, so
    // more than five different frames must turn up in the 40 runs.
    EXPECT_GT(seen.size(), 5u);
}

// The script sits on frame 3 and is reached in two ways: by playing up to it, where it must do
// nothing, and by a direct gotoFrame on a fresh clip, where it must jump.
TEST(FrameScript, StartAtRandomFrameOnlyAtTheStart) {
    Abc abc;
    Code pick = op::script();
    op::call_void(pick, abc, "StartAtRandomFrame").op(op::returnvoid);
    ClipClass c;
    c.frames = frames(10);
    c.scripts = {{3, pick}};
    auto f = build(abc, {c});
    {
        Owned holder(disptest::instantiate(*f, 2));
        auto* clip = static_cast<MovieClip*>(holder.object);
        clip->onParentFrame();
        clip->advance(3.0); // stepped to frame 3 after three steps: nothing happens
        EXPECT_EQ(clip->current_frame, 3);
        EXPECT_TRUE(clip->playing());
    }
    random_seed(thread_visual_random, 7);
    // As in the test above, the prediction uses a copy of the seeded stream. Here the frame comes
    // from random_index, not from a scaled unit draw, so the two script functions turn the stream
    // into a frame by different calls.
    Random copy = thread_visual_random;
    const int expected = random_index(10, copy);
    Owned holder(disptest::instantiate(*f, 2));
    auto* clip = static_cast<MovieClip*>(holder.object);
    // Stopping the clip first makes the last check meaningful: a jump that started the clip would
    // show up as playing.
    clip->setPlaying(false);
    clip->gotoFrame(3); // no step taken yet: the jump happens
    EXPECT_EQ(clip->current_frame, expected);
    EXPECT_FALSE(clip->playing()) << "the playing bit is not touched";
}

TEST(FrameScript, FloorRandomAndArithmetic) {
    Reports reports;
    Abc abc;
    Code s = op::script();
    // Appends one Report(Math.floor(v)) to the shared script. Floor gives an int: -1.5 becomes -2,
    // not -1, and NaN becomes the smallest int, which prints as -2.14748e+09 because Report shows
    // six digits.
    const auto floor_of = [&](double v) {
        report(s, abc, [&](Code& k) {
            k.op_u30(op::getlex, abc.name("Math")).op_u30(op::pushdouble, abc.double_const(v));
            k.op_u30_u30(op::callproperty, abc.name("floor"), 1);
        });
    };
    floor_of(-1.5);
    floor_of(2.0);
    floor_of(std::nan(""));
    for (int i = 0; i < 3; ++i) {
        // Report(random() < 1): ifnlt jumps when not less.
        report(s, abc, [&](Code& k) {
            k.op_u30(op::getlex, abc.name("Math")).op_u30_u30(op::callproperty, abc.name("random"), 0);
            k.op_u30(op::pushdouble, abc.double_const(1.0));
            // Both paths leave exactly one bool for Report: a draw below 1 falls through to
            // pushtrue and jumps over pushfalse. The round number is part of the label names
            // because all three rounds go into the same script.
            k.branch(op::ifnlt, "not_below_" + std::to_string(i)).op(op::pushtrue).branch(op::jump, "done_" + std::to_string(i));
            k.label("not_below_" + std::to_string(i)).op(op::pushfalse).label("done_" + std::to_string(i));
        });
    }
    // 7 / 2, 7 / 2.0, 7.5 % 2, 5 + 0.5, uint 1 + int -2, -7 % 3
    report(s, abc, [](Code& k) { push_int(k, 7); push_int(k, 2); k.op(op::divide); });
    // One double operand is enough to keep the fraction: 7 / 2.0 reports 3.5, while the two ints
    // before it report 3.
    report(s, abc, [&](Code& k) { push_int(k, 7); k.op_u30(op::pushdouble, abc.double_const(2.0)).op(op::divide); });
    // Modulo works in whole numbers even with a double operand: 7.5 % 2 reports 1, not 1.5.
    report(s, abc, [&](Code& k) { k.op_u30(op::pushdouble, abc.double_const(7.5)); push_int(k, 2); k.op(op::modulo); });
    report(s, abc, [&](Code& k) { push_int(k, 5); k.op_u30(op::pushdouble, abc.double_const(0.5)).op(op::add); });
    // The uint 1 is added as a signed value, giving -1 and not 4294967295.
    report(s, abc, [&](Code& k) { k.op_u30(op::pushuint, abc.uint_const(1)); push_int(k, -2); k.op(op::add_i); });
    // The remainder takes the sign of the left operand, as in C++: -7 % 3 is -1, not 2.
    report(s, abc, [](Code& k) { push_int(k, -7); push_int(k, 3); k.op(op::modulo); });
    // The true quotient, 2147483648, does not fit in an int, and the same division in C++ is
    // undefined. The runner must give the smallest int back. The constant is written as a
    // subtraction because 2147483648 is no int literal.
    report(s, abc, [&](Code& k) { k.op_u30(op::pushint, abc.int_const(-2147483647 - 1)); push_int(k, -1); k.op(op::divide); });
    // An int remainder by zero has no value in C++ either; the runner answers 0 and the script
    // goes on.
    report(s, abc, [](Code& k) { push_int(k, 5); push_int(k, 0); k.op(op::modulo); });
    s.op(op::returnvoid);
    // The script has already run when the constructor returns, so the reports can be compared
    // straight away.
    ScriptedClip run(abc, s);
    ASSERT_NE(run.clip, nullptr) << run.file->error;
    EXPECT_EQ(reports.lines, (std::vector<std::string>{"n -2", "n 2", "n -2.14748e+09", "b true", "b true", "b true",
                                                       "n 3", "n 3.5", "n 1", "n 5.5", "n -1", "n -1",
                                                       "n -2.14748e+09", "n 0"}));
}

// One row of the branch table: the code that pushes the operands, the branch that consumes them,
// and whether it should jump.
struct BranchCase {
    const char* what;
    uint8_t opcode;
    std::function<void(Code&, Abc&)> push; // the values the branch takes
    bool taken;
};

// Each case becomes a small script with two exits. Falling through reports false and the branch
// target reports true, so the one reported line tells which way the branch went.
TEST(FrameScript, EveryBranchTheRunnerAllows) {
    // The first value is pushed first and is the left operand: ints(1, 2) under ifnlt asks for not
    // (1 < 2), which is false, so the branch falls through.
    const auto ints = [](int a, int b) { return [a, b](Code& k, Abc&) { push_int(k, a); push_int(k, b); }; };
    // Comparing with NaN is false, so the plain ifgt does not jump while the negated ifnlt and
    // ifngt do. That is why ifngt cannot be replaced by ifle, although they agree on ordinary
    // numbers.
    const auto nan_and = [](int b) {
        return [b](Code& k, Abc&) { k.op(op::pushnan); push_int(k, b); };
    };
    // Returns its argument unchanged; it serves to turn a lambda into the std::function that the
    // table holds.
    const auto one = [](std::function<void(Code&, Abc&)> f) { return f; };
    // Iftrue and iffalse test the low byte of a number, not its whole value. 256 is 0x100 with a
    // low byte of 0 and counts as false, 257 is 0x101 and counts as true, and 0.5 also ends in a
    // zero byte. A string counts as false. Convert_b looks at the value and makes a proper bool,
    // so 2 becomes true.
    const BranchCase cases[] = {
        {"ifnlt 1 2", op::ifnlt, ints(1, 2), false},
        {"ifnlt 2 1", op::ifnlt, ints(2, 1), true},
        {"ifnlt NaN 1", op::ifnlt, nan_and(1), true},
        {"ifge 2 2", op::ifge, ints(2, 2), true},
        {"ifnle 2 1", op::ifnle, ints(2, 1), true},
        {"ifnle 1 1", op::ifnle, ints(1, 1), false},
        {"ifgt NaN 1", op::ifgt, nan_and(1), false},
        {"ifngt 1 1", op::ifngt, ints(1, 1), true},
        {"ifngt NaN 1", op::ifngt, nan_and(1), true},
        {"ifle 2 1", op::ifle, ints(2, 1), false},
        {"ifnge 1 2", op::ifnge, ints(1, 2), true},
        {"iflt 2 1", op::iflt, ints(2, 1), false},
        {"ifeq true 1", op::ifeq, one([](Code& k, Abc&) { k.op(op::pushtrue); push_int(k, 1); }), true},
        {"ifeq 1 2", op::ifeq, ints(1, 2), false},
        {"jump", op::jump, [](Code&, Abc&) {}, true},
        {"iftrue 256", op::iftrue, one([](Code& k, Abc&) { push_int(k, 256); }), false},
        {"iftrue 257", op::iftrue, one([](Code& k, Abc&) { push_int(k, 257); }), true},
        {"iftrue string", op::iftrue, one([](Code& k, Abc& a) { k.op_u30(op::pushstring, a.string("x")); }), false},
        {"iffalse string", op::iffalse, one([](Code& k, Abc& a) { k.op_u30(op::pushstring, a.string("x")); }), true},
        {"iffalse 0.5", op::iffalse, one([](Code& k, Abc& a) { k.op_u30(op::pushdouble, a.double_const(0.5)); }), true},
        {"iffalse true", op::iffalse, one([](Code& k, Abc&) { k.op(op::pushtrue); }), false},
        {"iftrue convert_b of 2", op::iftrue, one([](Code& k, Abc&) { push_int(k, 2); k.op(op::convert_b); }), true},
        // A converted value is a true bool like any other, not a bool holding the byte 3.
        {"ifeq convert_b of 3 and true", op::ifeq,
         one([](Code& k, Abc&) { push_int(k, 3); k.op(op::convert_b).op(op::pushtrue); }), true},
        {"iftrue dup of 3", op::iftrue, one([](Code& k, Abc&) { push_int(k, 3); k.op(op::dup).op(op::add_i); }), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reports reports;
        Abc abc;
        Code s = op::script();
        c.push(s, abc);
        s.branch(c.opcode, "yes");
        // The returnvoid matters: without it a branch that is not taken would run on into the
        // "yes" part and report both values.
        report(s, abc, [&](Code& k) { k.op(op::pushfalse); }).op(op::returnvoid);
        s.label("yes");
        report(s, abc, [&](Code& k) { k.op(op::pushtrue); }).op(op::returnvoid);
        ScriptedClip run(abc, s);
        ASSERT_NE(run.clip, nullptr) << run.file->error;
        EXPECT_EQ(reports.lines, (std::vector<std::string>{c.taken ? "b true" : "b false"}));
    }
}

// Doubling until past 1000 runs a backward branch ten times.
TEST(FrameScript, LoopsRunBackwardBranches) {
    Reports reports;
    Abc abc;
    Code s = op::script();
    // The receiver for the final Report call is pushed once, before the loop, and stays under the
    // running value. The stack is therefore equally deep each time "again" is reached.
    s.op_u30(op::findpropstrict, abc.name("Report"));
    push_int(s, 1);
    s.label("again");
    push_int(s, 2);
    // The comparison consumes one copy of the product, and the other stays for the next round or
    // for Report. At 512 the branch still goes back; at 1024 it falls through.
    s.op(op::multiply).op(op::dup);
    push_int(s, 1000);
    s.branch(op::iflt, "again");
    s.op_u30_u30(op::callpropvoid, abc.name("Report"), 1).op(op::returnvoid);
    ScriptedClip run(abc, s);
    ASSERT_NE(run.clip, nullptr) << run.file->error;
    EXPECT_EQ(reports.lines, (std::vector<std::string>{"n 1024"}));
}

// Found by fuzzing: dup copies the top while the stack outgrows its first storage.
TEST(FrameScript, DuplicatingWhileTheStackGrows) {
    Reports reports;
    Abc abc;
    Code s = op::script();
    s.op_u30(op::findpropstrict, abc.name("Report"));
    push_int(s, 1);
    // Forty copies plus the original make 41 ones on top of the receiver, and forty additions fold
    // them into 41. A copy read from storage that had just been replaced would change the sum.
    for (int i = 0; i < 40; ++i)
        s.op(op::dup);
    for (int i = 0; i < 40; ++i)
        s.op(op::add_i);
    s.op_u30_u30(op::callpropvoid, abc.name("Report"), 1).op(op::returnvoid);
    ScriptedClip run(abc, s);
    ASSERT_NE(run.clip, nullptr) << run.file->error;
    EXPECT_EQ(reports.lines, (std::vector<std::string>{"n 41"}));
}

// A bound function is looked up by the called name plus one letter for each argument's type. A
// number and a string make Report2ns; the same values swapped make Report2sn, a different
// function. The values must also arrive in the order they were pushed, 3.5 before x.
TEST(FrameScript, OtherNamesGoToBoundFunctionsWithTheirArgumentsInOrder) {
    Reports reports;
    swftest::LogCapture log;
    Abc abc;
    Code s = op::script();
    op::call_void(s, abc, "Report2", 2, [&](Code& k) {
        k.op_u30(op::pushdouble, abc.double_const(3.5)).op_u30(op::pushstring, abc.string("x"));
    });
    op::call_void(s, abc, "Report2", 2, [&](Code& k) {
        k.op_u30(op::pushstring, abc.string("x")).op_u30(op::pushdouble, abc.double_const(3.5));
    });
    op::call_void(s, abc, "Unbound", 1, [](Code& k) { push_int(k, 1); });
    report(s, abc, [&](Code& k) { k.op_u30(op::getlex, abc.name("Math")).op_u30_u30(op::callproperty, abc.name("Unknown"), 0); });
    s.op(op::returnvoid);
    ScriptedClip run(abc, s);
    ASSERT_NE(run.clip, nullptr) << run.file->error;
    // The swapped call spells Report2sn, which nothing binds; callproperty of an unknown name
    // pushes null, which reaches no Report.
    EXPECT_EQ(reports.lines, (std::vector<std::string>{"ns 3.5 x"}));
}

// One call of the first script. The count has to equal the number of values that args pushes, and
// args stays empty for a call without arguments.
struct FlagScript {
    const char* name;
    std::function<void(Code&, Abc&)> args;
    uint32_t count;
};

TEST(FrameScript, DisplaySwitches) {
    // The test needs just two distinct addresses to compare. They are static so that the hooks
    // below can name them without captures, and so that the addresses stay valid while the hooks
    // remain set after the test.
    static char glow_storage, plain_storage;
    Material* glow = reinterpret_cast<Material*>(&glow_storage);
    Material* plain = reinterpret_cast<Material*>(&plain_storage);
    material_hooks().get_material = [](const std::string& n) {
        return n == "glow" ? reinterpret_cast<Material*>(&glow_storage) : nullptr;
    };
    material_hooks().default_material = [] { return reinterpret_cast<Material*>(&plain_storage); };
    // The spellings mix a capital and a small first letter; SetCanIgnoreMasks here and
    // setCanIgnoreMasks in the undo script must reach the same switch.
    const FlagScript calls[] = {
        {"setInvisible", {}, 0},
        {"SetCanIgnoreMasks", [](Code& k, Abc&) { k.op(op::pushtrue); }, 1},
        {"setAutoflip", {}, 0},
        {"DisableInterpolation", {}, 0},
        {"DisableLoopInterpolation", {}, 0},
        {"SetTimescale", [](Code& k, Abc& a) { k.op_u30(op::pushdouble, a.double_const(2.5)); }, 1},
        {"setUseShader", [](Code& k, Abc& a) { k.op_u30(op::pushstring, a.string("glow")); }, 1},
    };
    Abc abc;
    Code s = op::script();
    for (const auto& c : calls)
        op::call_void(s, abc, c.name, c.count, [&](Code& k) {
            // Calling an empty std::function throws, so the entries without arguments have to be
            // skipped here.
            if (c.args)
                c.args(k, abc);
        });
    s.op(op::returnvoid);
    Code undo = op::script();
    op::call_void(undo, abc, "setCanIgnoreMasks", 1, [](Code& k) { push_int(k, 256); });
    op::call_void(undo, abc, "EnableInterpolation");
    op::call_void(undo, abc, "EnableLoopInterpolation");
    op::call_void(undo, abc, "setUseShader", 1, [](Code& k) { push_int(k, 1); }); // not a name: no change
    op::call_void(undo, abc, "SetTimescale", 1, [&](Code& k) { k.op_u30(op::pushstring, abc.string("fast")); });
    undo.op(op::returnvoid);
    Code default_shader = op::script();
    op::call_void(default_shader, abc, "SetUseDefaultShader").op(op::returnvoid);
    ClipClass c;
    c.frames = frames(3);
    // One script per frame, so that onParentFrame, gotoFrame(1) and gotoFrame(2) each apply one
    // group of switches and the state can be checked in between.
    c.scripts = {{0, s}, {1, undo}, {2, default_shader}};
    auto f = build(abc, {c});
    Owned holder(disptest::instantiate(*f, 2));
    auto* clip = static_cast<MovieClip*>(holder.object);
    clip->onParentFrame();
    EXPECT_FALSE(clip->display_flags & kVisible);
    EXPECT_TRUE(clip->clip_flags & kStencilSkip);
    EXPECT_TRUE(clip->render_flags & kKeepMirroring);
    EXPECT_FALSE(clip->clip_flags & kInterpolate);
    EXPECT_FALSE(clip->clip_flags & kInterpolateLoop);
    EXPECT_FLOAT_EQ(clip->timescale, 2.5f);
    EXPECT_EQ(clip->material_override, glow);
    clip->gotoFrame(1);
    EXPECT_FALSE(clip->clip_flags & kStencilSkip) << "256 has a zero truth byte";
    EXPECT_TRUE(clip->clip_flags & kInterpolate);
    EXPECT_TRUE(clip->clip_flags & kInterpolateLoop);
    EXPECT_EQ(clip->material_override, glow);
    EXPECT_TRUE(std::isnan(clip->timescale)) << "a string is no number";
    // Time multiplied by a NaN timescale is NaN, which never adds up to a step. The gotoFrame
    // below still works, because it moves the clip directly and not through time.
    clip->advance(5.0);
    EXPECT_EQ(clip->current_frame, 1) << "a NaN timescale stops the clip";
    clip->gotoFrame(2);
    EXPECT_EQ(clip->material_override, plain);
}

// ---- refused and hostile scripts ----

struct RefusedCase {
    // The instruction as the warning spells it: name, then the operand in brackets if there is
    // one, or <unsupported> in place of the operand.
    const char* text;
    std::function<void(Code&, Abc&)> emit;
};

TEST(FrameScript, InstructionsOutsideTheSetAreRefused) {
    const RefusedCase cases[] = {
        {"lookupswitch <unsupported>", [](Code& k, Abc&) { k.raw({0x1B, 0, 0, 0, 0, 0, 0, 0}); }},
        {"debug <unsupported>", [](Code& k, Abc&) { k.raw({0xEF, 1, 0, 0, 0}); }},
        {"returnvalue", [](Code& k, Abc&) { k.op(op::returnvalue); }},
        {"pop", [](Code& k, Abc&) { k.op(op::pop); }},
        {"setlocal [1]", [](Code& k, Abc&) { k.op_u30(op::setlocal, 1); }},
        {"ifne [0]", [](Code& k, Abc&) { k.branch_raw(op::ifne, 0); }},
        {"ifstricteq [0]", [](Code& k, Abc&) { k.branch_raw(0x19, 0); }},
        {"findproperty [1]", [](Code& k, Abc& a) { k.op_u30(op::findproperty, a.name("stop")); }},
        {"coerce [1]", [](Code& k, Abc& a) { k.op_u30(op::coerce, a.name("Function")); }},
        {"getlocal_1", [](Code& k, Abc&) { k.op(op::getlocal_1); }},
        {"swap", [](Code& k, Abc&) { k.op(0x2B); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        swftest::LogCapture log;
        Abc abc;
        Code s = op::script();
        // Two values are ready for the instructions that take operands, such as pop, swap and
        // ifne. A refusal then comes from the instruction itself and not from an empty stack.
        push_int(s, 1);
        push_int(s, 2);
        c.emit(s, abc);
        s.op(op::returnvoid);
        // With two frames, the advance of 2.0 below brings the clip back to frame 0, where the
        // script would run again if it had not been turned off.
        ScriptedClip run(abc, s, 2);
        ASSERT_NE(run.clip, nullptr) << run.file->error;
        MovieClip* clip = run.clip;
        EXPECT_TRUE(log.contains(std::string("UNSUPPORTED INSTRUCTION: ") + c.text + "; the script is turned off"));
        clip->advance(2.0); // back to frame 0: the script does not run again
        EXPECT_EQ(log.count("UNSUPPORTED INSTRUCTION"), 1u);
    }
}

// The game treats data faults as fatal, but a script of a mod's file that steps outside the set
// only turns itself off, with a warning naming the file; the clip goes on playing.
TEST(FrameScript, ARefusedInstructionInTheGameTurnsTheScriptOffNamingTheFile) {
    Abc abc;
    Code s = op::script();
    s.op(op::pop).op(op::returnvoid);
    ClipClass cc;
    cc.frames = frames(3);
    cc.scripts = {{0, s}};
    const auto bytes = swftest::file(build_tags(abc, {cc}));
    swftest::LogCapture log;
    // This test loads through swftest::load to give the file a path of its own, so it calls the
    // display setup itself before loading.
    disptest::setup();
    auto f = swftest::load(bytes, true, "mods/Lanterns/swfs/lamp.swf");
    ASSERT_TRUE(f->ok()) << f->error;
    disptest::Owned owned(f->dictionary.get_character(2)->instantiate());
    auto* clip = static_cast<MovieClip*>(owned.object);
    clip->onParentFrame();
    EXPECT_TRUE(log.contains("in mods/Lanterns/swfs/lamp.swf, UNSUPPORTED INSTRUCTION: pop; the script is turned off"));
    clip->advance(3.0); // round to frame 0 again: the script stays off
    EXPECT_EQ(clip->current_frame, 0);
    EXPECT_TRUE(clip->playing());
    EXPECT_EQ(log.count("UNSUPPORTED INSTRUCTION"), 1u);
}

// One script that must be stopped, with a part of the warning it should leave in the log.
struct HostileCase {
    const char* what;
    std::function<void(Code&, Abc&)> emit;
    const char* warning;
};

TEST(FrameScript, HostileScriptsStopWithAWarning) {
    // The two endless loops hit different limits. The pushing one runs two instructions for each
    // value, so it passes 65536 values after about 131,000 instructions, long before the limit of
    // 1000000. The raw jump of 1 skips one byte, past the opcode of the pushshort that follows,
    // and lands in its operand.
    const HostileCase cases[] = {
        {"endless loop", [](Code& k, Abc&) { k.label("l").branch(op::jump, "l"); }, "stopped after 1000000 instructions"},
        {"endless pushes", [](Code& k, Abc&) { k.label("l"); push_int(k, 1); k.branch(op::jump, "l"); },
         "its stack passed 65536 values"},
        {"empty pop", [](Code& k, Abc&) { k.op(op::add); }, "it pops an empty stack"},
        {"branch into an instruction", [](Code& k, Abc&) { k.branch_raw(op::jump, 1); push_int(k, 1); },
         "it branches to an offset where no instruction starts"},
        {"more arguments than values", [](Code& k, Abc& a) { k.op_u30_u30(op::callpropvoid, a.name("x"), 5); },
         "it passes 5 arguments with 0 values on the stack"},
        {"huge argument count", [](Code& k, Abc& a) { k.op(op::pushnull).op_u30_u30(op::callproperty, a.name("x"), 0x3FFFFFFF); },
         "it passes 1073741823 arguments"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        swftest::LogCapture log;
        Abc abc;
        // Built from a bare Code and not from op::script(), so the case's own instruction comes
        // first and meets an empty stack.
        Code s;
        c.emit(s, abc);
        s.op(op::returnvoid);
        ScriptedClip run(abc, s);
        ASSERT_NE(run.clip, nullptr) << run.file->error;
        EXPECT_TRUE(log.contains(c.warning));
        EXPECT_TRUE(log.contains("the script is turned off"));
    }
}

// Frame 0 jumps to frame 2, whose script jumps back to frame 0: each jump runs the target's
// script inside the one before. The nesting stops with a warning naming the clip.
TEST(FrameScript, ScriptsThatJumpBackAndForthStop) {
    swftest::LogCapture log;
    Abc abc;
    Code forth = op::script();
    op::call_void(forth, abc, "gotoAndPlay", 1, [](Code& k) { push_int(k, 3); }).op(op::returnvoid);
    Code back = op::script();
    op::call_void(back, abc, "gotoAndPlay", 1, [](Code& k) { push_int(k, 1); }).op(op::returnvoid);
    ClipClass c;
    c.frames = frames(4);
    c.scripts = {{0, forth}, {2, back}};
    auto f = build(abc, {c}, {}, "bounce.swf");
    Owned holder(disptest::instantiate(*f, 2));
    auto* clip = static_cast<MovieClip*>(holder.object);
    clip->onParentFrame();
    EXPECT_TRUE(log.contains("auto|Frame scripts of clip of character 2 in bounce.swf keep jumping from frame to frame"));
    // The frame where the bounce was cut off is remembered and not written as a number, so the
    // test does not depend on how deep the nesting may go.
    const int32_t after_first = clip->current_frame;
    // The bounce ends on frame 0 or 2, so one step leads to frame 1 or 3, which have no script.
    // The gotoFrame(0) after it then sets off the same bounce again.
    clip->advance(1.0);
    clip->gotoFrame(0);
    EXPECT_EQ(clip->current_frame, after_first) << "the same bounded bounce each time";
    EXPECT_EQ(log.count("keep jumping"), 1u) << "reported once per symbol";
}

// Vanish removes the clip from its parent while the clip's own script is still running, and that
// destroys it. The stop and gotoAndPlay that follow in the script must then not touch the clip.
TEST(FrameScript, ABoundFunctionMayReleaseTheClip) {
    Abc abc;
    Code s = op::script();
    op::call_void(s, abc, "Vanish");
    op::call_void(s, abc, "stop");
    op::call_void(s, abc, "gotoAndPlay", 1, [](Code& k) { push_int(k, 2); }).op(op::returnvoid);
    ClipClass c;
    c.frames = frames(2);
    c.scripts = {{0, s}};
    auto f = build(abc, {c});
    Owned holder(new DisplayObjectContainer());
    auto* parent = static_cast<DisplayObjectContainer*>(holder.object);
    MovieClip* clip = disptest::instantiate(*f, 2);
    parent->addChild(clip, true);
    // The raw pointer dangles once the script has run, so the check at the end goes through this
    // handle, which knows whether its object still exists.
    DisplayObjectHandle h(clip);
    ScriptBindings::global().bind_function("Vanish", [](MovieClip* m) { m->parent->removeChildAt(0); });
    clip->onParentFrame();
    // The bindings are global, so Vanish would otherwise remain bound for the tests that run later
    // in the same process.
    ScriptBindings::global().functions.clear();
    EXPECT_FALSE(h.valid());
    // Removing the child leaves an empty slot in the list; the list does not get shorter at that
    // point.
    EXPECT_EQ(parent->children[0], nullptr);
}

// A frame-script record whose method has no body, or whose dictionary index names no
// dictionary, runs nothing.
TEST(FrameScript, RecordsNamingNoScriptRunNothing) {
    Reports reports;
    Abc abc;
    Code s = op::script();
    report(s, abc, [](Code& k) { k.pushbyte(1); }).op(op::returnvoid);
    ScriptedClip run(abc, s, 3);
    ASSERT_NE(run.clip, nullptr) << run.file->error;
    // The intact script has run once by now. This is the baseline: the altered records below must
    // leave the count at 1.
    ASSERT_EQ(reports.lines.size(), 1u);
    Timeline& timeline = *run.clip->timeline;
    // Starting from a copy of the working record means that each variant differs from it just in
    // the field under test.
    PlacementRecord bad = timeline.frames[0].back();
    ASSERT_EQ(bad.kind, PlacementRecord::Script);
    bad.set_method_index(999);
    timeline.frames[1].push_back(bad);
    bad.set_method_index(-4);
    timeline.frames[1].push_back(bad);
    // Copied afresh because the method index was overwritten above; otherwise the dictionary index
    // would not be the sole difference.
    bad = timeline.frames[0].back();
    bad.dictionary_index = 7;
    timeline.frames[2].push_back(bad);
    // Steps through frames 1 and 2, where the altered records are. Arriving at frame 2 shows that
    // they do not hold the clip up either.
    run.clip->advance(2.0);
    EXPECT_EQ(run.clip->current_frame, 2);
    EXPECT_EQ(reports.lines.size(), 1u);
}

// haxe writes frame scripts through findproperty, which the runner refuses.
TEST(FrameScript, HaxeFrameScriptsAreRefused) {
    swftest::LogCapture log;
    disptest::setup();
    const auto fws = swftest::inflate_cws(bctest::read_fixture("main.swf"));
    auto s = swftest::load(fws, false, "main.swf");
    ASSERT_TRUE(s->ok()) << s->error;
    DoABC* tag = s->dictionary.doabc;
    const AVM2Bytecode* frame1 = nullptr;
    // Finds the script by name: the class Clip, its trait frame1, and then the bytecode of the
    // method that the trait points to. The check after the loop catches a fixture without it
    // before the pointer is used.
    for (const auto& c : tag->abc.instances)
        if (abc_multiname_text(tag->abc, c.name) == "Clip")
            for (const auto& t : c.traits)
                if (abc_multiname_text(tag->abc, t.name) == "frame1")
                    frame1 = tag->bytecode_for_method(t.index);
    ASSERT_NE(frame1, nullptr);
    // The script is run directly and not from a record, so a timeline of five empty frames is
    // enough. It is declared before the clip that points to it and so is destroyed after it.
    Timeline timeline;
    timeline.frames.resize(5);
    Owned holder(new MovieClip(&timeline));
    frame1->RunObjectScript(static_cast<MovieClip*>(holder.object), tag);
    EXPECT_TRUE(log.contains("UNSUPPORTED INSTRUCTION: findproperty [5]"));
    EXPECT_TRUE(static_cast<MovieClip*>(holder.object)->playing()) << "nothing before it ran";
}

// ---- constructors ----

struct CtorCase {
    const char* what;
    std::function<uint32_t(Abc&)> constructor;
    const char* error;
};

// A constructor is held to stricter terms than a frame script. An instruction outside its set does
// not just turn something off with a warning: the whole file fails to load, with an error that
// starts with the file's name.
TEST(FrameScript, ConstructorsOutsideThePatternRefuseTheFile) {
    const CtorCase cases[] = {
        {"calls stop",
         [](Abc& a) {
             Code c = op::script();
             return a.method(op::call_void(c, a, "stop").op(op::returnvoid));
         },
         "PARSE ERROR CALLING FUNCTION OTHER THAN addFrameScript (tried to call stop)"},
        {"names no method",
         [](Abc& a) { return op::frame_script_constructor(a, {{0, "missing"}}); },
         "No Method Found for name "},
        {"pops its stack empty",
         [](Abc& a) {
             // Without op::script() in front, constructsuper stands at offset 0 and finds no
             // receiver to pop.
             Code c;
             return a.method(c.op_u30(op::constructsuper, 0).op(op::returnvoid));
         },
         "Constructor of class Walker pops an empty stack at offset 0"},
        {"uses another instruction",
         [](Abc& a) {
             Code c = op::script();
             return a.method(c.op(op::pushtrue).op(op::returnvoid));
         },
         "UNSUPPORTED INSTRUCTION: pushtrue"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Abc abc;
        abc.add_class("Walker", c.constructor(abc), {});
        swftest::LogCapture log;
        auto f = disptest::load_file(swftest::cat({disptest::sprite(2, frames(1)), swftest::tag(82, abc.doabc_body()),
                                                   swftest::symbol_class({{2, "Walker"}})}),
                                     "ctor.swf");
        EXPECT_FALSE(f->ok());
        EXPECT_NE(f->error.find(std::string("ctor.swf: ") + c.error), std::string::npos) << f->error;
    }
}

// The arguments are 1, 7 and f, taken from the end: the pair (7, f) comes first and is dropped,
// since a clip of two frames has just the indices 0 and 1. The 1 is then left without a function.
// Both cases are logged, and the file still loads.
TEST(FrameScript, FramesOutsideTheClipAndOddArgumentsAreLeftOut) {
    swftest::LogCapture log;
    Abc abc;
    const uint32_t body = abc.method(Code(op::script()).op(op::returnvoid));
    Code ctor = op::script();
    ctor.op_u30(op::findpropstrict, abc.name("addFrameScript"));
    push_int(ctor, 1); // an unpaired first argument, taken last
    push_int(ctor, 7); // past the clip's two frames
    ctor.op_u30(op::findpropstrict, abc.name("f")).op_u30(op::getproperty, abc.name("f"));
    ctor.op_u30_u30(op::callpropvoid, abc.name("addFrameScript"), 3).op(op::returnvoid);
    abc.add_class("Walker", abc.method(ctor), {{"f", body}});
    auto f = disptest::load_file(swftest::cat({disptest::sprite(2, frames(2)), swftest::tag(82, abc.doabc_body()),
                                               swftest::symbol_class({{2, "Walker"}})}));
    ASSERT_TRUE(f->ok()) << f->error;
    EXPECT_TRUE(log.contains("Class Walker adds a frame script to frame 7 of a clip with 2 frames; it is left out"));
    EXPECT_TRUE(log.contains("Class Walker passes addFrameScript an odd number of arguments"));
    for (const auto& frame : f->dictionary.get_sprite(2)->timeline.frames)
        for (const auto& r : frame)
            EXPECT_NE(r.kind, PlacementRecord::Script);
}

} // namespace
