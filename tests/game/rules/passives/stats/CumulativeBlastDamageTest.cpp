// The stacks of a cumulative blast are its X.
#include <string>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace boss_countdown_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;

// The stacks are the X of every ability whose name begins with the blast's name, and of no other.
TEST(IncreaseCumulativeBlastDamage, TheStacksAreTheXOfEveryCumulativeBlast) {
    const std::string blast = " target { X_is set_by_passive } damage_instance { damage X type spell } } ";
    BoundBattle b("CumulativeBlast {" + blast + "CumulativeBlastBig {" + blast + "CumulativeBlas {" + blast +
                  "ACumulativeBlast {" + blast);
    Character* o = b.cat("O", {3, 3}, 1);
    std::vector<Ability*> abilities;
    for (const char* name : {"CumulativeBlast", "CumulativeBlastBig", "CumulativeBlas", "ACumulativeBlast"}) {
        abilities.push_back(b.own(o, name));
        o->spells.push_back(abilities.back());
    }
    b.apply("IncreaseCumulativeBlastDamage", o, 4);
    b.refresh(o);
    b.refresh(o);
    const bool grows[] = {true, true, false, false};
    for (size_t i = 0; i < abilities.size(); ++i) {
        SCOPED_TRACE(abilities[i]->definition_name());
        EXPECT_EQ(abilities[i]->x_value, grows[i] ? 4 : 0);
        EXPECT_EQ(abilities[i]->damage_instance.amount == 4, grows[i]);
    }
}

}  // namespace
}  // namespace boss_countdown_test
