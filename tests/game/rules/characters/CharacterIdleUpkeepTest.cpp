// The idle upkeep between actions (idle hooks, removed passives, retired abilities, broken items,
// the knockback bookkeeping) and the equipment queries of a character in battle.
#include <gtest/gtest.h>

#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatGame.h"
#include "game/rules/cats/EquipmentSlots.h"
#include "game/rules/characters/DamageNumber.h"
#include "game/rules/items/Inventory.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/characters/CharacterLookFixture.h"
#include "tests/game/rules/passives/PassiveFixture.h"
#include "util/text/StringsDatabase.h"

using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::cats;
using namespace brennic::characters;
using namespace brennic::items;
using namespace brennic::passives;

namespace brennic {
namespace {

using test::ruk;

// Multiplier passives as the class table names them; they count by their class name.
class HeadArmorPassiveMultiplierBonus
    : public passive_test::Recording<DeriveComponentWithBoilerplate<HeadArmorPassiveMultiplierBonus, Passive, 1056>> {};
class TrinketPassiveMultiplierBonus
    : public passive_test::Recording<DeriveComponentWithBoilerplate<TrinketPassiveMultiplierBonus, Passive, 2119>> {};

// Each call parses a fresh set. Hat takes the default breaking rules, Shield refuses an unforced
// break and Charm survives durability 0, so a test picks a rule by picking an item. Ring carries a
// passive in its definition, which the bonus count reads.
std::shared_ptr<CatContent> item_content() {
    auto c = std::make_shared<CatContent>();
    c->items = ruk(R"(
        Hat { kind head }
        Shield { kind weapon indestructible true }
        Charm { kind trinket dont_destroy_on_0 true }
        Ring { kind neck passives { WeaponPassiveMultiplierBonus 1 } }
        Mask { kind face set Bandit passives { EquipmentPassiveMultiplierBonus 1 } }
    )");
    return c;
}

// A battle whose character A wears a cat's equipment. Member order matters: scope is declared
// after game and so ends before the game it points at. Tests reach the worn items through cat,
// which A only points to.
struct Upkeep : passive_test::Battle {
    test::InstalledContent content{item_content()};
    Inventory inventory;
    SimpleCatGame game;
    ScopedCatGame scope{&game};
    test::RecordingLook look;
    CatData cat;

