// Equipment slots: locks by passives, slot frames, sticky, quest and breaking items, equipping
// through the inventory and the class's innate items.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatGame.h"
#include "game/rules/items/Inventory.h"
#include "util/core/Random.h"
#include "tests/game/rules/cats/CatTestContent.h"

using namespace brennic::cats;
using namespace brennic::items;

namespace brennic {
namespace {

using test::ruk;

std::shared_ptr<CatContent> equipping_content() {
    auto c = std::make_shared<CatContent>();
    c->classes = ruk(R"(
        Fighter { innate_items { head Helmet weapon Club } }
    )");
    c->passive_definitions = ruk(R"(
        NoWeapons { lock_item_slot { slot weapon } }
        HatShadow { lock_item_slot { slot head frame 3 } }
        Unlocked { lock_item_slot { slot none } }
        CurseBreaker { passives { CanRemoveCursedItems true } }
        ParasiteHost { passives { ParasitesArentCursed true } }
    )");
    c->items = ruk(R"(
        Hat { kind head frame 2 }
        Crown { kind head frame 5 }
        StickyHat { kind head sticky true }
        CursedHat { kind head cursed true }
        CursedStickyHat { kind head cursed true sticky true }
        Tick { kind head cursed true parasite true }
        GlassHat { kind head fragile true }
        GlassMask { kind face fragile true }
        Letter { kind trinket quest_item true sticky true }
        Sword { kind weapon frame 4 }
        Wand { kind weapon cant_equip_to_colorless true }
        Helmet { kind head frame 7 }
        Club { kind weapon }
        Coin { kind modifier }
    )");
    return c;
}

// A cat wearing one item in its slot, with the inventory and the game installed.
struct Fixture {
    test::InstalledContent content{equipping_content()};
    Inventory inventory;
    SimpleCatGame game;
    ScopedCatGame scope{&game};
    CatData cat;

