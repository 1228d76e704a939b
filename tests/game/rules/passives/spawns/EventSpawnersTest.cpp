// The spawners of one event on the ability board: a hit through the damage pipeline, a death by
// a hit, a kill of a tagged character, a jump attack's take-off; what they throw out is built by
// name from the content's definitions.
#include <memory>
#include <string>
#include <vector>

#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/spawns/EventSpawners.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace event_spawner_test {
namespace {

using namespace bound_test;
using brennic::test::WarningCapture;

// The jump costs no action points, so a cast needs none set up first. A range of 5 covers the
// three-cell leap from (2, 2) to (2, 5) in the last test.
const char* kLeap = "Leap { class JumpAttackAbility cost { act_points 0 } target { max_range 5 } } ";

// Character content is set through a free function, so it is shared by everything that runs while
// a board lives. Keep one Board alive at a time: a second would replace the first one's
// definitions, and whichever is destroyed first would clear them for both.
struct Board {
    Board() {
        auto content = std::make_shared<characters::CharacterContent>();
        // Spawners build by name, so each thing a row expects has to be defined here. Flea matters
        // most, being what comes out when the passive's data names no object.
        content->characters = RukObject::load_from_text(
            "Flea { properties { } } Gem { properties { layer pickups pickup_type 2 } } "
            "RandomPickup { properties { layer pickups pickup_type 1 } } Decoy { properties { } }");
        characters::set_character_content(content);
        b.lay_bare_ground();
        b.control->battle_began = true;
    }
    // Clears the shared content so that a later test doesn't find these definitions. The body of a
    // destructor runs before members are destroyed, so the content is already gone when b is torn
    // down.
    ~Board() { characters::set_character_content(nullptr); }
    // Built before the constructor's body runs, which is why that body can already use b, and why
    // the battle is created before the character content is installed.
    BoundBattle b{kLeap};

