// The status classes whose behaviour is still to come (PendingStatuses.inc): each holds its stacks
// and its source and lands by its name's stack mode, so data that applies them loads and plays.
#pragma once

#include "game/rules/passives/PlainStatuses.h"
#include "game/rules/passives/SharedStatusClasses.h"

namespace brennic::passives {

#define QUILL_PENDING_STATUS(Name, Base) \
    class Name : public DeriveComponentWithBoilerplate<Name, Base, class_id::Name> {};
#include "game/rules/passives/PendingStatuses.inc"
#undef QUILL_PENDING_STATUS

}  // namespace brennic::passives
