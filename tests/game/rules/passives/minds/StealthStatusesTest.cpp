// The thief's statuses on the ability board: what the hits on a hidden owner and the owner's own
// hits do, through the routines that hand hits to passives, the casts and the battle's frames.
#include <map>
#include <string>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityTypes.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace stealth_status_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;
using characters::DamageInstance;
namespace damage_type = characters::damage_type;

// H hides at (3, 3) with a friend A beside it and a foe F in front.
struct Board {
    BoundBattle b;
    Character* h = b.cat("H", {3, 3}, 1);
    Character* a = b.cat("A", {3, 4}, 1);
    Character* f = b.cat("F", {4, 3}, 2);

    DamageInstance from(Character* who, int amount, int32_t type = damage_type::physical) {
        DamageInstance d;
        d.amount = amount;
        d.type = type;
        d.source = who->grid_object;
        d.ability = who->basic_attack;
        d.direction = {-1, 0};
        d.id = DamageInstance::NextID();
        return d;
    }
};

struct HitCase {
    const char* what;
    // Who strikes: "foe", "friend" or "self".
    const char* by;
    int amount;
    int32_t type;
    bool cant_miss;
    double accuracy_after;
    int stacks_after;
};

const HitCase kHits[] = {
    {"a foe's blow", "foe", 3, damage_type::physical, false, 0.5, 1},
    {"a foe's spell", "foe", 3, damage_type::spell, false, 0.5, 1},
    {"a foe's sure blow reveals but cannot be made to miss", "foe", 3, damage_type::physical, true, 1.0, 1},
    {"a foe's touch without damage", "foe", 0, damage_type::physical, false, 0.5, 1},
    {"a friend's heal", "friend", -2, damage_type::physical, false, 1.0, 2},
    {"a friend's blow", "friend", 2, damage_type::physical, false, 0.5, 1},
    {"the owner's own blow", "self", 2, damage_type::physical, false, 0.5, 2},
    {"a status's damage", "foe", 2, damage_type::status, false, 1.0, 2},
};

// Each hit is handed to the passives before the roll, as the battle hands it; then it is taken for
// sure, so that what it reveals does not hang on the roll.
TEST(StealthStatuses, HitsOnAHiddenOwnerMissMoreAndRevealItOneStackEach) {
    for (const HitCase& k : kHits) {
        SCOPED_TRACE(k.what);
        Board w;
        ASSERT_NE(w.b.apply("Stealth", w.h, 2), nullptr);
        Character* by = std::string(k.by) == "foe" ? w.f : std::string(k.by) == "friend" ? w.a : w.h;
        DamageInstance d = w.from(by, k.amount, k.type);
        d.cant_miss = k.cant_miss;
        DamageInstance taken = d;
        w.h->receive_damage_passives(d, nullptr, false);
        EXPECT_DOUBLE_EQ(d.accuracy, k.accuracy_after);
        taken.cant_miss = true;
        w.h->ReceiveDamage(taken);
        EXPECT_EQ(w.h->status_stacks("Stealth"), k.stacks_after);
    }
}

TEST(StealthStatuses, AHiddenOwnerIsWantedLessAsATarget) {
    Board w;
    const int before = w.h->SelfTauntPriority(w.f);
    w.b.apply("Stealth", w.h, 1);
    EXPECT_EQ(w.h->SelfTauntPriority(w.f), before - 1);
}

// What the battle's steps ask to fade, character by character, and by how much in all.
struct FadeView : characters::CharacterView {
    std::map<std::string, double> faded;
    void fade_for_step(Character& c, double factor) override {
        auto [at, fresh] = faded.try_emplace(c.name, 1.0);
        at->second *= factor;
    }
};

