// The passives that change the numbers of their owner's abilities and hits: each given by the name
// data gives it, met where an ability re-reads its data, where a hit is built from an ability and
// where a hit is dealt, and, for the attunement, where a spell is cast.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "game/rules/passives/stats/SpellDamagePassives.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/game/rules/passives/PassiveFixture.h"

namespace spell_damage_test {
namespace {

using namespace passive_test;
using brennic::test::WarningCapture;

// Where the ability stands for its owner.
enum class Role { Loose, BasicAttack, SpellSlot };

struct NumbersRow {
    const char* passive;
    const char* ability;  // its definition
    Role role;
    int32_t intelligence, charisma;
    int32_t damage, splash, max_range;
    uint64_t restrictions, aoe_restrictions;  // the bits left after the refresh
};

TEST(SpellDamagePassives, EachChangesTheNumbersOfTheAbilitiesItPicks) {
    namespace tr = abilities::tr;
    namespace ar = abilities::ar;
    const char* spell = "damage_instance { type spell damage 5 } splash_damage { type spell heal 4 } target { max_range 3 }";
    const char* melee = "damage_instance { type melee damage 5 } splash_damage { type spell damage 0 } target { max_range 3 }";
    const char* both = "damage_instance { type physical_spell damage 3 } splash_damage { type status_spell damage 2 }";
    const char* strike = "damage_instance { type melee damage 1 } target { max_range 3 }";
    const char* heal = "damage_instance { type melee heal 2 }";
    const char* aimed_move = "meta { is_move true } target { max_range 3 }";
    const char* facing = "target { target_mode direction max_range 3 }";
    const char* sighted =
        "target { max_range 3 restrictions [must_have_line_of_sight must_have_liquid] "
        "aoe_restrictions [must_have_line_of_sight must_have_target_line_of_sight must_have_line_of_sight_unpurgable] }";
    const uint64_t kept_tr = tr::must_have_line_of_sight;
    const uint64_t kept_ar = ar::must_have_line_of_sight | ar::must_have_target_line_of_sight | ar::must_have_line_of_sight_unpurgable;
    const std::vector<NumbersRow> rows = {
        // A flat bonus on both spell hits, healing deepened; none on other kinds or on nothing.
        {"AddSpellDamage 2", spell, Role::Loose, 5, 5, 7, -6, 3, 0, 0},
        {"AddSpellDamage 2", melee, Role::Loose, 5, 5, 5, 0, 3, 0, 0},
        {"AddSpellDamage 1", both, Role::SpellSlot, 5, 5, 4, 2, 1, 0, 0},
        // Charisma over the stacks, at least 1; no stacks count as one.
        {"AddChaScalingSpellDamage 3", spell, Role::Loose, 5, 4, 6, -5, 3, 0, 0},
        {"AddChaScalingSpellDamage 3", spell, Role::Loose, 5, 2, 6, -5, 3, 0, 0},
        {"AddChaScalingSpellDamage 3", spell, Role::Loose, 5, 9, 8, -7, 3, 0, 0},
        {"AddChaScalingSpellDamage 0", spell, Role::Loose, 5, 4, 9, -8, 3, 0, 0},
        // Intelligence - 5 over the stacks on the basic attack: a damage it would turn into
        // healing stays as it was; a heal deepens.
        {"AddIntScalingToBasicAttack 1", strike, Role::BasicAttack, 3, 5, 1, 0, 3, 0, 0},
        {"AddIntScalingToBasicAttack 1", strike, Role::BasicAttack, 9, 5, 5, 0, 3, 0, 0},
        {"AddIntScalingToBasicAttack 2", strike, Role::BasicAttack, 8, 5, 2, 0, 3, 0, 0},
        {"AddIntScalingToBasicAttack 1", heal, Role::BasicAttack, 9, 5, -6, 0, 1, 0, 0},
        {"AddIntScalingToBasicAttack 1", strike, Role::Loose, 9, 5, 1, 0, 3, 0, 0},
        // Range on aimed spells, and on what sits in a spell slot; not on the basic attack, on a
        // move outside the slots or on a spell aimed by a facing.
        {"IncreaseSpellRange 2", spell, Role::Loose, 5, 5, 5, -4, 5, 0, 0},
        {"IncreaseSpellRange 2", aimed_move, Role::SpellSlot, 5, 5, 0, 0, 5, 0, 0},
        {"IncreaseSpellRange 2", aimed_move, Role::Loose, 5, 5, 0, 0, 3, 0, 0},
        {"IncreaseSpellRange 2", strike, Role::BasicAttack, 5, 5, 1, 0, 3, 0, 0},
        {"IncreaseSpellRange 2", facing, Role::Loose, 5, 5, 0, 0, 3, 0, 0},
        // Only the plain line of sight goes.
        {"RemoveLineOfSightRestrictions 1", sighted, Role::Loose, 5, 5, 0, 0, 3, tr::must_have_liquid,
         kept_ar & ~ar::must_have_line_of_sight},
        {"AddSpellDamage 1", sighted, Role::Loose, 5, 5, 0, 0, 3, kept_tr | tr::must_have_liquid, kept_ar},
    };
    for (const NumbersRow& row : rows) {
        SCOPED_TRACE(std::string(row.passive) + " on " + row.ability);
        Fight t;
        t.a->base_stats[Character::kInt] = row.intelligence;
        t.a->base_stats[Character::kCha] = row.charisma;
        t.a->recompute_stats(nullptr, true);
        ASSERT_NE(t.give(t.a, row.passive), nullptr);
        const RukObject definition = RukObject::load_from_text(row.ability);
        Ability ability(t.a, definition, nullptr);
        if (row.role == Role::BasicAttack) t.a->basic_attack = &ability;
        if (row.role == Role::SpellSlot) t.a->spells.push_back(&ability);
        // Read twice: each read starts from the definition, so nothing piles up.
        for (int read = 0; read < 2; ++read) {
            ability.refresh_data();
            EXPECT_EQ(ability.damage_instance.amount, row.damage);
            EXPECT_EQ(ability.splash_damage.amount, row.splash);
            EXPECT_EQ(ability.target_info.max_range, row.max_range);
            EXPECT_EQ(ability.target_info.restrictions, row.restrictions);
            EXPECT_EQ(ability.target_info.aoe_restrictions, row.aoe_restrictions);
        }
        t.a->basic_attack = nullptr;
        t.a->spells.clear();
    }
}

// The charisma bonus shows with the owner's spell bonus, rebuilt at each recompute.
TEST(SpellDamagePassives, TheCharismaBonusShowsWithTheOwnersSpellBonus) {
    Fight t;
    t.a->base_stats[Character::kCha] = 9;
    ASSERT_NE(t.give(t.a, "AddChaScalingSpellDamage 3"), nullptr);
    t.a->recompute_stats(nullptr, true);
    EXPECT_EQ(t.a->bonus_spell_damage_display, 3);
    t.a->recompute_stats(nullptr, true);
    EXPECT_EQ(t.a->bonus_spell_damage_display, 3) << "nothing piles up";
}

// The shown bonus is worked out from the charisma the owner ends up with, after what raises it
// later in the recompute: a status gained after the passive, an aura of another fighter. It is the
// bonus the owner's spell then carries.
TEST(SpellDamagePassives, TheShownCharismaBonusUsesTheFinalCharisma) {
    const struct {
        const char* what;
        const char* status;  // given to the owner after the passive
        const char* aura;    // held by the other fighter
    } cases[] = {
        {"a later status", "CharismaUp 4", nullptr},
        {"another fighter's aura", nullptr, "AllStatsAura { range global stacks 4 }"},
    };
    for (const auto& k : cases) {
        Fight t;
        t.a->base_stats[Character::kCha] = 5;
        ASSERT_NE(t.give(t.a, "AddChaScalingSpellDamage 3"), nullptr) << k.what;
        if (k.status) {
            ASSERT_NE(t.give(t.a, k.status), nullptr) << k.what;
        }
        if (k.aura) {
            ASSERT_NE(t.give(t.b, k.aura), nullptr) << k.what;
        }
        t.a->recompute_stats(nullptr, true);
        ASSERT_EQ(t.a->stats[Character::kCha], 9) << k.what;
        EXPECT_EQ(t.a->bonus_spell_damage_display, 3) << k.what;
        const RukObject definition = RukObject::load_from_text("damage_instance { type spell damage 5 }");
        Ability spell(t.a, definition, nullptr);
        spell.refresh_data();
        EXPECT_EQ(spell.damage_instance.amount, 5 + t.a->bonus_spell_damage_display) << k.what;
    }
}

// A spell hit built elsewhere takes the bonus as it is dealt; the hit of a refreshed ability
// holds it already and is not raised again; other hits are left alone.
TEST(SpellDamagePassives, ASpellHitIsRaisedOnceWhereverItWasBuilt) {
    struct Row {
        int32_t type;
        bool from_ability;
        int32_t amount;
        int32_t health_lost;
    };
    const Row rows[] = {
        {damage_type::spell, false, 3, 5},
        {damage_type::physical_spell, false, 3, 5},
        {damage_type::physical, false, 3, 3},
        {damage_type::spell, true, 3, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.type) + (row.from_ability ? " from the ability" : " built elsewhere"));
        Fight t;
        ASSERT_NE(t.give(t.a, "AddSpellDamage 2"), nullptr);
        DamageInstance d;
        if (row.from_ability) {
            const RukObject definition = RukObject::load_from_text("damage_instance { type spell damage 3 }");
            Ability ability(t.a, definition, nullptr);
            ability.refresh_data();
            d = ability.damage_instance;
        } else {
            d.amount = row.amount;
            d.type = row.type;
        }
        d.source = t.a->grid_object;
        d.cant_miss = true;
        d.can_backstab = false;
        d.id = DamageInstance::NextID();
        const int32_t before = t.b->health;
        t.b->ReceiveDamage(d);
        EXPECT_EQ(before - t.b->health, row.health_lost);
    }
}

// The hits built from the owner's abilities: every Burn burns longer, and every hit pierces
// freezing; another owner's hits are left alone.
TEST(SpellDamagePassives, TheHitsBuiltFromTheOwnersAbilitiesBurnLongerAndPierceFreezing) {
    const RukObject definition = RukObject::load_from_text(
        "damage_instance { type spell damage 2 effects { Burn 2 Poison 1 } } target { max_range 3 }");
    for (const char* passive : {"BetterBurn 3", "FreezePiercing 1", ""}) {
        SCOPED_TRACE(passive);
        Fight t;
        if (*passive) { ASSERT_NE(t.give(t.a, passive), nullptr); }
        Ability ability(t.a, definition, nullptr);
        ability.refresh_data();
        DamageInstance hit;
        const iVec2D from = t.a->position(), at = t.b->position();
        ability.ConstructDamage(hit, from, at, at, iVec2D{1, 0}, false, DamageInstance::NextID(), 0);
        EXPECT_EQ(hit.EffectStacks("Burn"), std::string(passive) == "BetterBurn 3" ? 5 : 2);
        EXPECT_EQ(hit.EffectStacks("Poison"), 1);
        EXPECT_EQ(hit.elements.has(battlefield::Element::freeze_pierce), std::string(passive) == "FreezePiercing 1");
        EXPECT_EQ(ability.damage_instance.EffectStacks("Burn"), 2) << "the ability's own record is not changed";
    }
}

}  // namespace
}  // namespace spell_damage_test

