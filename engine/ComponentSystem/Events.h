// Named events: listeners are members of components and register under a name; the director
// calls every listener of a name whose owner is live in its own scenes.
#pragma once

#include <algorithm>
#include <any>
#include <iterator>
#include <functional>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/ComponentSystem/Component.h"
#include "engine/ComponentSystem/Director.h"

namespace brennic {

class EventListener;

// The set of listeners of a name (created empty on first use; never removed). Single-threaded.
std::set<EventListener*>& event_listeners_for(const std::string& name);

// Logs which argument types an event was dispatched with and ends the program.
[[noreturn]] void report_event_argument_mismatch(const std::string& event_name,
                                                 const std::vector<const std::type_info*>& given);

class EventListener {
public:
    EventListener(std::string event_name, Component* owner_component, std::any callback_holder);
    template <class... Args>
    EventListener(std::string event_name, Component* owner_component, std::function<void(Args...)> cb)
        : EventListener(std::move(event_name), owner_component, std::any(std::move(cb))) {}
    // Registered by address: a copy or a move would leave the registry pointing elsewhere.
    EventListener(const EventListener&) = delete;
    EventListener& operator=(const EventListener&) = delete;
    ~EventListener();

    template <class... Args> void call(Args... args) {
        const auto* f = std::any_cast<std::function<void(Args...)>>(&callback);
        if (!f || !*f) report_event_argument_mismatch(name, {&typeid(Args)...});
        std::function<void(Args...)> copy = *f;
        copy(std::forward<Args>(args)...);
    }

    std::string name;
    Component* owner = nullptr;
    std::any callback;
};

template <class Class, class R, class... Args>
std::function<R(Args...)> bind_memfun(Class* object, R (Class::*fn)(Args...)) {
    return [object, fn](Args... args) -> R { return (object->*fn)(std::forward<Args>(args)...); };
}

// A snapshot of the set is walked, and each listener is re-checked against the live set
// before it is touched: a callback may destroy listeners (even its own) of this very name.
template <class... Args> void Director::DispatchEvent(const std::string& name, Args... args) {
    std::set<EventListener*>& live = event_listeners_for(name);
    if (live.empty()) return;
    // Most events have a handful of listeners: snapshot those without touching the heap.
    EventListener* small[16];
    std::vector<EventListener*> large;
    EventListener** snapshot = small;
    const size_t n = live.size();
    if (n > std::size(small)) {
        large.assign(live.begin(), live.end());
        snapshot = large.data();
    } else {
        std::copy(live.begin(), live.end(), small);
    }
    for (size_t i = 0; i < n; ++i) {
        EventListener* l = snapshot[i];
        if (live.find(l) == live.end()) continue;
        const Component* o = l->owner;
        if (!o || !o->enabled || o->destroyed || !o->entity_active || o->director != this) continue;
        l->call<Args...>(args...);
    }
}

}  // namespace brennic