// A hidden owner is drawn at half its opacity at every step while it stays hidden, its first kind
// as well as the one that waits for its basic attack; nobody else fades, and once revealed the
// owner is drawn as before.
TEST(StealthStatuses, AHiddenOwnerIsDrawnHalfSeenEveryStepWhileItHides) {
    for (const char* kind : {"Stealth", "StealthUntilBasicAttack"}) {
        SCOPED_TRACE(kind);
        Board w;
        FadeView view;
        characters::set_character_view(*w.b.director, &view);
        w.b.apply(kind, w.h, 1);
        w.b.frame();
        EXPECT_EQ(view.faded, (std::map<std::string, double>{{"H", 0.5}})) << "once per step, the owner alone";
        w.b.frame();
        EXPECT_EQ(view.faded, (std::map<std::string, double>{{"H", 0.25}})) << "asked anew at the next step";
        for (Passive* p : std::vector<Passive*>(w.h->get_passives()))
            if (p->IsA("Stealth")) p->Remove();
        w.b.frame();
        view.faded.clear();
        w.b.frame();
        EXPECT_TRUE(view.faded.empty()) << "revealed, it is drawn as before";
        characters::set_character_view(*w.b.director, nullptr);
    }
}

// Only the owner's own basic attacks use the stacks up; its spells do not.
TEST(StealthStatuses, StealthUntilABasicAttackGoesWithTheOwnersStrikes) {
    Board w;
    w.b.apply("StealthUntilBasicAttack", w.h, 2);
    w.b.cast(w.h, w.h->spells[0], {5, 3});
    EXPECT_EQ(w.h->status_stacks("StealthUntilBasicAttack"), 2);
    w.b.strike(w.h);
    EXPECT_EQ(w.h->status_stacks("StealthUntilBasicAttack"), 1);
    w.b.strike(w.h);
    EXPECT_EQ(w.h->status_stacks("StealthUntilBasicAttack"), 0);
}

// A stealth that lands on one that already waits raises it to the larger count.
TEST(StealthStatuses, AStealthRaisesTheStealthUntilABasicAttackItFinds) {
    Board w;
    Status* first = w.b.apply("StealthUntilBasicAttack", w.h, 1);
    EXPECT_EQ(w.b.apply("Stealth", w.h, 3), first);
    EXPECT_EQ(first->stacks, 3);
}

TEST(StealthStatuses, AHiddenOwnersAimedHitsAreSureCritsUntilTheStealthGoes) {
    Board w;
    w.b.apply("Stealth", w.h, 1);
    w.b.apply("StealthCritChance", w.h, 1);
    DamageInstance d = w.from(w.h, 2);
    w.h->OnConstructDamage(d);
    EXPECT_DOUBLE_EQ(d.crit_chance, 1.0);
    DamageInstance plain = w.from(w.h, 2);
    plain.ability = nullptr;
    plain.crit_chance = 0.0;
    w.h->OnConstructDamage(plain);
    EXPECT_LT(plain.crit_chance, 1.0);
    w.b.frame();
    EXPECT_EQ(w.h->status_stacks("StealthCritChance"), 1);
    // The foe's blow reveals the last stack; the next frame takes the crits away too.
    DamageInstance blow = w.from(w.f, 3);
    blow.cant_miss = true;
    w.h->ReceiveDamage(blow);
    w.b.frame();
    EXPECT_EQ(w.h->status_stacks("StealthCritChance"), 0);
}

// For the rest of the turn each of the owner's hits carries the backstab effect once, with the
// stacks; the turn's end takes the status.
TEST(StealthStatuses, TurnLongBackstabEffectsRideOnTheOwnersHits) {
    for (auto [status, effect] : {std::pair{"TempBackstabPiercing", "BackstabsPierce"},
                                  std::pair{"TempBackstabBleed", "BackstabsBleed"},
                                  std::pair{"TempBackstabPoison", "BackstabsPoison"}}) {
        SCOPED_TRACE(status);
        Board w;
        w.b.apply(status, w.h, 3);
        DamageInstance d = w.from(w.h, 2);
        w.h->OnConstructDamage(d);
        w.h->OnConstructDamage(d);
        int carried = 0, stacks = 0;
        for (const auto& e : d.effects)
            if (e.is(effect)) ++carried, stacks = e.stacks;
        EXPECT_EQ(carried, 1);
        EXPECT_EQ(stacks, 3);
        w.b.end_turn(w.h);
        EXPECT_EQ(w.h->status_stacks(status), 0);
    }
}

