// A hit from A on B through the whole receiver: the rolls, shields, health, crits, backstabs,
// elements, the report, contact damage and knockback; speculation against the real outcome; the
// gains; the passives that change the hits their owner builds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/characters/DamageConstructionPassives.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/DamageNumber.h"
#include "game/rules/passives/turns/ExhaustionStatuses.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "tests/game/rules/passives/PassiveFixture.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"
#include "util/text/StringsDatabase.h"

using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::passives;

namespace {

using namespace brennic;
using passive_test::Battle;

struct Duel : Battle {
    Duel() {
        for (Character* c : {a, b}) {
            c->health = c->max_health = 20;
            c->facing = {1, 0};
            c->grid_object->character = c;
        }
    }
    // A melee blow of A on B, coming from A's side.
    DamageInstance blow(int amount) const {
        DamageInstance d;
        d.source = a->grid_object;
        d.amount = amount;
        d.type = damage_type::physical;
        d.direction = {1, 0};
        d.target_cell = b->grid_object->cell;
        return d;
    }
};

// Watches what a hit reports to its attacker.
// (It borrows a class name and id of the class table, as the passive fixture's recorders do.)
class AddSpellDamage : public DeriveComponentWithBoilerplate<AddSpellDamage, Passive, 178> {
public:
    void OnDealtDamageReport(Character*, const DamageReport& r) override { last = r; }
    void OnLoseShield(int n) override { shield_lost += n; }
    void OnLoseDivineShield(int n) override { divine_lost += n; }
    DamageReport last;
    int shield_lost = 0;
    int divine_lost = 0;
};

TEST(DamagePipeline, HitsResolveByTheirShieldCritAndHealthRules) {
    struct Case {
        const char* name;
        int amount;
        bool crit, piercing, non_lethal, keep_alive, overheal, shield_only;
        double crit_multiplier;
        int health, max_health, shield, divine;
        // Expected: health, shield, divine charges, report's health lost, shield lost, overkill,
        // overheal, killed.
        int e_health, e_shield, e_divine, r_health, r_shield, r_overkill, r_overheal;
        bool r_killed;
    };
    const Case cases[] = {
        {"plain 5", 5, false, false, false, false, false, false, 2.0, 20, 20, 0, 0, 15, 0, 0, 5, 0, 0, 0, false},
        // 3 against 2 shield points: shield 0, one point of health.
        {"shield", 3, false, false, false, false, false, false, 2.0, 20, 20, 2, 0, 19, 0, 0, 1, 2, 0, 0, false},
        // A divine charge swallows the whole hit; piercing passes both shields.
        {"divine", 10, false, false, false, false, false, false, 2.0, 20, 20, 0, 1, 20, 0, 0, 0, 0, 0, 0, false},
        {"pierce", 10, false, true, false, false, false, false, 2.0, 20, 20, 4, 1, 10, 4, 1, 10, 0, 0, 0, false},
        // A crit of 5 x 1.5 truncates to 7.
        {"crit", 5, true, false, false, false, false, false, 1.5, 20, 20, 0, 0, 13, 0, 0, 7, 0, 0, 0, false},
        {"kill", 25, false, false, false, false, false, false, 2.0, 20, 20, 0, 0, 0, 0, 0, 20, 0, 5, 0, true},
        {"non-lethal", 25, false, false, true, false, false, false, 2.0, 20, 20, 0, 0, 1, 0, 0, 19, 0, 6, 0, false},
        // Kept alive by a shield: 0 health and at least one shield point.
        {"keep alive", 25, false, false, true, true, false, false, 2.0, 20, 20, 0, 0, 0, 1, 0, 20, 0, 5, 0, false},
        // A heal of 5 two below the maximum: 2 gained, 3 overheal.
        {"heal", -5, false, false, false, false, false, false, 2.0, 18, 20, 0, 0, 20, 0, 0, 0, 0, 0, 3, false},
        {"overheal allowed", -5, false, false, false, false, true, false, 2.0, 18, 20, 0, 0, 23, 0, 0, 0, 0, 0, 3, false},
        {"shield only", 6, false, false, false, false, false, true, 2.0, 20, 20, 2, 0, 20, 0, 0, 0, 2, 0, 0, false},
    };
    for (const Case& c : cases) {
        Duel t;
        auto* watch = t.scene->AddComponent<AddSpellDamage>(t.a->entity);
        watch->init(1, nullptr, true);
        auto* b_watch = t.scene->AddComponent<AddSpellDamage>(t.b->entity);
        b_watch->init(1, nullptr, true);
        Character* b = t.b;
        b->health = c.health;
        b->max_health = c.max_health;
        b->shield = c.shield;
        b->divine_shield = c.divine;
        b->shields_keep_alive = c.keep_alive;
        b->overheal_allowed = c.overheal;
        b->can_be_backstabbed = false;
        DamageInstance d = t.blow(c.amount);
        d.crit = c.crit;
        d.crit_multiplier = c.crit_multiplier;
        d.piercing = c.piercing;
        d.non_lethal = c.non_lethal;
        d.damage_shield_only = c.shield_only;
        d.cant_miss = true;
        b->ReceiveDamage(d);
        EXPECT_EQ(b->health, c.e_health) << c.name;
        EXPECT_EQ(b->shield, c.e_shield) << c.name;
        EXPECT_EQ(b->divine_shield, c.e_divine) << c.name;
        EXPECT_EQ(watch->last.health_damage, c.r_health) << c.name;
        EXPECT_EQ(watch->last.shield_damage, c.r_shield) << c.name;
        EXPECT_EQ(watch->last.overkill, c.r_overkill) << c.name;
        EXPECT_EQ(watch->last.overheal, c.r_overheal) << c.name;
        EXPECT_EQ(watch->last.killed, c.r_killed) << c.name;
        EXPECT_EQ(b_watch->shield_lost, c.r_shield) << c.name;
        EXPECT_EQ(b_watch->divine_lost, c.divine - c.e_divine) << c.name;
        EXPECT_EQ(b->dead, c.r_killed) << c.name;
        EXPECT_EQ(watch->last.crit, c.crit) << c.name;
    }
}

// Each outcome of a hit shows its own words and numbers above the target, as floating numbers
// of the battle scene: the styles below mark in the text which styles each one took.
TEST(CombatPopups, EachOutcomeOfAHitShowsItsWordsAndNumbersWithTheHitsStyles) {
    const char* kPopupStyles = R"(
miss { prefix "m:" }
blocked { prefix "b:" }
health_damage { prefix "h:" }
shield_damage { prefix "s:" }
health_gain { prefix "g:" }
crit { suffix "!" }
damagesource_thorns { suffix "#" }
damagescale { suffix "~" }
)";
    struct Case {
        const char* name;
        int amount;
        bool missed, blocked, negated, crit;
        const char* tag;
        int shield;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"miss", 5, true, false, false, false, nullptr, 0, {"m:COMBAT_POPUP_MISS"}},
        {"blocked", 5, false, true, false, false, nullptr, 0, {"b:COMBAT_POPUP_BLOCKED"}},
        {"immune", 0, false, false, true, false, nullptr, 0, {"b:COMBAT_POPUP_IMMUNE"}},
        // What a hit took is sized by it ("damagescale", last); a heal is not.
        {"plain", 5, false, false, false, false, nullptr, 0, {"h:-5~"}},
        // The shield number first, then health; both carry the hit's extra styles in order.
        {"crit thorns", 4, false, false, false, true, "damagesource_thorns", 3, {"s:-3!#~", "h:-5!#~"}},
        {"crit", 3, false, false, false, true, nullptr, 0, {"h:-6!~"}},
        {"heal", -4, false, false, false, false, nullptr, 0, {"g:+4"}},
    };
    // The words show their keys: no text table is loaded.
    strings_database().clear();
    for (const Case& c : cases) {
        Duel t;
        set_damage_text_styles(*t.director, RukObject::load_from_text(kPopupStyles));
        t.b->can_be_backstabbed = false;
        t.b->shield = c.shield;
        if (c.amount < 0) t.b->health = 10;
        DamageInstance d = t.blow(c.amount);
        d.cant_miss = !c.missed;
        d.missed = c.missed;
        d.blocked = c.blocked;
        d.negated = c.negated;
        d.crit = c.crit;
        d.hit_tag = c.tag;
        t.b->ReceiveDamage(d);
        std::vector<std::string> shown;
        ComponentListRef<DamageNumber> all = t.b->GetSceneComponents<DamageNumber>();
        for (uint32_t i = 0; i < all.size(); ++i) {
            if (!all[i] || all[i]->destroyed) continue;
            shown.push_back(wide_to_utf8(all[i]->text));
            EXPECT_EQ(all[i]->GetFollowedCharacter(), t.b) << c.name;
        }
        EXPECT_EQ(shown, c.shown) << c.name;
    }
}

