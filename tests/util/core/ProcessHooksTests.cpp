// Process hooks: one reset puts every hook of the process back, including the ones the lower
// layers keep behind their own setters, and a hook that goes away leaves the registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "util/core/AppServices.h"
#include "util/core/ProcessHooks.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukError.h"

namespace brennic {
namespace {

class OtherServices : public AppServices {};

bool has_name(const std::string& name) {
    const std::vector<std::string> names = process_hook_names();
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(ProcessHooks, OneResetRestoresEveryInstalledHook) {
    static ProcessHook<int> counter("hooks test counter", 7);
    static ProcessHook<std::function<int()>> maker("hooks test maker", [] { return 1; });
    counter.get() = 9;
    maker.get() = [] { return 2; };
    OtherServices services;
    set_app_services(&services);
    ruk_error_callback() = [](const std::string&) {};

    reset_process_hooks();

    EXPECT_EQ(counter.get(), 7);
    EXPECT_EQ(maker.get()(), 1);
    EXPECT_NE(&app_services(), &services) << "the services pointer would dangle once the test ends";
    // The default of the ruk errors is to throw.
    EXPECT_THROW(report_ruk_error("RUK ERROR: after the reset"), RukError);
}

TEST(ProcessHooks, TheLowerLayersHooksAreRegisteredUnderTheirNames) {
    ruk_error_callback();
    app_services();
    Logger::set_fatal_handler(nullptr);
    for (const char* name : {"ruk errors", "application services", "fatal error handler", "crash reporter"})
        EXPECT_TRUE(has_name(name)) << name;
}

TEST(ProcessHooks, AHookThatIsGoneLeavesTheRegistry) {
    {
        ProcessHook<std::string> scoped("hooks test scoped", "default");
        scoped.get() = "installed";
        EXPECT_TRUE(has_name("hooks test scoped"));
    }
    EXPECT_FALSE(has_name("hooks test scoped"));
    // Resetting after it went away must not touch its storage (the sanitizer sees it if it does).
    reset_process_hooks();
}

// The test programs reset the hooks after every test: what this one installs, the next one (in
// the same process, as when the program runs unsharded) must not see.
ProcessHook<int>& leak_probe() {
    static ProcessHook<int> hook("hooks test leak probe", 0);
    return hook;
}

TEST(ProcessHooks, ATestLeavesAHookInstalled) {
    leak_probe().get() = 41;
    SUCCEED();
}

TEST(ProcessHooks, TheNextTestStartsFromTheDefaults) { EXPECT_EQ(leak_probe().get(), 0); }

}  // namespace
}  // namespace brennic
