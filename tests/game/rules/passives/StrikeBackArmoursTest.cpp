// Armours that strike back, on the ability board: hits land through ReceiveDamage, elements act
// on the owner as the battle's hits make them act, turns begin through the battle's routine.
#include <string>

#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/StatusApply.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace strike_back_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;
namespace damage_type = characters::damage_type;

struct Board {
    BoundBattle b;
    Character* o = b.cat("O", {3, 3}, 1);
    Character* f = b.cat("F", {4, 3}, 2);
};

struct BlowCase {
    const char* what;
    int32_t type;
    bool ranged;
    bool forced_contact;
    bool from_owner;
    bool struck_back;
};

const BlowCase kBlows[] = {
    {"a melee blow", damage_type::physical, false, false, false, true},
    {"a ranged shot", damage_type::physical, true, false, false, false},
    {"a ranged shot that makes contact", damage_type::physical, true, true, false, true},
    {"a trample", damage_type::trample, false, false, false, true},
    {"a knockback collision", damage_type::knockblock, false, false, false, true},
    {"a spell", damage_type::spell, false, false, false, false},
    {"the owner's own blow", damage_type::physical, false, false, true, false},
};

// A contact blow from another costs the attacker 2 health and freezes it; the armour's stacks do
// not scale the answer.
TEST(StrikeBackArmours, IceArmorFreezesWhoeverTouchesTheOwner) {
    for (const BlowCase& k : kBlows) {
        SCOPED_TRACE(k.what);
        Board w;
        w.b.apply("IceArmor", w.o, 3);
        DamageInstance d;
        d.amount = 1;
        d.type = k.type;
        d.ranged = k.ranged;
        d.forced_contact = k.forced_contact;
        d.source = (k.from_owner ? w.o : w.f)->grid_object;
        d.id = DamageInstance::NextID();
        w.o->ReceiveDamage(d);
        EXPECT_EQ(w.f->health, k.struck_back ? 18 : 20);
        EXPECT_EQ(w.f->status_stacks("Freeze") > 0, k.struck_back);
        EXPECT_EQ(w.o->status_stacks("IceArmor"), 3);
    }
}

// Fire or heat melts it, water does not; each turn start of the owner wears a stack off.
TEST(StrikeBackArmours, IceArmorMeltsInFireOrHeatAndWearsOffByTurns) {
    for (auto [element, melts] : {std::pair{Element::fire, true}, std::pair{Element::heat, true},
                                  std::pair{Element::water, false}}) {
        SCOPED_TRACE(static_cast<int>(element));
        Board w;
        w.b.apply("IceArmor", w.o, 2);
        w.o->OnElementInfluence(ElementList(element));
        EXPECT_EQ(w.o->status_stacks("IceArmor"), melts ? 0 : 2);
    }
    Board w;
    w.b.apply("IceArmor", w.o, 2);
    EXPECT_TRUE(w.o->get_elements().has(Element::ice));
    w.b.begin_turn(w.o);
    EXPECT_EQ(w.o->status_stacks("IceArmor"), 1);
    w.b.begin_turn(w.o);
    EXPECT_EQ(w.o->status_stacks("IceArmor"), 0);
}

}  // namespace
}  // namespace strike_back_test