// The healing of a won battle shows what the cat gained, above it; a corpse rises with 1 health
// at least.
TEST(CombatPopups, VictoryHealingShowsTheHealthTheCatGained) {
    struct Case {
        int health;
        bool dead;
        int heal;
        std::vector<std::string> shown;
    };
    const Case cases[] = {{5, false, 6, {"+6"}}, {18, false, 6, {"+2"}}, {20, false, 6, {}}, {0, true, 0, {"+1"}}};
    strings_database().clear();
    for (const Case& c : cases) {
        Duel t;
        brennic::cats::CatData cat;
        t.a->cat = &cat;
        t.a->is_player_cat = true;
        t.a->health = c.health;
        t.a->dead = c.dead;
        t.a->victory_heal = c.heal;
        t.a->ApplyVictoryHealing(true);
        std::vector<std::string> shown;
        ComponentListRef<DamageNumber> all = t.a->GetSceneComponents<DamageNumber>();
        for (uint32_t i = 0; i < all.size(); ++i)
            if (all[i] && !all[i]->destroyed) shown.push_back(wide_to_utf8(all[i]->text));
        EXPECT_EQ(shown, c.shown) << c.health << " " << c.heal;
        t.a->cat = nullptr;
    }
}

TEST(DamagePipeline, TheMissAndCritRollsDrawFromTheRulesStreamInTheirOrder) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        Duel t;
        t.a->luck_bonus = 1.5;
        t.b->luck_bonus = 0.5;
        t.b->can_be_backstabbed = false;
        DamageInstance d = t.blow(6);
        d.accuracy = 0.6;
        d.crit_chance = 0.3;
        auto streams = t.director->use_streams();
        random_seed(thread_random, seed);
        // The same draws by hand: damage from A on B weighs -B's luck and +A's.
        Random copy = thread_random;
        const double luck = -0.5 + 1.5;
        const bool hits = random_chance_luck(0.6, luck, copy);
        const bool crits = hits && random_chance_luck(0.3, luck, copy);
        t.b->ReceiveDamage(d);
        const int expected = !hits ? 20 : crits ? 20 - 12 : 20 - 6;
        EXPECT_EQ(t.b->health, expected) << "seed " << seed;
        EXPECT_EQ(std::memcmp(&copy, &thread_random.get(), sizeof(Random)), 0) << "seed " << seed;
    }
}

