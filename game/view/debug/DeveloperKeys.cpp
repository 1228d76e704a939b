/*
 * Checks the developer setting first, then a console in any scene; with neither settings nor
 * console the answer is no.
 */
#include "game/view/debug/DeveloperKeys.h"

#include "engine/ComponentSystem/Component.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/DebugTools/DebugConsole.h"
#include "engine/ComponentSystem/Context.h"

namespace brennic::debug {

bool developer_keys_allowed(const Component& c) {
    if (Settings* settings = settings_of(c); settings != nullptr && settings->get_bool("dev_mode", false, false)) return true;
    const auto* console = c.FindComponentInAnyScene<DebugConsole>();
    return console != nullptr && console->enabled;
}

}  // namespace brennic::debug