namespace bound_test {
namespace {

const char* kElementalSpells =
    "Fireball { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 1 type spell elements fire } "
    "  target { min_range 1 max_range 3 max_aoe 0 knockback_mode zero } } "
    "Splash { class MeleeAttackAbility cost { act_points 0 } splash_damage { damage 1 type spell elements water } "
    "  target { min_range 1 max_range 3 max_aoe 0 knockback_mode zero } } ";

// Spells cast by the owner count for their elements; its basic attack takes the bonuses of each
// element cast, with X the count, and the element itself. A cast the owner did not choose counts
// for nothing.
TEST(ElementalAttunement, TheBasicAttackGrowsWithTheSpellsCastOfEachElement) {
    BoundBattle b(kElementalSpells);
    Character* c = b.cat("C", {3, 3}, 1);
    Ability* fireball = b.own(c, "Fireball");
    Ability* splash = b.own(c, "Splash");
    c->spells.push_back(fireball);
    c->spells.push_back(splash);
    ASSERT_NE(b.attach("ElementalAttunement", c,
                       "{ fire { damage X knockback 1 crit_chance 0.25 Poison X } ice { damage 10 } "
                       "  lesser_water { damage \"X * 3\" } }"),
              nullptr);
    auto attack = [&] {
        b.refresh(c);
        return c->basic_attack->damage_instance;
    };
    EXPECT_EQ(attack().amount, 2) << "nothing cast yet";
    EXPECT_TRUE(attack().elements.empty());
    b.cast(c, fireball, {5, 3});
    b.cast(c, fireball, {5, 3});
    b.cast(c, splash, {5, 3});
    // Triggered by something other than the owner's choice: not counted.
    TurnAction forced = TurnAction::use_ability(fireball, {5, 3}, {1, 0}, c);
    forced.plain.extra = true;
    c->DoAction(forced);
    b.settle();
    c->FinishCast(false);
    const DamageInstance d = attack();
    // Fire cast twice: 2 + 2; water brings lesser water, cast once: + 3.
    EXPECT_EQ(d.amount, 2 + 2 + 3);
    EXPECT_EQ(d.knockback, 1);
    EXPECT_DOUBLE_EQ(d.crit_chance, 0.25);
    EXPECT_EQ(d.EffectStacks("Poison"), 2);
    EXPECT_TRUE(d.elements.has(battlefield::Element::fire));
    EXPECT_TRUE(d.elements.has(battlefield::Element::lesser_water));
    EXPECT_TRUE(d.elements.has(battlefield::Element::water)) << "lesser water brings plain water";
    EXPECT_FALSE(d.elements.has(battlefield::Element::ice)) << "no ice was cast";
    EXPECT_EQ(fireball->damage_instance.amount, 1) << "spells take nothing";
}

TEST(ElementalAttunement, AKeyThatNamesNoElementIsWarnedOfAndGivesNothing) {
    brennic::test::WarningCapture warnings;
    BoundBattle b(kElementalSpells);
    Character* c = b.cat("C", {3, 3}, 1);
    Ability* fireball = b.own(c, "Fireball");
    c->spells.push_back(fireball);
    ASSERT_NE(b.attach("ElementalAttunement", c, "{ fyre { damage 5 } fire { damage 1 } }"), nullptr);
    EXPECT_EQ(warnings.count_containing("fyre"), 1u);
    b.cast(c, fireball, {5, 3});
    b.refresh(c);
    EXPECT_EQ(c->basic_attack->damage_instance.amount, 3);
    EXPECT_EQ(warnings.count_containing("fyre"), 1u) << "warned once, not at every refresh";
}

}  // namespace
}  // namespace bound_test