TEST(DamagePipeline, BackstabsFollowTheBlowsDirectionTypeAndAmount) {
    struct Case {
        const char* name;
        int type;
        int amount;
        iVec2D direction;
        double vulnerability;
        int expected_health;
    };
    const Case cases[] = {
        {"melee from behind", damage_type::physical, 3, {1, 0}, 0.0, 20 - 4},
        {"with vulnerability", damage_type::physical, 3, {1, 0}, 0.25, 20 - 5},
        {"spell from behind", damage_type::spell, 3, {1, 0}, 0.0, 20 - 3},
        {"melee from the front", damage_type::physical, 3, {-1, 0}, 0.0, 20 - 3},
        {"heal from behind", damage_type::physical, -3, {1, 0}, 0.0, 20},
    };
    for (const Case& c : cases) {
        Duel t;
        t.b->backstab_vulnerability = c.vulnerability;
        DamageInstance d = t.blow(c.amount);
        d.type = c.type;
        d.direction = c.direction;
        d.cant_miss = true;
        t.b->ReceiveDamage(d);
        EXPECT_EQ(t.b->health, c.expected_health) << c.name;
    }
}

// Sharpens every blow its owner deals, as a deal-damage hook may: a blow that arrives with 0
// damage leaves with 3, a melee blow turns into a spell.
// (It borrows a class name and id of the class table.)
class AddDamageToBasicAttack : public DeriveComponentWithBoilerplate<AddDamageToBasicAttack, Passive, 137> {
public:
    void OnDealDamage(DamageInstance& d, Character*, bool) override {
        if (d.amount == 0) d.amount = 3;
        if (into_spell) d.type = damage_type::spell;
    }
    bool into_spell = false;
};

// Whether a blow is a backstab is judged on the blow as the attacker's deal-damage hooks left it.
TEST(DamagePipeline, ABackstabIsJudgedOnTheBlowTheDealDamageHooksLeft) {
    struct Case {
        const char* name;
        int amount;
        bool into_spell;
        int expected_health;
    };
    const Case cases[] = {
        // 0 raised to 3 from behind: ceil(3 x 1.25).
        {"raised from nothing", 0, false, 20 - 4},
        {"melee made a spell", 5, true, 20 - 5},
    };
    for (const Case& c : cases) {
        Duel t;
        auto* sharpen = t.scene->AddComponent<AddDamageToBasicAttack>(t.a->entity);
        sharpen->init(1, nullptr, true);
        sharpen->into_spell = c.into_spell;
        DamageInstance d = t.blow(c.amount);
        d.cant_miss = true;
        t.b->ReceiveDamage(d);
        EXPECT_EQ(t.b->health, c.expected_health) << c.name;
    }
}

// Hands every blow its owner deals to another character, as a deal-damage hook may.
// (It borrows a class name and id of the class table.)
class AddKnockbackDamage : public DeriveComponentWithBoilerplate<AddKnockbackDamage, Passive, 153> {
public:
    void OnDealDamage(DamageInstance& d, Character*, bool) override {
        if (to) d.source = to->grid_object;
    }
    Character* to = nullptr;
};

// The attacker is read from the blow at each step of the round: once a hook has handed the blow
// to C, C's passives hear the rest of the attacker's hooks and A's do not.
TEST(DamagePipeline, AHookThatHandsTheBlowOnHandsOnTheLaterAttackerHooks) {
    Duel t;
    Character* c = t.add_character("C", {0, 1}, 1);
    c->grid_object->character = c;
    auto* hand = t.scene->AddComponent<AddKnockbackDamage>(t.a->entity);
    hand->init(1, nullptr, true);
    hand->to = c;
    t.add<passive_test::AddLuck>(t.a, "a");
    t.add<passive_test::AddLuck>(c, "c");
    t.b->can_be_backstabbed = false;
    t.take();
    DamageInstance d = t.blow(2);
    d.cant_miss = true;
    t.b->ReceiveDamage(d);
    std::vector<std::string> heard;
    for (const std::string& l : t.take())
        if (l.find(":OnDealDamage(") != std::string::npos || l.find(":OnDealtDamage(") != std::string::npos)
            heard.push_back(l.substr(0, l.find('(')));
    EXPECT_EQ(heard, (std::vector<std::string>{"a:OnDealDamage", "c:OnDealtDamage"}));
}

