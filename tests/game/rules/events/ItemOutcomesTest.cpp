// Items given, worn, cursed, lost and renamed: (party before, outcome, party after, text) cases.
#include <gtest/gtest.h>

#include "game/rules/director/CampaignComponents.h"
#include "tests/game/rules/events/EventTestSupport.h"

namespace brennic::events::test {
namespace {

// Checks how outcomes move items between the cat's slots and the run's backpack, and which text
// and animation they ask for. fill_content defines the items and the one display name, SetUp loads
// that name, and wear fills a slot directly so that a test can begin from a chosen state. pack and
// pack_names look into the director's own inventory, which the outcomes change. Slots are plain
// numbers: 0 head, 1 face, 3 weapon, 4 trinket. Worn items, backpack and context outlast a run, so
// the table loops empty them before each row.
class ItemOutcomesTest : public OutcomeTest {
protected:
    // Only Hat has a name key, so texts call it Straw Hat and show ITEM_NAME_ERROR for the others.
    // The extra marks matter to the rules tested: Leech is a parasite, Map a quest item, and Blade
    // cannot go on a colorless cat.
    void fill_content(cats::CatContent& c) override {
        c.items = ruk(
            "Hat { kind head name ITEM_HAT } Helm { kind head } Leech { kind face parasite true } "
            "Mask { kind face } Sword { kind weapon } Blade { kind weapon cant_equip_to_colorless true } "
            "Map { kind trinket quest_item true } Pebble { kind trinket } Horn { kind modifier }");
        // The table is parsed here but loaded in SetUp, so it is kept in a member in between.
        CsvTable t;
        parse_csv(t, "key,en\nITEM_HAT,Straw Hat\n");
        extra_text = t;
    }
    void SetUp() override {
        OutcomeTest::SetUp();
        // fill_content must have filled extra_text by now, or the texts below could not read Straw
        // Hat.
        strings_database().load_table(extra_text, "items.csv");
        cat = &add_subject(u"Tom");
    }
    // Writes the slot without the checks an outcome makes, and returns a copy with the same id, so
    // that a test can compare the id after the slot has changed.
    items::Equipment wear(int kind, const std::string& name) {
        items::Equipment e(name);
        cat->equipment[kind] = e;
        return e;
    }
    items::Inventory& pack() { return d->inventory->items; }
    std::vector<std::string> pack_names() {
        std::vector<std::string> out;
        for (const auto& [id, e] : pack().backpack) out.push_back(e.name);
        return out;
    }
    CsvTable extra_text;
    cats::CatData* cat = nullptr;
};

TEST_F(ItemOutcomesTest, GainedItemsGoToTheBackpackOrOntoTheCatAndAskForTheirAnimation) {
    struct Case {
        const char* outcome;
        std::vector<std::string> worn_before;  // head, face, weapon
        std::vector<std::string> pack_after, worn_after;
        const char* text;
        const char* animation;
    };
    // Getting an item and putting it on give the same text, so only the slots and the backpack
    // tell the two apart. Blade is refused: it ends neither in the slot nor in the backpack, and
    // no animation is asked for.
    const Case cases[] = {
        {"{ get_item Hat }", {"", "", ""}, {"Hat"}, {"", "", ""}, "Tom got Straw Hat.", "get_item"},
        {"{ get_and_equip_item Hat }", {"", "", ""}, {}, {"Hat", "", ""}, "Tom got Straw Hat.", "get_item"},
        // A full slot keeps its item; the new one stays in the backpack.
        {"{ get_and_equip_item Hat }", {"Helm", "", ""}, {"Hat"}, {"Helm", "", ""}, "Tom got Straw Hat.", "get_item"},
        {"{ get_and_equip_item Sword }", {"", "", ""}, {}, {"", "", "Sword"}, "Tom got ITEM_NAME_ERROR.", "get_weapon"},
        // Forced: the worn item goes into the backpack.
        {"{ get_parasite Leech }", {"", "Mask", ""}, {"Mask"}, {"", "Leech", ""}, "Tom got ITEM_NAME_ERROR.",
         "get_cursed_item"},
        {"{ get_parasite Blade }", {"", "", ""}, {}, {"", "", ""}, "Tom could not wear it and left it behind.", ""},
        // The cursed priority wins whichever comes first.
        {"{ get_parasite Leech get_item Hat }", {"", "", ""}, {"Hat"}, {"", "Leech", ""},
         "Tom got ITEM_NAME_ERROR.\nTom got Straw Hat.", "get_cursed_item"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        pack().backpack.clear();
        context = OutcomeContext{.director = d, .subject = cat};
        // The three columns of worn_before and worn_after stand for slots 0, 1 and 3, so column 2
        // is the weapon in slot 3.
        const int kinds[] = {0, 1, 3};
        for (int i = 0; i < 3; ++i) {
            // Emptying the slot removes what the last row left there; an empty name in the table
            // means that it stays bare.
            cat->equipment[kinds[i]] = {};
            if (!c.worn_before[size_t(i)].empty()) wear(kinds[i], c.worn_before[size_t(i)]);
        }
        run(c.outcome);
        EXPECT_EQ(pack_names(), c.pack_after);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(cat->equipment[kinds[i]].name, c.worn_after[size_t(i)]) << i;
        EXPECT_EQ(text(), c.text);
        EXPECT_EQ(context.animation.name, c.animation);
    }
}

TEST_F(ItemOutcomesTest, QuestItemsAreKeptUnwornAndNeverPushedOutByACurse) {
    run("{ get_item Map }");
    ASSERT_EQ(pack().backpack.size(), 1u);
    // In the backpack the quest item carries the bit 0x1000; put on directly, as below, it does
    // not.
    EXPECT_NE(pack().backpack.begin()->second.flags & 0x1000, 0);
    // Without this the first Map would still be among the names compared at the end.
    pack().backpack.clear();
    run("{ get_and_equip_item Map }");
    EXPECT_EQ(cat->equipment[4].name, "Map");
    EXPECT_EQ(cat->equipment[4].flags & 0x1000, 0);
    // A parasite for a slot that holds a quest item is an ordinary gift.
    context.animation = {};
    // Pebble is a trinket like the worn Map, so both want slot 4. The Map keeps it, Pebble goes to
    // the backpack, and the animation is get_item at priority 4 instead of the cursed one.
    run("{ get_parasite Pebble }");
    EXPECT_EQ(cat->equipment[4].name, "Map");
    EXPECT_EQ(pack_names(), (std::vector<std::string>{"Pebble"}));
    EXPECT_EQ(context.animation.name, "get_item");
    EXPECT_EQ(context.animation.priority, 4);
}

TEST_F(ItemOutcomesTest, LosingFallsBackAndSaysWhenThereWasNothing) {
    struct Case {
        const char* outcome;
        bool hat_worn, pebble_packed;
        bool hat_after, pebble_after;
        const char* text;
    };
    // With both items there, inventory takes Pebble and leaves the worn Hat. The value x looks
    // only in the backpack, so Hat is kept when that is empty, while {} goes on to take Hat. In
    // the other direction, equipped takes Pebble when nothing is worn. A slot name such as head
    // has no fallback. The rows for lose_item_from_inventory and lose_specific_item expect no
    // text.
    const Case cases[] = {
        {"{ lose_item inventory }", true, true, true, false, "ITEM_NAME_ERROR was lost."},
        {"{ lose_item x }", true, false, true, false, "Luckily, there was nothing to lose."},
        {"{ lose_item {} }", true, false, false, false, "Straw Hat was lost."},
        {"{ lose_item inventory }", false, false, false, false, "Luckily, there was nothing to lose."},
        {"{ lose_item equipped }", true, true, false, true, "Straw Hat was lost."},
        {"{ lose_item equipped }", false, true, false, false, "ITEM_NAME_ERROR was lost."},
        {"{ lose_item head }", false, true, false, true, "Luckily, there was nothing to lose."},
        {"{ lose_item modifier }", true, true, true, true, "Luckily, there was nothing to lose."},
        {"{ lose_item parasite }", true, true, true, true, "Luckily, there was nothing to lose."},
        {"{ lose_item_from_inventory x }", true, false, true, false, ""},
        {"{ lose_all_equipped_items x }", true, true, false, true, "Straw Hat was lost."},
        {"{ lose_specific_item Hat }", true, true, false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        pack().backpack.clear();
        cat->equipment[0] = {};
        context = OutcomeContext{.director = d, .subject = cat};
        if (c.hat_worn) wear(0, "Hat");
        // Pebble is the one thing packed, so a size of 1 below stands for Pebble still being
        // there. A Hat that slipped into the backpack instead of being lost would make that count
        // wrong.
        if (c.pebble_packed) d->inventory->add_item("Pebble", 0);
        run(c.outcome);
        EXPECT_EQ(cat->equipment[0].name == "Hat", c.hat_after);
        EXPECT_EQ(pack().backpack.size() == 1, c.pebble_after);
        EXPECT_EQ(text(), c.text);
    }
    // "lose_item" with a default value (a missing text) tries the backpack first.
    EXPECT_EQ(warnings.count_containing("\"lose_item\""), 1u);
}

TEST_F(ItemOutcomesTest, QuestItemsAndParasitesAreLostOnlyWhereTheyMayBe) {
    wear(4, "Map");
    wear(1, "Leech");
    // Taking everything worn spares the quest item but not the parasite.
    run("{ lose_all_equipped_items x }");
    EXPECT_EQ(cat->equipment[4].name, "Map");
    EXPECT_TRUE(cat->equipment[1].empty());
    wear(1, "Leech");
    wear(0, "Hat");
    context.result_text.clear();
    // The word parasite picks by the item's mark and not by its slot: Leech goes and Hat stays. In
    // the table above, with only Hat worn, it found nothing to lose.
    run("{ lose_item parasite }");
    EXPECT_TRUE(cat->equipment[1].empty());
    EXPECT_EQ(cat->equipment[0].name, "Hat");
    EXPECT_TRUE(context.cat_visuals_dirty);
    // Named loss takes quest items too.
    run("{ lose_specific_item Map }");
    EXPECT_TRUE(cat->equipment[4].empty());
}

TEST_F(ItemOutcomesTest, RenamedItemsKeepTheirIdAndShowTheLastChange) {
    const items::Equipment hat = wear(0, "Hat");
    wear(3, "Sword");
    // Each pair is the old name and the new one. Sword becomes Blade although Tom could not wear
    // Blade as a gift, so a rename does not ask whether the cat can wear the result. The two
    // changes run in order, which is why the animation shows Helm.
    run("{ transform_item [Sword Blade] transform_item [Hat Helm] }");
    EXPECT_EQ(cat->equipment[3].name, "Blade");
    EXPECT_EQ(cat->equipment[0].name, "Helm");
    // The item is renamed in place and not replaced by a new one, so an id noted earlier still
    // matches it.
    EXPECT_EQ(cat->equipment[0].id, hat.id);
    EXPECT_EQ(context.animation.name, "get_item");
    EXPECT_EQ(context.animation.item.name, "Helm");
    // A rename writes no text; only the animation tells of it.
    EXPECT_EQ(text(), "");
}

}  // namespace
}  // namespace brennic::events::test
