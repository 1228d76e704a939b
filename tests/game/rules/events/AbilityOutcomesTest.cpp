// Spells and passives taught, upgraded and scrambled, and the replace chooser's end button.
#include <gtest/gtest.h>

#include "tests/game/rules/events/EventTestSupport.h"

namespace brennic::events::test {
namespace {

// One cat, Tom, starts with every spell and passive slot empty, so a test can name the exact slot
// an outcome must fill.
class AbilityOutcomesTest : public OutcomeTest {
protected:
    // A name ending in 2 is the upgraded spell; Punch, Kick and Nap have none. Sly and Sneaky are
    // the only Rogue passives, so scrambling one can only give the other.
    void fill_content(cats::CatContent& c) override {
        c.ability_definitions = ruk(
            "Zap { meta { class Mage } } Zap2 { meta { class Mage } } Bolt { meta { class Mage } } "
            "Bolt2 { meta { class Mage } } Fire { meta { class Mage } } Fire2 { meta { class Mage } } "
            "Punch { } Kick { } Nap { }");
        c.passive_definitions = ruk("Tough { } Quick { } Sly { class Rogue } Sneaky { class Rogue } Lucky { }");
        c.ability_pools = ruk("Mage [Zap Bolt Fire] Colorless [Punch Kick Nap]");
        c.passive_pools = ruk("Rogue [Sly Sneaky] Colorless [Tough Quick Lucky]");
    }
    void SetUp() override {
        OutcomeTest::SetUp();
        tom = &add_subject(u"Tom");
        tom->abilities.spells = {"None", "None", "None", "None"};
        for (auto& s : tom->abilities.passive_slots) s = cats::CatPassiveSlot{};
    }
    cats::CatData* tom = nullptr;
};

// Answers at once: on_choice runs before open_replace_chooser returns, so a test can check the
// slots right after a button's action.
class ChooserHost : public EventHost {
public:
    void open_replace_chooser(OutcomeContext&, cats::CatData&, bool passive, const std::string& name,
                              const std::string& prompt, std::function<void(int32_t)> on_choice) override {
        asked.push_back((passive ? "passive " : "spell ") + name + " " + prompt);
        on_choice(answer);
    }
    // Read when the chooser opens, so it may be set after the button was made. With -1 nothing is
    // replaced, though the button is still used up.
    int32_t answer = -1;
    std::vector<std::string> asked;
};

TEST_F(AbilityOutcomesTest, ASpellIsLearnedIntoAFreeSlotOrOffersToReplaceOne) {
    ChooserHost host;
    context.host = &host;
    // A spell the cat already has is not refused: the second Zap takes the next free slot.
    run("{ learn_ability Zap learn_ability Zap }");
    EXPECT_EQ(tom->abilities.spells, (std::array<std::string, 4>{"Zap", "Zap", "None", "None"}));
    EXPECT_EQ(text(), "Tom learned Zap (x)!\nTom learned Zap (x)!");
    EXPECT_TRUE(context.end_buttons.empty());
    // With no None left, learning changes no slot by itself; it adds a button whose action opens
    // the chooser.
    tom->abilities.spells = {"A1", "B1", "C1", "D1"};
    run("{ learn_ability Bolt }");
    ASSERT_EQ(context.end_buttons.size(), 1u);
    EXPECT_EQ(context.end_buttons[0].text, u"Replace a spell");
    host.answer = 2;
    context.end_buttons[0].action();
    EXPECT_EQ(host.asked, (std::vector<std::string>{"spell Bolt WORLDEVENT_ENDBUTTON_REPLACEABILITY"}));
    EXPECT_EQ(tom->abilities.spells[2], "Bolt");
    EXPECT_TRUE(context.end_buttons.empty());
    run("{ learn_ability Fire }");
    host.answer = -1;
    context.end_buttons[0].action();
    EXPECT_EQ(tom->abilities.spells, (std::array<std::string, 4>{"A1", "B1", "Bolt", "D1"}));
    EXPECT_TRUE(context.end_buttons.empty());
}

TEST_F(AbilityOutcomesTest, PassivesNeverTakeADisorderSlot) {
    ChooserHost host;
    // For a passive the answer 101 lands in passive_slots[1], while a spell's answer 2 lands in
    // spells[2].
    host.answer = 101;
    context.host = &host;
    // Slot 2 is still free, but Lucky must not go there: with slots 0 and 1 full a replacement is
    // offered.
    tom->abilities.passive_slots[0].name = "Tough";
    tom->abilities.passive_slots[1].name = "Quick";
    run("{ learn_passive Lucky }");
    ASSERT_EQ(context.end_buttons.size(), 1u);
    EXPECT_EQ(context.end_buttons[0].text, u"Replace a passive");
    context.end_buttons[0].action();
    EXPECT_EQ(tom->abilities.passive_slots[1].name, "Lucky");
    EXPECT_EQ(tom->abilities.passive_slots[2].name, "None");
}

TEST_F(AbilityOutcomesTest, PoolsTeachOnlyWhatTheCatLacks) {
    // Zap2 counts as knowing Zap and Bolt2 as knowing Bolt, so the first pool has nothing left and
    // the second can only give Fire.
    tom->abilities.spells = {"Zap2", "Bolt2", "None", "None"};
    run("{ learn_ability_from_pool [Zap Bolt] }");
    EXPECT_EQ(text(), "Tom had nothing new to learn.");
    run("{ learn_ability_from_pool [Zap Fire] }");
    EXPECT_EQ(tom->abilities.spells[2], "Fire");
    tom->abilities.passive_slots[2].name = "Lucky";
    context.result_text.clear();
    run("{ learn_passive_from_pool [Lucky] learn_passive_from_pool Rogue }");
    // Both Rogue passives begin with S, so the check holds for either pick; rfind from position 0
    // matches only at the start.
    EXPECT_EQ(text().rfind("Tom had nothing new to gain.\nTom gained S", 0), 0u) << text();
    EXPECT_NE(tom->abilities.passive_slots[0].name, "None");
}

TEST_F(AbilityOutcomesTest, UpgradesTakeTheNextLevelOrLevelTheCatUp) {
    // Punch has no upgraded form, so the random pick must be Zap. After that nothing can rise, and
    // a level-up button comes instead.
    tom->abilities.spells = {"Zap", "Punch", "None", "None"};
    run("{ upgrade_ability random }");
    EXPECT_EQ(tom->abilities.spells[0], "Zap2");
    EXPECT_TRUE(context.end_buttons.empty());
    run("{ upgrade_ability random }");
    ASSERT_EQ(context.end_buttons.size(), 1u);
    EXPECT_EQ(context.end_buttons[0].text_key, "WORLDEVENT_ENDBUTTON_LEVELUP");
    context.end_buttons.clear();
    tom->abilities.passive_slots[1] = {"Quick", 2};
    run("{ upgrade_passive Quick }");
    EXPECT_EQ(context.end_buttons.size(), 1u);
    context.end_buttons.clear();
    // Quick is already at level 2, so random must pick Tough, and no button is added.
    tom->abilities.passive_slots[0] = {"Tough", 1};
    run("{ upgrade_passive random }");
    EXPECT_EQ(tom->abilities.passive_slots[0].level, 2);
    EXPECT_TRUE(context.end_buttons.empty());
}

TEST_F(AbilityOutcomesTest, ScramblingKeepsTheClassAndTheUpgradeOfEachSpell) {
    // Spells close up to the front in order: Zap2 becomes another upgraded Mage spell in slot 0,
    // Punch another Colorless one in slot 1. Neither may come back as itself.
    tom->abilities.spells = {"None", "Zap2", "None", "Punch"};
    run("{ scramble_abilities x }");
    const auto& s = tom->abilities.spells;
    EXPECT_TRUE(s[0] == "Bolt2" || s[0] == "Fire2") << s[0];
    EXPECT_TRUE(s[1] == "Kick" || s[1] == "Nap") << s[1];
    EXPECT_EQ(s[2], "None");
    EXPECT_EQ(s[3], "None");
    // Sly becomes Sneaky and moves from slot 1 to slot 0, keeping level 2. Lucky in slot 2 is
    // neither moved nor changed.
    tom->abilities.passive_slots[1] = {"Sly", 2};
    tom->abilities.passive_slots[2] = {"Lucky", 1};
    run("{ scramble_passives x }");
    EXPECT_EQ(tom->abilities.passive_slots[0].name, "Sneaky");
    EXPECT_EQ(tom->abilities.passive_slots[0].level, 2);
    EXPECT_EQ(tom->abilities.passive_slots[1].name, "None");
    EXPECT_EQ(tom->abilities.passive_slots[2].name, "Lucky");
}

}  // namespace
}  // namespace brennic::events::test
