// Familiars and cat copies on the ability board: the level's start raises the battle-start
// spawns, a hit through the damage pipeline the drops, a kill the copy left behind, and the
// characters' battle end (as the level's victory runs it) the item's fate.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/spawns/Familiars.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace familiars_test {
namespace {

using namespace bound_test;
using brennic::cats::CatData;
using brennic::items::Equipment;

// Fly keeps an item whole by living; CharmedFly carries a dropped item and hands it back; Sprite
// lends its maker a guard while it lives; Copy is the cat copy.
const char* kCharacters =
    "Fly { properties { } } "
    "CharmedFly { properties { } passives { ReturnBoundItemOnBattleEnd { } } } "
    "Sprite { properties { } passives { ApplyPassivesToSpawnerWhileAlive { FamiliarSecondaryDamageImmunity { } } } } "
    "Copy { properties { } }";

// The owner wears a Helm with id 41 on a cat record that the board itself holds, and wear() links
// passives to that id. Members are built top to bottom and torn down in reverse, so both content
// holders outlive the battle that reads them, while the record goes before the battle does.
struct Board {
    Board() {
        // Both pieces fit the head slot, so a test turns the worn Helm into an indestructible item
        // just by renaming it to Crown.
        items->items = brennic::test::ruk("Helm { kind head } Crown { kind head indestructible true }");
        b.lay_bare_ground();
        // The loop runs for its calls alone: it draws ids until one above 42 comes back. Items
        // made later in a test then get higher ids and cannot share 41 with the worn Helm by
        // chance. For later boards in the same run the first draw is already past 42.
        while (brennic::items::next_equipment_id() <= 42) {
        }
        Equipment helm("Helm");
        helm.id = 41;
        helm.durability = 5;
        record.id = 7;
        record.equipment[Equipment::kHead] = helm;
        // The copy's record is later compared with a default CatCarriedState, so a 3 found there
        // would have come over from this record.
        record.carried_state.health = 3;
        owner = b.cat("Owner", {5, 5}, 0);
        // The character only points at the record; the board owns it, and helm() reads the same
        // record, so a change made through the owner shows there at once.
        owner->cat = &record;
        foe = b.cat("Foe", {8, 8}, 2);
    }
    // The record is declared after the battle and so destroyed before it. Without this line the
    // owner would hold a dangling cat pointer while the battle is torn down.
    ~Board() { owner->cat = nullptr; }
    brennic::test::InstalledContent items;
    InstalledCharacters installed{kCharacters};
    BoundBattle b;
    CatData record;
    Character* owner = nullptr;
    Character* foe = nullptr;

