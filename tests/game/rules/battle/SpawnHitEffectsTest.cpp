// Hits that leave things behind and statuses that scatter or replace, on the 10 x 10 test board:
// driven as the game drives them, a cell's hit through the grid (tile hooks), a character's hit
// report (Cleave) and the status apply path (the instant handlers).
#include "tests/game/rules/abilities/AbilityFixture.h"

#include <algorithm>
#include <map>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/hits/SpawnHitEffects.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/Random.h"

using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::passives;

namespace ability_test {
namespace {

std::vector<Character*> spawned_named(AbilityBattle& b, const std::string& name) {
    std::vector<Character*> out;
    ComponentListRef<Character> all = b.grid->GetSceneComponents<Character>();
    for (uint32_t i = 0; i < all.size(); ++i)
        if (all[i] && !all[i]->destroyed && all[i]->name == name) out.push_back(all[i]);
    return out;
}

void lay_ground(AbilityBattle& b, iVec2D cell) {
    auto* g = b.scene->AddComponent<TacticsTile>(b.scene->create_entity());
    g->object->Move(cell, true, false);
}

DamageInstance hit_from(Character* attacker, iVec2D cell, iVec2D direction, const char* effect, int stacks) {
    DamageInstance d;
    d.source = attacker->grid_object;
    d.type = damage_type::spell;
    d.amount = 0;
    d.direction = direction;
    d.target_cell = cell;
    d.id = DamageInstance::NextID();
    if (effect) d.AddEffect(effect, stacks, 1.0, false);
    return d;
}

// Where a dropped coin or rock lands for a hit along +x on (5, 5).
TEST(SpawnHitEffects, DropsLandBehindTheTargetOrBackTowardTheAttacker) {
    struct Row {
        const char* effect;
        const char* made;
        bool target_there;
        bool behind_blocked;
        iVec2D expect;  // (-1, -1): one of the cells next to the hit cell
    };
    const Row rows[] = {
        {"SpawnCoin", "Coin", true, false, {6, 5}},      // behind along the hit
        {"SpawnCoin", "Coin", false, false, {5, 5}},     // an empty cell: the coin drops there
        {"BounceRock", "SmallRock", true, false, {4, 5}},  // back toward the attacker
        {"BounceRock", "SmallRock", true, true, {-1, -1}},  // that cell taken: a free one beside the target
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.effect) + (row.target_there ? " on a target" : " on an empty cell") +
                     (row.behind_blocked ? ", blocked" : ""));
        AbilityBattle b;
        Character* attacker = b.add_character("Cat", {2, 5}, 1);
        Character* target = row.target_there ? b.add_character("Rat", {5, 5}, 2) : nullptr;
        if (row.behind_blocked) b.add_character("Wall", {4, 5}, 2);
        lay_ground(b, {5, 5});
        DamageInstance d = hit_from(attacker, {5, 5}, {1, 0}, row.effect, 3);
        {
            auto streams = b.director->use_streams();
            b.grid->damage_tile(d, {5, 5});
        }
        b.settle();
        const std::vector<Character*> made = spawned_named(b, row.made);
        ASSERT_EQ(made.size(), 1u);
        const iVec2D at = made[0]->position();
        if (row.expect.x >= 0) {
            EXPECT_EQ(at, row.expect) << text({at});
        } else {
            EXPECT_EQ(std::abs(at.x - 5) + std::abs(at.y - 5), 1) << text({at});
            EXPECT_FALSE(at == (iVec2D{4, 5}));
        }
        EXPECT_NE(std::find(made[0]->grid_object->received_damage_ids.begin(), made[0]->grid_object->received_damage_ids.end(),
                            d.id),
                  made[0]->grid_object->received_damage_ids.end())
            << "the hit that made it does not strike it";
        if (target) { EXPECT_EQ(target->position(), (iVec2D{5, 5})); }
    }
}

