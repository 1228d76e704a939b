// The listener registry and the report of a mismatched dispatch.
#include "engine/ComponentSystem/Events.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "util/Logger.h"

namespace brennic {
namespace {

// Never destroyed: a listener inside a component of a director with static storage unregisters
// during exit, possibly after a function-local static registry would already be gone.
std::map<std::string, std::set<EventListener*>>& registry() {
    static auto* r = new std::map<std::string, std::set<EventListener*>>;
    return *r;
}

std::string readable_type_name(const std::type_info& t) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && d ? std::string(d.get()) : std::string(t.name());
}

}  // namespace

std::set<EventListener*>& event_listeners_for(const std::string& name) { return registry()[name]; }

void report_event_argument_mismatch(const std::string& event_name,
                                    const std::vector<const std::type_info*>& given) {
    const std::string headline = "EVENT " + event_name + " INVOKED WITH INCORRECT ARGS";
    Logger::log(headline);
    Logger::log("Args Given:");
    for (const std::type_info* t : given) Logger::log("    " + readable_type_name(*t));
    Logger::raise_error(headline);
}

EventListener::EventListener(std::string event_name, Component* owner_component, std::any callback_holder)
    : name(std::move(event_name)), owner(owner_component), callback(std::move(callback_holder)) {
    event_listeners_for(name).insert(this);
}

EventListener::~EventListener() { event_listeners_for(name).erase(this); }

}  // namespace brennic
