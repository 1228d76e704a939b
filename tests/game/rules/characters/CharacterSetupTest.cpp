// Characters set up from definitions: name resolution with variants, the fixed order of the
// set-up steps, the stat block's three ways of giving a number, and unusable data refused with
// an error naming the definition and the file that asked for it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../battlefield/BattleFixture.h"
#include "../cats/CatTestContent.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/content/SpawnContent.h"
#include "InstalledCharacters.h"
#include "tests/common/WarningCapture.h"

using namespace brennic::cats;
using namespace brennic::characters;
using namespace brennic::content;

namespace brennic::test::character_setup {
namespace {


const char* kDefinitions = R"(
    Grunt {
        properties { health 30 movement 3 melee_damage_bonus 2 }
        stats { constitution 7 speed 4 strength 6 }
    }
    Chief {
        properties { type boss health 40 movement 3 }
        stats { constitution 5 speed 5 }
    }
    Crate {
        properties { inanimate true health 10 }
        stats { constitution 0 }
    }
    Wisp { properties { health 2 } stats { constitution 0 } }
    Grunt_Special { properties { health 9 } stats { constitution 1 } }
    Picky { alt_spawn_pool { SELF 1 } properties { health 12 } stats { constitution 0 } }
    Cycle { alt_spawn_pool { Cycle2 1 } }
    Cycle2 { alt_spawn_pool { Cycle 1 } properties { health 4 } stats { constitution 0 } }
    Capped { stats { mutate { mode Cap } } }
    Wide { properties { size 4x4 } }
)";

struct SetupCase {
    const char* name;
    // What the set-up should build, worked out by hand from kDefinitions.
    const char* built;
    bool champion, elite, scaled;
    int32_t base_health, max_health, base_movement, movement, base_melee, bonus_melee;
};

// Champion health: (base_health + 4 con) x 2, at least 5; a champion that is not a boss gains 1
// melee, ranged and movement; a boss keeps them.
TEST(CharacterSetup, VariantsFollowTheFixedOrderOfSteps) {
    InstalledCharacters defs(kDefinitions);
    const SetupCase cases[] = {
        // health 30 - 4 x 7 = 2; movement 3 - (4 - 5) / 2 = 3 (the halving truncates to 0);
        // melee 2 - 6 + 5 = 1; the derived values come back to the totals.
        {"Grunt", "Grunt", false, false, false, 2, 30, 3, 3, 1, 2},
        // Total 30 doubled: 60 - 28 = 32; movement and melee one up.
        {"Grunt_Champion", "Grunt", true, false, true, 32, 60, 4, 4, 2, 3},
        {"Grunt_Elite", "Grunt", true, true, true, 32, 60, 4, 4, 2, 3},
        // "_Champion" goes first, then "_Elite".
        {"Grunt_Elite_Champion", "Grunt", true, true, true, 32, 60, 4, 4, 2, 3},
        // A name with a definition of its own keeps its suffix-like tail and sets nothing.
        {"Grunt_Special", "Grunt_Special", false, false, false, 5, 9, 4, 4, 0, 0},
        // The boss doubles too (no level multiplier here: 1.0 for a boss) but keeps its bonuses.
        {"Chief_Champion", "Chief", true, false, true, 20, 40, 3, 3, 0, 0},
        // A champion total of 2 x 2 = 4 is raised to the floor of 5.
        {"Wisp_Champion", "Wisp", true, false, true, 5, 5, 5, 5, 1, 1},
        // An inanimate champion is plain; the elite mark of "_Elite" stays without scaling.
        {"Crate_Champion", "Crate", false, false, false, 10, 10, 4, 4, 0, 0},
        {"Crate_Elite", "Crate", false, true, false, 10, 10, 4, 4, 0, 0},
        // An alternative pool whose pick is "self" in any case keeps the name.
        {"Picky", "Picky", false, false, false, 12, 12, 4, 4, 0, 0},
        // Pools that point at each other stop after ten picks, on the last name picked.
        {"Cycle", "Cycle", false, false, false, 0, 20, 4, 4, 0, 0},
    };
    for (const SetupCase& k : cases) {
        BattleFixture b;
        auto streams = b.director->use_streams();
        Character* c = b.add("x", 0);
        c->init(k.name, false, false);
        SCOPED_TRACE(k.name);
        EXPECT_EQ(c->name, k.built);
        EXPECT_EQ(c->is_champion, k.champion);
        EXPECT_EQ(c->is_elite, k.elite);
        EXPECT_EQ(c->champion_or_elite, k.scaled);
        EXPECT_EQ(c->base_health, k.base_health);
        EXPECT_EQ(c->max_health, k.max_health);
        EXPECT_EQ(c->base_movement, k.base_movement);
        EXPECT_EQ(c->movement, k.movement);
        EXPECT_EQ(c->base_melee_damage_bonus, k.base_melee);
        EXPECT_EQ(c->bonus_melee_damage, k.bonus_melee);
        EXPECT_EQ(c->base_health_template, c->base_health);
        EXPECT_EQ(c->definition, &character_content().definition(c->name));
    }
}

// An unknown name, size or mutate mode is an error the battle can catch and log: it names the
// definition and the file that asked for it, and the program goes on.
TEST(CharacterSetup, UnusableDefinitionsAreCatchableErrorsNamingTheAskingFile) {
    InstalledCharacters defs(kDefinitions);
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"Nobody", "No Character Named Nobody (asked for by levels/meadow.lvl)"},
        // Only "_Elite" goes; "Grunt_Champion" has no definition of its own.
        {"Grunt_Champion_Elite", "No Character Named Grunt_Champion (asked for by levels/meadow.lvl)"},
        {"chapter_boss", "No Character Named chapter_boss (asked for by levels/meadow.lvl)"},
        {"Capped", "Unknown Mutate mode Cap in Capped (asked for by levels/meadow.lvl)"},
        {"Wide", "Unsupported character size: 4x4 in Wide (asked for by levels/meadow.lvl)"},
    };
    for (const auto& k : cases) {
        BattleFixture b;
        Character* c = b.add("x", 0);
        c->requested_by = "levels/meadow.lvl";
        try {
            c->init(k.name, false, false);
            ADD_FAILURE() << k.name << " was accepted";
        } catch (const CharacterDataError& e) {
            EXPECT_EQ(std::string(e.what()), k.message);
        }
    }
}

