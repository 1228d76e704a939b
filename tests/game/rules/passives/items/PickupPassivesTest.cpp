// Eating, overhealing and weapon passives, bigger pickups, health above the maximum, the meat hook,
// disabled weapons and the swallowed trinket; casts at tagged movers nearby, attacks on whoever
// bleeds, and turns handed to a thief. Each is driven by the battle's own hits, deaths, refreshes,
// moves and turn order.
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/battlefield/TurnOrder.h"
#include "game/rules/passives/items/PickupPassives.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "game/rules/cats/CatData.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace bound_test {
namespace {

// Drives passives through events of a small battle and checks what each leaves behind. Each test
// sets up its own BoundBattle, places cats by cell and side, attaches a passive or applies a
// status by name, provokes it, and reads back health, statuses, stats, ability fields or the
// queues of actions and turns. Plain hits and heals go through feeding_hit, so the damage pipeline
// raises the events. Steak and Pill below deal no damage and differ only in their tag, while Claw
// is the one ability marked as a weapon.
const char* kFeedingAbilities =
    "Steak { class MeleeAttackAbility cost { act_points 0 } tags [meat] damage_instance { damage 0 type physical } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } "
    "Pill { class MeleeAttackAbility cost { act_points 0 } tags [pill] damage_instance { damage 0 type physical } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } "
    "Claw { class MeleeAttackAbility cost { act_points 0 } meta { is_weapon true } damage_instance { damage 2 type physical } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } "
    "wp_MeatHook { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 2 type physical } "
    "  target { target_mode direction8 max_range 3 max_aoe 1 } } ";

// A hit on the owner from a foe: amount (negative heals), the ability it comes with.
void feeding_hit(BoundBattle&, Character* target, Character* from, int amount, Ability* ability) {
    DamageInstance d;
    d.amount = amount;
    d.type = damage_type::physical;
    d.source = from->grid_object;
    d.ability = ability;
    // Without this a dodge could swallow the hit, and a case would fail for a reason unrelated to
    // its passive.
    d.cant_miss = true;
    // A new id on each call keeps two hits in a row from passing as one and the same.
    d.id = DamageInstance::NextID();
    target->ReceiveDamage(d);
}

// The event is text that the test below takes apart: it starts with "meat" or "pill", equals
// "dies", or else counts as a heal of 5. A heal worded differently from the two texts compared
// there starts at 10 health.
struct FeedingCase {
    const char* passive;
    const char* event;
    int strength_up;
};

TEST(PickupPassives, EachHandsOutItsStatusesForItsEvent) {
    const FeedingCase cases[] = {
        {"StatusOnEatFood", "meat", 1},
        {"StatusOnEatFood", "meat with two bonuses", 3},
        {"StatusOnEatFood", "pill", 0},
        {"StatusOnEatPill", "pill", 1},
        {"StatusOnEatPill", "pill with two bonuses", 3},
        {"StatusOnEatPill", "meat", 0},
        {"StatusOnOverHealed", "heal 5 at full health", 1},
        {"StatusOnOverHealed", "heal 5 at 10 health", 0},
        {"ScaledStatusOnOverHealed", "heal 5 at full health", 5},
        {"ScaledStatusOnOverHealed", "heal 5 at 18 health", 3},
        {"ScaledStatusOnOverHealed", "heal 5 at 10 health", 0},
        // What it hands out must be a status that a dead owner keeps.
        {"StatusOnDie", "dies", 1},
        {"StatusOnDie", "meat", 0},
    };
    // Each case gets a fresh battle, so statuses and bonuses from one row cannot leak into the
    // next.
    for (const FeedingCase& k : cases) {
        BoundBattle b{kFeedingAbilities};
        Character* c = b.cat("C", {3, 3}, 1);
        Character* foe = b.cat("F", {4, 3}, 2);
        b.frame();
        // Kept above the maximum so that the overheal is what the report says.
        b.attach("UncappedHP", c);
        const std::string status = std::string(k.passive) == "StatusOnDie" ? "ReviveNextRound" : "StrengthUp";
        ASSERT_NE(b.attach(k.passive, c, "{ statuses { " + status + " 1 } }"), nullptr) << k.passive;
        const std::string e = k.event;
        // The bonuses add to the base of one: 1 + 1 + 1 gives 3 stacks, where doubling twice would
        // give 4.
        if (e.find("two bonuses") != std::string::npos) {
            b.attach("ConsumableEffectsMultiplierBonus", c, "1");
            b.attach("ConsumableEffectsMultiplierBonus", c, "1");
        }
        // The test owns these two abilities. They are declared after the battle and so are
        // destroyed before it, while their owner still exists.
        const std::unique_ptr<Ability> steak(b.own(foe, "Steak")), pill(b.own(foe, "Pill"));
        // A prefix match lets "meat with two bonuses" take the same path as "meat". The hit is for
        // 0, so only the tag of the ability it carries can set the passive off.
        if (e.rfind("meat", 0) == 0) feeding_hit(b, c, foe, 0, steak.get());
        else if (e.rfind("pill", 0) == 0) feeding_hit(b, c, foe, 0, pill.get());
        else if (e == "dies") feeding_hit(b, c, foe, 100, nullptr);
        else {
            // Full health is 20 here, so a heal of 5 overflows by 5 from 20, by 3 from 18 and by
            // nothing from 10. The scaled passive hands out one stack per overflowing point, the
            // plain one a single stack.
            c->health = e == "heal 5 at full health" ? 20 : e == "heal 5 at 18 health" ? 18 : 10;
            feeding_hit(b, c, foe, -5, nullptr);
        }
        EXPECT_EQ(c->status_stacks(status), k.strength_up) << k.passive << " " << k.event;
    }
}

TEST(PickupPassives, PickupsTheOwnerSpawnsComeBigger) {
    struct Row {
        const char* name;
        int stacks;
        const char* spawned;
    };
    // One stack turns Food into its big form and two into the biggest, but three leave the name
    // alone. A pickup that is already big is not raised by one stack, and a name that is no
    // pickup, such as Rat, passes through unchanged.
    const Row rows[] = {
        {"Food", 1, "BigFood"},           {"Food", 2, "BiggestFood"},   {"Food", 3, "Food"},
        {"BigFood", 1, "BigFood"},        {"Scrap", 2, "BigScrap"},     {"RandomFoodPickup", 2, "BiggestFood"},
        {"RandomCatnipPickup", 1, "RandomBiggerCatnipPickup"},          {"Rat", 1, "Rat"},
    };
    for (const Row& r : rows) {
        BoundBattle b;
        Character* c = b.cat("C", {3, 3}, 1);
        b.frame();
        b.attach("UpgradeSpawnedPickups", c, std::to_string(r.stacks));
        // The hook rewrites the name in place through its argument, so it needs a string of its
        // own. No character is spawned here; the changed name is the whole result.
        std::string name = r.name;
        c->OnPreSpawnCharacter(name);
        EXPECT_EQ(name, r.spawned) << r.name << " " << r.stacks;
    }
}

TEST(PickupPassives, HealthAboveTheMaximumStaysAndGivesStrength) {
    BoundBattle b;
    Character* c = b.cat("C", {3, 3}, 1);
    Character* foe = b.cat("F", {4, 3}, 2);
    b.frame();
    const int max = c->max_health;
    // This heal comes before any passive is attached, and shows that the ordinary cap is in force.
    feeding_hit(b, c, foe, -5, nullptr);
    EXPECT_EQ(c->health, max) << "a heal stops at the maximum";
    b.attach("UncappedHP", c);
    b.attach("UncappedHPBonusStr", c, "5");
    c->recompute_stats(nullptr, true);
    // The baseline is read with both passives attached but health exactly at the maximum, where
    // the bonus is still zero.
    const int str = c->stats[0];
    feeding_hit(b, c, foe, -11, nullptr);
    EXPECT_EQ(c->health, max + 11) << "the heal goes on above the maximum";
    // Recomputing twice shows that the bonus is derived anew and does not pile up. 11 points in
    // fives, rounded up, make 3; adding it on both passes would make 6.
    c->recompute_stats(nullptr, true);
    c->recompute_stats(nullptr, true);
    EXPECT_EQ(c->stats[0], str + 3) << "11 above the maximum in fives, counted upwards";
    // Taking the same 11 points off brings health back to the maximum, and the strength must go
    // with them.
    feeding_hit(b, c, foe, 11, nullptr);
    c->recompute_stats(nullptr, true);
    c->recompute_stats(nullptr, true);
    EXPECT_EQ(c->stats[0], str);
}

TEST(PickupPassives, AWeaponBlowThatLandsGivesTheMoveBack) {
    for (bool lands : {true, false}) {
        BoundBattle b{kFeedingAbilities};
        Character* c = b.cat("C", {3, 3}, 1);
        Character* foe = b.cat("F", {4, 3}, 2);
        b.frame();
        b.attach("RefreshMoveOnWeaponConnect", c, "2");
        // The cat's own basic attack is freed first, because the next line overwrites the only
        // pointer used here to reach it.
        delete c->basic_attack;
        c->basic_attack = b.own(c, "Claw");
        // Starting from zero makes the points read afterwards exactly what the passive gave, which
        // is its 2 stacks.
        c->move_points = 0;
        // A blow that cannot land: the foe's ally makes every hit on it miss.
        if (!lands) b.attach("AllyDodgeChanceAura", b.cat("G", {5, 3}, 2), "{ chance 1 }");
        b.frame();
        b.strike(c);
        EXPECT_EQ(c->move_points, lands ? 2 : 0) << lands;
        // A spell's hit is no weapon blow.
        c->move_points = 0;
        // The spell is cast at the same foe, with the points set back to zero, so a gain here
        // could come only from this hit.
        b.cast(c, c->spells[0], foe->position());
        EXPECT_EQ(c->move_points, 0);
    }
}

TEST(PickupPassives, TheMeatHookIsThrownAndAWeaponCanBeDisabled) {
    BoundBattle b{kFeedingAbilities};
    Character* c = b.cat("C", {3, 3}, 1);
    b.frame();
    Ability* hook = b.own(c, "wp_MeatHook");
    // The hook goes behind the spells the cat already has, so index 0 remains an ordinary spell to
    // compare against.
    c->spells.push_back(hook);
    b.attach("LobbedHook", c, "1");
    // The passive changes the ability during the refresh. The hook starts with direction8, range 3
    // and area 1, and each of those values is replaced.
    b.refresh(c);
    EXPECT_EQ(hook->target_info.target_mode, abilities::TargetMode::tile);
    EXPECT_EQ(hook->target_info.range_mode, abilities::RangeMode::cross8) << "it was aimed in eight directions";
    EXPECT_EQ(hook->target_info.max_range, 10);
    EXPECT_EQ(hook->target_info.max_aoe, 0);
    EXPECT_TRUE(hook->target_info.upgrade_straight_shot_to_targeted);
    EXPECT_TRUE(hook->damage_instance.HasEffect("TempTrampleUntilSettled"));
    EXPECT_FALSE(c->spells[0]->target_info.upgrade_straight_shot_to_targeted) << "other abilities stay";

    Ability* claw = b.own(c, "Claw");
    c->spells.push_back(claw);
    b.apply("DisableWeapon", c, 1);
    // The status reaches abilities through a refresh as well, and picks out Claw by its weapon
    // mark.
    b.refresh(c);
    EXPECT_TRUE(claw->cost_info.cant_cast);
    EXPECT_FALSE(c->spells[0]->cost_info.cant_cast) << "a spell is no weapon";
}

// A tagged character that ends its move inside the aura draws one cast after the move; one that
// has left the aura by then is spared.
TEST(NearbyReactions, ATaggedMoverNearbyDrawsOneCastAfterItsMove) {
    for (bool leaves : {false, true}) {
        BoundBattle b;
        Character* c = b.cat("C", {3, 3}, 1);
        Character* foe = b.cat("F", {6, 3}, 2);
        foe->base_tags.push_back("prey");
        b.frame();
        b.control->battle_began = true;
        b.attach("AbilityWhenTaggedCharacterMovesNear", c, "{ tag prey ability Hit }");
        b.frame();
        // Two moves that end inside the aura before the reaction runs.
        foe->grid_object->Move({4, 3}, true, true);
        foe->EndMove(true);
        foe->grid_object->Move({3, 4}, true, true);
        foe->EndMove(true);
        // Health is read after both moves but before the queue runs, so the difference below is
        // due to the reaction alone.
        const int health = foe->health;
        if (leaves) foe->grid_object->Move({7, 3}, true, true);
        b.settle();
        // Runs the queue by hand until it is empty, since settling after an action may add more.
        // Each action is moved out and popped before it runs, so whatever it queues cannot be
        // popped in its place. Callbacks are called directly and everything else is carried out by
        // the aura's owner.
        while (!b.control->actions.empty()) {
            TurnAction next = std::move(b.control->actions.front());
            b.control->actions.pop_front();
            if (next.kind() == battlefield::TurnActionKind::Callback) next.callback();
            else c->DoAction(next);
            b.settle();
        }
        // One Hit costs 2 health, so a cast for each of the two moves would show as 4.
        EXPECT_EQ(foe->health, leaves ? health : health - 2) << (leaves ? "left the aura" : "stayed: one cast, not two");
    }
}

// Whoever takes a physical blow is attacked by the owner, once until the next idle upkeep.
TEST(NearbyReactions, BloodDrawsAnAttackOncePerTargetUntilTheNextUpkeep) {
    BoundBattle b;
    Character* shark = b.cat("S", {3, 3}, 2);
    Character* victim = b.cat("V", {4, 3}, 1);
    Character* third = b.cat("T", {7, 7}, 2);
    b.frame();
    b.apply("SmellBlood", shark, 2);
    b.frame();
    // Nothing in this test runs the queue, so the counts are running totals and a new attack shows
    // as one more.
    auto queued = [&] { return b.control->actions.size(); };
    feeding_hit(b, victim, third, 3, nullptr);
    EXPECT_EQ(queued(), 1u);
    feeding_hit(b, victim, third, 3, nullptr);
    EXPECT_EQ(queued(), 1u) << "once per target until the upkeep";
    // Built by hand because feeding_hit deals only physical damage. It strikes the third cat,
    // which has drawn no attack yet, so the limit of one per target cannot be what keeps the count
    // at 1.
    DamageInstance spell;
    spell.amount = 3;
    spell.type = damage_type::spell;
    spell.source = third->grid_object;
    spell.id = DamageInstance::NextID();
    third->ReceiveDamage(spell);
    EXPECT_EQ(queued(), 1u) << "a spell draws nothing";
    // The third cat is still a fresh target here, so it is the source of the blow that matters.
    feeding_hit(b, third, shark, 3, nullptr);
    EXPECT_EQ(queued(), 1u) << "the shark's own blow draws nothing";
    feeding_hit(b, victim, third, 0, nullptr);
    EXPECT_EQ(queued(), 1u);
    // The upkeep forgets which targets were already attacked, so the victim counts as new.
    shark->idle_upkeep();
    feeding_hit(b, victim, third, 3, nullptr);
    EXPECT_EQ(queued(), 2u) << "after the upkeep the same target draws again";
}

// Each stack hands one of the owner's coming turns to the thief; a gone thief takes none.
TEST(NearbyReactions, StolenTurnsGoToTheThiefWhileItStands) {
    BoundBattle b;
    Character* owner = b.cat("O", {3, 3}, 1);
    Character* thief = b.cat("T", {5, 5}, 2);
    b.frame();
    auto& turns = b.control->turns;
    // The turn order is replaced with a known one: thief, owner, owner. Clearing invalidates the
    // old position, which must therefore be set again once the entries are in. It then stands on
    // the thief's entry, with both of the owner's turns still to come.
    turns.clear();
    for (Character* who : {thief, owner, owner})
        turns.push_back(battlefield::TurnEntry{battlefield::TurnKind::Main, PooledHandle<Character>(who), 0});
    b.control->position = turns.begin();
    // The last argument names who applied the status, and that character receives the turn. The
    // stack is spent on application, without waiting for a round to begin.
    b.apply("StealTurn", owner, 1, "", thief);
    auto owners = [&] {
        int n = 0;
        for (auto& e : turns) n += e.character.get() == owner ? 1 : 0;
        return n;
    };
    EXPECT_EQ(owners(), 1) << "one of the owner's turns went to the thief";
    EXPECT_EQ(owner->status_stacks("StealTurn"), 0);

    // Two stacks meet a single remaining turn: one stack takes it and the other stays on the
    // owner.
    b.apply("StealTurn", owner, 2, "", thief);
    EXPECT_EQ(owners(), 0);
    EXPECT_EQ(owner->status_stacks("StealTurn"), 1) << "the stack with no turn to take waits";
    b.hit(thief, 100, owner);
    ASSERT_TRUE(thief->dead);
    // Gives the waiting stack a turn it could take, so that the thief's death is the only thing
    // that can spare it.
    turns.push_back(battlefield::TurnEntry{battlefield::TurnKind::Main, PooledHandle<Character>(owner), 0});
    // The round's beginning is raised by hand to make the waiting stack act. With the thief dead
    // the stack is used up all the same, and the owner keeps the turn.
    battlefield::battle_services(*b.director).passive_hook(*owner, battlefield::PassiveHook::RoundBegin);
    EXPECT_EQ(owners(), 1) << "a dead thief takes nothing";
    EXPECT_EQ(owner->status_stacks("StealTurn"), 0);
}


// A swallowed trinket comes back into an open trinket slot; with the slot filled, or with nothing
// swallowed, everything stays as it was.
TEST(PickupPassives, ARegurgedTrinketReturnsOnlyToAnOpenSlot) {
    struct Case {
        const char* what;
        bool slot_filled;
        bool swallowed;
        const char* worn_after;
        bool still_held;
    };
    // In the filled row the worn Garbage stays and the Pebble remains held, so neither item is
    // lost or overwritten.
    const Case cases[] = {{"open slot", false, true, "Pebble", false},
                          {"filled slot", true, true, "Garbage", true},
                          {"nothing swallowed", false, false, "", false}};
    for (const Case& k : cases) {
        test::InstalledContent content(test::demo_content());
        BoundBattle b;
        Character* c = b.cat("Swallower", {3, 3}, 1);
        cats::CatData cat;
        c->cat = &cat;
        c->has_cat_data = true;
        b.frame();
        if (k.slot_filled) {
            items::Equipment worn;
            worn.id = 7;
            worn.name = "Garbage";
            *cat.equipment.GetSlot(items::Equipment::kTrinket) = worn;
        }
        // An id of -1 marks an empty held item, so the row with nothing swallowed leaves the field
        // as it was created.
        if (k.swallowed) {
            c->held_item.id = 9;
            c->held_item.name = "Pebble";
        }
        // The status does its work as it is applied, so the slot can be read straight away without
        // a frame in between.
        b.apply("Regurge", c, 1);
        EXPECT_EQ(cat.equipment.GetSlot(items::Equipment::kTrinket)->name, k.worn_after) << k.what;
        EXPECT_EQ(c->held_item.id != -1, k.still_held) << k.what;
    }
}

}  // namespace
}  // namespace bound_test
