// The action interpreter against a fake clip that records what the hooks were asked to do:
// play and stop, frame jumps applied after the run, variables and properties, built-in and
// bound function names, arithmetic through Param, and bad scripts that must stay in bounds.
#include <gtest/gtest.h>

#include <map>

#include "brennicswf/tags/DoAction.h"
#include "brennicswf/util/BitStream.h"
#include "util/Random.h"
#include "tests/brennicswf/bytecode/BytecodeSupport.h"
#include "tests/brennicswf/tags/TestSupport.h"

using namespace brennic;
using namespace brennic::swf;
using bctest::Bytes;

namespace {

// Receives what the hooks below are asked to do, so a test can compare plain fields after a run.
// It starts as a stopped, visible clip of ten frames; a test that must see a change sets the field
// first.
struct FakeClip {
    bool playing = false;
    bool visible = true;
    int32_t frames = 10;
    uint32_t advanced = 0;
    std::vector<int32_t> gotos;
    std::map<std::string, int32_t> labels;
    std::map<std::string, Param> vars;
    std::vector<std::string> calls;
    std::vector<std::string> playing_log; // the playing bit at each goto

    // object() passes the address off as a DisplayObject and of() turns it back before a field is
    // touched. FakeClip does not derive from DisplayObject, so code that used the pointer as a
    // real one would read the wrong layout.
    static FakeClip* of(DisplayObject* o) { return reinterpret_cast<FakeClip*>(o); }
    DisplayObject* object() { return reinterpret_cast<DisplayObject*>(this); }
};

// Swaps the shared hook table for the fake's functions and puts the old table back when the test's
// scope ends. It has to exist before run() is called.
struct Hooks {
    Hooks() {
        saved = action_hooks();
        // A reference, so the assignments below change the table itself. The copy in saved has to
        // be taken before the first of them.
        ActionHooks& h = action_hooks();
        h.set_playing = [](DisplayObject* o, bool p) { FakeClip::of(o)->playing = p; };
        h.set_invisible = [](DisplayObject* o) { FakeClip::of(o)->visible = false; };
        // Records the playing bit as it stood at the jump. Both lists grow together, so entry i of
        // one belongs to entry i of the other.
        h.goto_frame = [](DisplayObject* o, int32_t f) {
            FakeClip::of(o)->gotos.push_back(f);
            FakeClip::of(o)->playing_log.push_back(FakeClip::of(o)->playing ? "playing" : "stopped");
        };
        h.label_frame = [](DisplayObject* o, const std::string& l) {
            auto it = FakeClip::of(o)->labels.find(l);
            return it == FakeClip::of(o)->labels.end() ? -1 : it->second;
        };
        h.frame_count = [](DisplayObject* o) { return FakeClip::of(o)->frames; };
        h.frames_advanced = [](DisplayObject* o) { return FakeClip::of(o)->advanced; };
        // The empty name is the clip itself, as display containers answer it.
        h.get_variable = [](DisplayObject* o, const std::string& n) {
            if (n.empty())
                return Param::from_pointer(o);
            auto it = FakeClip::of(o)->vars.find(n);
            return it == FakeClip::of(o)->vars.end() ? Param() : it->second;
        };
        h.set_variable = [](DisplayObject* o, const std::string& n, const Param& v) { FakeClip::of(o)->vars[n] = v; };
        // Writes the call as text with a comma after each argument, the last included: onHit with
        // "x" becomes onHit(x,).
        h.call_upward = [](DisplayObject* o, const std::string& n, std::vector<Param>& args) {
            std::string c = n + "(";
            for (const Param& a : args)
                c += a.to_string() + ",";
            FakeClip::of(o)->calls.push_back(c + ")");
        };
    }
    ~Hooks() { action_hooks() = saved; }
    ActionHooks saved;
};

// The length field counts the payload alone, so the whole action takes three bytes more. The
// branch distances in the tests depend on this.
Bytes action(uint8_t code, const Bytes& payload) {
    Bytes b;
    b.u8(code).u16(static_cast<uint32_t>(payload.b.size()));
    return b.append(payload);
}
Bytes action(uint8_t code) { return Bytes().u8(code); }
Bytes push_str(const std::string& s) { return action(0x96, Bytes().u8(0).cstr(s)); }
Bytes push_int(int32_t v) { return action(0x96, Bytes().u8(7).u32(static_cast<uint32_t>(v))); }
// The upper half of the bits goes out first: 3.0 is 0x4008000000000000, so 0x40080000 is written
// and then 0.
Bytes push_double(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return action(0x96, Bytes().u8(6).u32(static_cast<uint32_t>(bits >> 32)).u32(static_cast<uint32_t>(bits)));
}
Bytes goto_frame(uint16_t f) { return action(0x81, Bytes().u16(f)); }

// Decodes and runs a script in one go. End is appended here, so callers leave it out. Passing keep
// lets a test look at the tag afterwards; otherwise the tag is gone when this returns.
void run(const Bytes& actions, FakeClip& clip, DoAction* keep = nullptr) {
    DoAction local;
    DoAction& tag = keep != nullptr ? *keep : local;
    Bytes all = actions;
    all.append(action(0x00));
    BitStream in(all.b.data(), static_cast<uint32_t>(all.b.size()));
    tag.decode_actions(in);
    tag.simpleParse(clip.object());
}

TEST(DoActionRun, GotoFrameAppliesAfterTheRunWithTheFinalPlayingBit) {
    Hooks hooks;
    FakeClip played;
    played.playing = true;
    run(Bytes().append(goto_frame(4)).append(action(0x06)), played);
    EXPECT_EQ(played.gotos, (std::vector<int32_t>{4}));
    EXPECT_TRUE(played.playing);
    EXPECT_EQ(played.playing_log, (std::vector<std::string>{"playing"})) << "the jump comes after Play";

    FakeClip stopped;
    stopped.playing = true;
    // No Play follows the jump, so the clip ends up stopped although it started out playing.
    run(goto_frame(4), stopped);
    EXPECT_FALSE(stopped.playing);

    FakeClip twice;
    run(Bytes().append(goto_frame(2)).append(goto_frame(7)), twice);
    EXPECT_EQ(twice.gotos, (std::vector<int32_t>{2, 7}));
}

TEST(DoActionRun, CallMethodOnTheClip) {
    Hooks hooks;
    FakeClip clip;
    clip.labels["loop"] = 12;
    // this.gotoAndStop(3): args, count, the object (GetVariable of ""), the name.
    Bytes a;
    a.append(push_double(3.0)).append(push_int(1)).append(push_str("")).append(action(0x1C));
    a.append(push_str("gotoAndStop")).append(action(0x52));
    a.append(push_str("loop")).append(push_int(1)).append(push_str("")).append(action(0x1C));
    a.append(push_str("gotoAndPlay")).append(action(0x52));
    // The label hook answers -1 for this name, and no third jump may be recorded.
    a.append(push_str("missing")).append(push_int(1)).append(push_str("")).append(action(0x1C));
    a.append(push_str("gotoAndPlay")).append(action(0x52));
    a.append(push_str("x")).append(push_int(1)).append(push_str("")).append(action(0x1C));
    a.append(push_str("onHit")).append(action(0x52));
    swftest::LogCapture log;
    run(a, clip);
    EXPECT_EQ(clip.gotos, (std::vector<int32_t>{3, 12})) << "no 1 is subtracted; a missing label is dropped";
    EXPECT_TRUE(clip.playing);
    EXPECT_EQ(clip.calls, (std::vector<std::string>{"onHit(x,)"}));
    EXPECT_TRUE(log.contains("auto|Trying to call member function gotoAndStop"));
}

TEST(DoActionRun, CallFunctionBuiltinsAndBindings) {
    Hooks hooks;
    FakeClip clip;
    clip.playing = true;
    clip.frames = 1; // random frames of a one-frame clip are frame 0
    Bytes a;
    a.append(push_int(0)).append(push_str("SetInvisible")).append(action(0x3D));
    a.append(push_int(0)).append(push_str("setRandomFrame")).append(action(0x3D));
    // Arguments are pushed back to front: "b", then 5, then the count 2 and the name. Popping
    // gives the name, the count, 5 and "b".
    a.append(push_str("b")).append(push_int(5)).append(push_int(2)).append(push_str("bound")).append(action(0x3D));
    a.append(action(0x26)); // CallFunction pushed undefined: Trace it
    run(a, clip);
    EXPECT_FALSE(clip.visible);
    EXPECT_FALSE(clip.playing);
    EXPECT_EQ(clip.gotos, (std::vector<int32_t>{0}));
    EXPECT_EQ(clip.calls, (std::vector<std::string>{"bound(5,b,)"})) << "the first popped is the first argument";

    FakeClip late;
    // Two frames are one more than startAtRandomFrame accepts, so no jump may reach the clip.
    late.advanced = 2;
    run(Bytes().append(push_int(0)).append(push_str("startAtRandomFrame")).append(action(0x3D)), late);
    EXPECT_TRUE(late.gotos.empty()) << "only while at most one frame has advanced";
}

// A random frame is presentation: it is drawn from the visual stream, and the rules stream is
// left exactly as it was, so a drawn battle and a headless one stay in step.
TEST(DoActionRun, RandomFramesComeFromTheVisualStream) {
    Hooks hooks;
    FakeClip clip;
    // With a thousand frames, a draw from the wrong stream is unlikely to give the expected frame
    // by chance.
    clip.frames = 1000;
    random_seed(thread_random, 1);
    random_seed(thread_visual_random, 2);
    const Random rules_before = thread_random;
    // This copy predicts the draw. The first expectation advances it by calling random_index, and
    // the last one compares it with the real stream, so their order matters.
    Random visual = thread_visual_random;
    run(Bytes().append(push_int(0)).append(push_str("setRandomFrame")).append(action(0x3D)), clip);
    EXPECT_EQ(clip.gotos, (std::vector<int32_t>{random_index(1000, visual)}));
    EXPECT_EQ(thread_random.s0, rules_before.s0);
    EXPECT_EQ(thread_random.s3, rules_before.s3);
    EXPECT_EQ(thread_visual_random.s0, visual.s0) << "one draw of the visual stream";
}

TEST(DoActionRun, VariablesPropertiesAndArithmetic) {
    Hooks hooks;
    FakeClip clip;
    clip.vars["_alpha"] = Param::from_double(0.5);
    Bytes a;
    // SetVariable (0x1D) takes the value from the top and the name beneath it, so the name is
    // pushed first and the value computed above it. Two ints divide to an int: 7 / 2 gives 3.
    a.append(push_str("n")).append(push_int(7)).append(push_int(2)).append(action(0x0D)).append(action(0x1D)); // n = 7 / 2
    a.append(push_str("m")).append(push_int(1)).append(push_int(2)).append(action(0x4D)).append(action(0x0B)).append(action(0x1D)); // m = 2 - 1
    // Reads n back, 3 by now, and increments it to 4, so it has to come after the line that sets
    // n.
    a.append(push_str("inc")).append(push_str("n")).append(action(0x1C)).append(action(0x50)).append(action(0x1D));
    a.append(push_str("s")).append(push_str("a")).append(push_int(5)).append(action(0x47)).append(action(0x1D));
    a.append(push_str("less")).append(push_int(1)).append(push_int(2)).append(action(0x48)).append(action(0x1D));
    // The target is pushed before the property index. The empty name is the clip itself, and index
    // 6 reaches the variable hook as _alpha, set to 0.5 above.
    a.append(push_str("alpha")).append(push_str("")).append(push_int(6)).append(action(0x22)).append(action(0x1D));
    a.append(push_str("")).append(push_int(7)).append(push_int(0)).append(action(0x23)); // _visible = 0
    run(a, clip);
    EXPECT_EQ(clip.vars["n"].type, Param::Int);
    EXPECT_EQ(clip.vars["n"].to_int(), 3);
    EXPECT_EQ(clip.vars["m"].to_int(), 1) << "StackSwap then Subtract: 2 - 1";
    EXPECT_EQ(clip.vars["inc"].to_int(), 4);
    EXPECT_EQ(clip.vars["s"].to_string(), "a5");
    EXPECT_EQ(clip.vars["less"].type, Param::Bool);
    EXPECT_TRUE(clip.vars["less"].to_bool());
    EXPECT_DOUBLE_EQ(clip.vars["alpha"].to_number(), 0.5);
    EXPECT_EQ(clip.vars["_visible"].to_int(), 0);
}

TEST(DoActionRun, BranchesAndConstantPool) {
    Hooks hooks;
    FakeClip clip;
    // ConstantPool ["k", "v"]; if (true) skip the Stop; then k = v via constant references.
    Bytes a;
    a.append(action(0x88, Bytes().u16(2).cstr("k").cstr("v")));
    a.append(action(0x96, Bytes().u8(5).u8(1)));
    a.append(action(0x9D, Bytes().u16(1))); // over the one-byte Stop
    a.append(action(0x07));
    // One push action with two values: an 8-bit reference to entry 0 and a 16-bit reference to
    // entry 1. SetVariable then finds "v" on top of "k".
    a.append(action(0x96, Bytes().u8(8).u8(0).u8(9).u16(1)));
    a.append(action(0x1D));
    clip.playing = true;
    run(a, clip);
    EXPECT_TRUE(clip.playing);
    EXPECT_EQ(clip.vars["k"].to_string(), "v");
}

TEST(DoActionRun, UnknownActionsAreLoggedAndTracesPrinted) {
    Hooks hooks;
    FakeClip clip;
    swftest::LogCapture log;
    run(Bytes().append(action(0x0A)).append(action(0x96, Bytes().u8(3))).append(action(0x26)).append(push_int(42)).append(action(0x26)),
        clip);
    EXPECT_TRUE(log.contains("auto|UNKNOWN ACTION: a"));
    EXPECT_TRUE(log.contains("Trace|42"));
    EXPECT_EQ(log.count("Trace|"), 2u) << "undefined traces as the empty text";
}

TEST(DoActionRun, BadScriptsStayInBounds) {
    Hooks hooks;
    swftest::LogCapture log;
    {
        // Pops from an empty stack, a property index past the table, a method on no object.
        FakeClip clip;
        Bytes a;
        a.append(action(0x0B)).append(action(0x17)).append(action(0x4D));
        a.append(push_str("")).append(push_int(99)).append(action(0x22)).append(action(0x17));
        // The count of 1000 asks for far more arguments than the stack holds, and the object is a
        // plain string instead of a clip.
        a.append(push_int(1000)).append(push_str("nobody")).append(push_str("stop")).append(action(0x52));
        a.append(action(0x96, Bytes().u8(8).u8(5))).append(action(0x26)); // no constant pool
        run(a, clip);
        EXPECT_TRUE(log.contains("pop from an empty stack"));
        EXPECT_TRUE(log.contains("past the constant pool"));
    }
    {
        // More than 32 jumps: the rest are dropped.
        FakeClip clip;
        Bytes a;
        for (int k = 0; k < 40; ++k)
            a.append(goto_frame(static_cast<uint16_t>(k)));
        run(a, clip);
        EXPECT_EQ(clip.gotos.size(), 32u);
    }
    {
        // A loop with no way out stops after the step limit instead of hanging.
        FakeClip clip;
        // Play is byte 0 and the jump bytes 1 to 5, so -6 from byte 6 leads back to 0. Nothing is
        // pushed, so the stack limit cannot end this loop.
        run(Bytes().append(action(0x06)).append(action(0x99, Bytes().u16(static_cast<uint16_t>(-6)))), clip);
        EXPECT_TRUE(log.contains("run stopped after"));
    }
    {
        // A loop that pushes without end stops at the stack limit.
        FakeClip clip;
        // The push takes 8 bytes and the jump 5, so -13 from byte 13 leads back to 0, one value
        // richer each time. The step limit must allow more than 65536 passes, or it would end the
        // loop first.
        run(Bytes().append(push_int(1)).append(action(0x99, Bytes().u16(static_cast<uint16_t>(-13)))), clip);
        EXPECT_TRUE(log.contains("the stack passed 65536 values"));
    }
    {
        // Doubling a string in a loop stops at the string limit, not at the memory's end.
        FakeClip clip;
        Bytes a;
        a.append(push_str("ab"));
        // Each pass ends with one value, so the stack does not grow. Starting from 2 characters,
        // 19 doublings reach 1 MiB, so the limit is met after about twenty passes.
        a.append(action(0x4C)).append(action(0x47));                  // s = s + s, from byte 7
        a.append(action(0x99, Bytes().u16(static_cast<uint16_t>(-7)))); // back to the PushDuplicate
        run(a, clip);
        EXPECT_TRUE(log.contains("a string passed 1 MiB"));
    }
}

TEST(DoActionRun, StringArithmeticIsAnErrorForTools) {
    Hooks hooks;
    FakeClip clip;
    // With the switch off, the fault arrives as a ParamError that the test can catch. The setting
    // outlives the test, so it is turned back on below.
    set_param_faults_fatal(false);
    EXPECT_THROW(run(Bytes().append(push_str("a")).append(push_int(1)).append(action(0x0C)), clip), ParamError);
    set_param_faults_fatal(true);
}

TEST(DoActionRun, EachRunStartsAfresh) {
    Hooks hooks;
    FakeClip clip;
    DoAction tag;
    run(Bytes().append(push_int(1)).append(push_int(2)), clip, &tag);
    EXPECT_EQ(tag.stack.size(), 2u) << "the stack stays with the tag between runs";
    // Runs the records already decoded, without decoding again. If the stack were kept, it would
    // hold four values here instead of two.
    tag.simpleParse(clip.object());
    EXPECT_EQ(tag.stack.size(), 2u) << "emptied first, so only this run's values";
}

} // namespace
