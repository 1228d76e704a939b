// The statuses of PlainStatuses.inc, and the application of any status by its name.
#pragma once

#include <string>

#include "game/rules/passives/Status.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::passives {

#define QUILL_PLAIN_STATUS(Name, Id) \
    class Name : public DeriveComponentWithBoilerplate<Name, Status, Id> {};
#include "game/rules/passives/PlainStatuses.inc"
#undef QUILL_PLAIN_STATUS

// Lands `amount` stacks of the status called `name` on the target, as apply_status_as does for
// its class: through the status registry once it is installed, else through the classes built so
// far. A name no class answers to is reported ("NO STATUS NAMED ") and lands nothing.
Status* apply_status(const std::string& name, Character* target, int amount, const RukObject* data,
                     Character* source, DamageInstance* damage, bool separate, bool run_hooks);

}  // namespace brennic::passives
