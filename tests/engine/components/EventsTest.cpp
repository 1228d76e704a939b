// Named events: who receives them, in which order, in which cases they are skipped, listener
// churn, and the argument types that each event's descriptor fixes at compile time.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "util/diagnostics/Logger.h"

#include "engine/ComponentSystem/Events.h"
#include "engine/components/TestComponents.h"

using namespace comp_test;
using brennic::bind_memfun;
using brennic::Director;
using brennic::EventListener;
using brennic::EventType;
using brennic::Scene;

namespace comp_test {

inline constexpr EventType<std::string> kShowText{"TestShowText"};
// The shape of "LockInput": the sending component and an optional second object.
inline constexpr EventType<Component*, Scene*> kLock{"TestLock"};

// Listens to kShowText through a member, as engine components do.
class DebugDisplay : public DeriveComponentWithBoilerplate<DebugDisplay, Component, 20> {
public:
    void on_text(std::string text) {
        received.push_back(text);
        if (calls) calls->push_back(tag);
        if (during_call) during_call(this);
    }
    int tag = 0;
    std::vector<int>* calls = nullptr;
    std::vector<std::string> received;
    std::function<void(DebugDisplay*)> during_call;
    std::unique_ptr<EventListener> listener =
        std::make_unique<EventListener>(kShowText, this, bind_memfun(this, &DebugDisplay::on_text));
};

// Keeps its listener inside itself, so the listener lies wherever the pool put the component.
class DebugConsole : public DeriveComponentWithBoilerplate<DebugConsole, Component, 21> {
public:
    int tag = 0;
    std::vector<int>* calls = nullptr;
    EventListener listener{kShowText, this, [this](std::string) { calls->push_back(tag); }};
};

}  // namespace comp_test

namespace {

DebugDisplay* make_display(Scene* s, int tag = 0, std::vector<int>* calls = nullptr) {
    DebugDisplay* d = s->AddComponent<DebugDisplay>(s->create_entity());
    d->tag = tag;
    d->calls = calls;
    return d;
}

// Displays tagged 0 to n - 1, registered in that order.
std::vector<DebugDisplay*> make_displays(Scene* s, int n, std::vector<int>* calls) {
    std::vector<DebugDisplay*> x;
    for (int i = 0; i < n; ++i) x.push_back(make_display(s, i, calls));
    return x;
}

// What compiles: a dispatch takes the descriptor's types, converting as an ordinary call would,
// and a listener's callback must accept them.
template <class Event, class... Given>
concept DispatchCompiles = requires(Director& d, const Event& e, Given&&... given) {
    d.DispatchEvent(e, std::forward<Given>(given)...);
};

static_assert(DispatchCompiles<EventType<std::string>, std::string>);
static_assert(DispatchCompiles<EventType<std::string>, const char*>);
static_assert(!DispatchCompiles<EventType<std::string>, int>, "an int for a text event");
static_assert(!DispatchCompiles<EventType<std::string>>, "a missing argument");
static_assert(!DispatchCompiles<EventType<>, int>, "an argument too many");
static_assert(!DispatchCompiles<EventType<int&>, const int&>, "a constant for a mutable reference");
static_assert(DispatchCompiles<EventType<Component*, Scene*>, DebugDisplay*, std::nullptr_t>,
              "`this` of a derived class and a bare nullptr convert");

static_assert(std::is_constructible_v<EventListener, const EventType<std::string>&, Component*,
                                      void (*)(const std::string&)>);
static_assert(!std::is_constructible_v<EventListener, const EventType<std::string>&, Component*, void (*)(int)>,
              "a callback that cannot take the event's arguments");
static_assert(!std::is_constructible_v<EventListener, const EventType<>&, Component*, void (*)(int)>);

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
    d.DispatchEvent(kShowText, std::string("hello"));
    EXPECT_EQ(live->received, (std::vector<std::string>{"hello"}));
    EXPECT_TRUE(disabled->received.empty());
    EXPECT_TRUE(inactive->received.empty());
    EXPECT_TRUE(destroyed->received.empty());
    EXPECT_TRUE(elsewhere->received.empty());
}

