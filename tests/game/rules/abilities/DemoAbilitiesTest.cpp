// The demo's abilities cast by a demo character on a headless battle: the cells, hits and damage
// worked out by hand from their definitions, and the texts they show in English and German.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/rules/cats/CatData.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/abilities/DemoAbilityFiles.h"
#include "tests/game/rules/passives/PassivesByName.h"
#include "util/text/Csv.h"
#include "util/text/StringsDatabase.h"

using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::characters;

namespace ability_test {
namespace {

std::string demo_definitions() { return demo_ability_files({"abilities.ruk", "item_abilities.ruk"}); }

struct Other {
    const char* name;
    iVec2D cell;
    int faction;
    int health;
    int expected_health;
    const char* status;  // a status the cast leaves on it, with its stacks
    int stacks;
    // A cast with a random pick leaves one of these, each a set of statuses with their stacks, in
    // place of `status`.
    std::vector<std::map<std::string, int>> either = {};
};

struct CastCase {
    const char* ability;
    iVec2D target;
    iVec2D facing;
    std::vector<Other> others;
    int mana_left;
    // The caster's health when it casts (of its 10).
    int caster_health = 10;
};

// The caster stands at (4, 4) facing +x with 10 health and 10 mana; enemies are faction 2 and
// face the caster. The abilities' bonus passives are built as the running game builds them.
TEST(DemoAbilities, EachDemoAbilityHitsTheCellsAndDealsTheDamageOfItsDefinition) {
    brennic::test::PassivesByName as_the_game_builds_them;
    const std::vector<CastCase> cases = {
        {"BasicMelee", {5, 4}, {1, 0}, {{"E", {5, 4}, 2, 10, 8, "", 0}}, 10},
        {"BasicShot", {7, 4}, {1, 0}, {{"E", {7, 4}, 2, 10, 8, "", 0}}, 10},
        {"BasicZap", {4, 7}, {0, 1}, {{"E", {4, 7}, 2, 10, 8, "", 0}}, 10},
        {"NailStab", {5, 4}, {1, 0}, {{"E", {5, 4}, 2, 10, 7, "", 0}}, 10},
        {"WandBolt", {4, 8}, {0, 1}, {{"E", {4, 8}, 2, 10, 8, "", 0}}, 10},
        {"ClawSwipe", {3, 4}, {-1, 0}, {{"E", {3, 4}, 2, 10, 7, "", 0}}, 10},
        {"Chomp", {4, 3}, {0, -1}, {{"E", {4, 3}, 2, 10, 6, "", 0}}, 10},
        {"Scratch", {5, 4}, {1, 0}, {{"E", {5, 4}, 2, 10, 7, "", 0}}, 10},
        {"Scratch2", {5, 4}, {1, 0}, {{"E", {5, 4}, 2, 10, 5, "", 0}}, 10},
        {"Slash", {5, 4}, {1, 0}, {{"E", {5, 4}, 2, 10, 6, "", 0}}, 10},
        {"Slash2", {5, 4}, {1, 0}, {{"E", {5, 4}, 2, 10, 4, "", 0}}, 10},
        {"Headbutt", {5, 4}, {1, 0}, {{"E", {5, 4}, 2, 10, 7, "", 0}}, 9},
        {"Pounce", {4, 7}, {0, 1}, {{"E", {4, 7}, 2, 10, 7, "", 0}}, 9},
        {"Pounce2", {4, 8}, {0, 1}, {{"E", {4, 8}, 2, 10, 5, "", 0}}, 9},
        {"Zap", {4, 7}, {0, 1}, {{"E", {4, 7}, 2, 10, 7, "", 0}}, 9},
        {"Frost", {4, 6}, {0, 1}, {{"E", {4, 6}, 2, 10, 8, "Freeze", 1}}, 9},
        // The pin, and at random a turn more of it or a weakness.
        {"PinningShot", {7, 4}, {1, 0},
         {{"E", {7, 4}, 2, 10, 7, "", 0, {{{"Immobile", 2}, {"Weakness", 0}}, {{"Immobile", 1}, {"Weakness", 1}}}}}, 9},
        {"PinningShot2", {7, 4}, {1, 0},
         {{"E", {7, 4}, 2, 10, 6, "", 0, {{{"Immobile", 3}, {"Weakness", 0}}, {{"Immobile", 2}, {"Weakness", 1}}}}}, 9},
        // Three shots of 2, each a hit of its own.
        {"Volley", {4, 6}, {0, 1}, {{"E", {4, 6}, 2, 10, 4, "", 0}}, 8},
        {"Groom", {3, 4}, {-1, 0}, {{"Ally", {3, 4}, 1, 5, 8, "", 0}}, 9},
        // Its bonus passive makes the first mend of a turn free.
        {"Mend", {4, 6}, {0, 1}, {{"Ally", {4, 6}, 1, 3, 7, "", 0}}, 10},
        // The four cells around the caster; only enemies are frightened.
        {"Hiss", {4, 4}, {1, 0},
         {{"E1", {5, 4}, 2, 10, 10, "Fear", 1}, {"E2", {4, 3}, 2, 10, 10, "Fear", 1}, {"Ally", {3, 4}, 1, 10, 10, "", 0},
          {"Far", {6, 4}, 2, 10, 10, "", 0}},
         9},
        // Two cells along each axis; only enemies are weakened. A fighter roars only once at half
        // its health.
        {"Roar", {4, 4}, {1, 0},
         {{"E1", {6, 4}, 2, 10, 10, "Weakness", 2}, {"E2", {4, 2}, 2, 10, 10, "Weakness", 2}, {"Ally", {3, 4}, 1, 10, 10, "", 0},
          {"Diagonal", {5, 5}, 2, 10, 10, "", 0}},
         8, 5},
        // The three cells in front, friend or foe.
        {"Cleave", {4, 4}, {1, 0},
         {{"E1", {5, 3}, 2, 10, 7, "", 0}, {"Ally", {5, 4}, 1, 10, 7, "", 0}, {"E2", {5, 5}, 2, 10, 7, "", 0},
          {"Behind", {3, 4}, 2, 10, 10, "", 0}},
         9},
        // 4 at the target, 2 on the four cells around it, nothing two steps away.
        {"Fireball", {4, 7}, {0, 1},
         {{"E1", {4, 7}, 2, 10, 6, "", 0}, {"E2", {5, 7}, 2, 10, 8, "", 0}, {"E3", {4, 9}, 2, 10, 10, "", 0}}, 8},
        {"Fireball2", {4, 7}, {0, 1},
         {{"E1", {4, 7}, 2, 10, 4, "", 0}, {"E2", {4, 8}, 2, 10, 7, "", 0}, {"E3", {6, 7}, 2, 10, 10, "", 0}}, 8},
        {"Trap", {4, 6}, {0, 1}, {{"Near", {5, 4}, 2, 10, 10, "", 0}}, 9},
    };
    for (const CastCase& k : cases) {
        AbilityBattle b(demo_definitions());
        Character* caster = b.add_character("Cat", {4, 4}, 1);
        caster->mana_matters = true;
        caster->mana = 10;
        caster->health = k.caster_health;
        std::vector<Character*> others;
        for (const Other& o : k.others) {
            others.push_back(b.add_character(o.name, o.cell, o.faction));
            others.back()->health = o.health;
            // Facing the caster: a hit from behind would add its backstab bonus to the
            // definition's damage.
            others.back()->facing = {(o.cell.x < 4) - (o.cell.x > 4), (o.cell.y < 4) - (o.cell.y > 4)};
        }
        Ability* a = b.give(caster, k.ability);
        ASSERT_EQ(a->CastRefusal(false), "") << k.ability;
        const Cells targets = a->IsDirectional() ? a->TargetDirections(caster->position()) : a->TargetTiles();
        const iVec2D wanted = a->IsDirectional() ? k.facing : k.target;
        EXPECT_TRUE(std::find(targets.begin(), targets.end(), wanted) != targets.end())
            << k.ability << " cannot aim at " << text({wanted}) << " among " << text(targets);
        caster->DoAction(TurnAction::use_ability(a, k.target, k.facing, caster));
        b.settle();
        EXPECT_FALSE(a->casting) << k.ability << ": the cast completes when its queue has played";
        EXPECT_EQ(caster->mana, k.mana_left) << k.ability;
        EXPECT_EQ(caster->health, k.caster_health) << k.ability;
        for (size_t i = 0; i < others.size(); ++i) {
            const Other& o = k.others[i];
            EXPECT_EQ(others[i]->health, o.expected_health) << k.ability << " on " << o.name;
            if (*o.status) { EXPECT_EQ(others[i]->status_stacks(o.status), o.stacks) << k.ability << " on " << o.name; }
            if (!o.either.empty()) {
                std::map<std::string, int> left;
                for (const auto& [status, stacks] : o.either.front()) left[status] = others[i]->status_stacks(status);
                EXPECT_NE(std::find(o.either.begin(), o.either.end(), left), o.either.end())
                    << k.ability << " on " << o.name << ": none of the picks";
            }
            for (const char* s : {"Fear", "Weakness"})
                if (std::string(o.status) != s && o.either.empty()) {
                    EXPECT_EQ(others[i]->status_stacks(s), 0) << k.ability << " on " << o.name;
                }
        }
    }
}

// Grooming mends and licks two stacks off one ill of the groomed; a buff is no ill and stays.
TEST(DemoAbilities, GroomingLicksTwoStacksOffAnIllOfTheGroomed) {
    brennic::test::PassivesByName as_the_game_builds_them;
    AbilityBattle b(demo_definitions());
    Character* caster = b.add_character("Cat", {4, 4}, 1);
    Character* ally = b.add_character("Ally", {3, 4}, 1);
    ally->health = 5;
    passives::apply_status("Bleed", ally, 3, nullptr, nullptr, nullptr, false, true);
    passives::apply_status("StrengthUp", ally, 1, nullptr, nullptr, nullptr, false, true);
    ASSERT_EQ(ally->status_stacks("Bleed"), 3);
    Ability* groom = b.give(caster, "Groom");
    ASSERT_EQ(groom->CastRefusal(false), "");
    caster->DoAction(TurnAction::use_ability(groom, {3, 4}, {-1, 0}, caster));
    b.settle();
    EXPECT_EQ(ally->health, 8);
    EXPECT_EQ(ally->status_stacks("Bleed"), 1);
    EXPECT_EQ(ally->status_stacks("StrengthUp"), 1);
}

TEST(DemoAbilities, MovesReachTheCellsWithinTheirRange) {
    for (auto [name, range] : {std::pair{"DefaultMove", 3}, std::pair{"Sprint", 5}}) {
        AbilityBattle b(demo_definitions());
        Character* caster = b.add_character("Cat", {4, 4}, 1);
        b.add_character("Rock", {5, 4}, 2);
        Ability* a = b.give(caster, name);
        EXPECT_TRUE(a->is_move);
        EXPECT_EQ(a->GetTypeIcon(), "movement");
        const Cells cells = sorted(a->TargetTiles());
        // Every free cell a walk of `range` steps reaches; the rock's cell is taken and the walk
        // goes round it.
        Cells expected;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                int d = std::abs(x - 4) + std::abs(y - 4);
                if (y == 4 && x > 5) d += 2;  // straight behind the rock: round it
                if (d >= 1 && d <= range && !(x == 5 && y == 4)) expected.push_back({x, y});
            }
        EXPECT_EQ(text(cells), text(expected)) << name;
    }
}

// --- Display text ---------------------------------------------------------------------------------

class DemoAbilityText : public ::testing::Test {
protected:
    void SetUp() override {
        CsvTable table;
        parse_csv(table, read_demo_file("demo/data/text/abilities.csv"));
        strings_database().load_table(table, "abilities.csv");
    }
    void TearDown() override {
        strings_database().set_language("en");
        strings_database().clear_static_replacements();
    }
};

TEST(DemoAbilityTexts, NamesAndDescriptionsInBothLanguages) {
    expect_demo_ability_texts(demo_definitions(), "abilities.csv", {
        {"Fireball", "Fireball", "Deal 4 fire damage, 2 to the cells around.", "Feuerball",
         "Verursacht 4 Feuerschaden, 2 auf den Feldern rundum."},
        {"Pounce2", "Pounce+", "Leap at an enemy up to 4 cells away for 5 damage.", "Sprung+",
         "Springt einen Feind bis zu 4 Felder weit an: 5 Schaden."},
        {"Sprint", "Sprint", "Run up to 5 cells.", "Sprinten", "Renne bis zu 5 Felder."},
        {"Groom", "Groom", "Heal yourself or an adjacent ally for 3, and lick 2 stacks off one of its ills.", "Putzen",
         "Heilt dich oder einen benachbarten Verbündeten um 3 und leckt 2 Stapel von einem seiner Leiden ab."},
        {"Rekindle", "Rekindle", "Bring a fallen ally up to 2 cells away back with 5 health.", "Neu entfachen",
         "Holt einen gefallenen Verbündeten bis zu 2 Felder weit mit 5 Lebenspunkten zurück."},
    });
}

TEST_F(DemoAbilityText, IconsFiguresAndShellFrames) {
    struct Case {
        const char* ability;
        const char* type_icon;
        const char* damage;
        const char* damage_type;
        int shell;
        const char* icon;
    };
    const Case cases[] = {
        {"Scratch2", "melee", "5", "physical", 0, "Scratch"},
        {"BasicShot", "ranged", "2", "physical", 0, "BasicShot"},
        {"Volley", "ranged", "2x3", "physical", 1, "Volley"},
        {"Fireball", "magic", "4", "magic", 0, "Fireball"},
        {"Mend", "heal", "4", "heal", 0, "Mend"},
        {"Hiss", "debuff", "0", "physical", 2, "Hiss"},
        {"DefaultMove", "movement", "0", "physical", 2, "DefaultMove"},
    };
    AbilityBattle b(demo_definitions());
    Character* caster = b.add_character("Cat", {4, 4}, 1);
    for (const Case& k : cases) {
        Ability* a = b.give(caster, k.ability);
        EXPECT_EQ(a->GetTypeIcon(), k.type_icon) << k.ability;
        EXPECT_EQ(wide_to_utf8(a->GetDamageString(false)), k.damage) << k.ability;
        EXPECT_EQ(a->GetDamageTypeText(), k.damage_type) << k.ability;
        EXPECT_EQ(a->GetShellFrame(), k.shell) << k.ability;
        EXPECT_EQ(a->GetIconName(), k.icon) << k.ability;
    }
    // The basic attack without a mana cost takes the basic-attack frames.
    Ability* basic = b.give(caster, "BasicMelee");
    caster->basic_attack = basic;
    EXPECT_EQ(basic->GetShellFrame(), 3);
    EXPECT_TRUE(basic->IsBasicAttack(true));
    EXPECT_FALSE(basic->IsSpell());
    EXPECT_EQ(basic->GetSlotInfo().slot, -1);
    caster->basic_attack = nullptr;
}

TEST(AbilityText, DamageFiguresForHitsCastsAndKills) {
    struct Case {
        const char* definition;
        const char* figure;
    };
    const Case cases[] = {
        {"{ meta { icon_damage_display lots } damage_instance { damage 4 } }", "lots"},
        {"{ meta { icon_damage_display_eq \"X * 2\" icon_damage_display_suffix + } target { X_is set_by_passive } }", "0+"},
        {"{ damage_instance { damage 4 } target { multihit 2 } temporary_effects { CastAgain { stacks 1 } } }", "4x4"},
        {"{ damage_instance { damage 4 } target { multihit_min 2 multihit_max 3 } temporary_effects { CastAgain { stacks 1 } } }", "4x?"},
        {"{ damage_instance { damage 4 effects { Instakill { chance 0.5 } } } }", "4"},
        {"{ damage_instance { damage 4 effects { Instakill { chance 1.0 } } } }", "\u221e"},
        {"{ damage_instance { damage 4 effects { Instakill { chance 1.0 } } } target { multihit 3 } }", "\u221ex3"},
        {"{ damage_instance { heal 6 } }", "6"},
    };
    for (const Case& k : cases) {
        AbilityBattle b(std::string("A ") + k.definition);
        Ability* a = b.give(b.add_character("C", {1, 1}, 1), "A");
        EXPECT_EQ(wide_to_utf8(a->GetDamageString(false)), k.figure) << k.definition;
    }
}

TEST(AbilityText, ShellFrameKeysAndTheNameRule) {
    AbilityBattle b(R"(
        Big { meta { icon_shell_frame big_damage } }
        None { meta { icon_shell_frame nodamage } damage_instance { damage 3 } }
        Named { meta { name X animate_name 0 } }
        Quiet { meta { name X animate_name false } }
        Unnamed { }
    )");
    Character* c = b.add_character("C", {1, 1}, 1);
    EXPECT_EQ(b.give(c, "Big")->GetShellFrame(), 1);
    EXPECT_EQ(b.give(c, "None")->GetShellFrame(), 2);
    EXPECT_TRUE(b.give(c, "Named")->ShouldAnimateName()) << "only a boolean false turns it off";
    EXPECT_FALSE(b.give(c, "Quiet")->ShouldAnimateName());
    EXPECT_FALSE(b.give(c, "Unnamed")->ShouldAnimateName());
}

// The type icon follows the hit's own ranged mark, however the definition gave it.
TEST(AbilityText, TypeIconsFollowTheHitsKindAndItsRangedMark) {
    const std::pair<const char*, const char*> cases[] = {
        {"{ damage_instance { damage 2 type physical } }", "melee"},
        {"{ damage_instance { damage 2 type physical ranged true } }", "ranged"},
        {"{ damage_instance { damage 2 type ranged } }", "ranged"},
        {"{ damage_instance { damage 2 type spell } }", "magic"},
        {"{ damage_instance { heal 3 } }", "heal"},
        {"{ meta { type_icon odd } damage_instance { damage 2 } }", "odd"},
    };
    for (const auto& [definition, icon] : cases) {
        AbilityBattle b(std::string("A ") + definition);
        EXPECT_EQ(b.give(b.add_character("C", {1, 1}, 1), "A")->GetTypeIcon(), icon) << definition;
    }
}

// The item an ability came from is the one its root names and its owner still wears.
TEST(AbilityText, TheSourceItemIsTheWornItemTheRootNames) {
    AbilityBattle b("Swing { }");
    CatData cat;
    cat.equipment[3].id = 77;
    cat.equipment[4].id = 88;
    Character* c = b.add_character("C", {1, 1}, 1);
    c->cat = &cat;
    Ability* root = b.give(c, "Swing");
    std::unique_ptr<Ability> repeat = create_ability(c, "Swing", nullptr);
    ASSERT_NE(repeat, nullptr);
    repeat->parent_ability = root;
    const std::pair<int64_t, const Equipment*> cases[] = {
        {-1, nullptr}, {77, &cat.equipment[3]}, {88, &cat.equipment[4]}, {55, nullptr},
    };
    for (const auto& [id, item] : cases) {
        root->source_item_id = id;
        repeat->source_item_id = -1;
        EXPECT_EQ(root->GetSourceItem(), item) << id;
        EXPECT_EQ(repeat->GetSourceItem(), item) << id << ": a repeated cast answers for its root";
    }
    c->cat = nullptr;
    root->source_item_id = 77;
    EXPECT_EQ(root->GetSourceItem(), nullptr) << "no cat record, nothing worn";
}

// A higher level that shares its base's name key shows one "+" per level above the first, unless
// its definition turns the signs off; a level with a name of its own shows that alone.
TEST(AbilityText, HigherLevelsShowTheirPlusSignsInTheCastName) {
    AbilityBattle b(R"(
        Zap { meta { name ZAP_NAME } }
        Zap2 { meta { name ZAP_NAME } }
        Zap3 { meta { name ZAP_NAME } }
        Zap4 { meta { name ZAP4_NAME } }
        Zip { meta { name ZIP_NAME } }
        Zip2 { meta { name ZIP_NAME auto_plus_signs_on_name false } }
    )");
    Character* c = b.add_character("C", {1, 1}, 1);
    const std::pair<const char*, const char*> cases[] = {
        {"Zap", "ZAP_NAME"}, {"Zap2", "ZAP_NAME+"}, {"Zap3", "ZAP_NAME++"}, {"Zap4", "ZAP4_NAME"}, {"Zip2", "ZIP_NAME"},
    };
    for (const auto& [ability, shown] : cases) EXPECT_EQ(wide_to_utf8(b.give(c, ability)->GetDisplayName()), shown) << ability;
}

}  // namespace
}  // namespace ability_test