    // Leaves out destroyed characters only. One that is dead but not yet destroyed would still be
    // counted.
    std::vector<Character*> named(const std::string& name) {
        std::vector<Character*> out;
        for (Character* c : battlefield::scene_characters(*b.grid))
            if (c->name == name && !c->destroyed) out.push_back(c);
        return out;
    }
    // A hit of the attacker on the owner, along +x, as a cast's hit lands.
    void hit(Character* target, Character* from, int amount, int32_t type, Ability* ability = nullptr,
             iVec2D dealt_from = {-999, -999}) {
        DamageInstance d;
        d.source_cell = dealt_from;
        d.amount = amount;
        d.type = type;
        d.source = from->grid_object;
        d.ability = ability;
        // The direction is fixed and not worked out from the positions, so a test has to place the
        // attacker on the lower-x side of the target for the two to agree.
        d.direction = {1, 0};
        d.target_cell = target->position();
        d.id = DamageInstance::NextID();
        // Kept so that a test can look this very hit up afterwards in what a spawned character has
        // recorded.
        last_id = d.id;
        target->ReceiveDamage(d);
        // Callers read the board right after this returns, so what the hit set going is settled
        // here.
        b.settle();
    }
    int64_t last_id = -1;
};

// A row with empty data runs the spawner on its defaults. The last two fields are what the board
// must show afterwards: how many Fleas there are and how many coins the owner still holds.
struct DamageCase {
    const char* what;
    const char* data;
    int amount;
    int32_t type;
    int owner_coins;
    size_t fleas;
    int coins_after;
};
// The coin rows show that the price is a cap and not a threshold: asked for 5 while holding 3, the
// owner drops to 0 and a Flea still appears, but holding 0 it yields none. Lethal rows deal 40 to
// a character of 20 health.
const DamageCase kDamage[] = {
    {"a physical hit", "", 2, damage_type::physical, 0, 1, 0},
    {"a spell", "{ object Flea }", 2, damage_type::spell, 0, 1, 0},
    {"a hit of nothing", "", 0, damage_type::physical, 0, 0, 0},
    {"a heal", "", -2, damage_type::heal, 0, 0, 0},
    {"a tile's hit", "", 2, damage_type::tile, 0, 0, 0},
    {"a chance of none", "{ chance 0 }", 2, damage_type::physical, 0, 0, 0},
    {"a chance of 100%", "{ chance \"100%\" }", 2, damage_type::physical, 0, 1, 0},
    {"a melee-only spawner hit without an ability", "{ melee_ability_only true }", 2, damage_type::physical, 0, 0, 0},
    {"a lethal hit", "", 40, damage_type::physical, 0, 1, 0},
    {"a lethal hit with spawn_on_death_hit false", "{ spawn_on_death_hit false }", 40, damage_type::physical, 0, 0, 0},
    {"coins taken from an owner holding fewer", "{ coins 5 }", 2, damage_type::physical, 3, 1, 0},
    {"coins from an owner holding none", "{ coins 5 }", 2, damage_type::physical, 0, 0, 0},
};

TEST(SpawnThingOnDamage, AQualifyingHitThrowsTheThingOutBehindTheOwner) {
    for (const DamageCase& k : kDamage) {
        SCOPED_TRACE(k.what);
        Board w;
        Character* owner = w.b.cat("Owner", {5, 5}, 2);
        Character* attacker = w.b.cat("Attacker", {4, 5}, 1);
        owner->held_coins = k.owner_coins;
        ASSERT_NE(w.b.attach("SpawnThingOnDamage", owner, k.data), nullptr);
        w.b.frame();
        w.hit(owner, attacker, k.amount, k.type);
        const std::vector<Character*> fleas = w.named("Flea");
        ASSERT_EQ(fleas.size(), k.fleas);
        // Checked before the early continue, so that rows which spawn nothing also prove what
        // became of the coins.
        EXPECT_EQ(owner->held_coins, k.coins_after);
        if (fleas.empty()) continue;
        // The blow travels along +x into an owner at (5, 5), so one cell further on is (6, 5).
        EXPECT_EQ(fleas[0]->position(), (iVec2D{6, 5})) << "on the far side of the hit";
        EXPECT_EQ(fleas[0]->facing, (iVec2D{1, 0})) << "facing away from the owner";
        const std::vector<int64_t>& ids = fleas[0]->grid_object->received_damage_ids;
        EXPECT_NE(std::find(ids.begin(), ids.end(), w.last_id), ids.end()) << "the hit that threw it out never strikes it";
    }
}

// The attacker struck from (4, 5), the cell the hit records; by the time the hit lands it may
// have moved on. The thing is thrown from the cell the blow came from: past the owner while the
// attacker still stands there, onto it once that cell is free.
TEST(SpawnThingOnDamage, TheThingIsThrownFromTheCellTheBlowCameFrom) {
    struct Case {
        const char* what;
        iVec2D attacker_now;
        iVec2D landing;
    };
    const Case cases[] = {
        {"the attacker still beside the owner", {4, 5}, {6, 5}},
        {"the attacker gone on since", {2, 2}, {4, 5}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board w;
        Character* owner = w.b.cat("Owner", {5, 5}, 2);
        Character* attacker = w.b.cat("Attacker", {4, 5}, 1);
        ASSERT_NE(w.b.attach("SpawnThingOnDamage", owner), nullptr);
        w.b.frame();
        // In the first row this is the cell the attacker already stands on. In the second it goes
        // to (2, 2), while the hit below still records (4, 5), so the landing cell can't have come
        // from its present position.
        attacker->grid_object->Move(k.attacker_now, false, false);
        ASSERT_EQ(attacker->position(), k.attacker_now);
        w.hit(owner, attacker, 2, damage_type::physical, nullptr, {4, 5});
        const std::vector<Character*> fleas = w.named("Flea");
        ASSERT_EQ(fleas.size(), 1u);
        EXPECT_EQ(fleas[0]->position(), k.landing);
    }
}

// The thing's "auto_cast" is queued to run next, aimed at its own cell; an ability the thing
// lacks is reported by name and the thing's turn comes with nothing to cast.
TEST(SpawnThingOnDamage, TheThingsAutoCastRunsNextAndAMissingOneIsReported) {
    // Declared before the board, so the single warning expected at the end is counted over the
    // whole setup as well as the hit.
    WarningCapture warnings;
    Board w;
    Character* owner = w.b.cat("Owner", {5, 5}, 2);
    Character* attacker = w.b.cat("Attacker", {4, 5}, 1);
    w.b.attach("SpawnThingOnDamage", owner, "{ auto_cast Zap }");
    w.b.frame();
    // Emptied so that whatever is at the front after the hit was queued by it.
    w.b.control->actions.clear();
    w.hit(owner, attacker, 2, damage_type::physical);
    const std::vector<Character*> fleas = w.named("Flea");
    ASSERT_EQ(fleas.size(), 1u);
    // Has to stop the test here, since front() on an empty queue is undefined.
    ASSERT_FALSE(w.b.control->actions.empty());
    const TurnAction& next = w.b.control->actions.front();
    EXPECT_EQ(next.kind(), TurnActionKind::UseAbility);
    EXPECT_EQ(next.plain.source.get(), fleas[0]);
    EXPECT_EQ(next.plain.target, fleas[0]->position());
    EXPECT_EQ(next.plain.ability, nullptr);
    EXPECT_EQ(warnings.count_containing("couldn't locate ability Zap in FindAbility"), 1u);
}

// Both luck values play the same 40 seeds, 100 to 139, on a fresh board each round, so the two
// totals differ by luck alone. The comparison is strict: equal totals fail.
TEST(SpawnThingOnDamage, AnAttackersLuckMakesABadSpawnRarer) {
    auto spawns_in = [](double attacker_luck) {
        int spawned = 0;
        for (int round = 0; round < 40; ++round) {
            Board w;
            w.b.director->seed_random(100 + round);
            Character* owner = w.b.cat("Owner", {5, 5}, 2);
            Character* attacker = w.b.cat("Attacker", {4, 5}, 1);
            attacker->luck_bonus = attacker_luck;
            owner->luck_bonus = 0;
            w.b.attach("SpawnThingOnDamage", owner, "{ chance 0.5 }");
            w.b.frame();
            // One point of damage leaves the owner alive, so each round is an ordinary hit and not
            // a death.
            w.hit(owner, attacker, 1, damage_type::physical);
            spawned += static_cast<int>(w.named("Flea").size());
        }
        return spawned;
    };
    EXPECT_LT(spawns_in(8.0), spawns_in(0.0));
}

TEST(SpawnThingOnDeath, TheThingLandsNextToAStayingCorpseOrOnTheCellOfOneThatGoes) {
    struct Case {
        const char* what;
        const char* data;
        int corpse_health;
        const char* made;
        bool on_own_cell;
        bool stunned;
    };
    const Case cases[] = {
        {"a corpse that stays", "{ object Decoy }", 3, "Decoy", false, false},
        {"a corpse that goes", "{ object Decoy }", 0, "Decoy", true, false},
        {"the default thing with statuses", "{ additional_statuses { Stun 1 } }", 3, "Flea", false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board w;
        Character* owner = w.b.cat("Owner", {5, 5}, 2);
        Character* killer = w.b.cat("Killer", {4, 5}, 1);
        ASSERT_NE(w.b.attach("SpawnThingOnDeath", owner, k.data), nullptr);
        w.b.frame();
        owner->corpse_health = k.corpse_health;
        // Exactly the owner's full health, with nothing left over, so whether a corpse stays is
        // decided by the corpse health set above.
        w.hit(owner, killer, 20, damage_type::physical);
        ASSERT_TRUE(owner->dead);
        const std::vector<Character*> made = w.named(k.made);
        ASSERT_EQ(made.size(), 1u);
        const iVec2D at = made[0]->position();
        if (k.on_own_cell)
            EXPECT_EQ(at, (iVec2D{5, 5}));
        else
            EXPECT_EQ(std::abs(at.x - 5) + std::abs(at.y - 5), 1);
        EXPECT_EQ(made[0]->HasStatus("Stun"), k.stunned);
    }
}

// Here the passive sits on the killer and not on the one struck, so the owner is passed to hit as
// the attacker.
TEST(SpawnRandomPickupsOnTaggedUnitKilled, AKillOfATaggedCharacterDropsItsCountAroundTheVictim) {
    struct Case {
        const char* what;
        const char* data;
        const char* victim_tag;
        int lo, hi;
    };
    const Case cases[] = {
        {"a tagged victim", "{ tag loot count 3 }", "loot", 3, 3},
        {"a count drawn from a range", "{ tag loot count [2 4] }", "loot", 2, 4},
        {"an untagged victim", "{ tag loot }", "other", 0, 0},
        {"the default count", "{ tag loot }", "loot", 1, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board w;
        Character* owner = w.b.cat("Owner", {2, 5}, 1);
        Character* victim = w.b.cat("Victim", {5, 5}, 2);
        ASSERT_NE(w.b.attach("SpawnRandomPickupsOnTaggedUnitKilled", owner, k.data), nullptr);
        w.b.frame();
        victim->tags.push_back(k.victim_tag);
        ASSERT_TRUE(victim->has_tag(k.victim_tag));
        w.hit(victim, owner, 40, damage_type::physical);
        ASSERT_TRUE(victim->dead);
        const std::vector<Character*> drops = w.named("RandomPickup");
        // Both bounds are inclusive. A fixed count is written with lo equal to hi, and 0 to 0
        // demands that nothing drops.
        EXPECT_GE(static_cast<int>(drops.size()), k.lo);
        EXPECT_LE(static_cast<int>(drops.size()), k.hi);
        for (Character* d : drops) EXPECT_LE(std::abs(d->position().x - 5) + std::abs(d->position().y - 5), 2);
    }
}

TEST(SpawnRandomPickupsOnTaggedUnitKilled, DataWithoutATagIsReportedAndDropsNothing) {
    Board w;
    Character* owner = w.b.cat("Owner", {2, 5}, 1);
    Character* victim = w.b.cat("Victim", {5, 5}, 2);
    ASSERT_NE(w.b.attach("SpawnRandomPickupsOnTaggedUnitKilled", owner, "{ count 2 }"), nullptr);
    w.b.frame();
    // The victim does carry a tag, so the only thing missing is the one in the passive's data.
    victim->tags.push_back("loot");
    // Started after the attach and the frame, so the one warning counted comes from the kill.
    // Attaching with incomplete data still succeeds.
    WarningCapture warnings;
    w.hit(victim, owner, 40, damage_type::physical);
    ASSERT_TRUE(victim->dead);
    EXPECT_TRUE(w.named("RandomPickup").empty());
    EXPECT_EQ(warnings.count_containing("SpawnRandomPickupsOnTaggedUnitKilled of Owner: field \"tag\" does not exist"), 1u);
}

TEST(JumpAttackLeaveBehind, TheThingStaysOnTheTakeOffCellFacingAsTheOwner) {
    Board w;
    Character* owner = w.b.cat("Owner", {2, 2}, 1);
    owner->facing = {0, 1};
    Ability* leap = w.b.give(owner, "Leap");
    // This passive's data is the bare name of the thing, not a block with an object field.
    ASSERT_NE(w.b.attach("JumpAttackLeaveBehind", owner, "Decoy"), nullptr);
    w.b.frame();
    w.b.cast(owner, leap, {2, 5}, {0, 1});
    // Shows that the jump really took place; without it, a Decoy at (2, 2) would say little about
    // a take-off cell.
    EXPECT_EQ(owner->position(), (iVec2D{2, 5}));
    const std::vector<Character*> left = w.named("Decoy");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->position(), (iVec2D{2, 2}));
    EXPECT_EQ(left[0]->facing, (iVec2D{0, 1}));
}

}  // namespace
}  // namespace event_spawner_test