// The battle's default character maker turns a bad name into a logged, missing character.
TEST(CharacterSetup, TheBattleLeavesOutACharacterWhoseDefinitionIsUnknown) {
    InstalledCharacters defs(kDefinitions);
    BattleFixture b;
    BattleServices plain;
    EXPECT_EQ(plain.create_character(b.scene->create_entity(), "Nobody", false, true), nullptr);
    Character* grunt = plain.create_character(b.scene->create_entity(), "Grunt", false, true);
    ASSERT_NE(grunt, nullptr);
    EXPECT_EQ(grunt->max_health, 30);
}

// A weight preset that a mod misspelt is warned of, naming the character and the preset, and the
// character fights with the default weights of that kind: as the battle makes it, and when a
// player's kind of character spawned against the player takes its enemy brain at its start.
TEST(CharacterSetup, AMisspeltWeightPresetIsWarnedOfAndTheCharacterFightsOnTheDefaults) {
    auto content = std::make_shared<CharacterContent>();
    content->characters = ruk(R"(
        Mole { ai { brain GenericBrain decision_weights bold move_weights farr } }
        Kit { ai { brain PlayerBrain } ai_if_spawned_as_enemy { brain GenericBrain decision_weights agresive move_weights near } }
    )");
    content->decision_presets = ruk("bold { damage_enemy 3 }");
    content->move_presets = ruk("near { distance_to_enemy -1 }");
    set_character_content(content);
    const auto saved_brain_maker = character_makers().brain;
    ai::install_brains();
    const struct {
        const char* name;
        const char* warning;
        double damage_enemy, distance_to_enemy;  // the defaults where the preset was misspelt
    } cases[] = {
        {"Mole", "data/ai_presets/move_presets.ruk: NO MOVE WEIGHTS NAMED farr (the \"ai\" of Mole)", 3.0,
         ai::SpeculativeAbilityMetric{}.distance_to_enemy},
        {"Kit", "data/ai_presets/decision_presets.ruk: NO DECISION WEIGHTS NAMED agresive (the \"ai\" of Kit)",
         ai::SpeculativeAbilityMetric{}.damage_enemy, -1.0},
    };
    for (const auto& k : cases) {
        WarningCapture warnings;
        BattleFixture b;
        BattleServices plain;
        Character* c = plain.create_character(b.scene->create_entity(), k.name, false, true);
        ASSERT_NE(c, nullptr) << k.name;
        c->start();
        ASSERT_NE(c->brain, nullptr) << k.name;
        EXPECT_TRUE(c->brain->has_type(ai::GenericBrain::kTypeId)) << k.name;
        EXPECT_EQ(c->brain->metric.damage_enemy, k.damage_enemy) << k.name;
        EXPECT_EQ(c->brain->metric.distance_to_enemy, k.distance_to_enemy) << k.name;
        EXPECT_EQ(warnings.texts, std::vector<std::string>{k.warning}) << k.name;
    }
    character_makers().brain = saved_brain_maker;
    set_character_content(nullptr);
}

