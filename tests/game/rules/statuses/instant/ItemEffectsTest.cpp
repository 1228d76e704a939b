// Item effects: a find from the run's inventory, a worn item copied, item abilities ready again.

#include "tests/game/rules/statuses/instant/ItemBoardFixture.h"

namespace damage_and_item_effects_test {
namespace {

// A find rises from the character that has the run's inventory at hand; others find nothing.
TEST(DamageAndItemEffects, AFindRisesFromACharacterWithTheRunsInventory) {
    for (bool access : {true, false}) {
        SCOPED_TRACE(access);
        Board w;
        w.f->access_to_player_inventory = access;
        w.land("FindItem", 1, "{ item Hat }", w.s);
        int risen = 0;
        for (Entity* e : w.b.scene->entities) {
            if (!e) continue;
            for (Component* c : e->components)
                if (c && !c->destroyed && c->IsA("ItemBagger")) {
                    ++risen;
                    EXPECT_EQ(static_cast<characters::ItemBagger*>(c)->item.name, "Hat");
                }
        }
        EXPECT_EQ(risen, access ? 1 : 0);
    }
}

// A copy of a worn item, under an id of its own, rises for the party; a temporary item or one
// marked to stay single is never copied, nor is anything for a character without the inventory.
TEST(DamageAndItemEffects, AWornItemIsCopiedForThePartyUnderANewId) {
    struct Row {
        bool access;
        int32_t trinket_flags;
        int copies;
    };
    for (const Row& r : {Row{true, 0, 1}, Row{true, Equipment::kTemporary, 0}, Row{true, 1 << 3, 0}, Row{false, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << r.access << " " << r.trinket_flags);
        Board w;
        w.record.equipment[Equipment::kWeapon] = Equipment();
        w.trinket().flags |= r.trinket_flags;
        w.f->access_to_player_inventory = r.access;
        w.land("DuplicateRandomEquippedItem", 1, "", w.s);
        int copies = 0;
        for (Entity* e : w.b.scene->entities) {
            if (!e) continue;
            for (Component* c : e->components)
                if (c && !c->destroyed && c->IsA("ItemBagger")) {
                    ++copies;
                    const Equipment& copy = static_cast<characters::ItemBagger*>(c)->item;
                    EXPECT_EQ(copy.name, "Pebble");
                    EXPECT_NE(copy.id, w.trinket().id);
                }
        }
        EXPECT_EQ(copies, r.copies);
    }
}

// The weapon's abilities are ready again; one that brings mana back is left as it is.
TEST(DamageAndItemEffects, ItemAbilitiesAreReadyAgainButThoseThatBringManaBack) {
    for (bool gives_mana : {false, true}) {
        SCOPED_TRACE(gives_mana);
        Board w;
        Ability* strike = w.f->basic_attack;
        strike->is_weapon = true;
        strike->cost_info.can_be_refreshed = true;
        strike->cost_info.charge = 2;
        if (gives_mana)
            strike->damage_instance.effects.push_back(DamageInstance::StatusApplication{
                characters::intern_status_name("ManaGain"), 1, 1.0, &RukObject::shared_null});
        strike->charge_counter = 0;
        w.land("RefreshNonManaItemAbilities", 1, "", w.s);
        EXPECT_EQ(strike->charge_counter, gives_mana ? 0 : 2);
    }
}

}  // namespace
}  // namespace damage_and_item_effects_test