TEST(DamagePipeline, WaterOnIceFreezesUnlessHeatIsAboutAndGravityGroundsFliers) {
    Duel t;
    t.b->set_elements(ElementList(Element::ice));
    DamageInstance water;
    water.elements.add(Element::water);
    DamageInstance w = water;
    t.b->receive_damage_passives(w, nullptr, true);
    EXPECT_EQ(w.EffectStacks("Freeze"), 1);

    DamageInstance hot = water;
    hot.elements.add(Element::heat);
    t.b->receive_damage_passives(hot, nullptr, true);
    EXPECT_FALSE(hot.HasEffect("Freeze"));

    t.b->set_elements(ElementList(Element::ice, Element::water));
    DamageInstance both = water;
    both.elements.add(Element::ice);
    t.b->receive_damage_passives(both, nullptr, true);
    EXPECT_EQ(both.EffectStacks("Freeze"), 2);

    DamageInstance gravity;
    gravity.elements.add(Element::gravity);
    DamageInstance walker = gravity;
    t.b->receive_damage_passives(walker, nullptr, true);
    EXPECT_FALSE(walker.HasEffect("Immobile"));
    t.b->grid_object->flying = 1;
    t.b->receive_damage_passives(gravity, nullptr, true);
    EXPECT_TRUE(gravity.HasEffect("Immobile"));
}

TEST(DamagePipeline, ThornsStrikeBackOncePerFrameAtAnAdjacentMeleeAttacker) {
    Duel t;
    t.b->contact_damage.from_data = true;
    t.b->contact_damage.amount = 2;
    t.b->can_be_backstabbed = false;
    DamageInstance d = t.blow(1);
    d.cant_miss = true;
    d.id = DamageInstance::NextID();
    t.b->ReceiveDamage(d);
    EXPECT_EQ(t.a->health, 18);
    t.b->ReceiveDamage(d);
    EXPECT_EQ(t.a->health, 18);  // the same decision: B touched A already

    Duel far;
    far.b->contact_damage.from_data = true;
    far.b->contact_damage.amount = 2;
    far.a->grid_object->cell = {0, 3};
    DamageInstance distant = far.blow(1);
    distant.cant_miss = true;
    far.b->ReceiveDamage(distant);
    EXPECT_EQ(far.a->health, 20);

    Duel ranged;
    ranged.b->contact_damage.from_data = true;
    ranged.b->contact_damage.amount = 2;
    DamageInstance shot = ranged.blow(1);
    shot.ranged = true;
    shot.cant_miss = true;
    ranged.b->ReceiveDamage(shot);
    EXPECT_EQ(ranged.a->health, 20);
}

// The hits of one decided action strike back once however many frames lie between them (a drawn
// cast lands its hits at its castpoints, a headless one in a single frame); a new decision opens
// a new window.
TEST(DamagePipeline, ThornsStrikeBackOncePerDecisionWhateverTheFramesBetweenTheHits) {
    struct Case {
        uint64_t frames_between;
        int64_t decisions_between;
        int a_health;
    };
    for (const Case& c : {Case{0, 0, 18}, Case{3, 0, 18}, Case{0, 1, 16}, Case{3, 1, 16}}) {
        Duel t;
        t.b->contact_damage.from_data = true;
        t.b->contact_damage.amount = 2;
        t.b->can_be_backstabbed = false;
        for (int hit = 0; hit < 2; ++hit) {
            DamageInstance d = t.blow(1);
            d.cant_miss = true;
            d.id = DamageInstance::NextID();
            t.b->ReceiveDamage(d);
            t.scene->tick_count += c.frames_between;
            t.control->decision_count += c.decisions_between;
        }
        EXPECT_EQ(t.a->health, c.a_health) << c.frames_between << " frames, " << c.decisions_between << " decisions apart";
    }
}

TEST(DamagePipeline, AKnockbackSpendsBudgetUnlessImmuneOrSpent) {
    struct Case {
        bool immune;
        int budget;
        // B is casting an ability that may not be knocked about meanwhile (a dash).
        bool unmovable_cast;
        iVec2D pending;
        int budget_after;
    };
    for (const Case& c : {Case{false, 25, false, {2, 0}, 24}, Case{true, 25, false, {0, 0}, 25},
                          Case{false, 0, false, {0, 0}, 0}, Case{false, 25, true, {0, 0}, 25}}) {
        Duel t;
        t.b->knockback_immune = c.immune;
        t.b->knockback_budget = c.budget;
        auto* dash = new Ability(t.b, "Dash");
        t.b->spells.push_back(dash);
        dash->temp_knockback_immune = c.unmovable_cast;
        t.b->casting = dash;
        DamageInstance d = t.blow(1);
        d.cant_miss = true;
        d.knockback = 2;
        t.b->ReceiveDamage(d);
        EXPECT_EQ(t.b->grid_object->knockback, c.pending);
        EXPECT_EQ(t.b->knockback_budget, c.budget_after);
        if (c.budget_after == 24) { EXPECT_EQ(t.b->knocked_back_by.get(), t.a); }
    }
}