    Upkeep() {
        game.shared_inventory = &inventory;
        set_character_look(*director, &look);
        cat.id = 3;
        a->cat = &cat;
    }
    // The members are destroyed before the base battle, so A and the director would be left
    // pointing at a dead cat and a dead look while the battle is torn down. Both pointers are
    // cleared here, while everything still exists.
    ~Upkeep() {
        a->cat = nullptr;
        set_character_look(*director, nullptr);
    }
    // The texts of the popups shown so far.
    std::vector<std::string> popups() const {
        // Popups are found through the scene rather than on A, since each stands on its own
        // entity. Destroyed ones may still be listed, so they are filtered out.
        std::vector<std::string> shown;
        ComponentListRef<DamageNumber> all = a->GetSceneComponents<DamageNumber>();
        for (uint32_t i = 0; i < all.size(); ++i)
            if (all[i] && !all[i]->destroyed) shown.push_back(wide_to_utf8(all[i]->text));
        return shown;
    }
    // Puts a copy of the item in the slot its kind selects and returns the slot itself, not the
    // local copy. Edits through the reference are therefore seen by the rules, and after a break
    // the same reference shows the emptied slot.
    Equipment& wear(const std::string& name) {
        Equipment e(name);
        Equipment& slot = cat.equipment[e.GetKind()];
        slot = e;
        return slot;
    }
};

// Three uses keep a retired ability alive: being primed, being cast, or being named by the pending
// action. Of the four listed, only the third has no use, so the fourth moves up behind the second.
// Once all three uses end, the next upkeep empties the list.
TEST(CharacterIdleUpkeep, RetiredAbilitiesStillInUseSurviveInOrder) {
    Upkeep u;
    auto* primed = new Ability(u.a, "Primed");
    auto* casting = new Ability(u.a, "Casting");
    auto* done = new Ability(u.a, "Done");
    auto* pending = new Ability(u.a, "Pending");
    u.a->retired_abilities = {primed, casting, done, pending};
    u.a->primed_ability = primed;
    u.a->casting = casting;
    u.a->pending_action.plain.kind = TurnActionKind::UseAbility;
    u.a->pending_action.plain.ability = pending;
    u.a->idle_upkeep();
    EXPECT_EQ(u.a->retired_abilities, (std::vector<Ability*>{primed, casting, pending}));
    u.a->primed_ability = nullptr;
    u.a->casting = nullptr;
    u.a->pending_action = {};
    u.a->idle_upkeep();
    EXPECT_TRUE(u.a->retired_abilities.empty());
}

TEST(CharacterIdleUpkeep, PassivesHearTheIdleHookAndRemovedOnesAreDestroyed) {
    Upkeep u;
    auto* kept = u.add<passive_test::AddLuck>(u.a, "kept");
    auto* gone = u.add<passive_test::AddSpeed>(u.a, "gone");
    gone->removed = true;
    // Drops whatever was logged while the passives were added, so the comparison below sees the
    // upkeep's own hooks alone. The removed passive must be missing from it: it is destroyed
    // without hearing the hook.
    u.take();
    u.a->idle_upkeep();
    EXPECT_EQ(u.take(), std::vector<std::string>{"kept:OnIdleUpkeep()"});
    EXPECT_TRUE(gone->destroyed);
    EXPECT_FALSE(kept->destroyed);
}

// Every value is first moved away from its resting state, so the checks after the upkeep show a
// real reset. At rest the damage overrides are -1, the speed is 1 and the budget is 25.
TEST(CharacterIdleUpkeep, ResetsTheKnockbackBookkeeping) {
    Upkeep u;
    u.a->knockback.damage_override = 4;
    u.a->knockback.speed = 3;
    u.a->knockback.knocking_character = PooledHandle<Component>(u.b);
    u.a->knockback.chain_damage_override = 2;
    u.a->knock_hit_counted = true;
    u.a->knockback_budget = 2;
    u.a->being_pulled_in = true;
    // The copy is taken before the upkeep, while A still holds the altered values, so B receives
    // budget 2 and speed 3.
    u.a->CopyKnockbackState(*u.b);
    EXPECT_EQ(u.b->knockback_budget, 2);
    EXPECT_EQ(u.b->knockback.speed, 3);
    u.a->idle_upkeep();
    EXPECT_EQ(u.a->knockback.damage_override, -1);
    EXPECT_EQ(u.a->knockback.bonus_damage, 0);
    EXPECT_EQ(u.a->knockback.speed, 1);
    // B is still in the battle here, so the handle is empty because the upkeep cleared it, not
    // because its target went away.
    EXPECT_FALSE(u.a->knockback.knocking_character.valid());
    EXPECT_EQ(u.a->knockback.chain_knockback, 0);
    EXPECT_EQ(u.a->knockback.chain_damage_override, -1);
    EXPECT_FALSE(u.a->knock_hit_counted);
    EXPECT_EQ(u.a->knockback_budget, 25);
    EXPECT_FALSE(u.a->being_pulled_in);
}

// Both items are at durability 0 and differ in their definitions: the hat breaks and leaves id -1
// in its slot, while the charm stays and only loses flag bits 6 and 9. One popup and one sound
// therefore belong to the hat alone.
TEST(CharacterIdleUpkeep, WornOutItemsBreakAndTheRestLoseTheirBreakMarks) {
    Upkeep u;
    Equipment& hat = u.wear("Hat");
    hat.durability = 0;
    Equipment& charm = u.wear("Charm");
    charm.durability = 0;
    charm.flags |= (1 << 6) | (1 << 9);
    const int64_t charm_id = charm.id;
    u.a->idle_upkeep();
    EXPECT_EQ(u.cat.equipment[Equipment::kHead].id, -1) << "durability 0 breaks";
    EXPECT_EQ(u.cat.equipment[Equipment::kTrinket].id, charm_id) << "dont_destroy_on_0 keeps it";
    EXPECT_EQ(u.cat.equipment[Equipment::kTrinket].flags & ((1 << 6) | (1 << 9)), 0);
    EXPECT_EQ(u.popups().size(), 1u);
    EXPECT_EQ(u.sounds.events, std::vector<std::string>{"EquipmentBrokeInCombat"});
}

// An unforced break is refused by an indestructible item, and force overrides that. Flag bit 6
// does not stop a break but silences it: the item goes with neither popup nor sound.
TEST(CharacterEquipment, BreakingHonoursIndestructibleAndSilentItems) {
    struct Case {
        const char* item;
        bool force;
        int32_t extra_flags;
        bool broke;
        int popups;
    };
    const Case cases[] = {
        {"Shield", false, 0, false, 0},
        {"Shield", true, 0, true, 1},
        {"Hat", false, 0, true, 1},
        {"Hat", false, 1 << 6, true, 0},
    };
    for (const Case& c : cases) {
        // A new battle for each row, so the popup and sound counts start from zero.
        Upkeep u;
        Equipment& worn = u.wear(c.item);
        worn.flags |= c.extra_flags;
        // Durability is well above 0, so a break here comes from the call and not from wear.
        worn.durability = 5;
        // Read before the call, because a break empties the slot that worn refers to and the
        // checks below still need its index.
        const int kind = worn.GetKind();
        EXPECT_EQ(u.a->BreakEquipment(&worn, c.force), c.broke) << c.item << c.force;
        EXPECT_EQ(u.cat.equipment[kind].id == -1, c.broke) << c.item << c.force;
        // A refused break still changes the item: its durability goes from 5 to -1 while it stays
        // in the slot.
        if (!c.broke) { EXPECT_EQ(u.cat.equipment[kind].durability, -1) << "marked, not broken"; }
        EXPECT_EQ(static_cast<int>(u.popups().size()), c.popups) << c.item << c.force;
        EXPECT_EQ(static_cast<int>(u.sounds.events.size()), c.popups);
    }
    // A null item is accepted and reported as not broken, even when forced.
    Upkeep u;
    EXPECT_FALSE(u.a->BreakEquipment(nullptr, true));
}

// The popup names the item as the player reads it, worn or broken mark included, in the
// "equipment_broke" style, and follows the character.
TEST(CharacterEquipment, ABrokenItemsPopupNamesTheItemInItsOwnStyle) {
    struct Case {
        int32_t wear_state;
        const char* shown;
    };
    // The state selects the addition after the name: 0 adds nothing, 3 adds the worn text and 5
    // the broken text, each small and in its own colour. The leading e: comes from the style's
    // prefix.
    const Case cases[] = {
        {0, "e:Old Hat is gone!"},
        {3, "e:Old Hat [s:.7][c:660000]worn[/c][/s] is gone!"},
        {5, "e:Old Hat [s:.7][c:FF0000]broken[/c][/s] is gone!"},
    };
    // The first row names the columns, and the others give the popup's template, the hat's name
    // and the two additions.
    strings_database().load_table({{"key", "en"},
                                   {"COMBAT_POPUP_ITEMBROKE", "{item} is gone!"},
                                   {"ITEM_OLD_HAT", "Old Hat"},
                                   {"ITEM_NAME_ADDITION_WORN", "worn"},
                                   {"ITEM_NAME_ADDITION_BROKEN", "broken"}},
                                  "items.csv");
    for (const Case& c : cases) {
        Upkeep u;
        auto content = item_content();
        // Replaces the shared items with a hat whose name is a string key, so the popup has to
        // look it up to show Old Hat.
        content->items = ruk("Hat { kind head name ITEM_OLD_HAT }");
        test::InstalledContent named{content};
        // The two styles have different prefixes, so a popup made in the miss style would begin
        // with m: and fail the comparison.
        set_damage_text_styles(*u.director, ruk("equipment_broke { prefix \"e:\" } miss { prefix \"m:\" }"));
        Equipment& hat = u.wear("Hat");
        hat.storage_state = c.wear_state;
        ASSERT_TRUE(u.a->BreakEquipment(&hat, false));
        EXPECT_EQ(u.popups(), std::vector<std::string>{c.shown}) << c.wear_state;
        ComponentListRef<DamageNumber> all = u.a->GetSceneComponents<DamageNumber>();
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0]->GetFollowedCharacter(), u.a);
        EXPECT_NE(all[0]->entity, u.a->entity) << "each popup stands on an entity of its own";
    }
    // The string database is shared by the whole process, so the table and any replacements are
    // removed before other tests run.
    strings_database().clear();
    strings_database().clear_static_replacements();
}