// Rocks thrown where the hit landed: on the empty hit cell, or past a character standing there;
// none of them takes the hit that threw it.
TEST(SpawnHitEffects, RocksAreThrownOntoTheHitCellOrPastWhoStandsThere) {
    for (const bool occupied : {false, true}) {
        SCOPED_TRACE(occupied ? "a rat on the cell" : "an empty cell");
        AbilityBattle b;
        Character* attacker = b.add_character("Cat", {2, 5}, 1);
        Character* rat = occupied ? b.add_character("Rat", {5, 5}, 2) : nullptr;
        lay_ground(b, {5, 5});
        DamageInstance d = hit_from(attacker, {5, 5}, {1, 0}, "SpawnRock", occupied ? 1 : 2);
        {
            auto streams = b.director->use_streams();
            b.grid->damage_tile(d, {5, 5});
        }
        b.settle();
        const std::vector<Character*> rocks = spawned_named(b, "SmallRock");
        ASSERT_EQ(rocks.size(), occupied ? 1u : 2u);
        for (Character* rock : rocks) {
            if (occupied)
                EXPECT_EQ(rock->position(), (iVec2D{6, 5})) << text({rock->position()});
            else
                EXPECT_EQ(std::abs(rock->position().x - 5) + std::abs(rock->position().y - 5) <= 1, true)
                    << text({rock->position()});
            const auto& ids = rock->grid_object->received_damage_ids;
            EXPECT_NE(std::find(ids.begin(), ids.end(), d.id), ids.end());
        }
        if (rat) { EXPECT_EQ(rat->position(), (iVec2D{5, 5})); }
    }
}

// A rock thrown by a cast whose hits carry no id of their own (a cast that may strike a cell
// more than once) is still spared the rest of that cast: the cast's own id marks it.
TEST(SpawnHitEffects, ARockThrownByACastIsSparedTheRestOfThatCast) {
    AbilityBattle b(R"(
Quake {
    class AOESpellAbility
    damage_instance { type spell damage 2 }
    target { min_range 1 max_range 5 min_aoe 0 max_aoe 1 can_multihit true }
}
)");
    Character* attacker = b.add_character("Cat", {2, 5}, 1);
    Ability* quake = b.give(attacker, "Quake");
    quake->cast_serial = Ability::NextCastSerial();
    lay_ground(b, {5, 5});
    DamageInstance d = hit_from(attacker, {5, 5}, {1, 0}, "SpawnRock", 1);
    d.ability = quake;
    d.id = -1;
    {
        auto streams = b.director->use_streams();
        b.grid->damage_tile(d, {5, 5});
    }
    b.settle();
    const std::vector<Character*> rocks = spawned_named(b, "SmallRock");
    ASSERT_EQ(rocks.size(), 1u);
    Character* rock = rocks[0];
    rock->health = rock->max_health = 5;
    DamageInstance later = hit_from(attacker, rock->position(), {1, 0}, nullptr, 0);
    later.amount = 2;
    later.cant_miss = true;
    later.ability = quake;
    later.id = quake->cast_serial;
    EXPECT_FALSE(rock->grid_object->ReceiveDamage(later, false)) << "the cast's later hit passes the rock by";
    EXPECT_EQ(rock->health, 5);
}

// A cleave's drops follow what the hit took: food (cooked when the target burns, poisoned for a
// zombie), scrap for shield points, a blessing for a divine shield.
TEST(SpawnHitEffects, ACleaveThrowsWhatTheHitTook) {
    struct Row {
        bool zombie, burning;
        int health, shield, divine;
        std::vector<std::string> drops;
    };
    const Row rows[] = {
        {false, false, 0, 0, 1, {"Blessing"}},
        {true, true, 5, 3, 0, {"CookedPoisonFood", "Scrap"}},
        {false, true, 2, 0, 0, {"CookedFood"}},
        {false, false, 2, 0, 0, {"Food"}},
        {true, false, 0, 0, 0, {}},
    };
    for (const Row& row : rows) {
        AbilityBattle b;
        Character* attacker = b.add_character("Cat", {2, 5}, 1);
        Character* target = b.add_character("Rat", {5, 5}, 2);
        if (row.zombie) target->tags.push_back("zombie");
        if (row.burning) target->flags.set(2);
        DamageInstance d = hit_from(attacker, {5, 5}, {1, 0}, "Cleave", 1);
        DamageReport report;
        report.target = target;
        report.damage = &d;
        report.health_damage = row.health;
        report.shield_damage = row.shield;
        report.divine_shield_damage = row.divine;
        {
            auto streams = b.director->use_streams();
            OnStatusDamageReport("Cleave", attacker, target, report, 1, nullptr);
        }
        std::vector<std::string> thrown;
        ComponentListRef<Character> all = b.grid->GetSceneComponents<Character>();
        for (uint32_t i = 0; i < all.size(); ++i)
            if (all[i] != attacker && all[i] != target) thrown.push_back(all[i]->name);
        EXPECT_EQ(thrown, row.drops);
    }
}

