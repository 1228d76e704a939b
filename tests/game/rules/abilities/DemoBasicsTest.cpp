// The demo's walking, striking, porting and swapping abilities cast by a demo-side character on
// a headless battle: where everyone ends and what each is left with, worked out by hand from the
// definitions in demo/data/abilities, and the texts they show in English and German.
#include "engine/ComponentSystem/FixedStepper.h"
#include "tests/game/rules/abilities/DemoAbilityFiles.h"

using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::characters;

namespace ability_test {
namespace {

std::string basics_definitions() { return demo_ability_files({"abilities.ruk", "item_abilities.ruk", "basics.ruk"}); }

struct Placed {
    const char* name;
    iVec2D cell;
    int faction;
    iVec2D facing;
    iVec2D end;
    int health_after;
};

struct DemoCase {
    const char* ability;
    iVec2D target;
    iVec2D facing;
    std::vector<Placed> others;
    iVec2D caster_end;
    int mana_left;
};

// The caster stands at (4, 4) facing +x with 10 health and 10 mana.
TEST(DemoBasics, EachKindIsCastByADemoCharacterAndEndsWhereItsDefinitionSays) {
    const std::vector<DemoCase> cases = {
        // Round the rock at (4, 5): five cells are too far for the walk of three, so the target
        // is two cells beyond it sideways.
        {"DefaultMove", {5, 6}, {0, 1}, {{"Rock", {4, 5}, 2, {0, -1}, {4, 5}, 10}}, {5, 6}, 10},
        {"Sprint", {4, 6}, {0, 1}, {{"Rock", {4, 5}, 2, {0, -1}, {4, 5}, 10}}, {4, 6}, 10},
        {"Dart", {4, 8}, {0, 1}, {}, {4, 8}, 10},
        // A glide passes over the rock.
        {"Glide", {6, 4}, {1, 0}, {{"Rock", {5, 4}, 2, {-1, 0}, {5, 4}, 10}}, {6, 4}, 10},
        {"BasicMelee", {5, 4}, {1, 0}, {{"E", {5, 4}, 2, {-1, 0}, {5, 4}, 8}}, {4, 4}, 10},
        // Three strikes of 1.
        {"Pummel", {4, 4}, {1, 0}, {{"E", {5, 4}, 2, {-1, 0}, {5, 4}, 7}}, {4, 4}, 9},
        // Two shakes of 1, the last 2 more.
        {"Scruff", {5, 4}, {1, 0}, {{"E", {5, 4}, 2, {-1, 0}, {5, 4}, 6}}, {4, 4}, 9},
        {"Blink", {4, 8}, {0, 1}, {}, {4, 8}, 9},
        // The enemy at (4, 7) faces the caster: behind it is (4, 8).
        {"Stalk", {4, 7}, {0, 1}, {{"E", {4, 7}, 2, {0, -1}, {4, 7}, 10}}, {4, 8}, 8},
        {"Switcheroo", {4, 6}, {0, 1}, {{"Ally", {4, 6}, 1, {1, 0}, {4, 4}, 10}}, {4, 6}, 9},
        // The enemy is taken before the ally and lands three cells away.
        {"Toss", {4, 7}, {0, 1}, {{"E", {5, 4}, 2, {-1, 0}, {4, 7}, 7}, {"Ally", {3, 4}, 1, {1, 0}, {3, 4}, 10}}, {4, 4}, 9},
        // Two turns sweep the ally behind twice; the held enemy takes only its landing.
        // Over the caster and down on the cell behind it.
        {"Slam", {5, 4}, {1, 0}, {{"E", {5, 4}, 2, {-1, 0}, {3, 4}, 8}}, {4, 4}, 9},
        // The first character in the line takes the quill; the one behind it nothing.
        {"Quill", {4, 4}, {1, 0}, {{"E1", {6, 4}, 2, {-1, 0}, {6, 4}, 8}, {"E2", {7, 4}, 2, {-1, 0}, {7, 4}, 10}}, {4, 4}, 9},
        // Two volleys, each a hit of its own.
        {"Spit", {4, 7}, {0, 1}, {{"E", {4, 7}, 2, {0, -1}, {4, 7}, 8}}, {4, 4}, 9},
        // A needle at the target and each cell round it.
        {"Fan", {4, 7}, {0, 1}, {{"E1", {4, 7}, 2, {0, -1}, {4, 7}, 9}, {"E2", {5, 7}, 2, {0, -1}, {5, 7}, 9}}, {4, 4}, 8},
        {"Whirl", {6, 6}, {1, 0}, {{"E", {5, 4}, 2, {-1, 0}, {6, 6}, 9}, {"Ally", {3, 4}, 1, {1, 0}, {3, 4}, 8}}, {4, 4}, 9},
    };
    for (const DemoCase& k : cases) {
        AbilityBattle b(basics_definitions());
        Character* caster = b.add_character("Cat", {4, 4}, 1);
        caster->mana_matters = true;
        caster->mana = 10;
        std::vector<Character*> others;
        for (const Placed& o : k.others) {
            others.push_back(b.add_character(o.name, o.cell, o.faction));
            others.back()->facing = o.facing;
        }
        Ability* a = b.give(caster, k.ability);
        ASSERT_EQ(a->CastRefusal(false), "") << k.ability;
        const Cells targets = a->IsDirectional() ? a->TargetDirections(caster->position()) : a->TargetTiles();
        const iVec2D wanted = a->IsDirectional() ? k.facing : k.target;
        EXPECT_TRUE(std::find(targets.begin(), targets.end(), wanted) != targets.end())
            << k.ability << " cannot aim at " << text({wanted}) << " among " << text(targets);
        caster->DoAction(TurnAction::use_ability(a, k.target, k.facing, caster));
        // The battle's own frames play the queues and fly the projectiles.
        for (int frame = 0; frame < 3000 && a->casting; ++frame) FixedStepper(*b.director).step(1);
        EXPECT_FALSE(a->casting) << k.ability << ": the cast completes when its queue has played";
        EXPECT_EQ(caster->position(), k.caster_end) << k.ability;
        EXPECT_EQ(caster->mana, k.mana_left) << k.ability;
        EXPECT_EQ(caster->health, 10) << k.ability;
        for (size_t i = 0; i < others.size(); ++i) {
            EXPECT_EQ(others[i]->position(), k.others[i].end) << k.ability << " on " << k.others[i].name;
            EXPECT_EQ(others[i]->health, k.others[i].health_after) << k.ability << " on " << k.others[i].name;
        }
    }
}

TEST(DemoBasicsText, NamesAndDescriptionsInBothLanguages) {
    expect_demo_ability_texts(basics_definitions(), "basics.csv", {
        {"Dart", "Dart", "Dash up to 4 cells in a straight line.", "Flitzen", "Flitze bis zu 4 Felder geradeaus."},
        {"Scruff", "Scruff", "Grab an adjacent character and shake it 2 times for 1 damage, 2 more on the last.",
         "Nackengriff", "Packt eine benachbarte Figur und schüttelt sie 2-mal: je 1 Schaden, beim letzten Mal 2 mehr."},
        {"Switcheroo", "Switcheroo", "Trade places with a character up to 3 cells away.", "Platztausch",
         "Tausche den Platz mit einer Figur bis zu 3 Felder weit."},
    });
}

}  // namespace
}  // namespace ability_test