// Before its set-up a character holds its record's defaults: no health or mana yet, initiative 10,
// mana regeneration 1, and it may run away.
TEST(CharacterSetup, ACharacterBeforeItsSetUpHoldsItsRecordsDefaults) {
    BattleFixture b;
    const Character* c = b.scene->AddComponent<Character>(b.scene->create_entity());
    EXPECT_EQ(c->health, Character::kNotSet);
    EXPECT_EQ(c->mana, Character::kNotSet);
    EXPECT_EQ(c->max_health, -1);
    EXPECT_EQ(c->initiative, 10);
    EXPECT_EQ(c->reported_initiative, 10);
    EXPECT_EQ(c->mana_regen, 1);
    EXPECT_EQ(c->health_regen, 0);
    EXPECT_TRUE(c->may_flee);
}

TEST(CharacterSetup, PresentationGridAndBehaviourKeys) {
    InstalledCharacters defs(R"(
        Bug {
            properties {
                size 5x10 tags [Beetle Shell] hidden_tag beetle inanimate true
                move_block everything_even_when_dead aoe_pierce_mode sideways
                ai_scale 0.25 faction allies start_orientation [1 0] uncapturable true
            }
            graphics { move_speed_sync_frames 36 tint [1 0 0 0.5] name Bug }
        }
        Imp { properties { type small capture_as_cat true } graphics { move_speed_sync_frames 9 } }
        Bat_Boss { properties { type boss size 2x2 } }
        Elite { properties { } }
    )");
    BattleFixture b;
    Character* bug = b.add("x", 0);
    bug->init("Bug", false, false);
    // Tags in data order, lower-cased; the hidden tag in both lists.
    EXPECT_EQ(bug->tags, (std::vector<std::string>{"beetle", "shell", "beetle"}));
    EXPECT_EQ(bug->hidden_tags, (std::vector<std::string>{"beetle"}));
    EXPECT_EQ(bug->base_tags, bug->tags);
    EXPECT_EQ(bug->deathpoof_size, 3) << "a 5x10 footprint keeps the death effect's size";
    EXPECT_FALSE(bug->kill_required) << "inanimate characters are not required kills by default";
    EXPECT_FALSE(bug->can_be_overkilled);
    EXPECT_FALSE(bug->may_flee);
    EXPECT_EQ(bug->move_block, MoveBlock::everything_even_when_dead);
    EXPECT_EQ(bug->aoe_pierce_mode, 0) << "an unknown text leaves 0";
    EXPECT_EQ(bug->ai_scale, 0.25);
    EXPECT_EQ(bug->faction, 1);
    EXPECT_EQ(bug->facing.x, 1);
    EXPECT_DOUBLE_EQ(bug->move_speed_multiplier, 0.5);
    // tint: each multiplier 1 - (1 - channel) x amount.
    EXPECT_FLOAT_EQ(bug->color_multiply[0], 1.0f);
    EXPECT_FLOAT_EQ(bug->color_multiply[1], 0.5f);
    EXPECT_EQ(bug->kind_label, "Enemy");
    EXPECT_EQ(bug->display_name, "Bug");

    Character* imp = b.add("y", 0);
    imp->init("Imp", false, false);
    EXPECT_DOUBLE_EQ(imp->move_speed_multiplier, 2.0);
    EXPECT_EQ(imp->ai_scale, 0.5);
    EXPECT_EQ(imp->deathpoof_size, 2);

    Character* bat = b.add("z", 0);
    bat->init("Bat_Boss", false, false);
    EXPECT_EQ(bat->deathpoof_size, 5);
    EXPECT_EQ(bat->kind_label, "Boss");
    EXPECT_FALSE(bat->may_flee);

    // An automatic grey tint for a champion without a cat that is not a boss.
    Character* elite = b.add("w", 0);
    elite->init("Elite_Champion", false, false);
    EXPECT_FLOAT_EQ(elite->color_multiply[0], 0.9f);
    EXPECT_DOUBLE_EQ(elite->draw_scale, 1.15);

    // The data decides capture: an uncapturable character stays free, one captured as a cat
    // brings no familiar (and, having no cat, nothing at all), any other becomes a familiar.
    std::vector<FamiliarRecord>& familiars = b.services.adventure.familiars;
    for (Character* c : {bug, imp, elite}) c->Capture();
    ASSERT_EQ(familiars.size(), 1u);
    EXPECT_EQ(familiars[0].name, "Elite");
    EXPECT_EQ(bug->familiar_index, -1);
    EXPECT_EQ(imp->familiar_index, -1);
    EXPECT_TRUE(b.services.adventure.cats.empty());
}