// A scattered coin takes what the target holds, at most the amount, and nothing is thrown when it
// holds none (the prediction says nothing either).
TEST(SpawnHitEffects, AScatteredCoinTakesAtMostTheCoinsHeld) {
    struct Row {
        int held, amount, left, coins, predicted;
    };
    const Row rows[] = {{3, 5, 0, 1, 3}, {6, 2, 4, 1, 2}, {0, 5, 0, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.held) + " held, " + std::to_string(row.amount) + " scattered");
        AbilityBattle b;
        Character* attacker = b.add_character("Cat", {2, 5}, 1);
        Character* target = b.add_character("Rat", {5, 5}, 2);
        target->held_coins = row.held;
        DamageInstance d = hit_from(attacker, {5, 5}, {1, 0}, nullptr, 0);
        DamageInstance told = d;
        {
            auto streams = b.director->use_streams();
            OnStatusAppliedToDamageInstance("ScatterHeldCoin", told, target, row.amount, nullptr, true);
            apply_status("ScatterHeldCoin", target, row.amount, nullptr, attacker, &d, false, false);
        }
        b.settle();
        EXPECT_EQ(target->held_coins, row.left);
        const std::vector<Character*> coins = spawned_named(b, "Coin");
        EXPECT_EQ(static_cast<int>(coins.size()), row.coins);
        for (Character* c : coins) {
            const iVec2D at = c->position();
            const int away = std::abs(at.x - 5) + std::abs(at.y - 5);
            EXPECT_TRUE(away >= 1 && away <= 5) << text({at});
        }
        int predicted = 0;
        for (const auto& e : told.effects)
            if (e.is("GenericDebuff")) predicted = e.stacks;
        EXPECT_EQ(predicted, row.predicted);
    }
}

// Every scatter point lies 2 to 4 steps from its centre before the free-cell search, and one in a
// corner is brought onto the board.
TEST(SpawnHitEffects, ScatterPointsLieAFewStepsAwayAndOnTheBoard) {
    AbilityBattle b;
    auto streams = b.director->use_streams();
    std::map<int, int> by_distance;
    for (int i = 0; i < 300; ++i) {
        const iVec2D p = spawn_effects::scatter_point(*b.grid, {5, 5}, 0);
        ++by_distance[std::abs(p.x - 5) + std::abs(p.y - 5)];
        const iVec2D corner = spawn_effects::scatter_point(*b.grid, {0, 0}, 0);
        EXPECT_TRUE(b.grid->in_bounds(corner)) << text({corner});
    }
    EXPECT_EQ(by_distance.size(), 3u);
    EXPECT_EQ(by_distance.begin()->first, 2);
    EXPECT_EQ(by_distance.rbegin()->first, 4);
}

