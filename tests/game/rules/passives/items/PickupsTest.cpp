// Pickups lying on the board: collected by a character that ends its walk on them, that they are
// pushed onto or whose hit carries a collecting status; who may collect what (appetite, coins,
// "anything_eats", the collectors' filters), what each kind gives, coin piles that merge, catnip
// that burns, the frame its art shows, and what the collector's and the pickup's passives hear.
// Pickups are made from character definitions as the running game makes them.
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/characters/Transformation.h"
#include "game/rules/passives/items/Pickups.h"
#include "tests/game/rules/characters/InstalledCharacters.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace bound_test {
namespace {

using battlefield::TacticsLayer;

const char* kPickupCharacters =
    "Food { properties { type object layer pickups takes_turns false tags [food] } "
    "  passives { HealthPickup { stacks 3 stored_food_value 2 frame_range [2 4] } } } "
    "Feast { properties { type object layer pickups takes_turns false tags [food] } "
    "  passives { HealthPickup { stacks 3 anything_eats true force_frame 7 } } } "
    "Coin { properties { type object layer pickups takes_turns false tags [coin] } passives { CoinPickup 1 } } "
    "Scrap { properties { type object layer pickups takes_turns false tags [scrap] } passives { ArmorPickup 2 } } "
    "Blessing { properties { type object layer pickups takes_turns false } passives { DivineShieldPickup 1 } } "
    "Catnip { properties { type object layer pickups takes_turns false tags [catnip] } passives { ManaPickup 3 } } "
    "Charm { properties { type object layer pickups takes_turns false tags [charm] } "
    "  passives { ModularPickup { statuses { StrengthUp 2 } sound_event Chime } } } "
    "Meal { properties { type object layer pickups takes_turns false tags [food] } "
    "  passives { HealthPickup { stacks 3 frame_range [5 40] } } } "
    "Snack { properties { type object layer pickups takes_turns false tags [food] } "
    "  passives { HealthPickup { stacks 3 frame_range [5 5] } } } "
    "Gift { properties { type object layer pickups takes_turns false tags [food] } "
    "  passives { HealthPickup 1 StatusCollector { statuses { StrengthUp 1 } } } } ";

struct PickupBattle : BoundBattle {
    test::InstalledCharacters content{kPickupCharacters};

    PickupBattle() : BoundBattle("Fling { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 0 type physical "
                                 "  layer pickups effects { ForceCollectsPickups 3 } } "
                                 "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } ") {}

