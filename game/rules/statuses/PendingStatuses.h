// The status classes whose behaviour is still to come (PendingStatuses.inc): each holds its stacks
// and its source and lands by its name's stack mode, so data that applies them loads and plays.
#pragma once

#include "game/rules/passives/ClassMembers.h"
#include "game/rules/statuses/PlainStatuses.h"
#include "game/rules/statuses/SharedStatusClasses.h"

namespace brennic::passives {

// Each also joins the phase lists its class will run in, holds its own members at their starting
// values and, when its class stays on a dead owner, says so in its set-up (ClassMembers.h).
#define QUILL_PENDING_STATUS(Name, Base)                                                              \
    class Name : public DeriveComponentWithBoilerplate<Name, Base, class_id::Name>,                   \
                 public OwnMembers<class_id::Name> {                                                  \
        using PendingBase = Base;                                                                     \
                                                                                                      \
    public:                                                                                           \
        QUILL_STATUS_OWN_PHASES_##Name                                                                \
        QUILL_STATUS_OWN_SETUP_##Name                                                                 \
    };
#include "game/rules/statuses/PendingStatuses.inc"
#undef QUILL_PENDING_STATUS

}  // namespace brennic::passives