// Replacements: the target leaves the board dead without its death's hooks, and what the data
// names stands in its place; a champion of two by two breaks into four champion rocks.
TEST(SpawnHitEffects, AReplacedTargetGivesWayToWhatTheStatusNames) {
    struct Row {
        const char* status;
        const char* data;
        const char* size;
        bool champion;
        bool inanimate;
        const char* made;
        size_t count;
    };
    const Row rows[] = {
        {"BreakIntoRocks", "Pebble", "2x2", true, false, "Pebble_Champion", 4},
        {"BreakIntoRocks", "Pebble", "1x1", false, false, "Pebble", 1},
        {"PopAndSpawn", "{ object Bush }", "1x1", false, false, "Bush", 1},
        {"WaggleClone", "{ 1x1_object Teapot 2x2_object Wardrobe }", "2x2", false, false, "Wardrobe", 1},
        {"WaggleClone", "{ 1x1_object Teapot }", "1x1", false, true, "Teapot", 0},
        {"WaggleClone", "{ 1x1_object Teapot }", "2x2", false, false, "Teapot", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.status) + " " + row.data + " " + row.size);
        AbilityBattle b;
        Character* attacker = b.add_character("Cat", {2, 5}, 1);
        Character* target = b.add_character("Golem", {5, 5}, 2, row.size);
        target->is_champion = row.champion;
        target->inanimate = row.inanimate;
        target->facing = {0, 1};
        const std::vector<iVec2D> cells = target->grid_object->occupied_tiles();
        const RukObject data = RukObject::load_from_text(std::string("x ") + row.data).child("x");
        DamageInstance d = hit_from(attacker, {5, 5}, {1, 0}, nullptr, 0);
        {
            auto streams = b.director->use_streams();
            apply_status(row.status, target, 1, &data, attacker, &d, false, false);
        }
        const std::vector<Character*> made = spawned_named(b, row.made);
        ASSERT_EQ(made.size(), row.count);
        if (row.count == 0) {
            EXPECT_FALSE(target->dead) << "left untouched";
            continue;
        }
        EXPECT_TRUE(target->dead);
        EXPECT_TRUE(target->grid_object->removed);
        std::vector<iVec2D> where;
        for (Character* c : made) {
            where.push_back(c->position());
            if (std::string(row.status) != "BreakIntoRocks") { EXPECT_EQ(c->faction, attacker->faction) << "the hitter's side"; }
        }
        if (std::string(row.status) != "WaggleClone") { EXPECT_EQ(sorted(where), sorted(cells)); }
        if (std::string(row.status) == "PopAndSpawn") { EXPECT_EQ(made[0]->facing, (iVec2D{0, 1})); }
    }
}

// What takes the target's place is as elite as the hitter: its elite level (none kept as -1, so
// that it rolls no buffs of its own when it starts) and a copy of its buffs.
TEST(SpawnHitEffects, AReplacementIsAsEliteAsItsHitter) {
    struct Row {
        const char* status;
        const char* data;
        int32_t hitter_level;
        int32_t level_made, level_started;
    };
    const Row rows[] = {
        {"WaggleClone", "{ 1x1_object Teapot }", 2, 2, 2},
        {"WaggleClone", "{ 1x1_object Teapot }", 0, -1, 0},
        {"PopAndSpawn", "{ object Teapot }", 3, 3, 3},
        {"PopAndSpawn", "{ object Teapot }", 0, -1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.status) + " from elite level " + std::to_string(row.hitter_level));
        AbilityBattle b;
        Character* attacker = b.add_character("Cat", {2, 5}, 1);
        attacker->elite_buff_count = row.hitter_level;
        if (row.hitter_level > 0) attacker->elite_buffs = {"Tough", "Quick"};
        Character* target = b.add_character("Golem", {5, 5}, 2);
        const RukObject data = RukObject::load_from_text(std::string("x ") + row.data).child("x");
        DamageInstance d = hit_from(attacker, {5, 5}, {1, 0}, nullptr, 0);
        {
            auto streams = b.director->use_streams();
            apply_status(row.status, target, 1, &data, attacker, &d, false, false);
        }
        const std::vector<Character*> made = spawned_named(b, "Teapot");
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0]->elite_buff_count, row.level_made);
        EXPECT_EQ(made[0]->elite_buffs, attacker->elite_buffs);
        FixedStepper(*b.director).step(2);
        EXPECT_EQ(made[0]->elite_buff_count, row.level_started) << "once it has started";
        EXPECT_EQ(made[0]->elite_buffs, attacker->elite_buffs);
    }
}

}  // namespace
}  // namespace ability_test