TEST(CharacterEquipment, FindsWornItemsById) {
    Upkeep u;
    const Equipment& ring = u.wear("Ring");
    // Compares addresses: the lookup must return the cat's own slot, not a copy, so that callers
    // can change the worn item.
    EXPECT_EQ(u.a->FindEquippedItem(ring.id), &u.cat.equipment[Equipment::kNeck]);
    EXPECT_EQ(u.a->FindEquippedItem(ring.id + 1000), nullptr);
    u.a->cat = nullptr;
    EXPECT_EQ(u.a->FindEquippedItem(ring.id), nullptr) << "no cat, no items";
}

TEST(CharacterEquipment, BonusCountsLivePassivesAndWornItemsButNotItemPassives) {
    Upkeep u;
    u.wear("Ring");
    u.add<HeadArmorPassiveMultiplierBonus>(u.a, "own", 0, 2);
    auto* from_item = u.add<TrinketPassiveMultiplierBonus>(u.a, "item", 0, 5);
    // The link marks this passive as brought by an item, which keeps its 5 stacks out of the sum.
    // The passive added before it has no link and counts with its 2 stacks.
    from_item->linked_item_id = 77;
    // weapon 1 + the ring's 1, head 1 + the live passive's 2 stacks; the item's own passive is
    // counted through the item's definition, not as a live passive.
    EXPECT_EQ(u.a->GetEquipmentBonus(), (equipment_bonus{2, 3, 1, 1, 1, 1, 0}));
}

}  // namespace
}  // namespace brennic