// A dodged or blocked hit makes a living target dodge or block; a corpse shows neither.
TEST(DamagePipeline, OnlyTheLivingDodgeOrBlock) {
    struct Case {
        bool dead, missed;
        std::vector<std::string> animations;
    };
    const Case cases[] = {
        {false, true, {"dodge"}},
        {false, false, {"blocked"}},
        {true, true, {}},
        {true, false, {}},
    };
    for (const Case& c : cases) {
        Duel t;
        t.b->dead = c.dead;
        t.b->can_be_backstabbed = false;
        DamageInstance d = t.blow(3);
        d.missed = c.missed;
        d.blocked = !c.missed;
        d.cant_miss = !c.missed;
        t.sounds.animations.clear();
        t.b->ReceiveDamage(d);
        EXPECT_EQ(t.sounds.animations, c.animations) << c.dead << c.missed;
    }
}

// A death in the middle of a cast that keeps its caster's state is published by the character's
// update, not by the hit: the statuses hear of it then.
TEST(DamagePipeline, ADeathDuringACastThatKeepsItsCastersStateIsLeftForTheUpdate) {
    for (bool keeps_state : {false, true}) {
        Duel t;
        auto* swing = new Ability(t.b, "Swing");
        t.b->spells.push_back(swing);
        swing->super_armor_active = keeps_state;
        t.b->casting = swing;
        t.b->can_be_backstabbed = false;
        DamageInstance d = t.blow(25);
        d.cant_miss = true;
        t.b->ReceiveDamage(d);
        ASSERT_TRUE(t.b->dead) << keeps_state;
        EXPECT_EQ(t.b->dead_state_applied, !keeps_state) << keeps_state;
    }
}

// The whole of a character's state a hit may touch, and the rules stream.
struct Snapshot {
    int health, shield, divine, mana, taken, dealt;
    bool dead, revivable, pop;
    iVec2D knockback;
    size_t statuses;
    Random random;
    bool operator==(const Snapshot& o) const {
        return health == o.health && shield == o.shield && divine == o.divine && mana == o.mana && taken == o.taken &&
               dealt == o.dealt && dead == o.dead && revivable == o.revivable && pop == o.pop &&
               knockback == o.knockback && statuses == o.statuses &&
               std::memcmp(&random, &o.random, sizeof(Random)) == 0;
    }
};

Snapshot snap(Character* c) {
    return {c->health,          c->shield,     c->divine_shield, c->mana,
            c->last_damage_taken, c->last_damage_dealt, c->dead,  c->revivable_hit,
            c->pop_corpse_now,  c->grid_object->knockback, c->entity->components.size(), thread_random};
}

TEST(DamagePipeline, SpeculationMatchesTheRealOutcomeOfForcedHitsAndChangesNothing) {
    Random make(11, 22, 33, 44);
    Duel t;
    auto streams = t.director->use_streams();
    Character* b = t.b;
    for (int i = 0; i < 10000; ++i) {
        b->dead = false;
        b->max_health = random_int(1, 40, make);
        b->health = random_int(0, b->max_health + 1, make);
        b->overheal_allowed = random_bool(make);
        b->can_be_backstabbed = random_bool(make);
        b->facing = random_bool(make) ? iVec2D{1, 0} : iVec2D{-1, 0};
        DamageInstance d = t.blow(random_int(-15, 30, make));
        d.type = random_bool(make) ? damage_type::physical : damage_type::spell;
        d.do_not_reduce_damage = random_bool(make);
        // Forced rolls: it always lands and never crits.
        if (random_bool(make))
            d.cant_miss = true;
        else
            d.accuracy = 1.0;
        const Snapshot before_a = snap(t.a), before_b = snap(b);
        const std::vector<SpeculatedHit> guess = b->SpeculateDamage(d, false, false);
        ASSERT_TRUE(snap(t.a) == before_a) << "hit " << i;
        ASSERT_TRUE(snap(b) == before_b) << "hit " << i;
        ASSERT_EQ(guess.size(), 1u) << "hit " << i;
        const int health_before = b->health;
        b->ReceiveDamage(d);
        ASSERT_EQ(guess[0].health_change, b->health - health_before)
            << "hit " << i << ": amount " << d.amount << ", health " << health_before << "/" << b->max_health;
        ASSERT_EQ(guess[0].kill, b->dead) << "hit " << i;
    }
}