namespace ability_test {
namespace {

// What a hit leaves of the hit cell's ground: brambles in place of any ground, flowers in place
// of any but flowers (a tall flower stays tall).
TEST(SpawnHitEffects, BramblesAndFlowersTakeTheGroundOfTheHitCell) {
    struct Row {
        const char* effect;
        const char* ground;
        const char* after;
    };
    const Row rows[] = {
        {"BramblesOnHit", "DirtTile", "BrambleTile"},
        {"BramblesOnHit", "BrambleTile", "BrambleTile"},
        {"FlowersOnHit", "DirtTile", "FlowerTile"},
        {"FlowersOnHit", "FlowerTile", "FlowerTile"},
        {"FlowersOnHit", "TallFlowerTile", "TallFlowerTile"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.effect) + " on " + row.ground);
        AbilityBattle b;
        Character* attacker = b.add_character("Cat", {2, 5}, 1);
        ASSERT_NE(SpawnTile(row.ground, b.scene, {5, 5}), nullptr);
        SpawnTile("DirtTile", b.scene, {6, 5});
        DamageInstance d = hit_from(attacker, {5, 5}, {1, 0}, row.effect, 1);
        {
            auto streams = b.director->use_streams();
            b.grid->damage_tile(d, {5, 5});
        }
        b.settle();
        const TacticsTile* t = b.grid->tile_at({5, 5}, TacticsLayer::Tiles);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->type_name(), row.after);
        EXPECT_EQ(b.grid->tile_at({6, 5}, TacticsLayer::Tiles)->type_name(), "DirtTile") << "only the hit cell changes";
    }
}

}  // namespace
}  // namespace ability_test

