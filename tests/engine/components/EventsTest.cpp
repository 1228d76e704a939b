// Named events: who receives them, in which cases they are skipped, and listener churn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "util/Logger.h"

#include "engine/ComponentSystem/Events.h"
#include "engine/components/TestComponents.h"

using namespace comp_test;
using brennic::bind_memfun;
using brennic::Director;
using brennic::EventListener;
using brennic::Scene;

namespace comp_test {

// Listens to "OnDebugDisplayEvent" through a member, as engine components do.
class DebugDisplay : public DeriveComponentWithBoilerplate<DebugDisplay, Component, 20> {
public:
    void on_text(std::string text) {
        received.push_back(text);
        if (during_call) during_call(this);
    }
    std::vector<std::string> received;
    std::function<void(DebugDisplay*)> during_call;
    std::unique_ptr<EventListener> listener = std::make_unique<EventListener>(
        "OnDebugDisplayEvent", this, bind_memfun(this, &DebugDisplay::on_text));
};

}  // namespace comp_test

namespace {

DebugDisplay* make_display(Scene* s) { return s->AddComponent<DebugDisplay>(s->create_entity()); }

}  // namespace

TEST(Events, DeliveredToLiveListenersOfThisDirectorOnly) {
    Director d;
    Director other;
    Scene* s = d.CreateScene("S");
    DebugDisplay* live = make_display(s);
    DebugDisplay* disabled = make_display(s);
    DebugDisplay* inactive = make_display(s);
    DebugDisplay* destroyed = make_display(s);
    DebugDisplay* elsewhere = make_display(other.CreateScene("S"));
    disabled->disable();
    inactive->entity->deactivate();
    destroyed->destroy();
    d.DispatchEvent("OnDebugDisplayEvent", std::string("hello"));
    EXPECT_EQ(live->received, (std::vector<std::string>{"hello"}));
    EXPECT_TRUE(disabled->received.empty());
    EXPECT_TRUE(inactive->received.empty());
    EXPECT_TRUE(destroyed->received.empty());
    EXPECT_TRUE(elsewhere->received.empty());
}

TEST(Events, AnEventNobodyListensToDoesNothing) {
    Director d;
    d.DispatchEvent("NoSuchEvent", 1, 2.0);
    EXPECT_TRUE(brennic::event_listeners_for("NoSuchEvent").empty());
}

TEST(Events, ListenerIsUnregisteredWhenItsComponentIsFreed) {
    Director d;
    Scene* s = d.CreateScene("S");
    const size_t before = brennic::event_listeners_for("OnDebugDisplayEvent").size();
    DebugDisplay* a = make_display(s);
    EXPECT_EQ(brennic::event_listeners_for("OnDebugDisplayEvent").size(), before + 1);
    a->destroy();
    d.update();
    EXPECT_EQ(brennic::event_listeners_for("OnDebugDisplayEvent").size(), before);
}

// A callback that removes another listener of the same event must not make the dispatch walk
// a freed set node or call the removed listener.
TEST(Events, CallbackRemovingOtherListenersDuringDispatchIsSafe) {
    Director d;
    Scene* s = d.CreateScene("S");
    DebugDisplay* a = make_display(s);
    DebugDisplay* b = make_display(s);
    DebugDisplay* c = make_display(s);
    // Whichever is called first removes the listeners of the other two.
    for (DebugDisplay* x : {a, b, c})
        x->during_call = [a, b, c](DebugDisplay* self) {
            for (DebugDisplay* y : {a, b, c})
                if (y != self) y->listener.reset();
        };
    d.DispatchEvent("OnDebugDisplayEvent", std::string("once"));
    EXPECT_EQ(a->received.size() + b->received.size() + c->received.size(), 1u);
}

// The worst case for a walk of the live set: the listener being called removes itself and
// every other listener of the event.
TEST(Events, CallbackRemovingItselfAndTheRestDuringDispatchIsSafe) {
    Director d;
    Scene* s = d.CreateScene("S");
    std::vector<DebugDisplay*> all;
    for (int i = 0; i < 8; ++i) all.push_back(make_display(s));
    for (DebugDisplay* x : all)
        x->during_call = [&all](DebugDisplay*) {
            for (DebugDisplay* y : all) y->listener.reset();
        };
    d.DispatchEvent("OnDebugDisplayEvent", std::string("once"));
    size_t calls = 0;
    for (DebugDisplay* x : all) calls += x->received.size();
    EXPECT_EQ(calls, 1u);
}

TEST(Events, CallbackRemovingItsOwnListenerIsSafe) {
    Director d;
    Scene* s = d.CreateScene("S");
    DebugDisplay* a = make_display(s);
    a->during_call = [](DebugDisplay* self) { self->listener.reset(); };
    d.DispatchEvent("OnDebugDisplayEvent", std::string("x"));
    d.DispatchEvent("OnDebugDisplayEvent", std::string("y"));
    EXPECT_EQ(a->received, (std::vector<std::string>{"x"}));
}

TEST(Events, BindMemfunCallsTheMemberOnTheObject) {
    struct Counter {
        int total = 0;
        int add(int v) { return total += v; }
    } counter;
    auto f = bind_memfun(&counter, &Counter::add);
    EXPECT_EQ(f(3), 3);
    EXPECT_EQ(f(4), 7);
}

TEST(EventsDeathTest, DispatchWithTheWrongArgumentTypesIsFatal) {
    EXPECT_EXIT(
        {
            brennic::Logger::set_fatal_handler([] { std::_Exit(3); });
            Director d;
            Scene* s = d.CreateScene("S");
            make_display(s);
            d.DispatchEvent("OnDebugDisplayEvent", 42);
        },
        ::testing::ExitedWithCode(3), "");
}