// Takes a point off every blow its owner receives, predicted or real (the class borrows a name
// and id of the class table).
class DamageReduction : public DeriveComponentWithBoilerplate<DamageReduction, Passive, 673> {
public:
    void OnReceiveDamage(DamageInstance& damage, bool) override {
        if (damage.amount > 0) damage.amount -= 1;
    }
};

// The same against a target behind shields, a divine shield, a passive and a status: the
// prediction goes through whatever the blow goes through.
TEST(DamagePipeline, SpeculationMatchesTheRealOutcomeThroughShieldsPassivesAndStatuses) {
    Random make(5, 6, 7, 8);
    Duel t;
    auto streams = t.director->use_streams();
    Character* b = t.b;
    t.scene->AddComponent<DamageReduction>(b->entity)->init(1, nullptr, true);
    // Exhaustion dulls every heal by its stacks.
    ASSERT_NE(apply_status_as<Exhaustion>(b, 3, nullptr, nullptr, nullptr, false, false), nullptr);
    b->mark_passives_dirty();
    // The three cases of the brief, then random ones.
    struct Fixed { int amount, shield, divine; bool piercing; double change; };
    const Fixed fixed[] = {{6, 4, 0, false, -1.0}, {6, 0, 1, false, 0.0}, {6, 4, 1, true, -5.0}};
    for (int i = 0; i < 6000; ++i) {
        b->dead = false;
        b->max_health = random_int(1, 40, make);
        b->health = random_int(0, b->max_health + 1, make);
        b->overheal_allowed = random_bool(make);
        b->can_be_backstabbed = false;
        b->shield = random_bool(make) ? random_int(0, 9, make) : 0;
        b->divine_shield = random_int(0, 4, make) == 0 ? 1 : 0;
        DamageInstance d = t.blow(random_int(-15, 30, make));
        d.type = random_bool(make) ? damage_type::physical : damage_type::spell;
        d.piercing = random_bool(make);
        d.cant_miss = true;
        const Fixed* f = i < 3 ? &fixed[i] : nullptr;
        if (f) {
            b->health = b->max_health = 20;
            d.amount = f->amount;
            b->shield = f->shield;
            b->divine_shield = f->divine;
            d.piercing = f->piercing;
        }
        const Snapshot before = snap(b);
        const std::vector<SpeculatedHit> guess = b->SpeculateDamage(d, false, false);
        ASSERT_TRUE(snap(b) == before) << "hit " << i;
        ASSERT_EQ(guess.size(), 1u) << "hit " << i;
        const int health_before = b->health;
        b->ReceiveDamage(d);
        if (f) { EXPECT_EQ(guess[0].health_change, f->change) << "case " << i; }
        ASSERT_EQ(guess[0].health_change, b->health - health_before)
            << "hit " << i << ": amount " << d.amount << ", health " << health_before << "/" << b->max_health
            << ", shield " << before.shield << ", divine " << before.divine << ", piercing " << d.piercing;
        // The kill is foreseen from the blow the passives leave (one point off a blow, a heal
        // dulled by the three stacks of exhaustion) against health plus shield, past a divine
        // shield and for a piercing blow alike.
        const int weighed = d.amount > 0 ? d.amount - 1 : std::min(0, d.amount + 3);
        ASSERT_EQ(guess[0].kill, weighed >= health_before + before.shield)
            << "hit " << i << ": amount " << d.amount << ", health " << health_before << ", shield " << before.shield;
    }
}

// The AI foresees a kill when the blow, weighed by its chance to land, reaches health plus shield:
// before the shield takes its part, past a divine shield, and with the shield counted against a
// piercing blow too.
TEST(DamagePipeline, SpeculationForeseesAKillWhenTheWeighedBlowReachesHealthPlusShield) {
    struct Row {
        const char* what;
        int amount, shield, divine;
        double accuracy;
        bool piercing, kill;
    };
    const Row rows[] = {
        {"half of 22 falls short of 10 + 2", 22, 2, 0, 0.5, false, false},
        {"half of 24 reaches 10 + 2", 24, 2, 0, 0.5, false, true},
        {"a divine shield does not stand in the way", 10, 0, 1, 1.0, false, true},
        {"a piercing blow still meets the shield", 12, 4, 0, 1.0, true, false},
        {"a piercing blow that reaches both", 14, 4, 0, 1.0, true, true},
    };
    for (const Row& row : rows) {
        Duel t;
        t.b->health = t.b->max_health = 10;
        t.b->shield = row.shield;
        t.b->divine_shield = row.divine;
        t.b->can_be_backstabbed = false;
        DamageInstance d = t.blow(row.amount);
        d.accuracy = row.accuracy;
        d.cant_miss = row.accuracy >= 1.0;
        d.piercing = row.piercing;
        const std::vector<SpeculatedHit> r = t.b->SpeculateDamage(d, false, false);
        ASSERT_EQ(r.size(), 1u) << row.what;
        EXPECT_EQ(r[0].kill, row.kill) << row.what;
    }
}