TEST(Events, AnEventNobodyListensToDoesNothing) {
    Director d;
    constexpr EventType<int, double> kNobody{"NoSuchEvent"};
    d.DispatchEvent(kNobody, 1, 2.0);
    EXPECT_TRUE(d.event_listeners_for("NoSuchEvent").empty());
}

TEST(Events, ListenerIsUnregisteredWhenItsComponentIsFreed) {
    Director d;
    Scene* s = d.CreateScene("S");
    const size_t before = d.event_listeners_for(kShowText.name).size();
    DebugDisplay* a = make_display(s);
    EXPECT_EQ(d.event_listeners_for(kShowText.name).size(), before + 1);
    a->destroy();
    d.update();
    EXPECT_EQ(d.event_listeners_for(kShowText.name).size(), before);
}

// The pool hands the block of a freed component to the next one of its class, so the later
// listener lies below the earlier one in memory: dispatch must follow registration, not addresses.
TEST(Events, ListenersAreCalledInRegistrationOrderNotAddressOrder) {
    Director d;
    Scene* s = d.CreateScene("S");
    std::vector<int> calls;
    auto console = [&](int tag) {
        DebugConsole* c = s->AddComponent<DebugConsole>(s->create_entity());
        c->tag = tag;
        c->calls = &calls;
        return c;
    };
    DebugConsole* gone = console(0);
    DebugConsole* first = console(1);
    gone->destroy();
    d.update();  // frees `gone`; its block heads the pool's free list
    DebugConsole* second = console(2);
    console(3);
    ASSERT_LT(static_cast<void*>(&second->listener), static_cast<void*>(&first->listener))
        << "fixture: the later listener lies lower";
    d.DispatchEvent(kShowText, std::string("x"));
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
}

// Listeners that leave, before or during a dispatch, leave no gap: the walk skips nobody still
// registered, calls nobody gone, and the order of the rest stays for every later dispatch.
TEST(Events, LeavingListenersKeepTheOrderOfTheRest) {
    Director d;
    Scene* s = d.CreateScene("S");
    std::vector<int> calls;
    std::vector<DebugDisplay*> x = make_displays(s, 5, &calls);
    x[1]->listener.reset();                                                       // before any dispatch
    x[0]->during_call = [&x](DebugDisplay*) { x[3]->listener.reset(); };          // one not reached yet
    x[2]->during_call = [](DebugDisplay* self) { self->listener.reset(); };      // itself
    d.DispatchEvent(kShowText, std::string("a"));
    EXPECT_EQ(calls, (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(d.event_listeners_for(kShowText.name).size(), 2u);

    calls.clear();
    x[0]->during_call = nullptr;
    make_display(s, 5, &calls);
    d.DispatchEvent(kShowText, std::string("b"));
    EXPECT_EQ(calls, (std::vector<int>{0, 4, 5}));
}

// A listener that dispatches its own event again: a listener leaving during the inner walk,
// at a place the outer walk has passed, must not shift the outer walk past one it has not reached.
TEST(Events, NestedDispatchKeepsTheOuterWalkInStep) {
    Director d;
    Scene* s = d.CreateScene("S");
    std::vector<int> calls;
    std::vector<DebugDisplay*> x = make_displays(s, 4, &calls);
    x[0]->during_call = [](DebugDisplay* self) {
        if (self->received.size() == 2) self->listener.reset();  // in the inner dispatch
    };
    x[1]->during_call = [&d](DebugDisplay* self) {
        if (self->received.size() == 1) d.DispatchEvent(kShowText, std::string("inner"));
    };
    d.DispatchEvent(kShowText, std::string("outer"));
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 0, 1, 2, 3, 2, 3}));
    EXPECT_EQ(d.event_listeners_for(kShowText.name).size(), 3u);
}

// A listener that registers while its event is being dispatched comes after every listener
// already registered, so the running dispatch reaches it.
TEST(Events, ListenerRegisteredDuringADispatchIsCalledLastInIt) {
    Director d;
    Scene* s = d.CreateScene("S");
    std::vector<int> calls;
    DebugDisplay* a = make_display(s, 0, &calls);
    make_display(s, 1, &calls);
    a->during_call = [&](DebugDisplay* self) {
        self->during_call = nullptr;
        make_display(s, 2, &calls);
    };
    d.DispatchEvent(kShowText, std::string("x"));
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 2}));
}

