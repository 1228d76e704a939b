// Worn items broken by the effects of their slot or by their own ability.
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

// Puts known items into a cat's record, sets off a breaking status and reads the broken flag,
// durability and id back from the record. The first test applies the statuses by name; the second
// lets a basic attack carry one, with the item found through the ability's source_item_id. Each
// test installs these definitions before it builds the battle and unhooks the record from the
// character before the record goes out of scope.
constexpr const char* kItems =
    "Hat { kind head } Mask { kind face } Collar { kind neck } Stick { kind weapon } Charm { kind trinket } "
    "Rock { kind weapon indestructible true }";

// Durability starts above zero, so that breaking, which brings it to 0, can be told from leaving
// the item alone.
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
    // Sets the broken flag before the status is applied and leaves durability at 5.
    bool broken_before;
    bool broken;
    bool thrown;
};

// A status reaches only its own slot: DestroyHeadArmor leaves a Stick in the weapon slot whole.
// The random dissolve has a certain outcome here, as a single piece is worn.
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
        // Durability drops to 0 only when this status does the breaking. The Rock that was broken
        // beforehand ends up broken with its 5 intact.
        EXPECT_EQ(after.durability, k.broken && !k.broken_before ? 0 : 5);
        // Bit 9 of the flags is what marks a piece as thrown.
        EXPECT_EQ((after.flags & (1 << 9)) != 0, k.thrown);
        EXPECT_EQ(after.id, 7) << "the piece stays in its slot";
        // The record is destroyed before the battle, so the character must let go of it first.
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
    // Chances of 100 and 0 make the outcome certain, so no random seed is needed.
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
        // Matches the id of the worn Stick, which ties the attack to that item; -1 ties it to
        // none.
        c->basic_attack->source_item_id = k.from_item ? 77 : -1;
        b.frame();
        b.attach("AddStatusToBasicAttack", c, "{ ChanceToBreak " + std::to_string(k.chance) + " }");
        b.refresh(c);
        b.strike(c);
        // Without this, a strike that missed would pass the two cases in which the item stays
        // whole.
        EXPECT_LT(foe->health, 20) << "the strike landed";
        EXPECT_EQ((record.equipment[Equipment::kWeapon].flags & Equipment::kBroken) != 0, k.broken);
        c->cat = nullptr;
    }
}

}  // namespace
}  // namespace brennic