    // A pickup of the definition lying on the cell, set up as a level places one.
    Character* lay(const std::string& name, iVec2D cell) {
        Character* p = SpawnCharacter(name, scene);
        EXPECT_NE(p, nullptr) << name;
        if (!p) return nullptr;
        p->grid_object->Move(cell, true, true);
        frame();
        return p;
    }
    // A cat with the appetites the test gives it, at 10 of 20 health.
    Character* eater(const std::string& name, iVec2D cell, bool food, bool coins) {
        Character* c = cat(name, cell, 1);
        c->can_eat_food = food;
        c->can_collect_coins = coins;
        c->health = 10;
        return c;
    }
    static bool lying(const Character* p) { return p->grid_object && !p->grid_object->removed; }
};

// What a walk onto a pickup does, by the walker's appetite and the pickup's data.
TEST(Pickups, AWalkThatEndsOnAPickupCollectsItWhenTheWalkerMay) {
    struct Row {
        const char* what;
        const char* pickup;
        bool eats, collects_coins, inanimate, object;
        int health, coins, shield, divine, mana, strength;
        bool collected;
    };
    const Row rows[] = {
        {"food heals an eater", "Food", true, false, false, false, 13, 0, 0, 0, 5, 0, true},
        {"a non-eater leaves food", "Food", false, true, false, false, 10, 0, 0, 0, 5, 0, false},
        {"anything eats a feast", "Feast", false, false, false, false, 13, 0, 0, 0, 5, 0, true},
        {"but nothing inanimate", "Feast", true, false, true, false, 10, 0, 0, 0, 5, 0, false},
        {"nor an object", "Feast", true, false, false, true, 10, 0, 0, 0, 5, 0, false},
        {"coins go to a collector of coins", "Coin", false, true, false, false, 10, 12, 0, 0, 5, 0, true},
        {"an eater leaves coins", "Coin", true, false, false, false, 10, 0, 0, 0, 5, 0, false},
        {"scrap shields", "Scrap", true, false, false, false, 10, 0, 2, 0, 5, 0, true},
        {"a blessing", "Blessing", true, false, false, false, 10, 0, 0, 1, 5, 0, true},
        {"catnip", "Catnip", true, false, false, false, 10, 0, 0, 0, 8, 0, true},
        {"statuses from data", "Charm", true, false, false, false, 10, 0, 0, 0, 5, 2, true},
    };
    for (const Row& r : rows) {
        PickupBattle b;
        Character* c = b.eater("C", {3, 3}, r.eats, r.collects_coins);
        c->inanimate = r.inanimate;
        if (r.object) c->kind = characters::CharacterKind::object;
        c->mana = 5;
        Character* p = b.lay(r.pickup, {5, 3});
        ASSERT_NE(p, nullptr);
        if (std::string(r.pickup) == "Coin") pickup_of(p)->stacks = 12;
        b.frame();
        b.walk(c, {5, 3});
        ASSERT_EQ(c->position(), (iVec2D{5, 3})) << r.what;
        EXPECT_EQ(c->health, r.health) << r.what;
        EXPECT_EQ(c->held_coins, r.coins) << r.what;
        EXPECT_EQ(c->shield, r.shield) << r.what;
        EXPECT_EQ(c->divine_shield, r.divine) << r.what;
        EXPECT_EQ(c->mana, r.mana) << r.what;
        EXPECT_EQ(c->status_stacks("StrengthUp"), r.strength) << r.what;
        EXPECT_EQ(!PickupBattle::lying(p), r.collected) << r.what;
        EXPECT_EQ(pickup_of(p)->stacks == 0, r.collected) << r.what;
    }
}

// A coin pile shows as many coins as it holds, 1 to 10, and pays them times the loot multiplier;
// a pile that ends a move on another joins it and leaves the board.
TEST(Pickups, CoinPilesShowTheirCountPayItTimesTheLootMultiplierAndMerge) {
    PickupBattle b;
    Character* pile = b.lay("Coin", {5, 5});
    Character* other = b.lay("Coin", {6, 5});
    ASSERT_TRUE(pile && other);
    Pickup* coins = pickup_of(pile);
    for (const auto& [count, shown] : std::vector<std::pair<int, int>>{{12, 10}, {0, 1}, {-3, 1}, {4, 4}}) {
        coins->stacks = count;
        EXPECT_EQ(coins->GetFrame(), shown) << count;
    }
    coins->stacks = 5;
    pickup_of(other)->stacks = 7;
    other->grid_object->Move({5, 5}, false, true);
    other->EndMove(true);
    EXPECT_EQ(coins->stacks, 12);
    EXPECT_EQ(pickup_of(other)->stacks, 0);
    EXPECT_FALSE(PickupBattle::lying(other));
    EXPECT_TRUE(PickupBattle::lying(pile));
    Character* c = b.eater("C", {3, 5}, false, true);
    b.frame();
    c->loot_multiplier = 1.5;
    coins->CollectBy(c, 1, false);
    EXPECT_EQ(c->held_coins, 18) << "12 x 1.5";
}

// The party's food as the battle hands it out.
struct FoodServices : battlefield::BattleServices {
    void grant_party_food(int32_t n) override { food += n; }
    int32_t food = 5;
};

TEST(Pickups, FoodThatCannotHealFeedsTheAdventureAndClearsTheCatsHunger) {
    for (bool full : {true, false}) {
        PickupBattle b;
        FoodServices services;
        battlefield::set_battle_services(*b.director, &services);
        Character* c = b.eater("C", {3, 3}, true, false);
        c->access_to_player_inventory = true;
        if (full) c->health = c->max_health;
        cats::CatData record;
        record.flags = cats::cat_flags::kStarving;
        c->cat = &record;
        Character* p = b.lay("Food", {4, 3});
        pickup_of(p)->CollectBy(c, 1, false);
        battlefield::set_battle_services(*b.director, nullptr);
        c->cat = nullptr;
        const int32_t food = services.food;
        EXPECT_EQ(food, full ? 7 : 5) << full;
        EXPECT_EQ(c->health, full ? c->max_health : 13) << full;
        EXPECT_EQ(record.flags & cats::cat_flags::kStarving, 0u) << full;
    }
}

// A hit that carries "ForceCollectsPickups" makes its source collect with the status's stacks as
// value, whatever it may collect otherwise; a pickup pushed onto a character is collected by it.
TEST(Pickups, AForcingHitAndAPushHandThePickupOver) {
    PickupBattle b;
    Character* c = b.eater("C", {3, 3}, false, false);
    delete c->basic_attack;
    c->basic_attack = b.own(c, "Fling");
    Character* p = b.lay("Food", {4, 3});
    b.frame();
    b.strike(c);
    EXPECT_EQ(c->health, 19) << "3 stacks of food, three times over";
    EXPECT_FALSE(PickupBattle::lying(p));

    Character* eater = b.eater("E", {6, 6}, true, false);
    Character* q = b.lay("Food", {6, 7});
    b.frame();
    q->grid_object->Move({6, 6}, false, true);
    EXPECT_EQ(eater->health, 13);
    EXPECT_FALSE(PickupBattle::lying(q));
}

// An ability's hit that collects pickups in passing gives the pickup to its source, but not when a
// character stands on the pickup's cell, nor for a hit without an ability or without the mark.
TEST(Pickups, AHitThatCollectsInPassingGivesThePickupToItsSourceOnAnEmptyCell) {
    struct Row {
        const char* what;
        bool mark, ability, someone_there;
        bool collected;
    };
    const Row rows[] = {
        {"marked hit of an ability", true, true, false, true},
        {"unmarked", false, true, false, false},
        {"no ability", true, false, false, false},
        {"someone stands there", true, true, true, false},
    };
    for (const Row& r : rows) {
        PickupBattle b;
        Character* c = b.eater("C", {3, 3}, true, false);
        Character* p = b.lay("Food", {6, 3});
        if (r.someone_there) b.eater("S", {6, 3}, false, false);
        b.frame();
        DamageInstance d;
        d.amount = 0;
        d.source = c->grid_object;
        d.ability = r.ability ? c->basic_attack : nullptr;
        d.incidentally_collects_pickups = r.mark;
        d.id = DamageInstance::NextID();
        p->ReceiveDamage(d);
        EXPECT_EQ(!PickupBattle::lying(p), r.collected) << r.what;
        EXPECT_EQ(c->health, r.collected ? 13 : 10) << r.what;
    }
}

// A fire hit burns catnip rather than collecting it: each mana user next to it (or on it) gets
// its stacks in mana once, and it dies.
TEST(Pickups, BurningCatnipGivesItsManaToEachUserAroundOnceAndIsGone) {
    PickupBattle b;
    Character* p = b.lay("Catnip", {4, 4});
    Character* west = b.eater("W", {3, 4}, true, false);
    Character* north = b.eater("N", {4, 3}, true, false);
    Character* diagonal = b.eater("D", {5, 5}, true, false);
    Character* deaf = b.eater("X", {5, 4}, true, false);
    deaf->mana_matters = false;
    b.frame();
    for (Character* c : {west, north, diagonal, deaf}) c->mana = 5;
    DamageInstance fire;
    fire.amount = 0;
    fire.elements.add(Element::fire);
    fire.source = west->grid_object;
    fire.ability = west->basic_attack;
    fire.AddEffect("CollectsPickups", 1, 1.0, false);
    fire.id = DamageInstance::NextID();
    p->ReceiveDamage(fire);
    EXPECT_EQ(pickup_of(p)->stacks, 3) << "fire does not collect catnip";
    EXPECT_TRUE(p->dead) << "it burns";
    EXPECT_EQ(west->mana, 8);
    EXPECT_EQ(north->mana, 8);
    EXPECT_EQ(diagonal->mana, 5) << "a corner does not touch";
    EXPECT_EQ(deaf->mana, 5) << "mana does not matter to it";
    p->OnElementInfluence(fire.elements);
    EXPECT_EQ(west->mana, 8) << "burnt once";
    // Only catnip lying on the board burns: the catnip passive on a fighter in the fire does not.
    ASSERT_NE(b.attach("ManaPickup", north, "3"), nullptr);
    north->OnElementInfluence(fire.elements);
    EXPECT_FALSE(north->dead);
}

// The collector's filters run in order: a blacklisted tag stops it, a later whitelist of the same
// tag lets it collect again. A replacement makes the pickup give its statuses instead.
TEST(Pickups, FiltersRunInOrderAndAReplacementGivesItsStatusesInstead) {
    struct Row {
        const char* what;
        std::vector<std::pair<const char*, const char*>> passives;
        int health, strength;
    };
    const Row rows[] = {
        {"blacklisted", {{"BlacklistPickupType", "food"}}, 10, 0},
        {"blacklisted, then whitelisted", {{"BlacklistPickupType", "food"}, {"WhitelistPickupType", "food"}}, 13, 0},
        {"another tag", {{"BlacklistPickupType", "coin"}}, 13, 0},
        {"replaced", {{"TaggedPickupEffectReplacement", "{ tag food StrengthUp 2 }"}}, 10, 2},
        {"replaced for any", {{"TaggedPickupEffectReplacement", "{ tag any StrengthUp 1 }"}}, 10, 1},
        {"not replaced", {{"TaggedPickupEffectReplacement", "{ tag coin StrengthUp 1 }"}}, 13, 0},
    };
    for (const Row& r : rows) {
        PickupBattle b;
        Character* c = b.eater("C", {3, 3}, true, false);
        b.frame();
        // Later filters come later in the passive list: each gets a higher priority.
        int priority = 0;
        for (const auto& [name, data] : r.passives) {
            Passive* f = b.attach(name, c, data);
            ASSERT_NE(f, nullptr) << name;
            f->priority = ++priority;
            c->mark_passives_dirty();
        }
        Character* p = b.lay("Food", {4, 3});
        pickup_of(p)->CollectBy(c, 1, false);
        EXPECT_EQ(c->health, r.health) << r.what;
        EXPECT_EQ(c->status_stacks("StrengthUp"), r.strength) << r.what;
    }
}

// The collector's passives hear the pickup (StatusOnEatFood only for food), the pickup's own
// passives hear the collector (StatusCollector hands it its statuses).
TEST(Pickups, TheCollectorsPassivesAndThePickupsOwnHearTheCollection) {
    struct Row {
        const char* passive;
        const char* pickup;
        int strength;
    };
    const Row rows[] = {
        {"StatusOnEatFood", "Food", 1}, {"StatusOnEatFood", "Coin", 0}, {"StatusOnCollectPickup", "Coin", 1},
        {"StatusOnCollectPickup", "Food", 1}, {"", "Gift", 1},
    };
    for (const Row& r : rows) {
        PickupBattle b;
        Character* c = b.eater("C", {3, 3}, true, true);
        b.frame();
        if (*r.passive) { ASSERT_NE(b.attach(r.passive, c, "{ statuses { StrengthUp 1 } }"), nullptr); }
        Character* p = b.lay(r.pickup, {4, 3});
        b.walk(c, {4, 3});
        EXPECT_FALSE(PickupBattle::lying(p)) << r.passive << " " << r.pickup;
        EXPECT_EQ(c->status_stacks("StrengthUp"), r.strength) << r.passive << " " << r.pickup;
    }
}

TEST(Pickups, APickupDrawsItsFrameFromItsRangeOrTakesTheForcedOne) {
    PickupBattle b;
    std::set<int> frames;
    for (int i = 0; i < 40; ++i) frames.insert(pickup_of(b.lay("Food", {i % 10, i / 10}))->frame);
    EXPECT_EQ(frames, (std::set<int>{2, 3, 4}));
    EXPECT_EQ(pickup_of(b.lay("Feast", {0, 8}))->frame, 7);
    EXPECT_EQ(pickup_of(b.lay("Coin", {0, 9}))->frame, 0) << "no range";
}

// A pickup turned into another keeps its frame's place within the art's range when the new range
// holds it; otherwise (or without a range on either side) the new one keeps the frame it drew.
TEST(Pickups, APickupTurnedIntoAnotherKeepsItsFramesPlaceWhenTheNewRangeHoldsIt) {
    struct Row {
        const char* into;
        int frame;
    };
    const Row rows[] = {{"Meal", 6}, {"Snack", 5}, {"Coin", 0}};
    for (const Row& r : rows) {
        PickupBattle b;
        Character* food = b.lay("Food", {4, 4});
        pickup_of(food)->frame = 3;
        Character* made = characters::TransformCharacter(food, r.into, false, false, false);
        ASSERT_NE(made, nullptr) << r.into;
        EXPECT_EQ(pickup_of(made)->frame, r.frame) << r.into;
    }
}

// Nothing happens for the pickup itself, a dead collector or a pickup already collected.
TEST(Pickups, APickupIsNotCollectedByItselfByTheDeadOrTwice) {
    PickupBattle b;
    Character* c = b.eater("C", {3, 3}, true, false);
    Character* d = b.eater("D", {3, 5}, true, false);
    Character* p = b.lay("Food", {4, 3});
    Pickup* food = pickup_of(p);
    food->CollectBy(p, 1, true);
    EXPECT_TRUE(PickupBattle::lying(p));
    d->Die(true, nullptr, true);
    food->CollectBy(d, 1, true);
    EXPECT_TRUE(PickupBattle::lying(p));
    food->CollectBy(c, 1, false);
    EXPECT_EQ(c->health, 13);
    food->stacks = 3;
    food->CollectBy(c, 1, true);
    EXPECT_EQ(c->health, 13) << "off the board, it gives nothing more";
}

}  // namespace
}  // namespace bound_test