// A callback that removes another listener of the same event must not make the dispatch walk
// a freed entry or call the removed listener.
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
    d.DispatchEvent(kShowText, std::string("once"));
    EXPECT_EQ(a->received.size() + b->received.size() + c->received.size(), 1u);
}

// The worst case for a walk of the live list: the listener being called removes itself and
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
    d.DispatchEvent(kShowText, std::string("once"));
    size_t calls = 0;
    for (DebugDisplay* x : all) calls += x->received.size();
    EXPECT_EQ(calls, 1u);
    EXPECT_TRUE(d.event_listeners_for(kShowText.name).empty());
}

TEST(Events, CallbackRemovingItsOwnListenerIsSafe) {
    Director d;
    Scene* s = d.CreateScene("S");
    DebugDisplay* a = make_display(s);
    a->during_call = [](DebugDisplay* self) { self->listener.reset(); };
    d.DispatchEvent(kShowText, std::string("x"));
    d.DispatchEvent(kShowText, std::string("y"));
    EXPECT_EQ(a->received, (std::vector<std::string>{"x"}));
}

// `this` of a derived class and a bare nullptr reach the listener as the event's own types
// (when the types were deduced from the call, both ended the program).
TEST(Events, DerivedPointerAndNullArriveAsTheEventsTypes) {
    Director d;
    Scene* s = d.CreateScene("S");
    DebugDisplay* sender = make_display(s);
    Component* got_component = nullptr;
    Scene* got_scene = s;
    EventListener lock{kLock, sender, [&](Component* c, Scene* sc) {
                           got_component = c;
                           got_scene = sc;
                       }};
    d.DispatchEvent(kLock, sender, nullptr);
    EXPECT_EQ(got_component, static_cast<Component*>(sender));
    EXPECT_EQ(got_scene, nullptr);
}

// Each director keeps its own listeners. A listener made in its owner's constructor, before the
// owner has a director, joins the director whose scene is creating the owner.
TEST(Events, ListenersJoinTheDirectorThatCreatesTheirOwner) {
    Director a;
    Director b;
    make_display(b.CreateScene("S"));
    EXPECT_TRUE(a.event_listeners_for(kShowText.name).empty());
    EXPECT_EQ(b.event_listeners_for(kShowText.name).size(), 1u);
    // Nobody can deliver to a listener without a director, so it joins no list.
    EventListener detached{kShowText, nullptr, [](std::string) { FAIL() << "never called"; }};
    EXPECT_TRUE(a.event_listeners_for(kShowText.name).empty());
    a.DispatchEvent(kShowText, std::string("x"));
}

// A listener held outside any component may outlive its director; leaving then touches nothing
// of the director's.
TEST(Events, ListenerOutlivingItsDirectorLeavesSafely) {
    auto d = std::make_unique<Director>();
    DebugDisplay* owner = make_display(d->CreateScene("S"));
    auto outliving = std::make_unique<EventListener>(kShowText, owner, [](std::string) {});
    EXPECT_EQ(d->event_listeners_for(kShowText.name).size(), 2u);
    d.reset();
    outliving.reset();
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

// Only two descriptors that give one name different types can still disagree; that stays fatal.
TEST(EventsDeathTest, TwoDescriptorsOfOneNameWithOtherTypesAreFatal) {
    EXPECT_EXIT(
        {
            brennic::Logger::set_fatal_handler([] { std::_Exit(3); });
            brennic::set_crash_reporter_hooks(
                {nullptr, [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }});
            Director d;
            Scene* s = d.CreateScene("S");
            make_display(s);
            constexpr EventType<int> kSameNameOtherTypes{kShowText.name};
            d.DispatchEvent(kSameNameOtherTypes, 42);
        },
        ::testing::ExitedWithCode(3), "EVENT TestShowText INVOKED WITH INCORRECT ARGS");
}
