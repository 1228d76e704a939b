// The washing cultists on the ability board: washers that scrub the back of the creature that
// needs washing (its forms switched and the soothing sound played as the scene's late update
// finds them), the single strike of each washer once the creature is dead, and the creature's
// cry carried by a hit, which hands the washers on the field bonus turns and summons more.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/ai/TargetOptimizer.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TurnOrder.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/enemies/WashingCultists.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace washing_test {
namespace {

using namespace bound_test;

using battlefield::TurnKind;
using brennic::test::WarningCapture;

const char* kForms = "{ initial_form Dirty Dirty { } Clean { } }";
const char* kNeeds = "{ form_washed Clean form_unwashed Dirty }";

struct Sounds : Presentation {
    void queue_animation(Component*, std::string_view) override {}
    bool is_busy(const Component*) const override { return false; }
    void show_number(Component*, double, std::string_view) override {}
    void play_sound_event(std::string_view event, Component* at) override {
        const auto* c = dynamic_cast<const Character*>(at);
        played.push_back(std::string(event) + "@" + (c ? c->name : "elsewhere"));
    }
    std::vector<std::string> played;
};

void hit_carrying(Character* target, Character* from, const char* status, int stacks) {
    DamageInstance d;
    d.amount = 0;
    d.type = damage_type::spell;
    d.source = from->grid_object;
    d.id = DamageInstance::NextID();
    d.effects.push_back(
        DamageInstance::StatusApplication{characters::intern_status_name(status), stacks, 1.0, &RukObject::shared_null});
    target->ReceiveDamage(d);
}

int bonus_turns_of(const TurnControl& control, const Character* c) {
    int n = 0;
    for (const battlefield::TurnEntry& e : control.turns) n += e.kind == TurnKind::Stacked && e.character.get() == c;
    return n;
}

// A creature three cells wide around (5, 5) facing right: its back is the column x = 4.
struct Bath {
    BoundBattle b;
    Sounds sounds;
    Character* creature = nullptr;
    JohnnyNeedsWashing* needs = nullptr;

    explicit Bath(const char* size = "3x3") {
        b.director->set_presentation(&sounds);
        creature = b.add_character("Creature", {5, 5}, 2, size);
        creature->facing = {1, 0};
        b.attach("FormChanger", creature, kForms);
        needs = static_cast<JohnnyNeedsWashing*>(b.attach("JohnnyNeedsWashing", creature, kNeeds));
    }
    ~Bath() { b.director->set_presentation(nullptr); }