// Each stack lasts the hits of one frame.
TEST(StealthStatuses, NextDamageCritsSpendsAStackOnEachFrameOfHits) {
    Board w;
    w.b.apply("NextDamageCrits", w.h, 2);
    w.b.frame();
    EXPECT_EQ(w.h->status_stacks("NextDamageCrits"), 2);
    DamageInstance d = w.from(w.h, 2);
    w.f->receive_damage_passives(d, nullptr, false);
    DamageInstance e = w.from(w.h, 2);
    w.f->receive_damage_passives(e, nullptr, false);
    EXPECT_DOUBLE_EQ(d.crit_chance, 1.0);
    EXPECT_DOUBLE_EQ(e.crit_chance, 1.0);
    w.b.frame();
    EXPECT_EQ(w.h->status_stacks("NextDamageCrits"), 1);
    // A hit that deals nothing uses no stack.
    DamageInstance nothing = w.from(w.h, 0);
    w.f->receive_damage_passives(nothing, nullptr, false);
    w.b.frame();
    EXPECT_EQ(w.h->status_stacks("NextDamageCrits"), 1);
}

// Every hit the owner deals is a sure crit but heals, regeneration, costs and spawns, until its
// stacks have gone, one at each of its turn ends.
TEST(StealthStatuses, AllDamageCritsForAsManyTurnsAsItsStacks) {
    struct Case {
        int32_t type;
        int amount;
        double crit_chance;
    };
    const Case cases[] = {
        {damage_type::physical, 2, 1.0},     {damage_type::spell, 2, 1.0},   {damage_type::trap, 2, 1.0},
        {damage_type::status, 2, 1.0},       {damage_type::tile, 2, 1.0},    {damage_type::physical, 0, 1.0},
        {damage_type::heal, -2, 0.0},        {damage_type::regeneration, -2, 0.0}, {damage_type::none, 2, 0.0},
        {damage_type::spell_cost, 2, 0.0},   {damage_type::spawn, 2, 0.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.type) + " for " + std::to_string(k.amount));
        Board w;
        w.b.apply("AllDamageCrits", w.h, 2);
        DamageInstance d = w.from(w.h, k.amount, k.type);
        w.f->receive_damage_passives(d, nullptr, false);
        EXPECT_DOUBLE_EQ(d.crit_chance, k.crit_chance);
    }
    Board w;
    w.b.apply("AllDamageCrits", w.h, 2);
    w.b.end_turn(w.h);
    EXPECT_EQ(w.h->status_stacks("AllDamageCrits"), 1);
    // Another's hit is not the owner's.
    DamageInstance foes = w.from(w.f, 2);
    w.h->receive_damage_passives(foes, nullptr, false);
    EXPECT_DOUBLE_EQ(foes.crit_chance, 0.0);
    w.b.end_turn(w.h);
    EXPECT_FALSE(w.h->HasStatus("AllDamageCrits"));
    DamageInstance after = w.from(w.h, 2);
    w.f->receive_damage_passives(after, nullptr, false);
    EXPECT_DOUBLE_EQ(after.crit_chance, 0.0);
}

TEST(StealthStatuses, SerratedClawsMakeTheBasicAttackBleed) {
    Board w;
    w.b.apply("SerratedClaws", w.h, 2);
    w.b.refresh(w.h);
    int bleed = 0;
    for (const auto& e : w.h->basic_attack->damage_instance.effects)
        if (e.is("Bleed")) bleed += e.stacks;
    EXPECT_EQ(bleed, 2);
    int spell_bleed = 0;
    for (const auto& e : w.h->spells[0]->damage_instance.effects)
        if (e.is("Bleed")) spell_bleed += e.stacks;
    EXPECT_EQ(spell_bleed, 0);
}

// --- The thief's passives -------------------------------------------------------------------------

