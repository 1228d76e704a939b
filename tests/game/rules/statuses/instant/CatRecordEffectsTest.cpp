// Repairs of the items on a cat's record.
#include <gtest/gtest.h>

#include "tests/game/rules/statuses/instant/RecordBoardFixture.h"

namespace record_and_field_effects_test {
namespace {

// Wear states of head, face, neck, weapon and trinket: 0 to 2 intact, 3 and 4 worn, 5 broken; -1
// an empty slot (which keeps its state).
struct RepairRow {
    // The status to apply, then the wear of the five slots before and after it.
    const char* status;
    Wear before, after;
};

TEST(ItemRepairs, EachMendsItsSlotsOneStepTowardIntact) {
    // One step takes 5 to 3 and both 4 and 3 to 2, while 0 to 2 stay as they are. The slots a
    // status does not cover hold 5 in most rows, so that a repair reaching too far would show.
    const RepairRow rows[] = {
        {"RepairAllCondition", {5, 4, 3, 2, 0}, {3, 2, 2, 2, 0}},
        {"RepairAllCondition", {1, 5, 5, 5, 5}, {1, 3, 3, 3, 3}},
        {"RepairArmorCondition", {5, 4, 3, 5, 5}, {3, 2, 2, 5, 5}},
        {"RepairTrinketCondition", {5, 5, 5, 5, 4}, {5, 5, 5, 5, 2}},
        {"RepairWeaponCondition", {5, 5, 5, 3, 5}, {5, 5, 5, 2, 5}},
        {"RepairWeaponCondition", {5, 5, 5, -1, 5}, {5, 5, 5, -1, 5}},
        {"RepairArmorCondition", {-1, 5, -1, 5, 5}, {-1, 3, -1, 5, 5}},
    };
    for (const RepairRow& row : rows) {
        SCOPED_TRACE(row.status);
        BoundBattle b;
        Character* c = b.cat("C", {2, 2}, 1);
        cats::CatData record;
        for (size_t s = 0; s < 5; ++s) {
            Equipment& item = record.equipment[s];
            if (row.before[s] >= 0) {
                item.id = int64_t(s) + 1;
                item.name = "Thing";
            }
            // An empty slot is given the broken state on purpose: a repair that overlooked the
            // missing item would turn the 5 into 3.
            item.storage_state = row.before[s] >= 0 ? row.before[s] : 5;
        }
        c->cat = &record;
        EXPECT_EQ(b.apply(row.status, c, 1), nullptr);
        for (size_t s = 0; s < 5; ++s)
            EXPECT_EQ(record.equipment[s].storage_state, row.after[s] >= 0 ? row.after[s] : 5) << "slot " << s;
        // The record is a local that goes before the board does, so the character must let go of
        // it first.
        c->cat = nullptr;
    }
}

TEST(ItemRepairs, ABrokenItemMendedTwiceIsIntactAndACharacterWithoutARecordIsLeftAlone) {
    BoundBattle b;
    Character* c = b.cat("C", {2, 2}, 1);
    // The character has no record yet, and the status must cope with that.
    EXPECT_EQ(b.apply("RepairAllCondition", c, 1), nullptr);
    cats::CatData record;
    record.equipment[Equipment::kWeapon] = Equipment("Stick");
    record.equipment[Equipment::kWeapon].storage_state = content::SpawnDatabase::kBrokenState;
    c->cat = &record;
    b.apply("RepairAllCondition", c, 1);
    EXPECT_EQ(record.equipment[Equipment::kWeapon].storage_state, content::SpawnDatabase::kWornState);
    b.apply("RepairAllCondition", c, 1);
    EXPECT_EQ(record.equipment[Equipment::kWeapon].storage_state, 2);
    // A third repair finds the item already intact and must not push its state below 2.
    b.apply("RepairAllCondition", c, 1);
    EXPECT_EQ(record.equipment[Equipment::kWeapon].storage_state, 2);
    c->cat = nullptr;
}

}  // namespace
}  // namespace record_and_field_effects_test
