// Derived values of a character: the two hook passes over its passives, the auras reaching it
// and the tiles under it, the formulas between them, the clamp of health and mana, and the
// change counter, checked against values worked out by hand.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "../battlefield/BattleFixture.h"
#include "../cats/CatTestContent.h"
#include "game/rules/battlefield/Trap.h"
#include "game/rules/characters/CharacterContent.h"
#include "InstalledCharacters.h"

using namespace brennic::battlefield;
using namespace brennic::cats;
using namespace brennic::characters;
using namespace brennic::passives;

namespace brennic::test::character_stats {
namespace {

// First pass: strength up by its stacks.
class AddStrength : public DeriveComponentWithBoilerplate<AddStrength, Passive, 203> {
public:
    void ModifyBaseStats() override { owner->stats[Character::kStr] += stacks; }
};
// Second pass: movement up by its stacks, and health above the maximum allowed.
class AddMovement : public DeriveComponentWithBoilerplate<AddMovement, Passive, 165> {
public:
    void ModifyDerivedStats() override {
        owner->movement += stacks;
        owner->overheal_allowed = true;
    }
};
// A battle-wide aura: speed up by its stacks for everyone it reaches (first pass), and one more
// range in the second.
class AddSpeed : public DeriveComponentWithBoilerplate<AddSpeed, Passive, 177> {
public:
    void CharacterInAuraModifyBaseStats(Character* c) override { c->stats[Character::kSpd] += stacks; }
    void CharacterInAuraModifyDerivedStats(Character* c) override { c->bonus_range += 1; }
};


struct DerivedCase {
    const char* definition;
    int strength_passive, speed_aura, movement_passive;
    bool on_flowers;
    int movement, initiative, max_health, max_mana, mana_regen, health_regen, bonus_melee, bonus_ranged, crit,
        con_bonus, bonus_range;
    double luck_bonus;
};

TEST(CharacterStats, DerivedValuesFromPassivesAurasAndTiles) {
    InstalledCharacters defs(R"(
        Plain { }
        Slow { properties { base_movement 0 } stats { speed 3 } }
        Sturdy { stats { constitution 9 luck 3 dexterity 8 } properties { base_crit_chance 1 } }
        Frail { stats { constitution -2 } properties { base_health 30 } }
    )");
    const DerivedCase cases[] = {
        // Stats 5: movement (5-5)/2 + 4; initiative 2 x 5; health 4 x 5; mana 3 x 5; regen int 5;
        // crit -999 + 10 floors at 0; con bonus min(5, 5) + 0.
        {"Plain", 0, 0, 0, false, 4, 10, 20, 15, 5, 0, 0, 0, 0, 5, 0, 0.0},
        // Strength 8 in the first pass: melee 8 - 5.
        {"Plain", 3, 0, 0, false, 4, 10, 20, 15, 5, 0, 3, 0, 0, 5, 0, 0.0},
        // Speed 3, base movement 0: (3 - 5) / 2 = -1, raised to the floor of 1.
        {"Slow", 0, 0, 0, false, 1, 6, 20, 15, 5, 0, 0, 0, 0, 5, 0, 0.0},
        // The aura's speed 2 counts before the formulas: movement 1 + 4, initiative 14; its second
        // hook adds a range after them.
        {"Plain", 0, 2, 0, false, 5, 14, 20, 15, 5, 0, 0, 0, 0, 5, 1, 0.0},
        // A second-pass passive adds to the derived movement.
        {"Plain", 0, 0, 2, false, 6, 10, 20, 15, 5, 0, 0, 0, 0, 5, 0, 0.0},
        // Three flowers under it: health and mana regeneration up by 3 after the formulas.
        {"Plain", 0, 0, 0, true, 4, 10, 20, 15, 8, 3, 0, 0, 0, 5, 0, 0.0},
        // Constitution 9: 5 + (9 - 5) / 2; luck 3: crit 1 + 6, luck bonus -0.2; dex 8: ranged 1.
        {"Sturdy", 0, 0, 0, false, 4, 10, 36, 15, 5, 0, 0, 1, 7, 7, 0, -0.2},
        // Constitution -2: no bonus; health 30 - 8.
        {"Frail", 0, 0, 0, false, 4, 10, 22, 15, 5, 0, 0, 0, 0, 0, 0, 0.0},
    };
    int row = 0;
    for (const DerivedCase& k : cases) {
        SCOPED_TRACE("row " + std::to_string(row++));
        BattleFixture b;
        auto streams = b.director->use_streams();
        Character* c = b.add("x", 0, 1, {2, 2});
        if (k.on_flowers) { ASSERT_NE(SpawnTileOrTrap("TallFlowerTile", b.scene, {2, 2}), nullptr); }
        c->init(k.definition, false, false);
        if (k.strength_passive) b.scene->AddComponent<AddStrength>(c->entity)->init(k.strength_passive, nullptr, true);
        if (k.movement_passive) b.scene->AddComponent<AddMovement>(c->entity)->init(k.movement_passive, nullptr, true);
        if (k.speed_aura) {
            AddSpeed* aura = b.scene->AddComponent<AddSpeed>(b.scene->create_entity());
            aura->init(k.speed_aura, nullptr, true);
            aura->RegisterGlobal();
        }
        c->recompute_stats(nullptr, false);
        EXPECT_EQ(c->movement, k.movement);
        EXPECT_EQ(c->initiative, k.initiative);
        EXPECT_EQ(c->max_health, k.max_health);
        EXPECT_EQ(c->max_mana, k.max_mana);
        EXPECT_EQ(c->mana_regen, k.mana_regen);
        EXPECT_EQ(c->health_regen, k.health_regen);
        EXPECT_EQ(c->bonus_melee_damage, k.bonus_melee);
        EXPECT_EQ(c->bonus_ranged_damage, k.bonus_ranged);
        EXPECT_EQ(c->crit_chance, k.crit);
        EXPECT_EQ(c->con_bonus_count, k.con_bonus);
        EXPECT_EQ(c->victory_heal, k.con_bonus) << "a won battle heals by the constitution bonus";
        EXPECT_EQ(c->bonus_range, k.bonus_range);
        EXPECT_DOUBLE_EQ(c->luck_bonus, k.luck_bonus);

        // Idempotent: the passives act on fresh copies of the base values every time, and an
        // unchanged result does not move the change counter.
        const uint64_t version = c->stats_version;
        const auto stats = c->stats;
        c->recompute_stats(nullptr, false);
        c->recompute_stats(nullptr, false);
        EXPECT_EQ(c->stats, stats);
        EXPECT_EQ(c->movement, k.movement);
        EXPECT_EQ(c->mana_regen, k.mana_regen);
        EXPECT_EQ(c->bonus_range, k.bonus_range);
        EXPECT_EQ(c->stats_version, version);
    }
}

// Health above the maximum stays until the character has started, then is clamped unless a
// passive allowed overheal in the pass; a change of a derived value moves the counter.
TEST(CharacterStats, HealthIsClampedOnlyOnceStartedAndNotWhenOverhealIsAllowed) {
    InstalledCharacters defs("Plain { }");
    BattleFixture b;
    Character* c = b.add("x", 0, 1, {1, 1});
    c->init("Plain", false, false);
    c->health = 50;
    c->mana = 40;
    c->recompute_stats(nullptr, false);
    EXPECT_EQ(c->health, 50) << "not started yet";
    c->started = true;
    const uint64_t version = c->stats_version;
    c->base_health += 2;
    c->recompute_stats(nullptr, false);
    EXPECT_EQ(c->health, 22);
    EXPECT_EQ(c->mana, 15);
    EXPECT_EQ(c->stats_version, version + 1);
    c->health = 50;
    b.scene->AddComponent<AddMovement>(c->entity)->init(1, nullptr, true);
    c->recompute_stats(nullptr, false);
    EXPECT_EQ(c->health, 50) << "overheal allowed by a passive";
}

// Stats a pile of stacks drives near the limits give figures held at their range's end, not
// wrapped round into negatives.
TEST(CharacterStats, HugeStatsGiveFiguresHeldAtTheirLimits) {
    InstalledCharacters defs("Plain { }");
    BattleFixture b;
    Character* c = b.add("x", 0, 1, {1, 1});
    c->init("Plain", false, false);
    b.scene->AddComponent<AddStrength>(c->entity)->init(std::numeric_limits<int32_t>::max() - 5, nullptr, true);
    for (int32_t stat : {Character::kCon, Character::kCha, Character::kSpd, Character::kLck, Character::kInt})
        c->base_stats[stat] = std::numeric_limits<int32_t>::max();
    c->recompute_stats(nullptr, false);
    EXPECT_EQ(c->max_health, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(c->max_mana, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(c->initiative, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(c->crit_chance, std::numeric_limits<int32_t>::max());
    EXPECT_GT(c->bonus_melee_damage, 0);
    EXPECT_GT(c->movement, 1);
}

// Champion and elite growth and a kitten's size.
TEST(CharacterStats, ChampionsAndElitesGrowKittensShrink) {
    InstalledCharacters defs("Plain { } Big { properties { type boss } }");
    BattleFixture b;
    Character* c = b.add("x", 0);
    c->init("Plain_Champion", false, false);
    c->elite_buff_count = 2;
    c->recompute_stats(nullptr, false);
    EXPECT_DOUBLE_EQ(c->draw_scale, 1.15 * 1.1);
    InstalledContent cats;
    cats->passive_definitions = ruk("Kid { passives { PermanentKitten true } }");
    CatData kitten;
    kitten.abilities.passive_slots[0].name = "Kid";
    ASSERT_TRUE(kitten.IsKitten());
    c->cat = &kitten;
    c->recompute_stats(nullptr, false);
    EXPECT_DOUBLE_EQ(c->draw_scale, 1.15 * 1.1 * 0.7);
    EXPECT_DOUBLE_EQ(c->shadow_draw_scale, 1.15 * 1.1 * 0.7);
    c->cat = nullptr;
    Character* boss = b.add("y", 0);
    boss->init("Big_Champion", false, false);
    boss->elite_buff_count = 2;
    boss->recompute_stats(nullptr, false);
    EXPECT_DOUBLE_EQ(boss->draw_scale, 1.0) << "a boss keeps its size";
}

}  // namespace
}  // namespace brennic::test::character_stats