// The start orientation is turned to, not only stored: a locked orientation wins, facing forward
// turns right and down into up and left, and the art flips for a character facing left.
TEST(CharacterSetup, TheStartOrientationIsTurnedToWithLockForwardAndFlip) {
    InstalledCharacters defs(R"(
        Locked { properties { lock_orientation [-1 0] start_orientation [0 1] } }
        Forward { properties { always_face_forward true start_orientation [1 0] } }
        Leftward { properties { start_orientation [-1 0] } }
        Rightward { properties { start_orientation [0 -1] } }
    )");
    struct FacingCase {
        const char* name;
        iVec2D facing;
        int32_t art_sign;
    };
    const FacingCase cases[] = {
        {"Locked", {-1, 0}, -1},
        {"Forward", {0, -1}, 1},
        {"Leftward", {-1, 0}, -1},
        {"Rightward", {0, -1}, 1},
    };
    BattleFixture b;
    for (const FacingCase& k : cases) {
        SCOPED_TRACE(k.name);
        Character* c = b.add("x", 0);
        c->init(k.name, false, false);
        EXPECT_EQ(c->facing.x, k.facing.x);
        EXPECT_EQ(c->facing.y, k.facing.y);
        EXPECT_EQ(c->art_facing_sign, k.art_sign);
    }
}

