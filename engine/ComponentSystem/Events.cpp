// The listener registry and the report of a mismatched dispatch.
#include "engine/ComponentSystem/Events.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

#include "util/Logger.h"

namespace brennic {
namespace {

// Never destroyed: a listener inside a component of a director with static storage unregisters
// during exit, possibly after a function-local static registry would already be gone. A node
// map, so a listener may keep the address of its name's list.
std::map<std::string, EventListenerList, std::less<>>& registry() {
    static auto* r = new std::map<std::string, EventListenerList, std::less<>>;
    return *r;
}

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
        entries_.erase(std::next(it).base());
    }
}

EventListenerList::Walk::~Walk() {
    if (--list_.walks_ == 0 && list_.gaps_) {
        std::erase(list_.entries_, nullptr);
        list_.gaps_ = false;
    }
}

EventListenerList& event_listeners_for(std::string_view name) {
    auto& r = registry();
    auto it = r.find(name);
    if (it == r.end()) it = r.emplace(std::string(name), EventListenerList()).first;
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

EventListener::EventListener(const char* event_name, Component* owner_component, std::any callback_holder)
    : name(event_name), owner(owner_component), callback(std::move(callback_holder)),
      list_(&event_listeners_for(name)) {
    list_->add(this);
}

EventListener::~EventListener() { list_->remove(this); }

}  // namespace brennic
