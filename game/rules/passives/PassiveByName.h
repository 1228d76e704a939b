// Passives and statuses made by the name that data gives them (a cat's passive slots, an item's or
// a mutation's "passives", an elite buff, an ability's bonus passives, a level's battle-wide
// modifiers): every passive-side class of PassiveManifest.inc, the plain "Status", and every
// status name of the status registry. The running game installs these as the characters' and
// the abilities' makers at start-up.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/rules/passives/Uses.h"
#include "util/ruk/RukObject.h"

namespace brennic {
class Entity;
}  // namespace brennic
namespace brennic::characters {
class Character;
}  // namespace brennic::characters
namespace brennic::battlefield {
class TacticsGrid;
}  // namespace brennic::battlefield

namespace brennic::passives {

class Passive;
class Status;

// One passive-side class by name: its ids, the phase lists the manifest gives it and those its
// declaration joins, whether its behaviour is built, and its two factories.
struct PassiveClassRow {
    std::string_view name;
    int32_t class_id;
    int32_t base_id;
    uint16_t listed_phase_bits;
    uint16_t declared_phase_bits;
    bool built;
    Passive* (*with_data)(Entity* entity, const RukObject& data);
    Passive* (*with_level)(Entity* entity, int level);
};

// The data form: a passive class is made on the owner's entity and set up from the data; a
// status lands with the data's own number as its stacks (1 when it is not a number), the owner as
// its source, and `separate` as its separate-instance flag, without the redirect hooks. Null while
// the owner's entity is being destroyed (before the name is looked at), while its scene shuts
// down, and for a name no class answers to, which is warned of ("NO PASSIVE NAMED ").
Passive* attach_passive_of_class(const std::string& name, Character* owner, const RukObject& data, bool separate);
// The level form: the level is the passive's stacks, or the status's amount.
Passive* attach_passive_at_level(const std::string& name, Character* owner, int level);

// The battle-wide modifiers (the classes derived directly from GlobalModifier) on the grid's
// entity, from data or at a level; any other name is warned of ("NO GLOBAL EFFECT NAMED ").
Passive* attach_global_passive(const std::string& name, TacticsGrid* grid, const RukObject& data);
Passive* attach_global_passive(const std::string& name, TacticsGrid* grid, int level);

// "Status" itself: the amount stacks onto the target's first unmarked status of exactly the class
// Status (the target becomes its source), else a new plain Status takes it.
Status* apply_plain_status(Character* target, int amount, const RukObject* data, bool separate);

// What an accepted name builds: a class of the manifest (with its row), the plain Status, or a
// status of the registry; None for any other name. One hash lookup, exact bytes.
struct AttachTarget {
    enum Kind : uint8_t { None, Class, PlainStatus, Status } kind = None;
    const PassiveClassRow* row = nullptr;
};
AttachTarget find_attach_target(std::string_view name);

// The passive-side classes, in byte order of the names, and one of them by its exact name.
std::span<const PassiveClassRow> passive_class_rows();
const PassiveClassRow* find_passive_class(std::string_view name);

// Every name the attach functions accept: the classes, "Status", then the registry's statuses.
std::vector<std::string_view> attachable_passive_names();
// The names that leave a passive or a status behind (the statuses that act once left out).
std::vector<std::string_view> buildable_passive_names();
// The names attach_global_passive accepts, in byte order.
std::vector<std::string_view> global_modifier_names();

// Installs the two attach forms as the characters' passive makers (character_makers()) and the
// abilities' `passive_links()`.
void install_passive_makers();

}  // namespace brennic::passives
