// Armours that strike back, on the ability board: hits land through ReceiveDamage, elements act
// on the owner as the battle's hits make them act, turns begin through the battle's routine.
#include <string>

#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/StatusApply.h"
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

// A blow that touches the owner costs the attacker 3 health and three burns; the second armour also
// answers an ability's blow from afar, but never a hit that no ability made without contact.
TEST(StrikeBackArmours, FireArmoursBurnWhoeverTouchesTheOwnerAndTheSecondWhoeverStrikesIt) {
    struct Case {
        const char* what;
        int32_t type;
        bool ranged;
        bool by_ability;
        bool from_owner;
        bool first_answers;
        bool second_answers;
    };
    const Case cases[] = {
        {"a melee blow", damage_type::physical, false, true, false, true, true},
        {"a ranged shot of an ability", damage_type::physical, true, true, false, false, true},
        {"a spell", damage_type::spell, false, true, false, false, true},
        {"a ranged shot of no ability", damage_type::physical, true, false, false, false, false},
        {"a status's sting of an ability", damage_type::status, false, true, false, false, false},
        {"a trample", damage_type::trample, false, false, false, true, true},
        {"the owner's own spell", damage_type::spell, false, true, true, false, false},
    };
    for (const Case& k : cases)
        for (const char* armour : {"FireArmor", "FireArmor2"}) {
            SCOPED_TRACE(testing::Message() << armour << ", " << k.what);
            const bool answers = std::string(armour) == "FireArmor" ? k.first_answers : k.second_answers;
            Board w;
            w.b.apply(armour, w.o, 2);
            DamageInstance d;
            d.amount = 1;
            d.type = k.type;
            d.ranged = k.ranged;
            d.source = (k.from_owner ? w.o : w.f)->grid_object;
            d.ability = k.by_ability ? (k.from_owner ? w.o : w.f)->spells.front() : nullptr;
            d.id = DamageInstance::NextID();
            w.o->ReceiveDamage(d);
            EXPECT_EQ(w.f->health, answers ? 17 : 20);
            EXPECT_EQ(w.f->status_stacks("Burn"), answers ? 3 : 0);
            EXPECT_EQ(w.o->status_stacks(armour), 2);
        }
}

// Water in a hit puts the fire out, wind fans it by a stack; the owner burns with it, and each
// turn start of the owner wears a stack off.
TEST(StrikeBackArmours, FireArmoursGoOutInWaterGrowInWindAndWearOffByTurns) {
    for (const char* armour : {"FireArmor", "FireArmor2"}) {
        for (auto [element, after] : {std::pair{Element::water, 0}, std::pair{Element::wind, 3}, std::pair{Element::ice, 2}}) {
            SCOPED_TRACE(testing::Message() << armour << " " << static_cast<int>(element));
            Board w;
            w.b.apply(armour, w.o, 2);
            DamageInstance d;
            d.amount = 0;
            d.type = damage_type::spell;
            d.AddElement(element);
            d.id = DamageInstance::NextID();
            w.o->ReceiveDamage(d);
            EXPECT_EQ(w.o->status_stacks(armour), after);
        }
        Board w;
        w.b.apply(armour, w.o, 2);
        EXPECT_TRUE(w.o->get_elements().has(Element::fire));
        w.b.begin_turn(w.o);
        EXPECT_EQ(w.o->status_stacks(armour), 1);
        w.b.begin_turn(w.o);
        EXPECT_EQ(w.o->status_stacks(armour), 0);
        EXPECT_FALSE(w.o->get_elements().has(Element::fire));
    }
}

}  // namespace
}  // namespace strike_back_test
