// Script bindings: keys by argument letters, the implicit clip of the global table, the walk
// up through the containers, replacing a key, number conversions, and calls whose arguments do
// not fit the bound function, which are refused with a warning instead of reaching it.
#include <gtest/gtest.h>

#include "brennicswf/util/ScriptBindings.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"

using namespace brennic;
using namespace brennic::swf;
using disptest::Owned;

namespace {

// Clears the global table around a test.
struct GlobalTable {
    GlobalTable() { ScriptBindings::global().functions.clear(); }
    ~GlobalTable() { ScriptBindings::global().functions.clear(); }
};

MovieClip* new_clip() {
    static Timeline timeline = [] {
        Timeline t;
        t.frames.resize(1);
        return t;
    }();
    return new MovieClip(&timeline);
}

TEST(ScriptBindings, KeysCarryTheArgumentLetters) {
    ScriptBindings b;
    std::string shown;
    b.bind_function("Show", [&](std::string s) { shown = s; });
    b.bind_function("Add", [](double, int32_t, bool) {});
    EXPECT_EQ(b.functions.count("Shows"), 1u);
    EXPECT_EQ(b.functions.count("Addnnb"), 1u);
    std::vector<Param> text{Param("hello")};
    EXPECT_TRUE(b.call("Show", text, nullptr));
    EXPECT_EQ(shown, "hello");
    std::vector<Param> number{Param::from_int(3)};
    EXPECT_FALSE(b.call("Show", number, nullptr)) << "Shown is not bound";
    std::vector<Param> undefined{Param()};
    EXPECT_FALSE(b.call("Show", undefined, nullptr)) << "an undefined argument spells u";
}

TEST(ScriptBindings, BindingAKeyAgainKeepsTheSecond) {
    ScriptBindings b;
    int which = 0;
    b.bind_function("Go", [&]() { which = 1; });
    b.bind_function("Go", [&]() { which = 2; });
    std::vector<Param> none;
    b.call("Go", none, nullptr);
    EXPECT_EQ(which, 2);
}

TEST(ScriptBindings, NumbersConvertToTheBoundType) {
    ScriptBindings b;
    double as_double = 0;
    int32_t as_int = 0;
    b.bind_function("D", [&](double d) { as_double = d; });
    b.bind_function("I", [&](int32_t i) { as_int = i; });
    std::vector<Param> one{Param::from_int(7)};
    b.call("D", one, nullptr);
    EXPECT_EQ(as_double, 7.0);
    std::vector<Param> two{Param::from_double(-2.9)};
    b.call("I", two, nullptr);
    EXPECT_EQ(as_int, -2) << "truncated toward zero";
}

struct Hider {
    std::vector<MovieClip*> hidden;
    void Hide(MovieClip* clip) { hidden.push_back(clip); }
};

// The global table hands the calling clip to a binding that takes one in front; a container's
// own bindings never get it.
TEST(ScriptBindings, TheGlobalTableReceivesTheCallingClip) {
    GlobalTable scope;
    Hider hider;
    ScriptBindings::global().bind_function("Hide", &Hider::Hide, &hider);
    Owned clip_holder(new_clip());
    auto* clip = static_cast<MovieClip*>(clip_holder.object);
    std::vector<Param> none;
    EXPECT_TRUE(callScriptFunctionUpward(clip, "Hide", none, clip));
    ASSERT_EQ(hider.hidden.size(), 1u);
    EXPECT_EQ(hider.hidden[0], clip);

    ScriptBindings::global().functions.clear();
    clip->ensureBindings().bind_function("Hide", &Hider::Hide, &hider);
    std::vector<Param> again;
    EXPECT_FALSE(callScriptFunctionUpward(clip, "Hide", again, clip)) << "no implicit clip below the global table";
}

TEST(ScriptBindings, ABindingOnAParentIsFoundFromAChild) {
    GlobalTable scope;
    Owned parent_holder(new_clip());
    auto* parent = static_cast<MovieClip*>(parent_holder.object);
    MovieClip* child = new_clip();
    parent->addChild(child, true);
    std::string got;
    parent->ensureBindings().bind_function("Say", [&](std::string s) { got = "parent " + s; });
    child->ensureBindings().bind_function("Other", []() {});
    std::vector<AVM2Value> args{AVM2Value::from_int(4)};
    child->callScriptFunction("Say", args, nullptr, child);
    EXPECT_EQ(got, "") << "an int reaches Sayn, not Says";
    parent->ensureBindings().bind_function("Say", [&](double d) { got = "parent " + std::to_string(static_cast<int>(d)); });
    child->callScriptFunction("Say", args, nullptr, child);
    EXPECT_EQ(got, "parent 4");
}

// A call whose name ends in the letters of another binding's key reaches that binding with the
// wrong arguments: "Show" of a string is stored under Shows, which a call of "Shows" without
// arguments also spells. The call is refused, naming the function.
TEST(ScriptBindings, ArgumentsThatDoNotFitAreRefusedWithAWarning) {
    swftest::LogCapture log;
    ScriptBindings b;
    int calls = 0;
    b.bind_function("Show", [&](std::string) { ++calls; });
    b.bind_function("Grab", [&](MovieClip*) { ++calls; });
    std::vector<Param> none;
    EXPECT_TRUE(b.call("Shows", none, nullptr));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.contains("auto|Script call Show() refused: the bound function takes Show(s)"));

    // A pointer that is no clip (a plain display object, or none at all).
    Owned plain(new DisplayObject());
    std::vector<Param> not_a_clip{Param::from_pointer(plain.object)};
    EXPECT_TRUE(b.call("Grab", not_a_clip, nullptr));
    std::vector<Param> null_pointer{Param::from_pointer(nullptr)};
    EXPECT_TRUE(b.call("Grab", null_pointer, nullptr));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.contains("Script call Grab(0) refused: the bound function takes Grab(p)"));

    // An empty function is dropped with a warning rather than thrown at.
    b.functions["Nothing"] = ScriptBindings::Function();
    EXPECT_TRUE(b.call("Nothing", none, nullptr));
    EXPECT_TRUE(log.contains("Script function Nothing is bound to nothing"));
}

} // namespace