TEST(DamagePipeline, SpeculationWeighsByAccuracyAndFollowsKnockbackIntoAWall) {
    Duel t;
    t.b->health = 10;
    t.b->max_health = 10;
    t.b->shield = 2;
    t.b->can_be_backstabbed = false;
    DamageInstance d = t.blow(6);
    d.accuracy = 0.5;
    std::vector<SpeculatedHit> r = t.b->SpeculateDamage(d, false, false);
    ASSERT_EQ(r.size(), 1u);
    // The shield of 2 takes its part of the blow, as it does when the blow lands: half of 6 - 2.
    EXPECT_EQ(r[0].health_change, -2.0);
    EXPECT_EQ(r[0].amount, -3.0) << "the blow itself, weighed";
    EXPECT_FALSE(r[0].kill);
    d.cant_miss = true;
    EXPECT_EQ(t.b->SpeculateDamage(d, false, false)[0].health_change, -4.0);
    d.cant_miss = false;
    EXPECT_EQ(t.b->SpeculateDamage(d, false, true)[0].health_change, -6.0);  // raw: no weighting

    // Pushed east two cells on a 6-wide board from x = 2: (3, 1) free, then the wall at (4, 1).
    Character* wall = t.add_character("W", {4, 1}, 2);
    wall->health = wall->max_health = 10;
    wall->grid_object->character = wall;
    wall->grid_object->solid = 1;
    t.grid->init();
    t.grid->resize(6, 4);
    wall->grid_object->grid = t.grid;
    wall->grid_object->cell = kNoCell;
    wall->grid_object->Move({4, 1}, true, true);
    t.b->grid_object->grid = t.grid;
    DamageInstance push = t.blow(0);
    push.cant_miss = true;
    push.knockback = 3;
    r = t.b->SpeculateDamage(push, true, false);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].target, t.b);
    EXPECT_EQ(r[1].target, wall);
    EXPECT_EQ(r[1].health_change, -1.0);
    EXPECT_EQ(r[2].target, t.b);
    EXPECT_EQ(r[2].health_change, 0.0) << "the mover's shield of 2 takes its knock of 1";
    t.b->shield = 0;
    r = t.b->SpeculateDamage(push, true, false);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[2].target, t.b);
    EXPECT_EQ(r[2].health_change, -1.0);

    // An occupant of the mover's own group shares cells with it: a push of 4 passes it and stops
    // at the first cell off the board, x = 6.
    t.b->grid_object->pickup_type = wall->grid_object->pickup_type = 4;
    push.knockback = 4;
    r = t.b->SpeculateDamage(push, true, false);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].target, t.b);
    EXPECT_EQ(r[1].health_change, -1.0) << "the edge of the board";
}

// Stack counts saturate at either end of the int range; the lowest has no int negation.
TEST(DamagePipeline, SpeculationWeighsStacksAtTheEndsOfTheRange) {
    Duel t;
    const double burn = get_status_value("Burn");
    ASSERT_GT(burn, 0.0);
    for (const int32_t stacks : {INT32_MIN, INT32_MIN + 1, INT32_MAX}) {
        DamageInstance d = t.blow(0);
        d.cant_miss = true;
        d.effects.push_back({"Burn", stacks, 1.0, nullptr});
        const std::vector<SpeculatedHit> r = t.b->SpeculateDamage(d, false, false);
        ASSERT_EQ(r.size(), 1u) << stacks;
        const double weighed = std::abs(double(stacks)) * burn;
        EXPECT_EQ(r[0].buff_value + r[0].debuff_value, weighed) << stacks;
    }
}

TEST(Gains, PoolsMoveWithinTheirRangesAndTellTheView) {
    Duel t;
    Character* c = t.b;
    c->started = true;
    c->mana = 8;
    c->max_mana = 10;
    c->mana_matters = true;
    c->GainMana(3, true);
    EXPECT_EQ(c->mana, 10);
    c->mana = 2;
    c->GainMana(-5, true);
    EXPECT_EQ(c->mana, 0);
    EXPECT_EQ(t.sounds.events, (std::vector<std::string>{"GainMana", "LoseMana"}));

    auto* watch = t.scene->AddComponent<AddSpellDamage>(c->entity);
    watch->init(1, nullptr, true);
    c->shield = 3;
    c->GainShield(-4, false);
    EXPECT_EQ(c->shield, 0);
    EXPECT_EQ(watch->shield_lost, 3);
    c->divine_shield = 2;
    c->GainDivineShield(-1, false);
    EXPECT_EQ(c->divine_shield, 1);
    EXPECT_EQ(watch->divine_lost, 1);

    // Without a campaign the battle keeps the party's purse, within what a save holds.
    BattleServices& services = battle_services(*t.director);
    services.grant_party_coins(997);
    c->access_to_player_inventory = true;
    c->GainCoins(5);
    EXPECT_EQ(services.party_coins(), 999);
    EXPECT_EQ(c->held_coins, 0);
    c->GainCoins(-1000);
    EXPECT_EQ(services.party_coins(), 0);
    c->access_to_player_inventory = false;
    c->held_coins = 4;
    c->GainCoins(-3);
    EXPECT_EQ(c->held_coins, 1);
    EXPECT_EQ(services.party_coins(), 0);

    c->shield = 0;
    c->GainShield(INT32_MAX, false);
    c->GainShield(INT32_MAX, false);
    EXPECT_EQ(c->shield, INT32_MAX);  // saturates rather than wrapping

    c->health = 18;
    c->max_health = 20;
    c->GainHealth(5, nullptr, false, false, true, false);
    EXPECT_EQ(c->health, 20);
}

