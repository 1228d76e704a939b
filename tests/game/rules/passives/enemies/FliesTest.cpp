// The flying bugs: charmed ones fight for the charmer, their lone attacks hit harder, and rot breeds them.
#include "tests/game/rules/passives/enemies/FlyBattleFixture.h"

namespace bound_test {
namespace {

// A charmed bug takes the charmer's side 1, but a boss goes to side 3, against both. Being a bug
// and flying are both required.
TEST(FliesAndRot, CharmedFlyingBugsFightForTheCharmerAndABossFlyAlone) {
    struct Row {
        const char* what;
        bool bug, flying;
        characters::CharacterKind kind;
        int faction_after;
        // The frame of the aura's icon on the character; -1 means the aura does not touch it and
        // shows none.
        int icon;
    };
    const Row rows[] = {
        {"a flying bug", true, true, characters::CharacterKind::normal, 1, 29},
        {"a flying boss bug", true, true, characters::CharacterKind::boss, 3, 29},
        {"a walking bug", true, false, characters::CharacterKind::normal, 2, -1},
        {"a flying non-bug", false, true, characters::CharacterKind::normal, 2, -1},
    };
    for (const Row& r : rows) {
        FlyBattle b;
        Character* charmer = b.cat("Charmer", {1, 1}, 1);
        Character* c = b.creature("Fly", {5, 5}, 2, r.bug, r.flying, r.kind);
        b.frame();
        Passive* charm = b.attach("CharmAllFlies", charmer);
        ASSERT_NE(charm, nullptr);
        // The charm shows in the faction once the stats are recomputed, so each change of the aura
        // is followed by a recomputation.
        c->recompute_stats(nullptr, true);
        EXPECT_EQ(c->faction, r.faction_after) << r.what;
        // Only the current faction is changed. The base one stays 2, which is what the fly returns
        // to when the charm is gone.
        EXPECT_EQ(c->base_faction, 2) << r.what;
        EXPECT_EQ(charm->get_aura_icon_info(c).frame, r.icon) << r.what;
        // Gone with the charmer.
        charm->Remove();
        // Without this recomputation the fly would still be read with the faction of the last one.
        c->recompute_stats(nullptr, true);
        EXPECT_EQ(c->faction, 2) << r.what;
    }
}

// A charmed fly that the player would steer chooses by itself; the player's own cat does not.
TEST(FliesAndRot, ACharmedFlyOfThePlayersSideActsOnItsOwn) {
    FlyBattle b;
    Character* charmer = b.cat("Charmer", {1, 1}, 1);
    // The fly is on the player's side from the start, so what changes is who decides for it, not
    // whom it fights for.
    Character* fly = b.creature("Fly", {5, 5}, 1, true, true);
    Character* kitten = b.creature("Kitten", {1, 5}, 1, false, false);
    Character* rat = b.cat("Rat", {6, 5}, 2);
    (void)rat;
    // Both get the same player brain, so the different choices come from the charm and not from
    // the brain.
    for (Character* c : {fly, kitten}) c->brain = ai::make_brain("PlayerBrain", c, RukObject::load_from_text(""));
    b.frame();
    b.attach("CharmAllFlies", charmer);
    // The turn is begun before the choice is asked for. The rat in the next cell gives the fly
    // something to attack.
    fly->brain->BeginTurn(0);
    const TurnAction chosen = fly->brain->GetChoice();
    EXPECT_EQ(chosen.kind(), TurnActionKind::UseAbility);
    EXPECT_EQ(chosen.ai_chosen, 1);
    kitten->brain->BeginTurn(0);
    // The kitten is neither a bug nor flying, so its brain does not pick an ability by itself.
    EXPECT_NE(kitten->brain->GetChoice().kind(), TurnActionKind::UseAbility);
}

TEST(FliesAndRot, FlyingBugsBasicAttacksAloneHitHarder) {
    FlyBattle b;
    Character* owner = b.cat("Owner", {1, 1}, 1);
    Character* fly = b.creature("Fly", {5, 5}, 2, true, true);
    Character* rat = b.creature("Rat", {7, 7}, 2, false, true);
    Character* weak = b.creature("Weak", {3, 7}, 2, true, true);
    // The old attack is freed before its pointer is overwritten, or nothing would own it any
    // longer.
    delete weak->basic_attack;
    // Nudge comes from the fixture's battle and has a damage of 0, the edge case checked below.
    weak->basic_attack = b.own(weak, "Nudge");
    b.frame();
    Passive* boost = attach_passive_at_level("FlyDamageIncrease", owner, 3);
    ASSERT_NE(boost, nullptr);
    // The amounts are worked out again here, after the passive is attached.
    for (Character* c : {fly, rat, weak}) b.refresh(c);
    // The bonus equals the level: 2 + 3 = 5, where 2 is the amount the rat's untouched attack
    // keeps.
    EXPECT_EQ(fly->basic_attack->damage_instance.amount, 5);
    EXPECT_EQ(fly->spells[0]->damage_instance.amount, 3) << "its spell is left alone";
    EXPECT_EQ(rat->basic_attack->damage_instance.amount, 2) << "a non-bug's attack is left alone";
    EXPECT_EQ(weak->basic_attack->damage_instance.amount, 0) << "no damage stays none";
    EXPECT_EQ(boost->get_aura_icon_info(fly).frame, 43);
    EXPECT_EQ(boost->get_aura_icon_info(fly).stacks, 3);
    EXPECT_EQ(boost->get_aura_icon_info(rat).frame, -1);
}

TEST(FliesAndRot, ARottingCharacterBreedsAFlyAtEachTurnEndWhileOnTheBoardEvenDead) {
    FlyBattle b;
    Character* c = b.cat("Rotting", {4, 4}, 1);
    // A corpse nothing pops.
    c->base_corpse_health = 999999;
    b.frame();
    // Two stacks give two turn ends: one spent alive and one as a corpse.
    Status* rot = b.apply("Rot", c, 2);
    ASSERT_NE(rot, nullptr);
    b.end_turn(c);
    b.settle();
    std::vector<Character*> flies = b.named("RotFly");
    ASSERT_EQ(flies.size(), 1u);
    // The fly belongs to the side opposed to the rotting character's, in its base faction too, so
    // a recomputation does not turn it.
    EXPECT_EQ(flies[0]->base_faction, Faction::Inverted(1));
    EXPECT_EQ(flies[0]->faction, Faction::Inverted(1));
    // The distance counts steps along rows and columns, so a diagonal neighbour, at 2, would fail.
    EXPECT_LE(std::abs(flies[0]->position().x - 4) + std::abs(flies[0]->position().y - 4), 1) << "next to the rot";
    EXPECT_EQ(c->status_stacks("Rot"), 1);
    // A corpse goes on rotting until its stacks are gone.
    b.hit(c, 100);
    // These checks set up the second half: the character is dead but still lies on the board,
    // where rot goes on breeding.
    ASSERT_TRUE(c->dead);
    ASSERT_FALSE(c->grid_object->removed) << "a corpse stays on the board";
    ASSERT_TRUE(b.grid->in_bounds(c->position()));
    EXPECT_EQ(c->status_stacks("Rot"), 1);
    b.end_turn(c);
    b.settle();
    // The first fly is still counted, so 2 means that the corpse bred exactly one more, using up
    // the last stack.
    EXPECT_EQ(b.named("RotFly").size(), 2u);
    EXPECT_EQ(c->status_stacks("Rot"), 0);
}

TEST(FliesAndRot, RotOffTheBoardBreedsNothingAndKeepsItsStacks) {
    FlyBattle b;
    Character* c = b.cat("Rotting", {4, 4}, 1);
    b.frame();
    b.apply("Rot", c, 2);
    // Off the map but alive, so the position alone is what stops the rot.
    c->grid_object->Move(battlefield::kOffMapCell, true, false);
    b.end_turn(c);
    b.settle();
    EXPECT_TRUE(b.named("RotFly").empty());
    // A turn end that breeds nothing spends no stack either.
    EXPECT_EQ(c->status_stacks("Rot"), 2);
}

// Bugs and worms prefer the rotting character, and their ability blows on it are always critical.
TEST(FliesAndRot, BugsAndWormsGoForTheRotAndStrikeItCritically) {
    struct Row {
        const char* tag;
        bool with_ability;
        int health_lost;
        int taunt;
    };
    // A critical blow doubles 2 to 4. The third row keeps the bug but drops the ability, so the
    // preference stays while the critical is lost; the rat gets neither.
    const Row rows[] = {{"bug", true, 4, 1}, {"worm", true, 4, 1}, {"bug", false, 2, 1}, {"rat", true, 2, 0}};
    for (const Row& r : rows) {
        FlyBattle b;
        Character* c = b.cat("Rotting", {4, 4}, 1);
        Character* biter = b.cat("Biter", {5, 4}, 2);
        biter->base_tags.push_back(r.tag);
        biter->tags = biter->base_tags;
        b.frame();
        // Only the rise in priority is compared, so whatever priority the target had before
        // cancels out.
        const int before_taunt = biter->TauntPriority(c);
        b.apply("Rot", c, 5);
        EXPECT_EQ(biter->TauntPriority(c) - before_taunt, r.taunt) << r.tag;
        DamageInstance d;
        d.amount = 2;
        d.type = damage_type::physical;
        // The biter is the source in the bare case too, leaving the ability as the only difference
        // between the two bug rows.
        d.source = biter->grid_object;
        d.ability = r.with_ability ? biter->basic_attack : nullptr;
        // A miss would read as 0 health lost and hide whether the blow was critical.
        d.cant_miss = true;
        d.id = DamageInstance::NextID();
        const int before = c->health;
        c->ReceiveDamage(d);
        EXPECT_EQ(before - c->health, r.health_lost) << r.tag << (r.with_ability ? " with its ability" : " bare");
    }
}

TEST(FliesAndRot, TheScaledRotFlyGrowsWithItsAmount) {
    struct Row {
        int amount;
        int damage_bonus;
        int extra_health;
        int size;
    };
    // Size 0: no size of its own.
    const Row rows[] = {{1, -1, 0, 0}, {2, 0, 1, 111}, {10, 8, 9, 200}, {14, 12, 13, 200}};
    for (const Row& r : rows) {
        // Installed before the battle is made and alive to the end of the row, so the spawn finds
        // a flying bug under this name.
        test::InstalledCharacters fly_content("AllyRotFly { properties { tags [bug] flying true base_health 4 } }");
        FlyBattle b;
        Character* target = b.cat("Target", {4, 4}, 2);
        Character* caster = b.cat("Caster", {1, 1}, 1);
        b.frame();
        // Target and caster are on different sides, which shows below that the fly takes its side
        // from the caster and its place from the target.
        b.apply("SpawnScaledRotFly", target, r.amount, "", caster);
        b.frame();
        std::vector<Character*> flies = b.named("AllyRotFly");
        ASSERT_EQ(flies.size(), 1u) << r.amount;
        Character* fly = flies[0];
        EXPECT_FALSE(fly->dead) << r.amount;
        EXPECT_TRUE(is_flying_bug(*fly));
        EXPECT_EQ(fly->faction, 1) << "the caster's side";
        EXPECT_EQ(fly->base_faction, 1);
        EXPECT_LE(std::abs(fly->position().x - 4) + std::abs(fly->position().y - 4), 1) << "next to the target";
        int damage = 0, health = 0;
        // Stacks are summed over the passives of each type, so a fly without one gives 0, and a
        // negative bonus counts as it is.
        fly->for_each_passive([&](Passive* p) {
            if (p->has_type(class_id::AddDamage)) damage += p->stacks;
            if (p->has_type(class_id::AddMaxHealth)) health += p->stacks;
        });
        EXPECT_EQ(damage, r.damage_bonus) << r.amount;
        EXPECT_EQ(health, r.extra_health) << r.amount;
        EXPECT_EQ(fly->status_stacks("SizeScalePercent"), r.size) << r.amount;
    }
}

}  // namespace
}  // namespace bound_test
