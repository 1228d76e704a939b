// The registry of process hooks. A function-local static: hooks made during static
// initialisation of any file register before main, and the registry, made by the first of them,
// outlives every hook made after it.
#include "util/core/ProcessHooks.h"

#include <algorithm>
#include <mutex>

namespace brennic {

namespace {

struct ProcessHookRegistry {
    std::mutex mutex;
    std::vector<ProcessHookBase*> hooks;
};

ProcessHookRegistry& process_hook_registry() {
    static ProcessHookRegistry registry;
    return registry;
}

}  // namespace

ProcessHookBase::ProcessHookBase(const char* name) : name_(name) {
    ProcessHookRegistry& r = process_hook_registry();
    std::lock_guard lock(r.mutex);
    r.hooks.push_back(this);
}

ProcessHookBase::~ProcessHookBase() {
    ProcessHookRegistry& r = process_hook_registry();
    std::lock_guard lock(r.mutex);
    r.hooks.erase(std::remove(r.hooks.begin(), r.hooks.end(), this), r.hooks.end());
}

void reset_process_hooks() {
    ProcessHookRegistry& r = process_hook_registry();
    std::lock_guard lock(r.mutex);
    for (ProcessHookBase* hook : r.hooks) hook->reset();
}

std::vector<std::string> process_hook_names() {
    ProcessHookRegistry& r = process_hook_registry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> names;
    names.reserve(r.hooks.size());
    for (const ProcessHookBase* hook : r.hooks) names.emplace_back(hook->name());
    return names;
}

}  // namespace brennic