    JohnnyWasher* washer(const std::string& name, iVec2D cell, const std::string& data = "") {
        Character* w = b.cat(name, cell, 2);
        return static_cast<JohnnyWasher*>(b.attach("JohnnyWasher", w, data));
    }
    std::string form() const { return form_changer_of(creature)->current_form; }
    size_t soothes() const { return std::count(sounds.played.begin(), sounds.played.end(), "JohnnyWashSoothe@Creature"); }
    void run_callbacks() {
        std::deque<TurnAction> queued;
        std::swap(queued, b.control->actions);
        for (TurnAction& a : queued) b.control->ExecuteAction(std::move(a));
        b.settle();
    }
};

TEST(JohnnyNeedsWashing, TheWashCellsSurroundTheCellsBehindTheCreature) {
    struct Case {
        const char* size;
        iVec2D facing;
        std::vector<iVec2D> cells;
    };
    for (const Case& c : {Case{"1x1", {1, 0}, {{4, 5}, {5, 4}, {5, 6}}}, Case{"1x1", {0, 1}, {{4, 5}, {5, 4}, {6, 5}}},
                          Case{"1x1", {-1, 0}, {{5, 4}, {5, 6}, {6, 5}}},
                          Case{"3x3", {1, 0}, {{3, 4}, {3, 5}, {3, 6}, {4, 3}, {4, 7}}},
                          Case{"3x3", {0, -1}, {{3, 6}, {4, 7}, {5, 7}, {6, 7}, {7, 6}}}}) {
        Bath bath(c.size);
        bath.creature->Face(c.facing, true, false);
        bath.needs->OnMove();
        EXPECT_EQ(bath.needs->GetWashCells(), c.cells) << c.size << " facing " << c.facing.x << "," << c.facing.y;
    }
}

// Beside the creature a washer does nothing; behind it and facing it, the creature turns clean
// and the soothing sound plays once, however long the washing lasts.
TEST(JohnnyWasher, WashesOnlyFromBehindFacingTheCreature) {
    Bath bath;
    JohnnyWasher* w = bath.washer("Washer", {5, 7});
    bath.b.frame();
    EXPECT_EQ(w->target.get(), bath.creature) << "it takes the creature that needs washing at its start";
    EXPECT_EQ(w->owner->facing, (iVec2D{0, -1})) << "and turns toward it";
    EXPECT_FALSE(w->washing) << "beside the creature, not behind it";
    EXPECT_EQ(bath.form(), "Dirty");
    EXPECT_EQ(w->owner->animation_aliases["idle"], "idleCultist");

    w->owner->grid_object->Move({3, 5}, false, false);
    w->owner->Face({0, 1}, true, false);
    bath.b.frame();
    EXPECT_FALSE(w->washing) << "behind the creature but looking away";

    w->owner->Face({1, 0}, true, false);
    for (int i = 0; i < 3; ++i) bath.b.frame();
    EXPECT_TRUE(w->washing);
    EXPECT_EQ(w->owner->animation_aliases["idle"], "wash");
    EXPECT_EQ(w->owner->animation_aliases["weak"], "wash");
    EXPECT_EQ(bath.form(), "Clean");
    EXPECT_EQ(bath.soothes(), 1u);

    bath.b.apply("Stun", w->owner, 1);
    bath.b.frame();
    EXPECT_FALSE(w->washing) << "a stunned washer does not wash";
    w->owner->idle_upkeep();
    bath.creature->idle_upkeep();
    EXPECT_FALSE(bath.needs->washed) << "the idle upkeep finds nobody washing";
    bath.b.frame();
    EXPECT_EQ(bath.form(), "Dirty");
}

// The washer's brain is pointed at the creature whenever the washer's numbers are recomputed.
TEST(JohnnyWasher, AimsItsBrainAtTheCreature) {
    Bath bath;
    JohnnyWasher* w = bath.washer("Washer", {1, 1});
    bath.b.frame();
    w->owner->recompute_stats(nullptr, false);
    EXPECT_EQ(w->owner->aggro_target.get(), bath.creature);
}

// The brain's distance to the creature is measured from the cells behind it, so a cell at the
// creature's back beats a cell at its side, which would be as near to the creature itself.
TEST(JohnnyWasher, ItsBrainMeasuresTheWayToTheCreaturesBack) {
    Bath bath;
    JohnnyWasher* w = bath.washer("Washer", {1, 1});
    bath.b.frame();
    w->owner->recompute_stats(nullptr, false);
    EXPECT_EQ(w->owner->ally_source_cells, bath.needs->GetWashCells());
    EXPECT_TRUE(w->owner->enemy_source_cells.empty()) << "the creature is the washer's ally";

    auto* optimizer = bath.b.scene->AddComponent<ai::TargetOptimizer>(bath.b.grid->entity);
    ai::SpeculativeAbilityMetric m;
    m.distance_to_enemy = m.total_distance_moved = 0.0;
    m.distance_to_aggro_target = -1.0;
    struct Case {
        iVec2D cell;
        double score;
    };
    // The creature fills 4..6 x 4..6 facing right: (3, 5) and (4, 3) are wash cells, (5, 7) and
    // (7, 5) touch its side and front; a washer may pass through its ally.
    for (const Case& c : {Case{{3, 5}, 0.0}, Case{{4, 3}, 0.0}, Case{{5, 7}, -1.0}, Case{{7, 5}, -4.0}, Case{{1, 1}, -5.0}})
        EXPECT_EQ(optimizer->move_score(w->owner, c.cell, m), c.score) << c.cell.x << "," << c.cell.y;

    // Without the creature's passive the washer measures from where its friends stand again.
    bath.needs->Remove();
    w->owner->recompute_stats(nullptr, false);
    EXPECT_TRUE(w->owner->ally_source_cells.empty());
}

// Once the creature is dead the washer strikes once, from its cell in its facing, and never
// again; a washer stunned meanwhile waits until the stun is over.
TEST(JohnnyWasher, StrikesOnceWhenTheCreatureIsGone) {
    for (bool stunned_first : {false, true}) {
        Bath bath;
        JohnnyWasher* w = bath.washer("Washer", {2, 2}, "{ ability Hit }");
        Character* foe = bath.b.cat("Foe", {3, 2}, 1);
        bath.b.frame();
        w->owner->Face({1, 0}, true, false);
        bath.b.frame();
        EXPECT_TRUE(bath.b.control->actions.empty()) << "the creature lives";
        bath.b.hit(bath.creature, 100);
        ASSERT_TRUE(bath.creature->dead);
        if (stunned_first) {
            w->owner->flags.set(21);
            bath.b.frame();
            EXPECT_TRUE(bath.b.control->actions.empty()) << "stunned, it queues nothing";
            w->owner->flags.reset(21);
        }
        bath.b.frame();
        ASSERT_EQ(bath.b.control->actions.size(), 1u);
        bath.run_callbacks();
        EXPECT_EQ(foe->health, 18) << "its strike reaches the cell it faces";
        for (int i = 0; i < 3; ++i) bath.b.frame();
        EXPECT_TRUE(bath.b.control->actions.empty()) << "one strike only";
    }
}

// A washer without the ability its data names says which one it missed and strikes no more.
TEST(JohnnyWasher, AMissingStrikeIsReportedByName) {
    WarningCapture warnings;
    Bath bath;
    JohnnyWasher* w = bath.washer("Washer", {2, 2}, "{ ability Scrub }");
    bath.b.frame();
    bath.b.hit(bath.creature, 100);
    bath.b.frame();
    ASSERT_EQ(bath.b.control->actions.size(), 1u);
    bath.run_callbacks();
    EXPECT_EQ(warnings.count_containing("couldn't locate ability Scrub in FindAbility"), 1u);
    for (int i = 0; i < 3; ++i) bath.b.frame();
    EXPECT_TRUE(bath.b.control->actions.empty()) << "no second attempt";
    EXPECT_TRUE(w->cast_running);
}

// A strike whose turn comes while the washer is stunned is lost, unless "even_if_stunned".
TEST(JohnnyWasher, AStunBetweenQueueingAndStrikingStopsItUnlessEvenIfStunned) {
    for (bool even_if_stunned : {false, true}) {
        Bath bath;
        JohnnyWasher* w = bath.washer("Washer", {2, 2}, even_if_stunned ? "{ ability Hit even_if_stunned true }" : "{ ability Hit }");
        Character* foe = bath.b.cat("Foe", {3, 2}, 1);
        bath.b.frame();
        w->owner->Face({1, 0}, true, false);
        bath.b.hit(bath.creature, 100);
        bath.b.frame();
        ASSERT_EQ(bath.b.control->actions.size(), 1u);
        w->owner->flags.set(21);
        bath.run_callbacks();
        w->owner->flags.reset(21);
        EXPECT_EQ(foe->health, even_if_stunned ? 18 : 20);
        for (int i = 0; i < 3; ++i) bath.b.frame();
        EXPECT_TRUE(bath.b.control->actions.empty()) << "no second attempt";
    }
}

struct Content {
    explicit Content(const char* text) {
        auto content = std::make_shared<characters::CharacterContent>();
        content->characters = RukObject::load_from_text(text);
        characters::set_character_content(content);
    }
    ~Content() { characters::set_character_content(nullptr); }
};

std::vector<Character*> summoned(BoundBattle& b) {
    std::vector<Character*> found;
    for (Character* c : battlefield::scene_characters(*b.grid))
        if (c->name == "CultistWasher") found.push_back(c);
    return found;
}

bool on_border(iVec2D c) { return c.x == 0 || c.y == 0 || c.x == 9 || c.y == 9; }

// The cry, carried by a hit: the washers on the field (not those of the cats' side, of the birds,
// dead or off the board) get bonus turns, up to the amount, and more are summoned: up to three in
// all, or the amount past the washers when there are three or more.
TEST(JohnnyCriesForWashers, CallsTheWashersAndSummonsTheRest) {
    Content content("CultistWasher { passives { JohnnyWasher { } } }");
    struct Case {
        int washers, amount, bonus, summoned;
    };
    for (const Case& c : {Case{1, 2, 1, 2}, Case{2, 2, 2, 1}, Case{0, 1, 0, 1}, Case{0, 5, 0, 3}, Case{3, 2, 2, 0},
                          Case{3, 5, 3, 2}, Case{4, 2, 2, 0}}) {
        BoundBattle b;
        Character* crier = b.cat("Crier", {5, 5}, 2);
        Character* cat = b.cat("Cat", {5, 4}, 1);
        std::vector<Character*> washers;
        for (int i = 0; i < c.washers; ++i) {
            washers.push_back(b.cat("Washer" + std::to_string(i), {2 + i, 7}, 2));
            b.attach("JohnnyWasher", washers.back());
        }
        // None of these counts as a washer on the field.
        for (auto [name, faction] : {std::pair{"Friend", 1}, std::pair{"Bird", 7}, std::pair{"Dead", 2}}) {
            Character* other = b.cat(name, {std::string(name).size() > 3 ? 7 : 8, 3}, faction);
            b.attach("JohnnyWasher", other);
            if (std::string(name) == "Dead") other->dead = true;
        }
        hit_carrying(crier, cat, "JohnnyCriesForWashers", c.amount);
        int bonus = 0;
        for (Character* w : washers) {
            const int turns = bonus_turns_of(*b.control, w);
            bonus += turns;
            if (turns) {
                EXPECT_EQ(w->entity->GetComponent<JohnnyWasher>()->target.get(), crier);
            }
        }
        EXPECT_EQ(bonus, c.bonus) << c.washers << " washers, amount " << c.amount;
        const std::vector<Character*> made = summoned(b);
        EXPECT_EQ(static_cast<int>(made.size()), c.summoned) << c.washers << " washers, amount " << c.amount;
        for (Character* m : made) {
            EXPECT_TRUE(on_border(m->position())) << m->position().x << "," << m->position().y;
            EXPECT_EQ(m->spawnin_animation_override, "summonspawnin");
            EXPECT_EQ(m->facing, m->DirectionTo(crier));
            JohnnyWasher* linked = m->entity->GetComponent<JohnnyWasher>();
            ASSERT_NE(linked, nullptr);
            EXPECT_EQ(linked->target.get(), crier);
            EXPECT_EQ(std::count_if(b.control->turns.begin(), b.control->turns.end(),
                                    [m](const battlefield::TurnEntry& e) { return e.character.get() == m; }),
                      1)
                << "it joins the turn order";
        }
    }
}

// Nowhere free on the border, nobody is summoned; a summons the content lacks is warned of.
TEST(JohnnyCriesForWashers, SummonsOnlyOnFreeBorderCellsAndWhatTheContentHas) {
    {
        Content content("CultistWasher { passives { JohnnyWasher { } } }");
        BoundBattle b;
        b.grid->resize(3, 3);
        Character* crier = b.cat("Crier", {1, 1}, 2);
        for (iVec2D cell : {iVec2D{0, 0}, iVec2D{1, 0}, iVec2D{2, 0}, iVec2D{0, 1}, iVec2D{2, 1}, iVec2D{0, 2}, iVec2D{1, 2},
                            iVec2D{2, 2}})
            b.cat("Rock" + std::to_string(cell.x) + std::to_string(cell.y), cell, 1);
        hit_carrying(crier, crier, "JohnnyCriesForWashers", 2);
        EXPECT_TRUE(summoned(b).empty());
    }
    Content content("Someone { }");
    WarningCapture warnings;
    BoundBattle b;
    Character* crier = b.cat("Crier", {5, 5}, 2);
    hit_carrying(crier, crier, "JohnnyCriesForWashers", 2);
    EXPECT_TRUE(summoned(b).empty());
    EXPECT_GE(warnings.count_containing("CultistWasher"), 1u);
}

}  // namespace
}  // namespace washing_test
