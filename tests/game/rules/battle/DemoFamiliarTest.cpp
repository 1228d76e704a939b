// The alley's fallen sparrow: a cat that nurses it wears its feather, and the sparrow flies to that
// cat's side when the next battle begins; a cat that leaves it be meets no sparrow.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/rules/cats/CatStats.h"
#include "game/rules/events/WorldEventRun.h"
#include "tests/game/rules/battle/DemoBattle.h"

namespace brennic::demo_battle {
namespace {

RukObject alley_event(const std::string& name) {
    std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/demo/data/events/alley_events.ruk");
    std::stringstream text;
    text << in.rdbuf();
    return RukObject::load_from_text(text.str()).child(name);
}

// Plays the event for `cat` as the map's event node would: the cat is its subject, the option of
// `choice` is taken and rolled, and the result runs its outcome.
void play_choice(const RukObject& event, CatData& cat, const std::string& choice) {
    Random r;
    random_seed(r, 5);
    events::WorldEventRun run;
    run.read("FallenSparrow", event, &cat, r);
    run.take_subject(&cat);
    for (size_t i = 0; i < run.options.size(); ++i)
        if (run.options[i].key == choice) run.chosen_option = static_cast<int32_t>(i);
    ASSERT_GE(run.chosen_option, 0) << "no option " << choice;
    run.roll_without_wheel(cats::CatStats{}, 0, false, r);
    int32_t coins = 0;
    run.setup_result(coins);
}

TEST(DemoFamiliar, NursingTheFallenSparrowBringsItToTheNursesSideInTheNextBattle) {
    const RukObject event = alley_event("FallenSparrow");
    ASSERT_TRUE(event.exists());
    for (const char* choice : {"nurse", "leave"}) {
        SCOPED_TRACE(choice);
        const bool nursed = std::string(choice) == "nurse";
        PassivesByName installed;
        DemoBattle b({.level = "blank",
                      .dress_cat = [&](CatData& cat, size_t i) {
                          if (i == 2) play_choice(event, cat, choice);
                      }});
        ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
        const Equipment& trinket = b.cats[2].equipment[Equipment::kTrinket];
        EXPECT_EQ(trinket.name, nursed ? "SparrowFeather" : "");
        b.step();
        Character* nurse = b.find("Marigold");
        ASSERT_NE(nurse, nullptr);
        ASSERT_EQ(nurse->cat, &b.cats[2]);
        std::vector<Character*> sparrows;
        for (Character* c : b.characters())
            if (c->name == "Sparrow" && !c->dead && c->grid_object && !c->grid_object->removed) sparrows.push_back(c);
        if (!nursed) {
            EXPECT_TRUE(sparrows.empty());
            continue;
        }
        ASSERT_EQ(sparrows.size(), 1u);
        Character* sparrow = sparrows.front();
        EXPECT_TRUE(sparrow->IsAlly(nurse)) << "it fights for the cats";
        EXPECT_TRUE(sparrow->has_tag("itemlinktag_" + std::to_string(trinket.id))) << "tied to the nurse's feather";
        const iVec2D a = sparrow->position(), c = nurse->position();
        EXPECT_LE(std::max(std::abs(a.x - c.x), std::abs(a.y - c.y)), 1) << "it stands beside its nurse";
        // It takes turns of its own, as the cats' side fights.
        const std::string label = b.label(*sparrow);
        const auto took_a_turn = [&] {
            for (const std::string& line : b.services.trace)
                if (line == "turn " + label) return true;
            return false;
        };
        EXPECT_TRUE(b.run_until(took_a_turn, 20000)) << label;
    }
}

}  // namespace
}  // namespace brennic::demo_battle