TEST(CharacterSetup, AveragesTotalsStartingValuesAndCoins) {
    InstalledCharacters defs(R"(
        Avg {
            properties {
                average_health 20 average_mana 15 average_mana_regen 2 average_initial_mana 1
                average_initiative 12 average_crit_chance 10 initial_health 7 faction enemies
            }
            stats { intelligence 3 charisma 4 luck 6 speed 5 }
        }
        Ally { properties { faction allies } }
        Boss { properties { type boss } }
        Rich { properties { held_coins 7 } }
    )");
    BattleFixture b;
    auto streams = b.director->use_streams();
    Character* c = b.add("x", 0);
    c->init("Avg", false, false);
    EXPECT_EQ(c->base_health, 0);
    EXPECT_EQ(c->base_mana, 0);
    // Taken as written: no subtraction for intelligence or charisma.
    EXPECT_EQ(c->base_mana_regen, 2);
    EXPECT_EQ(c->mana_regen, 5);
    EXPECT_EQ(c->base_initial_mana, 1);
    EXPECT_EQ(c->mana, 5) << "initial mana + charisma";
    EXPECT_EQ(c->base_initiative, 2);
    EXPECT_EQ(c->initiative, 12) << "without an act the initiative is not varied";
    EXPECT_EQ(c->base_crit_chance, 0);
    EXPECT_EQ(c->crit_chance, 12);
    EXPECT_EQ(c->health, 7);
    EXPECT_GE(c->held_coins, 0);
    EXPECT_LE(c->held_coins, 2);
    EXPECT_EQ(c->weak_threshold, c->max_health / 3);

    Character* ally = b.add("y", 0);
    ally->init("Ally", false, false);
    EXPECT_EQ(ally->held_coins, 0) << "allies carry no coins";
    EXPECT_EQ(ally->health, Character::kNotSet) << "no initial_health: set at start";
    Character* rich = b.add("z", 0);
    rich->init("Rich", false, false);
    EXPECT_EQ(rich->held_coins, 7);
    int most = 0;
    for (int i = 0; i < 40; ++i) {
        Character* boss = b.add("b", 0);
        boss->init("Boss", false, false);
        most = std::max(most, boss->held_coins);
        EXPECT_LE(boss->held_coins, 5);
    }
    EXPECT_GT(most, 2) << "a boss carries up to 5";
}


// A total, an average or the starting health that is no number counts as 0, each named with the
// character and the file that asked for it; the ruk error it was ended the game naming neither.
TEST(CharacterSetup, AStatThatIsNoNumberCountsAsZeroAndIsNamed) {
    test::WarningCapture warnings;
    InstalledCharacters defs(R"(
        Odd {
            properties { movement nope average_health { } initial_health "x" health 12 }
            stats { speed 5 constitution 0 }
        }
    )");
    BattleFixture b;
    auto streams = b.director->use_streams();
    Character* c = b.add("x", 0);
    c->requested_by = "levels/meadow.lvl";
    c->init("Odd", false, false);
    EXPECT_EQ(c->base_movement, 0) << "0 less what speed 5 gives (nothing)";
    EXPECT_EQ(c->base_health, 12) << "the keys that are numbers are read";
    EXPECT_EQ(c->health, 0);
    for (const char* key : {"movement", "average_health", "initial_health"})
        EXPECT_EQ(warnings.count_containing(std::string("Odd: key \"") + key +
                                            "\" is not a number; it counts as 0 (asked for by levels/meadow.lvl)"),
                  1u)
            << key;
    EXPECT_EQ(warnings.texts.size(), 3u);
    Character* again = b.add("y", 0);
    again->requested_by = "levels/meadow.lvl";
    again->init("Odd", false, false);
    EXPECT_EQ(again->base_movement, 0);
    EXPECT_EQ(warnings.texts.size(), 3u) << "a second of the kind is not named again";
}

