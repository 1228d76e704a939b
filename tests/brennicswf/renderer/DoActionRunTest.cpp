// The action interpreter against real movie clips: play and stop, frame jumps applied after the
// run, variables and properties, built-in and bound function names, arithmetic through Param,
// bad scripts that must stay in bounds, and a clip that a bound function releases mid-run.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/tags/DoAction.h"
#include "brennicswf/util/BitStream.h"
#include "brennicswf/util/ScriptBindings.h"
#include "util/core/Random.h"
#include "tests/brennicswf/bytecode/BytecodeSupport.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"

using namespace brennic;
using namespace brennic::swf;
using bctest::Bytes;
using disptest::Owned;

namespace {

// A clip of `frames` empty frames with a label "loop" at frame 12 when it has that many.
struct Clip {
    explicit Clip(int frames = 20) {
        timeline.frames.resize(static_cast<size_t>(frames));
        timeline.frame_of_label["loop"] = 12;
        clip = new MovieClip(&timeline);
        clip->onParentFrame();
        ScriptBindings& b = clip->ensureBindings();
        b.bind_function("bound", [this](double n, std::string s) { calls.push_back("bound(" + std::to_string(int(n)) + "," + s + ")"); });
        b.bind_function("onHit", [this](std::string s) { calls.push_back("onHit(" + s + ")"); });
    }
    ~Clip() { DisplayObject::release(clip); }
    Timeline timeline;
    MovieClip* clip = nullptr;
    std::vector<std::string> calls;
};

Bytes action(uint8_t code, const Bytes& payload) {
    Bytes b;
    b.u8(code).u16(static_cast<uint32_t>(payload.b.size()));
    return b.append(payload);
}
Bytes action(uint8_t code) { return Bytes().u8(code); }
Bytes push_str(const std::string& s) { return action(0x96, Bytes().u8(0).cstr(s)); }
Bytes push_int(int32_t v) { return action(0x96, Bytes().u8(7).u32(static_cast<uint32_t>(v))); }
Bytes push_double(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return action(0x96, Bytes().u8(6).u32(static_cast<uint32_t>(bits >> 32)).u32(static_cast<uint32_t>(bits)));
}
Bytes goto_frame(uint16_t f) { return action(0x81, Bytes().u16(f)); }

void run(const Bytes& actions, MovieClip* clip, DoAction* keep = nullptr) {
    DoAction local;
    DoAction& tag = keep != nullptr ? *keep : local;
    Bytes all = actions;
    all.append(action(0x00));
    BitStream in(all.b.data(), static_cast<uint32_t>(all.b.size()));
    tag.decode_actions(in);
    tag.simpleParse(clip);
}

TEST(DoActionRun, GotoFrameAppliesAfterTheRunWithTheFinalPlayingBit) {
    Clip played;
    played.clip->setPlaying(false);
    // The jump comes after Play: the clip plays from frame 4.
    run(Bytes().append(goto_frame(4)).append(action(0x06)), played.clip);
    EXPECT_EQ(played.clip->current_frame, 4);
    EXPECT_TRUE(played.clip->playing());

    Clip stopped;
    run(goto_frame(4), stopped.clip);
    EXPECT_EQ(stopped.clip->current_frame, 4);
    EXPECT_FALSE(stopped.clip->playing());

    // Two jumps: first to frame 2, whose own DoAction marks the visit, then to frame 7.
    Clip twice;
    DoAction mark;
    Bytes m = Bytes().append(push_str("visited")).append(push_int(2)).append(action(0x1D)).append(action(0x00));
    BitStream in(m.b.data(), static_cast<uint32_t>(m.b.size()));
    mark.decode_actions(in);
    PlacementRecord command;
    command.kind = PlacementRecord::Action;
    command.action = &mark;
    twice.timeline.frames[2].push_back(command);
    run(Bytes().append(goto_frame(2)).append(goto_frame(7)), twice.clip);
    EXPECT_EQ(twice.clip->current_frame, 7);
    EXPECT_EQ(twice.clip->GetVariable("visited").to_int(), 2);
}

TEST(DoActionRun, CallMethodOnTheClip) {
    Clip c;
    // this.gotoAndStop(3): args, count, the object (GetVariable of ""), the name.
    Bytes a;
    a.append(push_double(3.0)).append(push_int(1)).append(push_str("")).append(action(0x1C));
    a.append(push_str("gotoAndStop")).append(action(0x52));
    a.append(push_str("loop")).append(push_int(1)).append(push_str("")).append(action(0x1C));
    a.append(push_str("gotoAndPlay")).append(action(0x52));
    a.append(push_str("missing")).append(push_int(1)).append(push_str("")).append(action(0x1C));
    a.append(push_str("gotoAndPlay")).append(action(0x52));
    a.append(push_str("x")).append(push_int(1)).append(push_str("")).append(action(0x1C));
    a.append(push_str("onHit")).append(action(0x52));
    swftest::LogCapture log;
    run(a, c.clip);
    EXPECT_EQ(c.clip->current_frame, 12) << "3 first (no 1 is subtracted), then the label; a missing one is dropped";
    EXPECT_TRUE(c.clip->playing());
    EXPECT_EQ(c.calls, (std::vector<std::string>{"onHit(x)"}));
    EXPECT_TRUE(log.contains("auto|Trying to call member function gotoAndStop"));
}

TEST(DoActionRun, CallFunctionBuiltinsAndBindings) {
    Clip c(1); // random frames of a one-frame clip are frame 0
    Bytes a;
    a.append(push_int(0)).append(push_str("SetInvisible")).append(action(0x3D));
    a.append(push_int(0)).append(push_str("setRandomFrame")).append(action(0x3D));
    a.append(push_str("b")).append(push_int(5)).append(push_int(2)).append(push_str("bound")).append(action(0x3D));
    a.append(action(0x26)); // CallFunction pushed undefined: Trace it
    run(a, c.clip);
    EXPECT_FALSE(c.clip->display_flags & kVisible);
    EXPECT_FALSE(c.clip->playing());
    EXPECT_EQ(c.clip->current_frame, 0);
    EXPECT_EQ(c.calls, (std::vector<std::string>{"bound(5,b)"})) << "the first popped is the first argument";

    Clip late(10);
    late.clip->advance(2.0);
    run(Bytes().append(push_int(0)).append(push_str("startAtRandomFrame")).append(action(0x3D)), late.clip);
    EXPECT_EQ(late.clip->current_frame, 2) << "only while at most one frame has advanced";
}

// A random frame is presentation: it is drawn from the visual stream, and the rules stream is
// left exactly as it was, so a drawn battle and a headless one stay in step.
TEST(DoActionRun, RandomFramesComeFromTheVisualStream) {
    Clip c(1000);
    random_seed(thread_random, 1);
    random_seed(thread_visual_random, 2);
    const Random rules_before = thread_random;
    Random visual = thread_visual_random;
    run(Bytes().append(push_int(0)).append(push_str("setRandomFrame")).append(action(0x3D)), c.clip);
    EXPECT_EQ(c.clip->current_frame, random_index(1000, visual));
    EXPECT_EQ(thread_random.get().s0, rules_before.s0);
    EXPECT_EQ(thread_random.get().s3, rules_before.s3);
    EXPECT_EQ(thread_visual_random.get().s0, visual.s0) << "one draw of the visual stream";
}

TEST(DoActionRun, VariablesPropertiesAndArithmetic) {
    Clip c;
    c.clip->color_transform.mult[3] = 0.5f;
    Bytes a;
    a.append(push_str("n")).append(push_int(7)).append(push_int(2)).append(action(0x0D)).append(action(0x1D)); // n = 7 / 2
    a.append(push_str("m")).append(push_int(1)).append(push_int(2)).append(action(0x4D)).append(action(0x0B)).append(action(0x1D)); // m = 2 - 1
    a.append(push_str("inc")).append(push_str("n")).append(action(0x1C)).append(action(0x50)).append(action(0x1D));
    a.append(push_str("s")).append(push_str("a")).append(push_int(5)).append(action(0x47)).append(action(0x1D));
    a.append(push_str("less")).append(push_int(1)).append(push_int(2)).append(action(0x48)).append(action(0x1D));
    a.append(push_str("alpha")).append(push_str("")).append(push_int(6)).append(action(0x22)).append(action(0x1D));
    a.append(push_str("")).append(push_int(7)).append(push_int(0)).append(action(0x23)); // _visible = 0
    run(a, c.clip);
    MovieClip& m = *c.clip;
    EXPECT_EQ(m.GetVariable("n").type, Param::Int);
    EXPECT_EQ(m.GetVariable("n").to_int(), 3);
    EXPECT_EQ(m.GetVariable("m").to_int(), 1) << "StackSwap then Subtract: 2 - 1";
    EXPECT_EQ(m.GetVariable("inc").to_int(), 4);
    EXPECT_EQ(m.GetVariable("s").to_string(), "a5");
    EXPECT_EQ(m.GetVariable("less").type, Param::Bool);
    EXPECT_TRUE(m.GetVariable("less").to_bool());
    EXPECT_FLOAT_EQ(static_cast<float>(m.GetVariable("alpha").to_number()), 0.5f);
    EXPECT_FALSE(m.display_flags & kVisible);
}

// Names are not owned by the clip, so a record that renames one is refused: the clip keeps its
// name, a warning names it, and the run goes on (one record in a mod's file must not end the game).
TEST(DoActionRun, RenamingAClipWarnsAndKeepsTheName) {
    Clip c;
    c.clip->name = "door";
    Bytes a;
    a.append(push_str("")).append(push_int(13)).append(push_str("window")).append(action(0x23)); // SetProperty _name
    a.append(push_str("_name")).append(push_str("roof")).append(action(0x1D));                 // SetVariable
    a.append(goto_frame(4));
    swftest::LogCapture log;
    run(a, c.clip);
    EXPECT_STREQ(c.clip->name, "door");
    EXPECT_TRUE(log.contains("clip \"door\" keeps its name, not \"window\""));
    EXPECT_TRUE(log.contains("clip \"door\" keeps its name, not \"roof\""));
    EXPECT_EQ(c.clip->current_frame, 4) << "the records after it ran";
}

TEST(DoActionRun, BranchesAndConstantPool) {
    Clip c;
    // ConstantPool ["k", "v"]; if (true) skip the Stop; then k = v via constant references.
    Bytes a;
    a.append(action(0x88, Bytes().u16(2).cstr("k").cstr("v")));
    a.append(action(0x96, Bytes().u8(5).u8(1)));
    a.append(action(0x9D, Bytes().u16(1))); // over the one-byte Stop
    a.append(action(0x07));
    a.append(action(0x96, Bytes().u8(8).u8(0).u8(9).u16(1)));
    a.append(action(0x1D));
    run(a, c.clip);
    EXPECT_TRUE(c.clip->playing());
    EXPECT_EQ(c.clip->GetVariable("k").to_string(), "v");
}

TEST(DoActionRun, UnknownActionsAreLoggedAndTracesPrinted) {
    Clip c;
    swftest::LogCapture log;
    run(Bytes().append(action(0x0A)).append(action(0x96, Bytes().u8(3))).append(action(0x26)).append(push_int(42)).append(action(0x26)),
        c.clip);
    EXPECT_TRUE(log.contains("auto|UNKNOWN ACTION: a"));
    EXPECT_TRUE(log.contains("Trace|42"));
    EXPECT_EQ(log.count("Trace|"), 2u) << "undefined traces as the empty text";
}

TEST(DoActionRun, BadScriptsStayInBounds) {
    swftest::LogCapture log;
    {
        // Pops from an empty stack, a property index past the table, a method on no object.
        Clip c;
        Bytes a;
        a.append(action(0x0B)).append(action(0x17)).append(action(0x4D));
        a.append(push_str("")).append(push_int(99)).append(action(0x22)).append(action(0x17));
        a.append(push_int(1000)).append(push_str("nobody")).append(push_str("stop")).append(action(0x52));
        a.append(action(0x96, Bytes().u8(8).u8(5))).append(action(0x26)); // no constant pool
        run(a, c.clip);
        EXPECT_TRUE(log.contains("pop from an empty stack"));
        EXPECT_TRUE(log.contains("past the constant pool"));
        EXPECT_TRUE(c.clip->playing()) << "stop on no object does nothing";
    }
    {
        // More than 32 jumps: the rest are dropped.
        Clip c(50);
        Bytes a;
        for (int k = 0; k < 40; ++k)
            a.append(goto_frame(static_cast<uint16_t>(k)));
        run(a, c.clip);
        EXPECT_EQ(c.clip->current_frame, 31);
        EXPECT_TRUE(log.contains("more than 32 frame jumps"));
    }
    {
        // A loop with no way out stops after the step limit instead of hanging.
        Clip c;
        run(Bytes().append(action(0x06)).append(action(0x99, Bytes().u16(static_cast<uint16_t>(-6)))), c.clip);
        EXPECT_TRUE(log.contains("run stopped after"));
    }
    {
        // A loop that pushes without end stops at the stack limit.
        Clip c;
        run(Bytes().append(push_int(1)).append(action(0x99, Bytes().u16(static_cast<uint16_t>(-13)))), c.clip);
        EXPECT_TRUE(log.contains("the stack passed 65536 values"));
    }
    {
        // Doubling a string in a loop stops at the string limit, not at the memory's end.
        Clip c;
        Bytes a;
        a.append(push_str("ab"));
        a.append(action(0x4C)).append(action(0x47));                  // s = s + s, from byte 7
        a.append(action(0x99, Bytes().u16(static_cast<uint16_t>(-7)))); // back to the PushDuplicate
        run(a, c.clip);
        EXPECT_TRUE(log.contains("a string passed 1 MiB"));
    }
}

TEST(DoActionRun, StringArithmeticIsAnErrorForTools) {
    Clip c;
    set_param_faults_fatal(false);
    EXPECT_THROW(run(Bytes().append(push_str("a")).append(push_int(1)).append(action(0x0C)), c.clip), ParamError);
    set_param_faults_fatal(true);
}

TEST(DoActionRun, EachRunStartsAfresh) {
    Clip c;
    DoAction tag;
    run(Bytes().append(push_int(1)).append(push_int(2)), c.clip, &tag);
    EXPECT_EQ(tag.stack.size(), 2u) << "the stack stays with the tag between runs";
    tag.simpleParse(c.clip);
    EXPECT_EQ(tag.stack.size(), 2u) << "emptied first, so only this run's values";
}

// A bound function that releases the clip ends the run: the records after it and the pending
// jumps are not applied to the released clip.
TEST(DoActionRun, ABoundFunctionMayReleaseTheClip) {
    Owned holder(new DisplayObjectContainer());
    auto* parent = static_cast<DisplayObjectContainer*>(holder.object);
    Timeline timeline;
    timeline.frames.resize(5);
    auto* clip = new MovieClip(&timeline);
    parent->addChild(clip, true);
    clip->ensureBindings().bind_function("vanish", [parent]() { parent->removeChildAt(0); });
    DisplayObjectHandle h(clip);
    Bytes a;
    a.append(goto_frame(3)).append(push_int(0)).append(push_str("vanish")).append(action(0x3D)).append(action(0x06));
    run(a, clip);
    EXPECT_FALSE(h.valid());
}

// A kind-5 command runs its DoAction tag when the clip enters the frame, only while the
// clip's frame scripts are on.
TEST(DoActionRun, FrameCommandsRunTheirTag) {
    Timeline timeline;
    timeline.frames.resize(3);
    DoAction tag;
    Bytes a = Bytes().append(goto_frame(2));
    a.append(action(0x00));
    BitStream in(a.b.data(), static_cast<uint32_t>(a.b.size()));
    tag.decode_actions(in);
    PlacementRecord command;
    command.kind = PlacementRecord::Action;
    command.action = &tag;
    timeline.frames[1].push_back(command);
    Owned holder(new MovieClip(&timeline));
    auto* clip = static_cast<MovieClip*>(holder.object);
    clip->onParentFrame();
    clip->advance(1.0);
    EXPECT_EQ(clip->current_frame, 2);
    EXPECT_FALSE(clip->playing());
    clip->clip_flags &= static_cast<uint8_t>(~kScriptsEnabled);
    clip->setPlaying(true);
    clip->gotoFrame(1);
    EXPECT_EQ(clip->current_frame, 1);
}

} // namespace
