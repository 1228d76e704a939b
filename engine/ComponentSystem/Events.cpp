// A director's listener lists, listener registration and the report of a mismatched dispatch.
#include "engine/ComponentSystem/Events.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/ComponentSystem/EventRegistry.h"
#include "util/diagnostics/Logger.h"

namespace brennic {

namespace {

// Files listeners under their event name in a director and takes them out again. A listener looks
// its list up once, on construction, and leaves through the kept address when destroyed. Removal
// during a dispatch only nulls the entry, which the end of the last walk clears away.
std::string readable_type_name(const std::type_info& t) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && d ? std::string(d.get()) : std::string(t.name());
}

}  // namespace

size_t EventListenerList::size() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](EventListener* l) { return l; }));
}

void EventListenerList::remove(EventListener* l) {
    // From the back: a scene teardown unregisters the newest listeners first.
    auto it = std::find(entries_.rbegin(), entries_.rend(), l);
    if (it == entries_.rend()) return;
    if (walks_ > 0) {
        *it = nullptr;
        gaps_ = true;
    } else {
        // A reverse iterator's base() lies one past its element: for B in {A, B, C}, it.base() is
        // C and std::next(it).base() is B.
        entries_.erase(std::next(it).base());
    }
}

EventListenerList::Walk::~Walk() {
    // Dispatches of one name can nest: with two walks, the inner end brings the count to 1 and
    // leaves the gaps, as the outer index still counts them.
    if (--list_.walks_ == 0 && list_.gaps_) {
        std::erase(list_.entries_, nullptr);
        list_.gaps_ = false;
    }
}

EventListenerList& Director::event_listeners_for(std::string_view name) {
    auto& lists = events_->lists;
    auto it = lists.find(name);
    // The lookup compares the view directly; a std::string key is built only for a name's first
    // use.
    if (it == lists.end()) it = lists.emplace(std::string(name), EventListenerList()).first;
    return it->second;
}

void report_event_argument_mismatch(const std::string& event_name,
                                    const std::vector<const std::type_info*>& given) {
    const std::string headline = "EVENT " + event_name + " INVOKED WITH INCORRECT ARGS";
    Logger::log(headline);
    Logger::log("Args Given:");
    for (const std::type_info* t : given) Logger::log("    " + readable_type_name(*t));
    Logger::raise_error(headline);
}

EventListener::EventListener(const char* event_name, Component* owner_component,
                             std::unique_ptr<CallbackBase> callback)
    : name(event_name), owner(owner_component), callback_(callback.release()) {
    Director* d = owner && owner->director ? owner->director : creating_director();
    // list_ stays null here, so the destructor has nothing to leave.
    if (!d) return;
    list_ = &d->event_listeners_for(name);
    list_->add(this);
}

EventListener::~EventListener() {
    if (list_) list_->remove(this);
    // Drops the hold taken at construction. If the callback is running, its call has a second
    // hold, so the count goes from 2 to 1 and the callback is freed when that call returns.
    release(callback_);
}

}  // namespace brennic