// A saved spawn record: its variant bits and buffs, and a cat id that finds a cat or, when the cat
// is gone or the id is not a number, the record's name alone.
TEST(CharacterSetup, SpawnRecordsAndChapterPlaceholders) {
    InstalledCharacters defs(std::string(kDefinitions) + "PlayerCat { properties { type cat } }");
    CatData kept;
    Character::cat_lookup = [&kept](Character&, int64_t id) { return id == 42 ? &kept : nullptr; };
    Character::chapter_roller = [](Character&, bool corpse, const std::string& size) {
        return std::string(corpse ? "Wisp" : size == "large" ? "Chief" : "Grunt");
    };
    const struct {
        const char* cat_uid;  // null: no cat id
        bool bound;
    } cases[] = {{nullptr, false}, {"42", true}, {"43", false}, {"4x2", false}, {"", false}};
    for (const auto& k : cases) {
        BattleFixture b;
        Character::SpawnRecord record;
        record.name = k.bound ? "PlayerCat" : "Grunt";
        record.variant_bits = (1u << 2) | (1u << 3) | (1u << 4);
        record.elite_buffs = {"Tough"};
        if (k.cat_uid) record.extra["cat_uid"] = k.cat_uid;
        Character* c = b.add("x", 0);
        c->InitFromSpawnRecord(record, 3);
        SCOPED_TRACE(k.cat_uid ? k.cat_uid : "(none)");
        EXPECT_EQ(c->spawn_record_index, 3);
        EXPECT_EQ(c->cat, k.bound ? &kept : nullptr);
        EXPECT_TRUE(c->is_elite);
        EXPECT_EQ(c->elite_buffs, std::vector<std::string>{"Tough"});
        if (!k.bound) { EXPECT_EQ(c->max_health, 60) << "champion scaling from the record's bits"; }
    }
    BattleFixture b;
    Character* enemy = b.add("e", 0);
    enemy->init("chapter_enemy_large", false, false);
    EXPECT_EQ(enemy->name, "Chief");
    EXPECT_EQ(enemy->kind, CharacterKind::boss);
    Character* corpse = b.add("c", 0);
    corpse->init("chapter_corpse_small", false, false);
    EXPECT_EQ(corpse->name, "Wisp");
    EXPECT_TRUE(corpse->become_corpse_at_init);
    Character::cat_lookup = nullptr;
    Character::chapter_roller = nullptr;
}

// A cat bound to its record other than by the battle's own cat set-up joins the party under the
// record's id when it is captured, and only once.
TEST(CharacterSetup, ACapturedCatBoundToItsRecordJoinsThePartyUnderTheRecordsId) {
    InstalledCharacters defs(
        R"(StrayCat { properties { type cat capture_as_cat true health 12 } stats { constitution 0 } })");
    CatData stray;
    stray.id = 42;
    Character::cat_lookup = [&stray](Character&, int64_t id) { return id == 42 ? &stray : nullptr; };
    const struct {
        const char* route;
        Character* (*bind)(BattleFixture&, CatData&);
    } routes[] = {
        {"a spawn record naming the cat",
         [](BattleFixture& b, CatData&) {
             Character::SpawnRecord record;
             record.name = "StrayCat";
             record.extra["cat_uid"] = "42";
             Character* c = b.add("x", 0);
             c->InitFromSpawnRecord(record, 0);
             return c;
         }},
        {"its cat data",
         [](BattleFixture& b, CatData& cat) {
             Character* c = b.add("x", 0);
             c->InitFromCatData("StrayCat", &cat, true, false);
             return c;
         }},
        {"a spawn from cat data",
         [](BattleFixture& b, CatData& cat) { return SpawnCharacterFromCatData("StrayCat", &cat, b.scene); }},
    };
    for (const auto& k : routes) {
        SCOPED_TRACE(k.route);
        BattleFixture b;
        Character* c = k.bind(b, stray);
        ASSERT_NE(c, nullptr);
        ASSERT_NE(c->cat, nullptr);
        EXPECT_EQ(c->cat_id, -1) << "the battle's cat set-up did not make it";
        c->Capture();
        c->Capture();
        ASSERT_EQ(b.services.adventure.cats.size(), 1u);
        EXPECT_EQ(b.services.adventure.cats[0].id, 42);
        EXPECT_TRUE(b.services.adventure.familiars.empty());
    }
    Character::cat_lookup = nullptr;
}