    Fixture() {
        game.shared_inventory = &inventory;
        cat.id = 40;
        cat.class_name = "Fighter";
    }
    Equipment wear(const std::string& name) {
        Equipment e(name);
        cat.equipment[e.GetKind()] = e;
        return e;
    }
};

TEST(CatEquipping, StickyItemsStayUnlessForced) {
    struct Case {
        const char* worn;
        bool force;
        bool refused;        // the new hat comes back
        bool old_comes_back; // else it broke or there was none
    };
    const Case cases[] = {
        {"StickyHat", false, true, false},
        {"StickyHat", true, false, true},
        {"CursedHat", false, true, false},
        {"CursedHat", true, false, false},  // cursed items break when taken off
        {"GlassHat", false, false, false},  // fragile: not sticky, breaks
        {"Hat", false, false, true},
    };
    for (const Case& c : cases) {
        Fixture f;
        const Equipment old = f.wear(c.worn);
        const Equipment crown("Crown");
        const Equipment back = f.cat.EquipItem(crown, c.force);
        const std::string what = std::string(c.worn) + (c.force ? " forced" : "");
        if (c.refused) {
            EXPECT_EQ(back.id, crown.id) << what;
            EXPECT_EQ(f.cat.equipment[Equipment::kHead].id, old.id) << what;
            continue;
        }
        EXPECT_EQ(f.cat.equipment[Equipment::kHead].id, crown.id) << what;
        EXPECT_EQ(back.id, c.old_comes_back ? old.id : -1) << what;
    }
}

TEST(CatEquipping, ACursedItemComesOffForAWearerWhoMayRemoveCurses) {
    Fixture f;
    f.cat.abilities.passive_slots[0] = {"CurseBreaker", 1};
    const Equipment cursed = f.wear("CursedHat");
    const Equipment back = f.cat.EquipItem(Equipment("Crown"), false);
    EXPECT_EQ(back.id, cursed.id);
}

// For a wearer who may remove curses every cursed item comes off whole, even one that is sticky
// as well, by its definition or cursed by a mark; a sticky item without a curse stays on.
TEST(CatEquipping, AWearerWhoMayRemoveCursesTakesOffEveryCursedItemEvenASticky) {
    struct Case {
        const char* worn;
        bool cursed_mark;
        bool comes_off;
    };
    const Case cases[] = {
        {"CursedHat", false, true},
        {"CursedStickyHat", false, true},
        {"StickyHat", true, true},
        {"StickyHat", false, false},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.cat.abilities.passive_slots[0] = {"CurseBreaker", 1};
        const Equipment worn = f.wear(c.worn);
        if (c.cursed_mark) f.cat.equipment[Equipment::kHead].flags |= Equipment::kCursedMark;
        const std::string what = std::string(c.worn) + (c.cursed_mark ? " with the curse mark" : "");
        const Equipment back = f.cat.EquipItem(Equipment("Crown"), false);
        EXPECT_EQ(back.id == worn.id, c.comes_off) << what;
        EXPECT_EQ(f.cat.equipment[Equipment::kHead].id == worn.id, !c.comes_off) << what;
    }
}

// A parasite is cursed but for a host whose passive says otherwise; a plain curse stays for it.
TEST(CatEquipping, AParasiteComesOffWholeForAHostWhoseParasitesArentCursed) {
    struct Case {
        const char* passive;
        const char* worn;
        bool comes_off;
    };
    const Case cases[] = {
        {"None", "Tick", false},
        {"ParasiteHost", "Tick", true},
        {"ParasiteHost", "CursedHat", false},
        {"CurseBreaker", "Tick", true},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.cat.abilities.passive_slots[0] = {c.passive, 1};
        const Equipment worn = f.wear(c.worn);
        const std::string what = std::string(c.passive) + " wearing " + c.worn;
        EXPECT_EQ(f.cat.equipment[Equipment::kHead].IsSticky(&f.cat), !c.comes_off) << what;
        EXPECT_EQ(f.cat.equipment[Equipment::kHead].BreaksWhenRemoved(&f.cat), !c.comes_off) << what;
        const Equipment back = f.cat.EquipItem(Equipment("Crown"), false);
        EXPECT_EQ(back.id == worn.id, c.comes_off) << what;
        EXPECT_EQ(f.cat.equipment[Equipment::kHead].id == worn.id, !c.comes_off) << what;
    }
}

TEST(CatEquipping, LockedSlotsRefuseAndShowTheLockFrame) {
    Fixture f;
    f.cat.abilities.passive_slots[1] = {"NoWeapons", 1};
    EXPECT_FALSE(f.cat.IsItemSlotOpen(Equipment::kWeapon));
    EXPECT_FALSE(f.cat.IsItemSlotOpen("weapon"));
    EXPECT_TRUE(f.cat.IsItemSlotOpen("head"));
    EXPECT_FALSE(f.cat.IsItemSlotOpen(7));
    const Equipment sword("Sword");
    EXPECT_EQ(f.cat.EquipItem(sword, true).id, sword.id);
    EXPECT_FALSE(f.cat.TryEquipToEmptySlot(sword, Inventory::kBackpack));
    EXPECT_EQ(f.cat.equipment[Equipment::kWeapon].id, -1);

    f.cat.abilities.passive_slots[0] = {"Unlocked", 1};
    EXPECT_EQ(f.cat.GetHeadItemFrame(), -1);
    f.wear("Hat");
    EXPECT_EQ(f.cat.GetHeadItemFrame(), 1);
    EXPECT_FALSE(f.cat.IsItemSlotOpen("head"));
    f.cat.abilities.passive_slots[0] = {"HatShadow", 1};
    EXPECT_EQ(f.cat.GetHeadItemFrame(), 2);
    EXPECT_EQ(f.cat.GetWeaponItemFrame(), -1);
}

TEST(CatEquipping, AColorlessCatCannotTakeSomeItems) {
    Fixture f;
    const Equipment wand("Wand");
    f.cat.class_name = "Colorless";
    EXPECT_EQ(f.cat.EquipItem(wand, false).id, wand.id);
    f.cat.class_name = "Fighter";
    EXPECT_EQ(f.cat.EquipItem(wand, false).id, -1);
    EXPECT_EQ(f.cat.equipment[Equipment::kWeapon].id, wand.id);
}

TEST(CatEquipping, EquippingFromTheInventorySendsTheDisplacedItemWhereAsked) {
    Fixture f;
    const Equipment old = f.wear("Hat");
    const Equipment crown("Crown");
    f.inventory.backpack[crown.id] = crown;
    // Automatic: not in the party, so the old hat goes nowhere.
    EXPECT_TRUE(f.cat.EquipFromInventory(crown, Inventory::kAutomatic, false));
    EXPECT_TRUE(f.inventory.backpack.empty());
    EXPECT_TRUE(f.inventory.storage.empty());

    // In the party, the displaced crown goes to the backpack.
    f.game.adventure_cats = {&f.cat};
    const Equipment hat2("Hat");
    f.inventory.storage[hat2.id] = hat2;
    EXPECT_TRUE(f.cat.EquipFromInventory(hat2, Inventory::kAutomatic, false));
    EXPECT_EQ(f.inventory.storage.count(hat2.id), 0u);
    ASSERT_EQ(f.inventory.backpack.count(crown.id), 1u);
    EXPECT_EQ(f.inventory.backpack.at(crown.id).name, "Crown");

    // A refused item stays in the inventory.
    f.cat.abilities.passive_slots[0] = {"NoWeapons", 1};
    const Equipment sword("Sword");
    f.inventory.backpack[sword.id] = sword;
    EXPECT_FALSE(f.cat.EquipFromInventory(sword, Inventory::kBackpack, false));
    EXPECT_EQ(f.inventory.backpack.count(sword.id), 1u);
    EXPECT_NE(old.id, hat2.id);
}

TEST(CatEquipping, UnequippingReportsBrokenItemsAsDone) {
    Fixture f;
    f.wear("GlassHat");
    EXPECT_TRUE(f.cat.UnequipSlot(Equipment::kHead, Inventory::kBackpack, false, true));
    EXPECT_TRUE(f.inventory.backpack.empty());
    EXPECT_EQ(f.cat.equipment[Equipment::kHead].id, -1);
    EXPECT_FALSE(f.cat.UnequipSlot(Equipment::kHead, Inventory::kBackpack, false, true));
    EXPECT_FALSE(f.cat.UnequipSlot(9, Inventory::kBackpack, true, true));

    const Equipment hat = f.wear("Hat");
    EXPECT_TRUE(f.cat.UnequipItem(hat, Inventory::kStorage, false));
    EXPECT_EQ(f.inventory.storage.count(hat.id), 1u);
    EXPECT_FALSE(f.cat.UnequipItem(hat, Inventory::kStorage, false));

    // A quest item stays when quest items are not allowed, even forced.
    const Equipment letter = f.wear("Letter");
    EXPECT_FALSE(f.cat.UnequipSlot(Equipment::kTrinket, Inventory::kBackpack, true, false));
    EXPECT_EQ(f.cat.equipment[Equipment::kTrinket].id, letter.id);
}

TEST(CatEquipping, InnateItemsFillOnlyOpenEmptySlotsAndNeverReachTheInventory) {
    Fixture f;
    const Equipment hat = f.wear("Hat");
    f.cat.EquipInnateItems();
    EXPECT_EQ(f.cat.equipment[Equipment::kHead].id, hat.id);
    const Equipment& club = f.cat.equipment[Equipment::kWeapon];
    EXPECT_EQ(club.name, "Club");
    EXPECT_EQ(club.flags, Equipment::kInnate);
    EXPECT_TRUE(f.inventory.backpack.empty());

    Fixture locked;
    locked.cat.abilities.passive_slots[0] = {"NoWeapons", 1};
    locked.cat.EquipInnateItems();
    EXPECT_EQ(locked.cat.equipment[Equipment::kHead].name, "Helmet");
    EXPECT_EQ(locked.cat.equipment[Equipment::kWeapon].id, -1);

    Fixture dead;
    dead.cat.carried_state.dead = true;
    dead.cat.EquipInnateItems();
    EXPECT_EQ(dead.cat.equipment[Equipment::kHead].id, -1);
}

TEST(CatEquipping, EndOfAdventureTakesOffWhatMayComeOff) {
    Fixture f;
    f.game.adventure_cats = {&f.cat};
    const Equipment sticky = f.wear("StickyHat");
    const Equipment sword = f.wear("Sword");
    const Equipment letter = f.wear("Letter");
    Equipment temporary("Hat");
    temporary.flags |= Equipment::kTemporary;
    f.cat.equipment[Equipment::kFace] = temporary;  // a temporary copy in another slot
    f.cat.equipment.ClearTemporaryItems();
    EXPECT_EQ(f.cat.equipment[Equipment::kFace].id, -1);

    f.cat.equipment.UnequipRemovable(&f.cat);
    EXPECT_EQ(f.cat.equipment[Equipment::kHead].id, sticky.id);
    EXPECT_EQ(f.cat.equipment[Equipment::kWeapon].id, -1);
    EXPECT_EQ(f.cat.equipment[Equipment::kTrinket].id, -1);
    EXPECT_EQ(f.inventory.backpack.count(sword.id), 1u);
    EXPECT_EQ(f.inventory.backpack.count(letter.id), 1u);
}

// A cat killed by an event gives up the same items as at the end of an adventure, but nothing is
// forced: a sticky quest item is chosen and still stays, while a fragile item breaks.
TEST(CatEquipping, AnEventsKillTakesOffOnlyWhatComesOffWithoutForce) {
    struct Case {
        const char* what;
        bool forced;
        bool letter_stays;
    };
    for (const Case& c : {Case{"end of an adventure", true, false}, Case{"killed by an event", false, true}}) {
        Fixture f;
        const Equipment sticky = f.wear("StickyHat");
        const Equipment sword = f.wear("Sword");
        const Equipment letter = f.wear("Letter");
        const Equipment glass = f.wear("GlassMask");
        if (c.forced)
            f.cat.equipment.UnequipRemovable(&f.cat);
        else
            f.cat.equipment.UnequipRemovableUnforced(&f.cat);
        EXPECT_EQ(f.cat.equipment[Equipment::kHead].id, sticky.id) << c.what;
        EXPECT_EQ(f.cat.equipment[Equipment::kWeapon].id, -1) << c.what;
        EXPECT_EQ(f.inventory.backpack.count(sword.id), 1u) << c.what;
        EXPECT_EQ(f.cat.equipment[Equipment::kFace].id, -1) << c.what;
        EXPECT_EQ(f.inventory.backpack.count(glass.id), 0u) << c.what;
        EXPECT_EQ(f.cat.equipment[Equipment::kTrinket].id == letter.id, c.letter_stays) << c.what;
        EXPECT_EQ(f.inventory.backpack.count(letter.id), c.letter_stays ? 0u : 1u) << c.what;
    }
}

// An item is taken off the slot that holds it. A mod may change an item's kind after a cat put it
// on; taking it off by its new kind would strip (and, forced, destroy) the item in that other slot.
TEST(CatEquipping, AnItemComesOffTheSlotThatHoldsItWhateverItsKindSaysNow) {
    struct Case {
        const char* what;
        std::function<void(CatData&)> take_off;
    };
    const Case cases[] = {
        {"end of an adventure", [](CatData& cat) { cat.equipment.UnequipRemovable(&cat); }},
        {"killed by an event", [](CatData& cat) { cat.equipment.UnequipRemovableUnforced(&cat); }},
    };
    for (const Case& c : cases) {
        Fixture f;
        const Equipment cursed = f.wear("CursedHat");
        // A hat in the face slot: its definition's kind is head.
        const Equipment hat("Hat");
        f.cat.equipment[Equipment::kFace] = hat;
        c.take_off(f.cat);
        EXPECT_EQ(f.cat.equipment[Equipment::kHead].id, cursed.id) << c.what;
        EXPECT_EQ(f.cat.equipment[Equipment::kFace].id, -1) << c.what;
        EXPECT_EQ(f.inventory.backpack.count(hat.id), 1u) << c.what;
    }
    // An item that breaks in battle goes nowhere, and the crown in its kind's slot stays worn.
    Fixture f;
    const Equipment crown = f.wear("Crown");
    const Equipment glass("GlassHat");
    f.cat.equipment[Equipment::kTrinket] = glass;
    EXPECT_TRUE(f.cat.UnequipItem(glass, Inventory::kNowhere, true));
    EXPECT_EQ(f.cat.equipment[Equipment::kHead].id, crown.id);
    EXPECT_EQ(f.cat.equipment[Equipment::kTrinket].id, -1);
}

}  // namespace
}  // namespace brennic

