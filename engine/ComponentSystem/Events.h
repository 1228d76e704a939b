// Named events: listeners are members of components and register under a name; the director
// calls every listener of a name whose owner is live in its own scenes.
//
// Each event name is declared once, with its argument types, as an EventType:
//     inline constexpr EventType<std::string> OnDebugDisplayEvent{"OnDebugDisplayEvent"};
// Dispatching and listening go through that descriptor, so an argument or a callback of the
// wrong type does not compile. The check at dispatch remains for two descriptors that give one
// name different types.
//
// Listeners of a name are called in the order they registered, never in the order of their
// addresses, so a run depends only on what the program did and not on where the allocator put
// its objects.
//
// Each director keeps its own listeners. A listener joins the director of its owner; one built
// in its owner's constructor, before the owner is attached, joins the director whose scene is
// creating the owner (Scene::AddComponent). A listener with neither is never called, as no
// director could deliver to its owner.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/ComponentSystem/Component.h"
#include "engine/ComponentSystem/Director.h"

namespace brennic {

class EventListener;

// The name of an event and the argument types every dispatch and every listener of it use.
template <class... Args> struct EventType {
    const char* name;
};

// The listeners of one name in registration order. A listener that leaves while a dispatch of
// its name walks the list leaves an empty entry, and the last walk to end closes the gaps, so
// the walk never skips or repeats anyone and the order of the rest never changes.
class EventListenerList {
public:
    // Listeners now registered (empty entries left by a running walk not counted).
    size_t size() const;
    bool empty() const { return size() == 0; }

    void add(EventListener* l) { entries_.push_back(l); }
    void remove(EventListener* l);

    // A dispatch holds one for as long as it walks the list.
    class Walk {
    public:
        explicit Walk(EventListenerList& list) : list_(list) { ++list_.walks_; }
        ~Walk();
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

    private:
        EventListenerList& list_;
    };

    // Entry i of the walk; null for a listener that left during it. Listeners that register
    // during a walk are appended, so a walk that re-reads entry_count() reaches them.
    size_t entry_count() const { return entries_.size(); }
    EventListener* entry(size_t i) const { return entries_[i]; }

private:
    friend struct Director::EventRegistry;

    std::vector<EventListener*> entries_;
    uint32_t walks_ = 0;
    bool gaps_ = false;
};

// Logs which argument types an event was dispatched with and ends the program.
[[noreturn]] void report_event_argument_mismatch(const std::string& event_name,
                                                 const std::vector<const std::type_info*>& given);

class EventListener {
public:
    // The callback takes exactly the event's argument types; anything callable with them converts.
    template <class... Args>
    EventListener(const EventType<Args...>& event, Component* owner_component,
                  std::type_identity_t<std::function<void(Args...)>> cb)
        : EventListener(event.name, owner_component, std::make_unique<Callback<Args...>>(std::move(cb))) {}
    // Registered by address: a copy or a move would leave the registry pointing elsewhere.
    EventListener(const EventListener&) = delete;
    EventListener& operator=(const EventListener&) = delete;
    ~EventListener();

    // Calls the callback when it takes exactly Args; otherwise reports the mismatch (fatal).
    template <class... Args> void call(Args... args) {
        if (!callback_ || callback_->signature != &kSignature<Args...> ||
            !static_cast<Callback<Args...>*>(callback_)->fn)
            report_event_argument_mismatch(name, {&typeid(Args)...});
        // The callback may destroy this listener: the hold keeps the callback alive until it
        // returns, without copying it (a copy allocates on every call of every listener).
        auto* held = static_cast<Callback<Args...>*>(callback_);
        CallbackHold hold(held);
        held->fn(std::forward<Args>(args)...);
    }

    std::string name;
    Component* owner = nullptr;

private:
    friend struct Director::EventRegistry;

    // The type-erased callback: a std::function of one signature, told apart by the address of
    // that signature's tag. Counted, so a running call outlives the listener's destruction.
    template <class... Args> static constexpr char kSignature = 0;
    struct CallbackBase {
        explicit CallbackBase(const void* tag) : signature(tag) {}
        virtual ~CallbackBase() = default;
        const void* signature;
        uint32_t holds = 1;
    };
    template <class... Args> struct Callback final : CallbackBase {
        explicit Callback(std::function<void(Args...)> f) : CallbackBase(&kSignature<Args...>), fn(std::move(f)) {}
        std::function<void(Args...)> fn;
    };
    class CallbackHold {
    public:
        explicit CallbackHold(CallbackBase* c) : c_(c) { ++c_->holds; }
        ~CallbackHold() { release(c_); }
        CallbackHold(const CallbackHold&) = delete;
        CallbackHold& operator=(const CallbackHold&) = delete;

    private:
        CallbackBase* c_;
    };
    static void release(CallbackBase* c) {
        if (c && --c->holds == 0) delete c;
    }

    EventListener(const char* event_name, Component* owner_component, std::unique_ptr<CallbackBase> callback);
    CallbackBase* callback_ = nullptr;
    // Null when no director took the listener, or once its director is gone.
    EventListenerList* list_ = nullptr;
};

template <class Class, class R, class... Args>
std::function<R(Args...)> bind_memfun(Class* object, R (Class::*fn)(Args...)) {
    return [object, fn](Args... args) -> R { return (object->*fn)(std::forward<Args>(args)...); };
}

// The arguments take the event's own types (not deduced from the call), so `this` of a derived
// class or a bare nullptr converts as it would in an ordinary call.
template <class... Args>
void Director::DispatchEvent(const EventType<Args...>& event, std::type_identity_t<Args>... args) {
    EventListenerList& list = event_listeners_for(event.name);
    if (list.entry_count() == 0) return;
    EventListenerList::Walk walk(list);
    for (size_t i = 0; i < list.entry_count(); ++i) {
        EventListener* l = list.entry(i);
        if (!l) continue;
        const Component* o = l->owner;
        if (!o || !o->enabled || o->destroyed || !o->entity_active || o->director != this) continue;
        l->call<Args...>(args...);
    }
}

}  // namespace brennic