// Without a roller of its own, a placeholder is drawn from the pools of the chapter map its
// director plays, and a corpse only among the characters that leave one.
TEST(CharacterSetup, ChapterPlaceholdersComeFromTheDirectorsCurrentMap) {
    InstalledCharacters defs(std::string(kDefinitions) + "Ghost { properties { corpse_health 0 health 3 } }");
    auto spawn = std::make_shared<SpawnContent>();
    spawn->maps["alley.ruk"] = RukObject::load_from_text("enemy_pools { large [Grunt] small [Crate] }");
    spawn->maps["roof.ruk"] = RukObject::load_from_text("enemy_pools { large [Chief] small [Ghost Wisp Ghost] }");
    set_spawn_content(spawn);
    BattleFixture b;
    Character* first = b.add("a", 0);
    first->init("chapter_enemy_large", false, false);
    EXPECT_EQ(first->name, "Grunt") << "a director that has chosen no map plays the alley";
    set_current_map(b.director->context, "roof.ruk");
    for (int i = 0; i < 8; ++i) {
        Character* enemy = b.add("e", 0);
        enemy->init("chapter_enemy_large", false, false);
        EXPECT_EQ(enemy->name, "Chief");
        Character* corpse = b.add("c", 0);
        corpse->init("chapter_corpse_small", false, false);
        EXPECT_EQ(corpse->name, "Wisp") << "a character without corpse health is never a corpse";
        EXPECT_TRUE(corpse->become_corpse_at_init);
    }
    set_spawn_content(nullptr);
}

// A "_CAT" character that names custom_cat_data becomes a cat of its own: the looks of the named
// entry (its "_Champion" entry for a stronger variant, when there is one) or of the inline object,
// the moves and stats of its definition; the entry's face and class aliases are kept. A "_CAT"
// character with neither a cat nor custom_cat_data stays without a cat.
TEST(CharacterSetup, ACatOnlyInTheDataGetsACatOfItsOwnWithItsEntrysLooks) {
    InstalledCharacters defs(R"(
        Stray {
            properties { health 8 }
            graphics { movieclip _CAT custom_cat_data tabby }
            abilities { move DefaultMove attack BasicMelee }
            stats { strength 7 luck 2 }
        }
        Lone { graphics { movieclip _CAT custom_cat_data ginger } }
        Inline {
            graphics { movieclip _CAT custom_cat_data { graphics { texture 3 palette 2 } default_face happy class_anis Fighter } }
        }
        Plain { graphics { movieclip _CAT } }
    )");
    auto content = small_content();
    content->custom_cats = ruk(R"(
        tabby { graphics { texture 1 palette 4 } default_face sleepy class_anis Mage }
        tabby_Champion { graphics { texture 2 palette 5 } default_face angry }
        ginger { graphics { texture 0 palette 3 } }
    )");
    InstalledContent installed(content);
    struct Case {
        const char* name;
        bool has_cat;
        int32_t texture, palette;
        const char* face;
        const char* anis;
    };
    const Case cases[] = {
        {"Stray", true, 1, 4, "sleepy", "Mage"},
        {"Stray_Champion", true, 2, 5, "angry", ""},
        // No "ginger_Champion" entry: the champion keeps the plain one.
        {"Lone_Champion", true, 0, 3, "", ""},
        {"Inline", true, 3, 2, "happy", "Fighter"},
        {"Plain", false, 0, 0, "", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BattleFixture b;
        auto streams = b.director->use_streams();
        Character* c = b.add("x", 0);
        c->init(k.name, false, false);
        ASSERT_EQ(c->cat != nullptr, k.has_cat);
        if (!k.has_cat) continue;
        EXPECT_TRUE(c->owns_cat_copy);
        EXPECT_EQ(c->cat->visuals.texture, k.texture);
        EXPECT_EQ(c->cat->visuals.palette, k.palette);
        EXPECT_EQ(c->custom_cat_default_face, k.face);
        EXPECT_EQ(c->custom_cat_class_anis, k.anis);
    }
    BattleFixture b;
    auto streams = b.director->use_streams();
    Character* stray = b.add("x", 0);
    stray->init("Stray", false, false);
    ASSERT_NE(stray->cat, nullptr);
    EXPECT_EQ(stray->cat->abilities.basic_move, "DefaultMove");
    EXPECT_EQ(stray->cat->abilities.basic_attack, "BasicMelee");
    const int32_t stats[7] = {7, 5, 5, 5, 5, 5, 2};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(stray->cat->base_stats[i], stats[i]) << i;
}

}  // namespace
}  // namespace brennic::test::character_setup