namespace ability_test {
namespace {

// What the object hooks place on the hit cell (5, 5), struck along +x from (2, 5): the named
// object whoever stands there, only on a cell without a character, or a hot rock flying back.
TEST(SpawnHitEffects, ObjectsLandOnTheHitCellAsTheirHookAllows) {
    struct Row {
        const char* effect;
        const char* data;
        bool occupied;
        const char* made;
        int count;
        iVec2D at;
    };
    const Row rows[] = {
        {"ObjectOnHit", "{ object Totem }", true, "Totem", 1, {5, 5}},
        {"ObjectOnHit", "{ object Totem }", false, "Totem", 1, {5, 5}},
        {"ObjectOnHitEmpty", "Totem", true, "Totem", 0, {0, 0}},
        {"ObjectOnHitEmpty", "Totem", false, "Totem", 1, {5, 5}},
        {"ObjectOnHitFullyEmpty", "Totem", true, "Totem", 0, {0, 0}},
        {"ObjectOnHitFullyEmpty", "Totem", false, "Totem", 1, {5, 5}},
        {"BounceHotRock", "", true, "SmallLavaRock", 1, {4, 5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.effect) + " " + row.data + (row.occupied ? " on a target" : " on an empty cell"));
        AbilityBattle b;
        Character* attacker = b.add_character("Cat", {2, 5}, 1);
        if (row.occupied) b.add_character("Rat", {5, 5}, 2);
        lay_ground(b, {5, 5});
        const RukObject data = *row.data ? RukObject::load_from_text(std::string("v ") + row.data).child("v") : RukObject();
        DamageInstance d = hit_from(attacker, {5, 5}, {1, 0}, nullptr, 1);
        DamageInstance::StatusApplication e;
        e.name = row.effect;
        e.data = &data;
        d.AddEffect(e);
        {
            auto streams = b.director->use_streams();
            b.grid->damage_tile(d, {5, 5});
        }
        b.settle();
        const std::vector<Character*> made = spawned_named(b, row.made);
        ASSERT_EQ(static_cast<int>(made.size()), row.count);
        if (row.count == 1) { EXPECT_EQ(made[0]->position(), row.at) << text({made[0]->position()}); }
    }
}

// More of what a hit on (5, 5) along +x from (2, 5) leaves: the tile hooks through the grid's cell
// hit, the instant handlers through the status apply path with the hit's damage instance.
TEST(SpawnHitEffects, TheOtherHooksAndHandlersPutWhatTheyNameWhereTheirRulesSay) {
    struct Row {
        const char* effect;
        const char* data;
        bool instant;     // applied to the target as a status, else carried by the cell's hit
        bool occupied;    // a rat stands on the hit cell
        bool wall_west;   // a wall on (4, 5), between the attacker and the target
        int amount;
        const char* made;
        int count;
        iVec2D at;        // (-1, -1): not checked here, see the row's own check below
    };
    const Row rows[] = {
        {"BounceObject", "{ obj Totem }", false, true, false, 1, "Totem", 1, {4, 5}},  // back toward the attacker
        {"DustOnHit", "", false, false, false, 1, "DustCloud", 1, {5, 5}},
        {"DustOnHit", "{ object Smoke }", false, true, false, 1, "Smoke", 1, {5, 5}},
        {"SendRock", "", false, false, false, 1, "SmallRock", 1, {6, 5}},  // flies one cell along the hit
        {"SendRock", "", false, true, false, 1, "SmallRock", 0, {0, 0}},   // a blocking occupant: nothing
        {"CoinTossBounce", "", true, true, false, 0, "Coin", 1, {4, 5}},
        {"CoinTossBounce", "", true, true, false, 2, "Coin", 1, {-1, -1}},
        {"KnockOutCoin", "", true, true, false, 3, "Coin", 1, {6, 5}},     // behind the target
        {"KnockOutPickups", "", true, true, false, 2, "RandomPickup", 2, {-1, -1}},
        {"ObjectOnHitCharacter", "{ object Totem }", true, true, false, 2, "Totem", 2, {-1, -1}},
        {"ObjectOnHitCharacter", "", true, true, false, 0, "Coin", 1, {-1, -1}},
        {"Imprison", "", true, true, false, 1, "Tumor", 4, {-1, -1}},      // every free side
        {"Imprison", "Vine", true, true, true, 1, "Vine", 3, {-1, -1}},    // not where the wall stands
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.effect) + " " + row.data + " x" + std::to_string(row.amount) +
                     (row.occupied ? " on a target" : " on an empty cell") + (row.wall_west ? ", walled" : ""));
        AbilityBattle b;
        Character* attacker = b.add_character("Cat", {2, 5}, 1);
        Character* target = row.occupied ? b.add_character("Rat", {5, 5}, 2) : nullptr;
        // A blocking rat: what stops a pushed object stops a sent rock too.
        if (target) target->blocking = true;
        if (row.wall_west) b.add_character("Wall", {4, 5}, 2);
        lay_ground(b, {5, 5});
        b.scene->AddComponent<KnockbackManager>(b.scene->create_entity());
        const RukObject data = *row.data ? RukObject::load_from_text(std::string("v ") + row.data).child("v") : RukObject();
        DamageInstance d = hit_from(attacker, {5, 5}, {1, 0}, nullptr, 1);
        if (!row.instant) {
            DamageInstance::StatusApplication e;
            e.name = row.effect;
            e.stacks = row.amount;
            e.data = &data;
            d.AddEffect(e);
        }
        {
            auto streams = b.director->use_streams();
            if (row.instant)
                apply_status(row.effect, target, row.amount, &data, attacker, &d, false, false);
            else
                b.grid->damage_tile(d, {5, 5});
        }
        b.settle();
        FixedStepper(*b.director).step(120);
        const std::vector<Character*> made = spawned_named(b, row.made);
        ASSERT_EQ(static_cast<int>(made.size()), row.count);
        for (Character* m : made) {
            const iVec2D at = m->position();
            const int away = std::abs(at.x - 5) + std::abs(at.y - 5);
            if (row.at.x >= 0) EXPECT_EQ(at, row.at) << text({at});
            else if (std::string(row.effect) == "CoinTossBounce") EXPECT_TRUE(away >= 1 && away <= row.amount) << text({at});
            else if (std::string(row.effect) == "Imprison") {
                EXPECT_EQ(away, 1) << text({at});
                if (row.wall_west) { EXPECT_FALSE(at == iVec2D(4, 5)) << "the wall's cell"; }
            } else EXPECT_GE(away, 1) << text({at});
        }
        if (std::string(row.effect) == "Imprison") {
            std::vector<iVec2D> cells;
            for (Character* m : made) cells.push_back(m->position());
            std::sort(cells.begin(), cells.end(), [](iVec2D a, iVec2D c) { return a.x != c.x ? a.x < c.x : a.y < c.y; });
            EXPECT_EQ(std::unique(cells.begin(), cells.end()) - cells.begin(), row.count) << "one on each side";
        }
    }
}

