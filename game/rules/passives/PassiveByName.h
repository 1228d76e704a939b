// Passives and statuses made by the class name that data gives them (a cat's passive slots, an
// item's or a mutation's "passives", an elite buff, an ability's bonus passives): the passive
// classes of PassiveClasses.inc and every status class the status apply functions know. The
// running game installs these as the characters' and the abilities' makers at start-up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/rules/passives/Uses.h"
#include "util/ruk/RukObject.h"

namespace brennic::characters {
class Character;
}  // namespace brennic::characters

namespace brennic::passives {

class Passive;

// The data form: a passive class is made on the owner's entity and set up from the data; a
// status lands with the data's own number as its stacks (1 when it is not a number), the owner as
// its source, and `separate` as its separate-instance flag. Null for a name no class answers to
// (logged once per call on "construction") and for an owner without an entity.
Passive* attach_passive_of_class(const std::string& name, Character* owner, const RukObject& data, bool separate);
// The level form: the level is the passive's stacks, or the status's amount.
Passive* attach_passive_at_level(const std::string& name, Character* owner, int level);

// Every name the two above build, the passive classes first, then the statuses.
std::vector<std::string_view> buildable_passive_names();

// Installs the two as the characters' passive makers (character_makers()) and the abilities'
// attach_passive_by_name.
void install_passive_makers();

}  // namespace brennic::passives
