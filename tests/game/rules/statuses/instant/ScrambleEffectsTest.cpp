// The two scrambles applied by name: the whole board set down anew on the ability board, and the
// spell a cat of the demo's alley cast last turned into a random unlocked one.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/passives/reactions/CounterLaunchStatuses.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace scramble_effects_test {
namespace {

using namespace brennic;
using namespace brennic::passives;

// Records the last blackout for the test to read back: black_out overwrites both fields, the other
// calls do nothing, and is_busy answers false for every component, so this view never reports
// itself as something to wait for.
struct BlackoutNoter : Presentation {
    void queue_animation(Component*, std::string_view) override {}
    bool is_busy(const Component*) const override { return false; }
    void show_number(Component*, double, std::string_view) override {}
    void play_sound_event(std::string_view, Component*) override {}
    void black_out(Component* at, double seconds) override {
        scene_of = at;
        blackout = seconds;
    }
    Component* scene_of = nullptr;
    double blackout = 0.0;
};

// An inanimate object no push moves.
void make_immovable(Character* c) {
    c->inanimate = true;
    // The immunity is set on the base value and reaches knockback_immune through the rebuild that
    // follows, so the recompute must come after this line. The assertion then confirms that the
    // derived flag really holds before the stone is relied on.
    c->base_knockback_immune = true;
    c->recompute_stats(nullptr, false);
    ASSERT_TRUE(c->knockback_immune);
}

TEST(ScrambleEffects, TheBoardIsSetDownAnewAndTheAppliersEnemiesConfusedOrSentAway) {
    struct Case {
        const char* what;
        const char* data;
        bool removed;  // the enemies that are no bosses leave
    };
    // The data is the only difference between the two rows: with an empty one no enemy leaves the
    // board, while with "1" the foe goes and the boss, though on the same side, stays.
    for (const Case& c : {Case{"no share: everybody stays", "", false}, Case{"every roll beaten", "1", true}}) {
        SCOPED_TRACE(c.what);
        bound_test::BoundBattle b;
        BlackoutNoter view;
        b.director->set_presentation(&view);
        Character* s = b.cat("S", {0, 0}, 1);
        Character* ally = b.cat("A", {1, 0}, 1);
        Character* foe = b.cat("F", {2, 0}, 2);
        Character* boss = b.cat("B", {3, 0}, 2);
        boss->kind = characters::CharacterKind::boss;
        Character* rock = b.cat("Rock", {4, 0}, 0);
        b.frame();
        make_immovable(rock);
        b.apply("ScrambleEverything", foe, 1, c.data, s);
        // The view lives on this iteration's stack and is destroyed before the battle, which was
        // declared earlier, so the director must let go of it here.
        b.director->set_presentation(nullptr);
        EXPECT_EQ(rock->grid_object->cell, (iVec2D{4, 0})) << "an immovable object stays where it was";
        // Starts with the stone's own cell, so a character set down on the stone fails the insert
        // below just as two characters sharing a cell would.
        std::set<std::pair<int, int>> cells{{4, 0}};
        for (Character* x : {s, ally, foe, boss}) {
            const bool gone = c.removed && x == foe;
            EXPECT_EQ(x->grid_object->is_on_grid(), !gone) << x->name;
            // Being sent away is not dying: the foe that left the board is checked here too,
            // before the loop skips its cell checks.
            EXPECT_FALSE(x->dead) << x->name;
            if (gone) continue;
            EXPECT_TRUE(b.grid->in_bounds(x->grid_object->cell)) << x->name;
            EXPECT_TRUE(cells.insert({x->grid_object->cell.x, x->grid_object->cell.y}).second) << "a cell each";
            // A cell's middle lies half a unit past its index, so a character on column 3 must be
            // drawn at x 3.5. A move that changed the cell but not the display position would fail
            // here.
            EXPECT_NEAR(x->display_position.x, x->grid_object->cell.x + 0.5, 1e-9) << "drawn where it now stands";
        }
        // Holds in both rows, so the foe is confused even when it is also sent away.
        EXPECT_EQ(foe->status_stacks("Confusion"), 1);
        EXPECT_EQ(boss->status_stacks("Confusion"), 1) << "a boss is confused but stays";
        EXPECT_EQ(ally->status_stacks("Confusion") + s->status_stacks("Confusion"), 0);
        // The blackout is reported at the character the status landed on, not at its applier.
        EXPECT_EQ(view.scene_of, foe);
        EXPECT_DOUBLE_EQ(view.blackout, 0.75);
    }
}

// Squeezed out of the board, a cat dies uninjured: the board gave it no place, no blow struck it.
TEST(ScrambleEffects, WhoeverFindsNoCellDies) {
    // The injury named as the giant's death injury must exist in the content, otherwise the count
    // of zero at the end would prove nothing.
    test::InstalledContent content;
    content->injuries = RukObject::load_from_text("limp { id 3 text INJURY_LIMP }");
    bound_test::BoundBattle b;
    Character* s = b.cat("S", {0, 0}, 1);
    // A footprint of five by ten: two immovable stones that every such strip of the board crosses
    // leave it no cell once everybody is lifted.
    Character* giant = b.cat("G", {5, 5}, 2);
    cats::CatData record;
    giant->cat = &record;
    giant->death_injury = "limp";
    giant->grid_object->set_footprint_5x10();
    // On a board ten cells wide a strip of five columns starts at column 0 to 5. Starts 0 to 2
    // cover column 2 and starts 3 to 5 cover column 7, so a stone is always in the way; the same
    // holds for rows.
    for (iVec2D at : {iVec2D{2, 2}, iVec2D{7, 7}}) make_immovable(b.cat("Stone", at, 0));
    b.frame();
    // The empty data sends no enemy away, so the giant can only be lost for want of a cell.
    b.apply("ScrambleEverything", s, 1, "", s);
    EXPECT_TRUE(giant->dead);
    EXPECT_EQ(record.GetTotalInjuryCount(), 0);
    EXPECT_TRUE(giant->injury_texts.empty());
    // The record is a local declared after the battle and is destroyed first, so the giant must
    // not keep pointing at it.
    giant->cat = nullptr;
    EXPECT_FALSE(giant->grid_object->is_on_grid());
    EXPECT_FALSE(s->dead);
    EXPECT_TRUE(s->grid_object->is_on_grid());
}

TEST(ScrambleEffects, TheSpellCastLastTurnsIntoAnUnlockedOneForTheStacks) {
    struct Case {
        const char* what;
        int32_t last_slot;
        const char* data;
        bool transformed, learned;
        // True unless a row says otherwise; only the last row sets it to false.
        bool players = true;
    };
    const Case cases[] = {
        {"for the battle", 0, "", true, false},
        {"for good", 0, "{ permanent true }", true, true},
        {"no spell cast yet", -1, "{ permanent true }", false, false},
        {"the bonus slot, holding none", 4, "{ permanent true }", false, false},
        {"a cat not of the player's", 0, "{ permanent true }", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<demo_battle::DemoBattle> battle = demo_battle::alley_with_brains();
        Character* soot = battle->find("Soot");
        ASSERT_TRUE(soot && soot->cat && !soot->spells.empty() && soot->spells[0]);
        // The row with slot 4 relies on this: the bonus slot has to be empty for nothing to be
        // transformed.
        ASSERT_EQ(soot->bonus_ability, nullptr);
        const std::string learned_before = soot->cat->abilities.spells[0];
        soot->last_spell_slot = c.last_slot;
        soot->is_player_cat = c.players;
        // The row's text is parsed as the value of a key "v" and taken out again; an empty text
        // gives a default object instead.
        const RukObject data = c.data[0] ? RukObject::load_from_text(std::string("v ") + c.data).child("v") : RukObject{};
        // Returns null even in the rows where the spell is transformed, so the result has to be
        // looked for among the cat's passives.
        EXPECT_EQ(apply_status("ScrambleLastUsedSpell", soot, 2, &data, nullptr, nullptr, false, true), nullptr);
        TransformedAbility* made = nullptr;
        for (Passive* p : soot->get_passives())
            if (!p->removed && p->has_type(TransformedAbility::kTypeId)) made = static_cast<TransformedAbility*>(p);
        ASSERT_EQ(made != nullptr, c.transformed);
        if (!made) {
            // Each refused row asks for a permanent change, so the learned spell must be seen to
            // stay as it was.
            EXPECT_EQ(soot->cat->abilities.spells[0], learned_before);
            continue;
        }
        EXPECT_EQ(made->stacks, 2);
        EXPECT_EQ(made->slot, 0);
        EXPECT_EQ(made->replaced_name, "override") << "whatever the slot holds";
        // The replacement is random, so the test checks that it belongs to the pool rather than
        // expecting one name.
        std::vector<std::string> pool;
        for (const RukObject& e : cats::cat_content().GetAbilityPool("AnyUnlocked").children) pool.push_back(e.get_string_or(""));
        EXPECT_NE(std::find(pool.begin(), pool.end(), made->replacement), pool.end()) << made->replacement;
        EXPECT_EQ(soot->cat->abilities.spells[0], c.learned ? made->replacement : learned_before);
    }
}

}  // namespace
}  // namespace scramble_effects_test