// The instant handlers that need the hit do nothing without one.
TEST(SpawnHitEffects, HandlersThatNeedTheHitDoNothingWithoutOne) {
    for (const char* effect : {"KnockOutCoin", "CoinTossBounce", "Imprison"}) {
        SCOPED_TRACE(effect);
        AbilityBattle b;
        Character* attacker = b.add_character("Cat", {2, 5}, 1);
        Character* target = b.add_character("Rat", {5, 5}, 2);
        {
            auto streams = b.director->use_streams();
            apply_status(effect, target, 2, nullptr, attacker, nullptr, false, false);
        }
        b.settle();
        EXPECT_TRUE(spawned_named(b, "Coin").empty());
        EXPECT_TRUE(spawned_named(b, "Tumor").empty());
    }
}

// A killing hit that carries the effect leaves its thing on the nearest free cell and pops the
// corpse; a hit that does not kill leaves nothing.
TEST(SpawnHitEffects, AKillingHitLeavesItsThingWhereTheVictimFell) {
    for (const bool kills : {true, false}) {
        SCOPED_TRACE(kills ? "kills" : "does not kill");
        AbilityBattle b;
        Character* attacker = b.add_character("Cat", {2, 5}, 1);
        Character* target = b.add_character("Rat", {5, 5}, 2);
        target->max_health = target->health = 5;
        const RukObject data = RukObject::load_from_text("v Meatball").child("v");
        DamageInstance d = hit_from(attacker, {5, 5}, {1, 0}, nullptr, 1);
        d.type = damage_type::physical;
        d.amount = kills ? 9 : 2;
        DamageInstance::StatusApplication e;
        e.name = "SpawnThingIfHitKills";
        e.stacks = 1;
        e.data = &data;
        d.AddEffect(e);
        {
            auto streams = b.director->use_streams();
            target->ReceiveDamage(d);
        }
        b.settle();
        const std::vector<Character*> made = spawned_named(b, "Meatball");
        ASSERT_EQ(static_cast<int>(made.size()), kills ? 1 : 0);
        if (!kills) continue;
        const iVec2D at = made[0]->position();
        EXPECT_LE(std::abs(at.x - 5) + std::abs(at.y - 5), 1) << text({at});
        EXPECT_TRUE(target->dead);
    }
}

// A knocked-out clone of the target lands behind it on the source's side, facing as the source.
TEST(SpawnHitEffects, AKnockedOutCloneLandsBehindTheTargetOnTheSourcesSide) {
    AbilityBattle b;
    Character* attacker = b.add_character("Cat", {2, 5}, 1);
    Character* target = b.add_character("Rat", {5, 5}, 2);
    DamageInstance d = hit_from(attacker, {5, 5}, {1, 0}, nullptr, 1);
    {
        auto streams = b.director->use_streams();
        apply_status("KnockOutClone", target, 1, nullptr, attacker, &d, false, false);
    }
    b.settle();
    FixedStepper(*b.director).step(120);
    std::vector<Character*> clones;
    for (Character* c : spawned_named(b, "Rat"))
        if (c != target) clones.push_back(c);
    ASSERT_EQ(clones.size(), 1u);
    EXPECT_EQ(clones[0]->position(), iVec2D(6, 5)) << text({clones[0]->position()});
    EXPECT_EQ(clones[0]->faction, attacker->faction);
    EXPECT_EQ(clones[0]->facing, attacker->facing);
    EXPECT_EQ(target->faction, 2) << "the target stays on its own side";
}

}  // namespace
}  // namespace ability_test