TEST(DamageConstructionPassives, KnockbackCritChanceAndTunnelVisionAdjustTheOwnersHits) {
    Duel t;
    auto* knock = t.scene->AddComponent<AddMeleeKnockback>(t.a->entity);
    knock->init(2, nullptr, true);
    DamageInstance melee = t.blow(3);
    t.a->OnConstructDamage(melee);
    EXPECT_EQ(melee.knockback, 2);
    DamageInstance pull = t.blow(3);
    pull.knockback = -1;
    t.a->OnConstructDamage(pull);
    EXPECT_EQ(pull.knockback, -3);
    DamageInstance shot = t.blow(3);
    shot.ranged = true;
    t.a->OnConstructDamage(shot);
    EXPECT_EQ(shot.knockback, 0);

    const RukObject data = RukObject::load_from_text("v \"20%\" tv { crit_chance 0.1 }");
    Duel u;
    auto* crit = u.scene->AddComponent<AddRangedCritChance>(u.a->entity);
    crit->init(1, nullptr, true);
    crit->data = &data.child("v");
    DamageInstance arrow = u.blow(3);
    arrow.ranged = true;
    u.a->OnConstructDamage(arrow);
    EXPECT_DOUBLE_EQ(arrow.crit_chance, 0.2);

    Duel v;
    Ability bolt(v.a, "Bolt");
    auto* tunnel = v.scene->AddComponent<TunnelVision>(v.a->entity);
    tunnel->init(1, nullptr, true);
    tunnel->data = &data.child("tv");
    struct Aim {
        iVec2D cell;
        bool cant_miss;
        double accuracy;
        double crit;
    };
    for (const Aim& aim : {Aim{{4, 1}, false, 1.0, 0.1}, Aim{{4, 0}, false, 0.0, 0.0}, Aim{{4, 0}, true, 0.7, 0.0},
                           Aim{{1, 1}, false, 1.0, 0.1}}) {
        DamageInstance d = v.blow(3);
        d.ability = &bolt;
        d.target_cell = aim.cell;
        d.accuracy = 0.7;
        d.cant_miss = aim.cant_miss;
        v.a->OnConstructDamage(d);
        EXPECT_EQ(d.accuracy, aim.accuracy) << aim.cell.x << "," << aim.cell.y;
        EXPECT_DOUBLE_EQ(d.crit_chance, aim.crit) << aim.cell.x << "," << aim.cell.y;
    }
}

TEST(PassiveStatusLists, ListsLandTheirStatusesTimesTheMultiplierAndOwnersTakeTheirDamage) {
    Duel t;
    t.b->can_be_backstabbed = false;
    auto* p = t.scene->AddComponent<AddSpellDamage>(t.a->entity);
    p->init(1, nullptr, true);
    const RukObject data = RukObject::load_from_text("statuses { Burn 2 Wet [1 \"0%\"] Bleed 1 } size 3");
    p->data = &data;
    const std::vector<std::string> skip = {"Bleed"};
    p->ApplyStatusList(&data.child("statuses"), t.b, &skip, 2, nullptr, 0);
    EXPECT_EQ(t.b->status_stacks("Burn"), 4);
    EXPECT_EQ(t.b->status_stacks("Wet"), 0);
    EXPECT_EQ(t.b->status_stacks("Bleed"), 0);
    p->ApplyDataStatuses(t.b, nullptr, 1, "statuses", 0);
    EXPECT_EQ(t.b->status_stacks("Burn"), 6);
    EXPECT_EQ(t.b->status_stacks("Bleed"), 1);

    p->DamageOwner(4, "poison", false, nullptr, true);
    EXPECT_EQ(t.a->health, 16);
}

// Amounts in a status list may be expressions over the source's stats and the caller's context.
TEST(PassiveStatusLists, ExpressionAmountsReadTheSourceAndTheContext) {
    Duel t;
    t.b->can_be_backstabbed = false;
    t.a->stats[Character::kStr] = 4;
    auto* p = t.scene->AddComponent<AddSpellDamage>(t.a->entity);
    p->init(1, nullptr, true);
    const RukObject data = RukObject::load_from_text("statuses { Bleed \"X * 2\" Burn { stacks \"str\" } }");
    p->ApplyStatusList(&data.child("statuses"), t.b, nullptr, 1, nullptr, 3);
    EXPECT_EQ(t.b->status_stacks("Bleed"), 6);
    EXPECT_EQ(t.b->status_stacks("Burn"), 4);
}

}  // namespace