    // The link is set right after the attach, so the passive knows its item before start_level()
    // or a hit sets it off. Tests that need no item call attach directly.
    Passive* wear(const std::string& passive, const std::string& data) {
        Passive* p = b.attach(passive, owner, data);
        EXPECT_NE(p, nullptr) << passive;
        if (p) p->linked_item_id = 41;
        return p;
    }
    // Leaves out what is destroyed or taken off the grid, but not the dead: a corpse still lying
    // on its cell is found, a removed one is not.
    std::vector<Character*> named(const std::string& name) {
        std::vector<Character*> out;
        for (Character* c : battlefield::scene_characters(*b.grid))
            if (c->name == name && !c->destroyed && c->grid_object && !c->grid_object->removed) out.push_back(c);
        return out;
    }
    // Calls the level's start by hand and then settles the battle, so spawns raised by the start
    // can be looked up as soon as this returns.
    void start_level() {
        auto* level = b.scene->AddComponent<Level>(b.grid->entity);
        level->start();
        b.settle();
    }
    // The won battle's end on every character, as the level's victory runs it.
    void win() {
        // Battle ends run one after another in the order scene_characters gives, and one
        // character's end can change what a later one finds, as when a dropped item is handed
        // back.
        for (Character* c : battlefield::scene_characters(*b.grid)) c->OnBattleEnd(true);
    }
    const Equipment& helm() const { return record.equipment[Equipment::kHead]; }
};

// True for the four side neighbours only. From (5,5), cell (6,5) gives 1 + 0 = 1 and passes; the
// diagonal (6,6) gives 2 and the same cell gives 0, so both fail.
bool next_to(const Character& a, const Character& b) {
    const iVec2D d{a.position().x - b.position().x, a.position().y - b.position().y};
    return std::abs(d.x) + std::abs(d.y) == 1;
}

enum class Fate { Lives, DiesAndStays, Popped };

// The second and third rows share one death and differ only in break_on_pop_only: a corpse left
// lying breaks the item by default, but with the flag it still counts as a survivor. The fourth
// row shows that the flag gives no cover once the corpse is popped.
TEST(SpawnItemLinkedFamiliar, TheItemBreaksAtTheBattlesEndUnlessAFamiliarOfItSurvived) {
    struct Case {
        const char* what;
        const char* data;
        Fate fate;
        bool broken;
    };
    const Case cases[] = {
        {"the familiar lives", "{ object Fly }", Fate::Lives, false},
        {"its corpse still lies on the field", "{ object Fly }", Fate::DiesAndStays, true},
        {"a corpse counts when only a pop breaks", "{ object Fly break_on_pop_only true }", Fate::DiesAndStays, false},
        {"a popped corpse breaks it all the same", "{ object Fly break_on_pop_only true }", Fate::Popped, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board w;
        Passive* p = w.wear("SpawnItemLinkedFamiliar", k.data);
        // Taken before the start, to show that throwing the familiar out next to the owner does
        // not turn the owner towards it.
        const iVec2D facing = w.owner->facing;
        w.start_level();
        const std::vector<Character*> flies = w.named("Fly");
        ASSERT_EQ(flies.size(), 1u);
        Character* fly = flies[0];
        EXPECT_TRUE(next_to(*fly, *w.owner));
        // The tag ends in the id that wear() linked, which ties the familiar to this very item and
        // not to any Helm.
        EXPECT_TRUE(fly->has_tag("itemlinktag_41"));
        EXPECT_EQ(fly->spawner.get(), w.owner);
        EXPECT_EQ(w.owner->facing, facing);
        // A blow of its health alone leaves a corpse; more would pop it at once.
        if (k.fate != Fate::Lives) w.b.hit(fly, fly->health, w.foe);
        // Guards the premise of the row: the fate must have come about before the battle's end is
        // judged.
        ASSERT_EQ(fly->dead, k.fate != Fate::Lives);
        if (k.fate == Fate::Popped) fly->PopCorpse(true);
        w.b.settle();
        w.win();
        EXPECT_EQ(w.helm().empty(), k.broken) << "a broken item leaves its slot";
        // The passive shares the item's fate: it goes when the item breaks and stays on the owner
        // when the item is kept.
        EXPECT_EQ(p->removed, k.broken);
    }
}

TEST(SpawnItemLinkedFamiliar, AnIndestructibleItemBreaksToo) {
    Board w;
    // Only the name changes. The id stays 41, so the passive's link still finds the item, now with
    // Crown's indestructible flag.
    w.record.equipment[Equipment::kHead].name = "Crown";
    w.wear("SpawnItemLinkedFamiliar", "{ object Fly }");
    w.start_level();
    ASSERT_EQ(w.named("Fly").size(), 1u);
    // Fetched before the blow, because named() no longer finds a familiar whose corpse has left
    // the grid.
    Character* fly = w.named("Fly")[0];
    w.b.hit(fly, 100, w.foe);
    fly->PopCorpse(true);
    w.win();
    EXPECT_TRUE(w.helm().empty());
}

// The drops, each raised by a hit through the damage pipeline.
TEST(DropAsFamiliar, TheItemDropsOffAsAFamiliarCarryingItWhole) {
    // The first row drops the item although the shield of 5 is larger than the hit of 3, so the
    // damage passive does not wait for the shield to go. The armor passive does: a shield of 10
    // outlasts a hit of 3 and nothing drops.
    struct Case {
        const char* what;
        const char* passive;
        const char* data;
        int shield;
        int amount;
        bool drops;
    };
    const Case cases[] = {
        {"a hit that hurts", "DropAsFamiliarOnTookDamage", "{ }", 5, 3, true},
        {"a hit of nothing", "DropAsFamiliarOnTookDamage", "{ }", 0, 0, false},
        {"a chance of none", "DropAsFamiliarOnTookDamage", "{ chance 0 }", 0, 3, false},
        {"a named familiar", "DropAsFamiliarOnTookDamage", "{ object [CharmedFly] }", 0, 3, true},
        {"a shield still up", "DropAsFamiliarOnArmorBreak", "{ }", 10, 3, false},
        {"the shield gone", "DropAsFamiliarOnArmorBreak", "{ }", 0, 3, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board w;
        Passive* p = w.wear(k.passive, k.data);
        w.owner->shield = k.shield;
        // A copy, not a reference: the hit changes the worn item, and the familiar must carry the
        // state from before that.
        const Equipment before = w.helm();
        w.b.hit(w.owner, k.amount, w.foe);
        w.b.settle();
        const std::vector<Character*> flies = w.named("CharmedFly");
        ASSERT_EQ(flies.size(), k.drops ? 1u : 0u);
        EXPECT_EQ(p->removed, k.drops);
        // Without a drop the worn item must be unchanged in full. The row ends here because there
        // is no familiar for the checks below to index.
        if (!k.drops) {
            EXPECT_EQ(w.helm(), before);
            continue;
        }
        EXPECT_TRUE(next_to(*flies[0], *w.owner));
        EXPECT_EQ(flies[0]->bound_item, before) << "the item as it was before it broke";
        // Either state is accepted right after the hit: the slot already cleared, or the piece
        // still in it but marked for destruction. A win clears a marked piece later.
        EXPECT_TRUE(w.owner->FindEquippedItem(41) == nullptr || w.owner->FindEquippedItem(41)->ShouldBeDestroyed());
    }
}

// The opposite of the familiar linked at the battle's start, whose death breaks even a Crown: here
// the item cannot be dropped, so no CharmedFly appears, yet the passive is used up.
TEST(DropAsFamiliar, AnIndestructibleItemStaysOnAndThePassiveGoes) {
    Board w;
    w.record.equipment[Equipment::kHead].name = "Crown";
    Passive* p = w.wear("DropAsFamiliarOnArmorBreak", "{ }");
    w.b.hit(w.owner, 3, w.foe);
    w.b.settle();
    EXPECT_TRUE(w.named("CharmedFly").empty());
    EXPECT_TRUE(p->removed);
    EXPECT_EQ(w.helm().id, 41);
}

// The dropped item comes back to its cat when the battle is won; a gone maker keeps nothing.
TEST(ReturnBoundItemOnBattleEnd, TheFamiliarHandsTheItemBackToItsMakersCat) {
    for (bool maker_gone : {false, true}) {
        SCOPED_TRACE(maker_gone ? "the maker is gone" : "the maker is there");
        Board w;
        w.wear("DropAsFamiliarOnTookDamage", "{ }");
        const Equipment before = w.helm();
        w.b.hit(w.owner, 3, w.foe);
        w.b.settle();
        ASSERT_EQ(w.named("CharmedFly").size(), 1u);
        Character* fly = w.named("CharmedFly")[0];
        // An empty handle plays the part of a gone maker. The owner itself stays on the board, so
        // its slot can still be checked after the win.
        if (maker_gone) fly->spawner = PooledHandle<Character>();
        w.win();
        // The maker's victory takes the broken piece out of its slot first; the familiar's
        // battle end then puts the whole one back.
        if (maker_gone) {
            EXPECT_EQ(fly->bound_item, before);
            EXPECT_TRUE(w.helm().empty());
        } else {
            // The familiar's hold on the item ends as the slot is filled, so the one item never
            // exists in two places.
            EXPECT_TRUE(fly->bound_item.empty());
            EXPECT_EQ(w.helm().id, before.id);
            EXPECT_EQ(w.helm().durability, before.durability);
            EXPECT_EQ(w.helm().flags & Equipment::kBroken, 0u);
        }
    }
}

// The sprite's lent passive stays with its maker for as long as the sprite's passive lasts.
TEST(ApplyPassivesToSpawnerWhileAlive, TheMakerHoldsTheLentPassivesWhileTheFamiliarLasts) {
    Board w;
    // Attached directly and not through wear(), since this spawn belongs to no item.
    ASSERT_NE(w.b.attach("SpawnOnBattleStart", w.owner, "{ object Sprite }"), nullptr);
    w.start_level();
    ASSERT_EQ(w.named("Sprite").size(), 1u);
    // The lent passive is counted only after a frame has run, and the same goes for its removal
    // below.
    w.b.frame();
    EXPECT_EQ(live(w.owner, "FamiliarSecondaryDamageImmunity"), 1);
    Character* sprite = w.named("Sprite")[0];
    // The entity is destroyed outright, without a blow or a corpse, so the loan must end with the
    // familiar's passive and not just on a death.
    sprite->destroy_entity();
    w.b.frame();
    EXPECT_EQ(live(w.owner, "FamiliarSecondaryDamageImmunity"), 0);
}

// The copy must repeat the cat's side, facing and gear, but not its coins, its carried state or
// any id. The last row shows the chain tag stopping the spawn altogether.
TEST(SpawnCatCopy, ACopyOfTheCatComesNextToItOnItsSide) {
    struct Case {
        const char* what;
        const char* passive;
        bool kill;
        const char* chain;
        bool made;
    };
    const Case cases[] = {
        {"at the battle's start", "SpawnCatCopyOnBattleStart", false, "", true},
        {"when downed", "SpawnCatCopyWhenDowned", true, "", true},
        {"an owner with the chain tag", "SpawnCatCopyOnBattleStart", false, "copied", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board w;
        // The tag goes into the base list as well as the current one, so it is there even if the
        // current list is built anew from the base.
        if (*k.chain) w.owner->tags.push_back(k.chain), w.owner->base_tags.push_back(k.chain);
        ASSERT_NE(w.b.attach(k.passive, w.owner, "{ object Copy prevent_chain_tag copied }"), nullptr);
        w.owner->held_coins = 4;
        // Facing and coins are set before the start so that each tells something: the copy must
        // take over the facing {0, 1} but come with 0 of the 4 coins.
        w.owner->Face({0, 1}, true, false);
        w.start_level();
        if (k.kill) {
            EXPECT_TRUE(w.named("Copy").empty()) << "not before the owner goes down";
            // A blow of exactly its health downs the owner without excess damage, and its position
            // stays usable for the next_to check.
            w.b.hit(w.owner, w.owner->health, w.foe);
            w.b.settle();
        }
        const std::vector<Character*> copies = w.named("Copy");
        ASSERT_EQ(copies.size(), k.made ? 1u : 0u);
        if (!k.made) continue;
        Character* copy = copies[0];
        EXPECT_TRUE(next_to(*copy, *w.owner));
        EXPECT_EQ(copy->faction, w.owner->faction);
        EXPECT_EQ(copy->facing, (iVec2D{0, 1}));
        EXPECT_EQ(copy->held_coins, 0);
        // The copy gets the very tag that prevent_chain_tag looks for, so a copy holding the same
        // passive would be stopped like the owner in the last row.
        EXPECT_TRUE(copy->has_tag("copied"));
        EXPECT_EQ(copy->spawner.get(), w.owner);
        // The copy has a record of its own, with id -1 in place of the owner's 7, so later changes
        // to it leave the original cat alone.
        ASSERT_NE(copy->cat, nullptr);
        EXPECT_NE(copy->cat, &w.record);
        EXPECT_EQ(copy->cat->id, -1);
        EXPECT_EQ(copy->cat->carried_state.health, brennic::cats::CatCarriedState{}.health);
        const Equipment& worn = copy->cat->equipment[Equipment::kHead];
        EXPECT_EQ(worn.name, "Helm");
        // The name is copied but the id is new, so a passive linked to item 41 still means the
        // owner's Helm alone.
        EXPECT_NE(worn.id, 41) << "an item of its own";
        EXPECT_EQ(w.helm().id, 41);
    }
}

}  // namespace
}  // namespace familiars_test

namespace familiars_test {
namespace {

// A copy without the name of what to build is refused, not thrown out of the battle's start.
TEST(SpawnCatCopy, DataWithoutTheObjectMakesNothing) {
    Board w;
    // The attach itself must succeed; the refusal comes only when the level's start raises the
    // passive.
    ASSERT_NE(w.b.attach("SpawnCatCopyOnBattleStart", w.owner, "{ prevent_chain_tag copied }"), nullptr);
    // Counts every character on the board, whatever its name, so a spawn under an unexpected name
    // would be noticed too.
    const size_t before = battlefield::scene_characters(*w.b.grid).size();
    EXPECT_NO_THROW(w.start_level());
    EXPECT_EQ(battlefield::scene_characters(*w.b.grid).size(), before);
}

}  // namespace
}  // namespace familiars_test
