// Storage of the installed application services.
#include "util/core/AppServices.h"

#include <atomic>

namespace brennic {

namespace {

AppServices g_headless;
std::atomic<AppServices*> g_services{nullptr};

}  // namespace

AppServices& app_services() {
    AppServices* services = g_services.load(std::memory_order_acquire);
    return services ? *services : g_headless;
}

void set_app_services(AppServices* services) { g_services.store(services, std::memory_order_release); }

}  // namespace brennic
