// Which quest items a "questdestination_" hint shows: legacy quests by their definition's
// destination, other quests by the chapter they are tied to, other places counted through the
// content's reverse paths, and never an item whose destination is "none".
#include "game/rules/map/QuestHints.h"

#include <gtest/gtest.h>

#include "game/rules/content/SpawnContent.h"
#include "game/rules/items/Equipment.h"
#include "tests/game/rules/cats/CatTestContent.h"

namespace brennic::map {
namespace {

class QuestHints : public ::testing::Test {
protected:
    QuestHints() {
        auto cats = std::make_shared<cats::CatContent>();
        cats->items = RukObject::load_from_text(
            "Letter { kind trinket quest_item true legacy_quest true hint_destination sewers }"
            "OldNote { kind trinket quest_item true legacy_quest true }"
            "Key { kind trinket quest_item true }"
            "Stick { kind weapon }");
        installed_ = std::make_unique<test::InstalledContent>(cats);
        auto spawn = std::make_shared<content::SpawnContent>();
        spawn->chapter_names = {"alley", "rooftop", "meadow"};
        spawn->reverse_paths["meadow"] = {"rooftop", "alley"};
        content::set_spawn_content(spawn);
    }
    ~QuestHints() override { content::set_spawn_content(nullptr); }

    static items::Equipment item(const char* name, uint8_t chapter = 255) {
        items::Equipment e(name);
        e.id = 1;
        e.hint_destination = chapter;
        return e;
    }

private:
    std::unique_ptr<test::InstalledContent> installed_;
};

TEST_F(QuestHints, AnItemsDestinationComesFromItsQuest) {
    const std::pair<items::Equipment, const char*> cases[] = {
        {item("Letter", 1), "sewers"},  // a legacy quest names its place, whatever its record says
        {item("OldNote"), "none"},      {item("Key", 0), "alley"}, {item("Key", 2), "meadow"},
        {item("Key"), "none"},          {item("Key", 3), "none"},  // past the content's chapters
        {item("Stick", 1), "none"},
    };
    for (const auto& [it, destination] : cases) EXPECT_EQ(quest_destination(it), destination) << it.name;
}

TEST_F(QuestHints, AHintShowsTheItemsForItsPlaceAndItsReversePaths) {
    const items::Equipment letter = item("Letter"), meadow_key = item("Key", 2), alley_key = item("Key", 0),
                           stick = item("Stick", 0), loose = item("Key");
    const std::vector<const items::Equipment*> carried{&letter, &meadow_key, &stick, &alley_key, &loose, nullptr};
    struct Case {
        const char* place;
        std::vector<const items::Equipment*> shown;
    };
    const Case cases[] = {
        {"meadow", {&meadow_key}},
        // The meadow's quests also count at the rooftop and in the alley, in carrying order.
        {"alley", {&meadow_key, &alley_key}},
        {"rooftop", {&meadow_key}},
        {"sewers", {&letter}},
        {"none", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(quest_items_for_place(carried, c.place), c.shown) << c.place;
}

TEST(QuestHintClips, OnlyClipsNamedForADestinationAreHints) {
    EXPECT_EQ(quest_hint_place("questdestination_alley"), "alley");
    EXPECT_EQ(quest_hint_place("questdestination_"), "");
    EXPECT_EQ(quest_hint_place("questdestination"), std::nullopt);
    EXPECT_EQ(quest_hint_place("node_questdestination_alley"), std::nullopt);
}

}  // namespace
}  // namespace brennic::map