// While hidden the owner moves a cell further and its aimed hits grow by half (rounded up); once
// the stealth is gone, neither.
TEST(ThiefPassives, AHiddenOwnerMovesFurtherAndHitsHarder) {
    Board w;
    ASSERT_NE(w.b.attach("StealthBuffs", w.h), nullptr);
    w.h->recompute_stats(nullptr, true);
    const int plain_movement = w.h->movement;
    Status* hidden = w.b.apply("Stealth", w.h, 1);
    ASSERT_NE(hidden, nullptr);
    w.h->recompute_stats(nullptr, true);
    EXPECT_EQ(w.h->movement, plain_movement + 1);
    DamageInstance spell = w.from(w.h, 5, damage_type::spell);
    w.h->OnConstructDamage(spell);
    EXPECT_EQ(spell.amount, 8);
    DamageInstance no_ability = w.from(w.h, 5);
    no_ability.ability = nullptr;
    w.h->OnConstructDamage(no_ability);
    EXPECT_EQ(no_ability.amount, 5) << "only an ability's hits";
    hidden->Remove();
    w.h->recompute_stats(nullptr, true);
    EXPECT_EQ(w.h->movement, plain_movement);
    DamageInstance after = w.from(w.h, 5, damage_type::spell);
    w.h->OnConstructDamage(after);
    EXPECT_EQ(after.amount, 5);
}

// A blow on the foe's back is a sure crit with the crit passive and carries the backstab statuses;
// a blow on its front gets neither.
TEST(ThiefPassives, BackstabsCritAndCarryTheirStatuses) {
    struct Case {
        const char* what;
        bool from_behind;
        bool crit;
        int bleed;
    };
    const Case cases[] = {
        {"from behind", true, true, 2},
        {"from the front", false, false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The same blow, by a thief with the passives and by one without.
        int loss[2] = {0, 0};
        for (int with = 0; with < 2; ++with) {
            Board w;
            if (with) {
                ASSERT_NE(w.b.attach("BackstabCritChance", w.h, "\"100%\""), nullptr);
                ASSERT_NE(w.b.attach("AddStatusToBackstabs", w.h, "{ Bleed 2 }"), nullptr);
            }
            w.f->facing = k.from_behind ? iVec2D{1, 0} : iVec2D{-1, 0};
            DamageInstance blow = w.from(w.h, 4);
            blow.direction = {1, 0};
            blow.target_cell = w.f->position();
            blow.cant_miss = true;
            blow.crit_chance = 0.0;
            const int before = w.f->health;
            w.f->ReceiveDamage(blow);
            loss[with] = before - w.f->health;
            if (with) { EXPECT_EQ(w.f->status_stacks("Bleed"), k.bleed); }
        }
        EXPECT_EQ(loss[1] > loss[0], k.crit) << loss[0] << " " << loss[1];
    }
}

// The poison the owner's hits carry is multiplied by the stacks; other effects are left alone.
TEST(ThiefPassives, ThePoisonOfTheOwnersHitsIsMultiplied) {
    Board w;
    ASSERT_NE(w.b.attach("PoisonMultiplier", w.h, "3"), nullptr);
    DamageInstance d = w.from(w.h, 2);
    d.AddEffect("Poison", 2, 1.0, false);
    d.AddEffect("Bleed", 2, 1.0, false);
    w.h->OnConstructDamage(d);
    EXPECT_EQ(d.EffectStacks("Poison"), 6);
    EXPECT_EQ(d.EffectStacks("Bleed"), 2);
}

// Every refresh lets the basic attack strike through what stands in its way; the spell keeps its
// line of sight.
TEST(ThiefPassives, TheBasicAttackStrikesThroughThings) {
    Board w;
    ASSERT_NE(w.b.attach("MakeBasicAttackPassThroughThings", w.h), nullptr);
    w.h->basic_attack->target_info.aoe_restrictions |= abilities::ar::must_have_line_of_sight;
    w.b.refresh(w.h);
    EXPECT_TRUE(w.h->basic_attack->target_info.upgrade_straight_shot_to_piercing);
    EXPECT_EQ(w.h->basic_attack->target_info.aoe_restrictions & abilities::ar::must_have_line_of_sight, 0u);
    EXPECT_FALSE(w.h->spells[0]->target_info.upgrade_straight_shot_to_piercing);
}

}  // namespace
}  // namespace stealth_status_test
