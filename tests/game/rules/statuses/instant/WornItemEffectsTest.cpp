// Instant statuses that break worn items, end lives, change the hit that
// carries them, double or cleanse statuses and stretch a run-away count, each applied by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/rules/cats/CatData.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/items/Equipment.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace brennic {
namespace {

using bound_test::BoundBattle;
using items::Equipment;

constexpr const char* kItems =
    "Hat { kind head } Mask { kind face } Collar { kind neck } Stick { kind weapon } Charm { kind trinket } "
    "Rock { kind weapon indestructible true }";

Equipment worn(const char* name, int64_t id) {
    Equipment e(name);
    e.id = id;
    e.durability = 5;
    e.aux = 3;
    return e;
}

// One worn piece in a slot, a status applied by name, and what becomes of the piece.
struct WornCase {
    const char* status;
    const char* item;
    int slot;
    bool broken_before;
    bool broken;
    bool thrown;
};

TEST(WornItemEffects, EachBreaksThePieceOfItsSlotUnlessNothingBreaksIt) {
    const WornCase cases[] = {
        {"DestroyHeadArmor", "Hat", Equipment::kHead, false, true, false},
        {"DestroyFaceArmor", "Mask", Equipment::kFace, false, true, false},
        {"DestroyNeckArmor", "Collar", Equipment::kNeck, false, true, false},
        {"DestroyWeapon", "Stick", Equipment::kWeapon, false, true, false},
        {"DestroyTrinket", "Charm", Equipment::kTrinket, false, true, false},
        {"DestroyWeaponThrow", "Stick", Equipment::kWeapon, false, true, true},
        {"DestroyWeapon", "Rock", Equipment::kWeapon, false, false, false},
        {"DestroyWeaponThrow", "Rock", Equipment::kWeapon, false, false, false},
        // A broken indestructible weapon is still thrown away.
        {"DestroyWeaponThrow", "Rock", Equipment::kWeapon, true, true, true},
        {"DestroyHeadArmor", "Stick", Equipment::kWeapon, false, false, false},
        {"DestroyTrinket", "Hat", Equipment::kHead, false, false, false},
        {"DissolveRandomArmorPiece", "Collar", Equipment::kNeck, false, true, false},
        {"DissolveRandomArmorPiece", "Rock", Equipment::kWeapon, false, false, false},
    };
    for (const WornCase& k : cases) {
        SCOPED_TRACE(std::string(k.status) + " on " + k.item);
        test::InstalledContent content;
        content->items = test::ruk(kItems);
        BoundBattle b;
        Character* c = b.cat("Cat", {4, 4}, 1);
        cats::CatData record;
        record.equipment[k.slot] = worn(k.item, 7);
        if (k.broken_before) record.equipment[k.slot].flags |= Equipment::kBroken;
        c->cat = &record;
        b.frame();
        EXPECT_EQ(b.apply(k.status, c, 1), nullptr);
        const Equipment& after = record.equipment[k.slot];
        EXPECT_EQ((after.flags & Equipment::kBroken) != 0, k.broken);
        EXPECT_EQ(after.durability, k.broken && !k.broken_before ? 0 : 5);
        EXPECT_EQ((after.flags & (1 << 9)) != 0, k.thrown);
        EXPECT_EQ(after.id, 7) << "the piece stays in its slot";
        c->cat = nullptr;
    }
    // On a character that is not a cat nothing happens.
    BoundBattle b;
    Character* c = b.cat("Rat", {4, 4}, 1);
    b.frame();
    for (const char* status : {"DestroyWeapon", "DissolveRandomArmorPiece", "ChanceToBreak"}) EXPECT_EQ(b.apply(status, c, 100), nullptr);
}

// The item behind the hitting ability breaks by a chance in percent; a hit without an item's
// ability breaks nothing.
TEST(WornItemEffects, AnItemsAbilityMayBreakItsItemByTheChanceItCarries) {
    struct BreakCase {
        int chance;
        bool from_item;
        bool broken;
    };
    for (const BreakCase& k : {BreakCase{100, true, true}, BreakCase{0, true, false}, BreakCase{100, false, false}}) {
        SCOPED_TRACE(std::to_string(k.chance) + (k.from_item ? " item" : " no item"));
        test::InstalledContent content;
        content->items = test::ruk(kItems);
        BoundBattle b;
        Character* c = b.cat("Cat", {4, 4}, 1);
        Character* foe = b.cat("Foe", {5, 4}, 2);
        cats::CatData record;
        record.equipment[Equipment::kWeapon] = worn("Stick", 77);
        c->cat = &record;
        c->basic_attack->source_item_id = k.from_item ? 77 : -1;
        b.frame();
        b.attach("AddStatusToBasicAttack", c, "{ ChanceToBreak " + std::to_string(k.chance) + " }");
        b.refresh(c);
        b.strike(c);
        EXPECT_LT(foe->health, 20) << "the strike landed";
        EXPECT_EQ((record.equipment[Equipment::kWeapon].flags & Equipment::kBroken) != 0, k.broken);
        c->cat = nullptr;
    }
}

// The deaths: the target dies with the source as its killer; dying inside an ability plays no
// dying animation of its own; a violent death makes the carrying hit a certain, piercing 999.
TEST(DeathEffects, TheTargetDiesByItsSourceOrTheHitBecomesDeadly) {
    for (const char* status : {"Die", "DieViaAbilityInternally"}) {
        SCOPED_TRACE(status);
        BoundBattle b;
        Character* c = b.cat("Cat", {4, 4}, 1);
        Character* foe = b.cat("Foe", {5, 4}, 2);
        b.frame();
        EXPECT_EQ(b.apply(status, c, 1, "", foe), nullptr);
        EXPECT_TRUE(c->dead);
        EXPECT_EQ(c->last_damage_source.get(), foe->grid_object);
        EXPECT_EQ(c->death_animation_started, std::string(status) == "DieViaAbilityInternally");
    }
    BoundBattle b;
    Character* c = b.cat("Cat", {4, 4}, 1);
    Character* foe = b.cat("Foe", {5, 4}, 2);
    b.frame();
    DamageInstance hit;
    hit.amount = 2;
    hit.source = foe->grid_object;
    apply_status("DieViolently", c, 1, nullptr, foe, &hit, false, true);
    EXPECT_EQ(hit.amount, 999);
    EXPECT_TRUE(hit.crit);
    EXPECT_TRUE(hit.piercing);
    EXPECT_TRUE(hit.cant_miss);
    EXPECT_FALSE(c->dead) << "the hit kills when it lands, the status does not";
    apply_status("DieViolently", c, 1, nullptr, foe, nullptr, false, true);
    EXPECT_FALSE(c->dead) << "nothing without a hit";
}

// A heal from a dealer that counts the target as an enemy heals nothing; other hits stay.
TEST(DeathEffects, AnEnemysHealHealsNothing) {
    struct HealCase {
        bool from_enemy;
        int amount;
        int left;
    };
    for (const HealCase& k : {HealCase{true, -4, 0}, HealCase{false, -4, -4}, HealCase{true, 3, 3}}) {
        SCOPED_TRACE(std::to_string(k.amount) + (k.from_enemy ? " enemy" : " ally"));
        BoundBattle b;
        Character* c = b.cat("Cat", {4, 4}, 1);
        Character* dealer = b.cat("Dealer", {5, 4}, k.from_enemy ? 2 : 1);
        b.frame();
        DamageInstance hit;
        hit.amount = k.amount;
        hit.source = dealer->grid_object;
        apply_status("DontHealEnemies", c, 1, nullptr, dealer, &hit, false, true);
        EXPECT_EQ(hit.amount, k.left);
    }
}

// Every status of the named class, or of a class derived from it, holds twice its count.
TEST(StatusCountEffects, DoublingAndCleansingWorkOnTheStatusesTheTargetHolds) {
    BoundBattle b;
    Character* c = b.cat("Cat", {4, 4}, 1);
    Character* foe = b.cat("Foe", {5, 4}, 2);
    b.frame();
    b.apply("Bleed", c, 3);
    b.apply("BrittleLuckUp", c, 2);
    b.apply("BrittleSpeedUp", c, -1);
    b.apply("StrengthUp", c, 1);
    b.apply("DoubleStatus", c, 1, "Bleed", foe);
    EXPECT_EQ(c->status_stacks("Bleed"), 6);
    Character* applier = nullptr;
    c->for_each_passive([&](Passive* p) {
        if (p->type_name() == "Bleed") applier = static_cast<Status*>(p)->get_source();
    });
    EXPECT_EQ(applier, foe) << "the doubler becomes its applier";
    b.apply("DoubleStatus", c, 1, "BrittleStatusBase", foe);
    EXPECT_EQ(c->status_stacks("BrittleLuckUp"), 4);
    EXPECT_EQ(c->status_stacks("BrittleSpeedUp"), -2);
    EXPECT_EQ(c->status_stacks("StrengthUp"), 1);

    // Cleansing takes the purgeable debuffs (a buff with a negative count among them) and gives
    // two charges for each.
    b.apply("Weakness", c, 2);
    b.apply("Cleanse", c, 2);
    EXPECT_EQ(c->status_stacks("Bleed"), 0);
    EXPECT_EQ(c->status_stacks("Weakness"), 0);
    EXPECT_EQ(c->status_stacks("BrittleSpeedUp"), 0);
    EXPECT_EQ(c->status_stacks("BrittleLuckUp"), 4);
    EXPECT_EQ(c->status_stacks("StrengthUp"), 1);
    EXPECT_EQ(c->divine_shield, 6);
    b.apply("Cleanse", c, 2);
    EXPECT_EQ(c->divine_shield, 6) << "nothing left to cleanse";
}

// The coins fall between "min" and "max", both included; luck pushes them to either end.
TEST(StatusCountEffects, CoinsInARangeFallWithinItAndLeanWithLuck) {
    struct CoinCase {
        const char* data;
        double luck;
        int lowest, highest;
    };
    const CoinCase cases[] = {
        {"{ min 3 max 3 }", 0.0, 3, 3},
        {"{ min 2 max 5 }", 0.0, 2, 5},
        {"", 0.0, 0, 1},
        {"{ min 2 max 5 }", 60.0, 5, 5},
        {"{ min 2 max 5 }", -60.0, 2, 2},
    };
    for (const CoinCase& k : cases) {
        SCOPED_TRACE(std::string(k.data) + " luck " + std::to_string(k.luck));
        BoundBattle b;
        Character* c = b.cat("Cat", {4, 4}, 1);
        b.frame();
        int lowest = 1 << 20, highest = -1;
        for (int i = 0; i < 40; ++i) {
            c->held_coins = 0;
            c->luck_bonus = k.luck;
            b.apply("GainCoinsRange", c, 1, k.data);
            lowest = std::min(lowest, c->held_coins);
            highest = std::max(highest, c->held_coins);
        }
        EXPECT_EQ(lowest, k.lowest);
        EXPECT_EQ(highest, k.highest);
    }
}

// The run-away count waits longer; a character without one is left alone.
TEST(StatusCountEffects, ARunAwayCountWaitsTheAmountLonger) {
    BoundBattle b;
    Character* c = b.cat("Cat", {4, 4}, 1);
    Character* other = b.cat("Other", {6, 4}, 1);
    b.frame();
    Passive* run = b.attach("RunInXTurns", c);
    ASSERT_NE(run, nullptr);
    run->stacks = 3;
    b.apply("AddExtraTurnsBeforeRun", c, 2);
    EXPECT_EQ(run->stacks, 5);
    EXPECT_EQ(b.apply("AddExtraTurnsBeforeRun", other, 2), nullptr);
}

// The drain hits every living player cat on the source's side, the source too, and no other.
TEST(StatusCountEffects, TheDrainHitsEveryLivingPlayerCatOnTheSourcesSide) {
    BoundBattle b;
    Character* golem = b.cat("Golem", {4, 4}, 1);
    Character* ally = b.cat("Ally", {6, 4}, 1);
    Character* stray = b.cat("Stray", {2, 4}, 1);
    Character* foe = b.cat("Foe", {8, 4}, 2);
    cats::CatData records[4];
    Character* all[] = {golem, ally, stray, foe};
    for (int i = 0; i < 4; ++i) {
        all[i]->cat = &records[i];
        all[i]->is_player_cat = i != 2;
    }
    b.frame();
    apply_status("DrainAllyCatsForFleshGolem", foe, 3, nullptr, golem, nullptr, false, true);
    EXPECT_EQ(golem->health, 17);
    EXPECT_EQ(ally->health, 17);
    EXPECT_EQ(stray->health, 20) << "not a player cat";
    EXPECT_EQ(foe->health, 20) << "not on the source's side";
    for (Character* c : all) c->cat = nullptr;
}

}  // namespace
}  // namespace brennic
