// The passive-side classes whose behaviour is still to come (the QUILL_PASSIVE_TO_COME lines of
// PassiveManifest.inc): each is declared from its line with its base, its class id and the phase
// operations it overrides, so data that names it loads and the class is filed in its phase lists
// as it will be; it holds its stacks, its data and its own members at their starting values
// (ClassMembers.h, DescribedMembers.h) and reacts to nothing yet. They live in a
// namespace of their own so that a test's stand-in of the same name never meets them.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/auras/AuraPassives.h"
#include "game/rules/passives/ClassMembers.h"
#include "game/rules/passives/DescribedMembers.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/rules/passives/triggers/ConditionalPassives.h"
#include "game/rules/passives/field/GlobalModifier.h"
#include "game/rules/passives/PassiveMarks.h"

namespace brennic::passives::to_come {

// A phase operation overridden with nothing to do yet: its override alone files the class.
#define QUILL_PASSIVE_PHASE_OPS(...) __VA_OPT__(QUILL_PASSIVE_PHASE_OP1(__VA_ARGS__))
#define QUILL_PASSIVE_PHASE_OP1(op, ...) \
    void op() override {}                \
    __VA_OPT__(QUILL_PASSIVE_PHASE_OP2(__VA_ARGS__))
#define QUILL_PASSIVE_PHASE_OP2(op, ...) \
    void op() override {}                \
    __VA_OPT__(QUILL_PASSIVE_PHASE_OP3(__VA_ARGS__))
#define QUILL_PASSIVE_PHASE_OP3(op) void op() override {}

#define QUILL_PASSIVE_DECLARE(Name, Base, Own)                                                \
    class Name : public DeriveComponentWithBoilerplate<Name, Base, class_id::Name>,           \
                 public OwnMembers<class_id::Name> {                                           \
    public:                                                                                    \
        QUILL_PASSIVE_PHASE_OPS Own                                                            \
        int32_t update_priority() const override {                                             \
            return described_update_priority<class_id::Name>(Base::update_priority());         \
        }                                                                                      \
    };
#define QUILL_PASSIVE_BUILT(...)
#define QUILL_PASSIVE_TO_COME(Name, Base, Id, Bits, Own, Depth, Members) QUILL_PASSIVE_AT_DEPTH_##Depth(Name, Base, Own)

// One pass per depth, so that every base is declared before the classes derived from it.
#define QUILL_PASSIVE_AT_DEPTH_1(Name, Base, Own) QUILL_PASSIVE_DECLARE(Name, Base, Own)
#define QUILL_PASSIVE_AT_DEPTH_2(Name, Base, Own)
#define QUILL_PASSIVE_AT_DEPTH_3(Name, Base, Own)
#include "game/rules/passives/PassiveManifest.inc"
#undef QUILL_PASSIVE_AT_DEPTH_1
#undef QUILL_PASSIVE_AT_DEPTH_2
#define QUILL_PASSIVE_AT_DEPTH_1(Name, Base, Own)
#define QUILL_PASSIVE_AT_DEPTH_2(Name, Base, Own) QUILL_PASSIVE_DECLARE(Name, Base, Own)
#include "game/rules/passives/PassiveManifest.inc"
#undef QUILL_PASSIVE_AT_DEPTH_2
#undef QUILL_PASSIVE_AT_DEPTH_3
#define QUILL_PASSIVE_AT_DEPTH_2(Name, Base, Own)
#define QUILL_PASSIVE_AT_DEPTH_3(Name, Base, Own) QUILL_PASSIVE_DECLARE(Name, Base, Own)
#include "game/rules/passives/PassiveManifest.inc"
#undef QUILL_PASSIVE_AT_DEPTH_1
#undef QUILL_PASSIVE_AT_DEPTH_2
#undef QUILL_PASSIVE_AT_DEPTH_3
#undef QUILL_PASSIVE_TO_COME
#undef QUILL_PASSIVE_BUILT
#undef QUILL_PASSIVE_DECLARE
#undef QUILL_PASSIVE_PHASE_OP3
#undef QUILL_PASSIVE_PHASE_OP2
#undef QUILL_PASSIVE_PHASE_OP1
#undef QUILL_PASSIVE_PHASE_OPS

}  // namespace brennic::passives::to_come
