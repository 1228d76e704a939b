// Storage of the installed application services.
#include "util/core/AppServices.h"

#include <atomic>

#include "util/core/ProcessHooks.h"

namespace brennic {

namespace {

AppServices g_headless;

std::atomic<AppServices*>& app_services_slot() {
    static ProcessHook<std::atomic<AppServices*>> hook("application services", nullptr);
    return hook.get();
}

}  // namespace

// An empty slot, before any install or after a hook reset, falls back to the headless object, so
// the reference is valid.
AppServices& app_services() {
    AppServices* services = app_services_slot().load(std::memory_order_acquire);
    return services ? *services : g_headless;
}

// Release pairs with the acquire load: a reader seeing the pointer sees the finished object.
void set_app_services(AppServices* services) { app_services_slot().store(services, std::memory_order_release); }

}  // namespace brennic