namespace brennic {
namespace {

// An item's uses come back up to its maximum (its "max_durability", else its "durability" as a
// count or the top of a range, with 9 as the least of a limited item once extended) and never go
// down; an unlimited item is left alone, and a broken one is mended.
TEST(ItemUses, UsesComeBackUpToTheMaximumAndNeverGoDown) {
    test::InstalledContent content;
    content->items = ruk(R"(
        Torch { kind weapon durability 30 }
        Stick { kind weapon durability 4 }
        Match { kind weapon durability 1 }
        Range { kind weapon durability [3 5] }
        Capped { kind weapon durability 30 max_durability 12 }
        Endless { kind weapon }
        Vast { kind weapon durability [1 2147483647] }
    )");
    struct Case {
        const char* item;
        int32_t uses;
        int32_t flags;
        int32_t amount;
        bool extend;
        int32_t max_before, uses_after;
        bool extended_after;
    };
    const Case cases[] = {
        {"Torch", 5, 0, 10, false, 30, 15, false},
        {"Torch", 25, 0, 10, false, 30, 30, false},
        {"Capped", 5, 0, 10, false, 12, 12, false},
        {"Stick", 2, 0, 10, false, 9, 9, false},
        {"Range", 2, 0, 10, false, 9, 9, false},
        {"Match", 0, 0, 10, false, 1, 1, false},
        // A maximum of 1 may be stretched to 9, which marks the item as extended.
        {"Match", 0, 0, 10, true, 1, 9, true},
        {"Match", 0, Equipment::kExtended, 3, false, 9, 3, true},
        {"Torch", 8, 0, -5, false, 30, 8, false},
        // Uses above the maximum stay, and mark the item.
        {"Stick", 15, 0, 1, false, 9, 15, true},
        {"Endless", -1, 0, 10, false, -1, -1, false},
        // Limited uses on a definition without any are above its maximum too.
        {"Endless", 3, 0, 10, false, -1, 3, true},
        // A mod's range up to the int's top: its maximum is the top, not one past it.
        {"Vast", 2147483640, 0, 2147483647, false, 2147483647, 2147483647, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + std::to_string(c.uses) + " + " + std::to_string(c.amount));
        Equipment e(c.item);
        e.durability = c.uses;
        e.flags = c.flags | Equipment::kBroken;
        EXPECT_EQ(e.GetMaxDurability(), c.max_before);
        e.AddDurability(c.amount, c.extend);
        EXPECT_EQ(e.durability, c.uses_after);
        EXPECT_EQ((e.flags & Equipment::kExtended) != 0, c.extended_after);
        EXPECT_EQ((e.flags & Equipment::kBroken) != 0, c.uses < 0) << "mended, unless unlimited";
    }
}

TEST(CatEquipping, NewItemsTakeTheirUsesAndAuxValuesFromTheirDefinitions) {
    test::InstalledContent content;
    content->items = ruk(R"(
        Potion { kind trinket consumable true durability 2 aux 7 str_aux Heal }
        Bag { kind trinket durability [3 5] }
        Odd { kind trinket durability [x 1] aux "many" }
        Lucky { kind trinket str_aux_initialize random_stat }
        Plain { kind trinket }
    )");
    Random rules, visual;
    random_seed(rules, 11);
    ScopedRandomStreams streams(rules, visual);
    struct Case {
        const char* item;
        int32_t low, high, aux;
        const char* str_aux;
    };
    const Case cases[] = {
        {"Potion", 2, 2, 7, "Heal"},
        {"Bag", 3, 5, 0, ""},
        // An entry of the range that is no number counts as -1; an aux that is no number as 0.
        {"Odd", -1, 1, 0, ""},
        {"Plain", -1, -1, 0, ""},
        {"NoSuchItem", -1, -1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        std::set<int32_t> seen;
        for (int i = 0; i < 200; ++i) {
            Equipment e(c.item);
            EXPECT_GE(e.durability, c.low);
            EXPECT_LE(e.durability, c.high);
            EXPECT_EQ(e.aux, c.aux);
            EXPECT_EQ(e.str_aux, c.str_aux);
            seen.insert(e.durability);
        }
        EXPECT_EQ(seen.size(), size_t(c.high - c.low + 1)) << "every value of the range is rolled";
    }
    // A consumable rolled from its definition runs out.
    Equipment potion("Potion");
    EXPECT_FALSE(potion.ShouldBeDestroyed());
    potion.durability -= 2;
    EXPECT_TRUE(potion.ShouldBeDestroyed());
    const std::set<std::string> stats{"str", "dex", "con", "int", "cha", "spd", "lck"};
    std::set<std::string> drawn;
    for (int i = 0; i < 200; ++i) drawn.insert(Equipment("Lucky").str_aux);
    EXPECT_EQ(drawn, stats);
}

}  // namespace
}  // namespace brennic
