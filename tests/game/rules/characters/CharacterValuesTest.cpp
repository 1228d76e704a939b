// Data values as numbers for a character, injuries given in battle, elite buffs rolled by a
// starting elite, the champion upgrade test, and the grants of worn items and item sets.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "../battlefield/BattleFixture.h"
#include "../cats/CatTestContent.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/statuses/Status.h"
#include "tests/common/WarningCapture.h"

using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::passives;

namespace brennic::test::character_values {
namespace {

class InstalledCharacters {
public:
    explicit InstalledCharacters(const std::string& text, const std::string& elites = "", const std::string& boss = "") {
        auto c = std::make_shared<CharacterContent>();
        c->characters = ruk(text);
        c->elite_buffs = ruk(elites);
        c->boss_elite_buffs = ruk(boss);
        set_character_content(c);
    }
    ~InstalledCharacters() { set_character_content(nullptr); }
};

RukObject value(const std::string& text) { return ruk("v " + text).child("v"); }

class ForceSpecificInjury : public DeriveComponentWithBoilerplate<ForceSpecificInjury, Passive, 962> {};
class PreventSpecificInjury : public DeriveComponentWithBoilerplate<PreventSpecificInjury, Passive, 1500> {};
class InjuryImmunity : public DeriveComponentWithBoilerplate<InjuryImmunity, Passive, 1146> {};
class ExtraInjuryOnDeath : public DeriveComponentWithBoilerplate<ExtraInjuryOnDeath, Passive, 868> {};
class FadeInsteadOfDie : public DeriveComponentWithBoilerplate<FadeInsteadOfDie, Passive, 887> {};

// What a death tells the look of the cat: its parts drawn anew, and its death sound remapped.
class InjuryLook : public CharacterLook {
public:
    void refresh_cat_parts(Character&) override { ++refreshes; }
    void remap_sound(Character&, const std::string& event, const std::string& name) override {
        remaps.push_back(event + "=" + name);
    }
    int refreshes = 0;
    std::vector<std::string> remaps;
};

TEST(CharacterValues, NumbersPercentagesAndFormulas) {
    BattleFixture b;
    Character* c = b.add("x", 0);
    c->stats[Character::kStr] = 6;
    c->bonus_melee_damage = 3;
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"7", 7.0},
        {"50%", 0.5},
        {"\"str * 2\"", 12.0},
        {"bonus_melee_ability_damage", 1.0},
        {"\"max(str, 9)\"", 9.0},
        {"\"clamp(str, 1, 4)\"", 4.0},
        {"\"min(X, level) + durability * item_aux\"", 2 + 3 * 4},
        {"reach", 0.0},
        {"champion_multiplier", 1.0},
        {"true", -1.0},
        {"{ a 1 }", -1.0},
    };
    for (const auto& k : cases)
        EXPECT_DOUBLE_EQ(c->deval(value(k.text), -1.0, /*level*/ 2, /*durability*/ 3, /*item_aux*/ 4, /*x*/ 5), k.expected)
            << k.text;
    EXPECT_DOUBLE_EQ(c->deval(RukObject::shared_null, 8.5), 8.5);
    // The reach is the basic attack's target block: its maximum range plus its maximum area.
    c->basic_attack = new Ability(c, "Claw");
    c->basic_attack->target_info.max_range = 3;
    c->basic_attack->target_info.max_aoe = 2;
    EXPECT_DOUBLE_EQ(c->deval(value("reach"), -1.0), 5.0);
    c->bonus_melee_damage = -3;
    EXPECT_DOUBLE_EQ(c->deval(value("bonus_melee_ability_damage"), 0), -1.0) << "halved toward zero";
    c->is_champion = true;
    EXPECT_DOUBLE_EQ(c->deval(value("champion_multiplier"), 0), 2.0);

    // A formula that does not compile gives the default when quiet, every time it is asked.
    test::WarningCapture warnings;
    EXPECT_DOUBLE_EQ(c->deval(value("\"str +\""), 4.0, 1, 0, 0, 0, true), 4.0);
    EXPECT_DOUBLE_EQ(c->deval(value("\"str +\""), 5.0, 1, 0, 0, 0, true), 5.0);
    EXPECT_TRUE(warnings.texts.empty());
    // Asked aloud, it was the evaluator's fatal error, which ended the game over one slip in a
    // mod's passive: it is named once, with its key and reader, and gives the default.
    EXPECT_DOUBLE_EQ(c->deval(value("\"str +\""), 1.5), 1.5);
    EXPECT_EQ(c->deval_int(value("\"str +\""), 1.5), 1);
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_EQ(warnings.texts[0], "Error evaluating expression \"str +\" (key \"v\", read for " + c->name +
                                     "); it counts as 1.5");
}

// 0/0 is NaN, and a NaN clamps to the low end as in every other formula of the game: it came out
// as the high end here.
TEST(CharacterValues, AClampOfNaNGivesItsLowEnd) {
    BattleFixture b;
    Character* c = b.add("x", 0);
    c->stats[Character::kStr] = 0;
    c->stats[Character::kLck] = 0;
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"\"clamp(str/lck, 1, 5)\"", 1.0},
        {"\"clamp(str + 9, 1, 5)\"", 5.0},
        {"\"max(str/lck, 2)\"", 2.0},
        {"\"min(str/lck, 2)\"", 2.0},
    };
    for (const auto& k : cases) EXPECT_DOUBLE_EQ(c->deval(value(k.text), -1.0), k.expected) << k.text;
}

// "size" in a formula is the size value of the character's footprint (1, 2, 3 or 10), not the code
// that names its shape (510 for a 5 by 10 footprint, -1 for a mirrored pair).
TEST(CharacterValues, TheSizeIsTheFootprintsSizeValue) {
    const struct {
        const char* footprint;
        double size;
    } cases[] = {{"1x1", 1.0}, {"2x2", 2.0}, {"3x3", 3.0}, {"5x10", 10.0}, {"gemini", 1.0}};
    for (const auto& k : cases) {
        BattleFixture b;
        Character* c = b.add("x", 0);
        ASSERT_TRUE(c->grid_object->set_footprint(k.footprint)) << k.footprint;
        EXPECT_DOUBLE_EQ(c->deval(value("\"size * 2\""), -1.0), 2.0 * k.size) << k.footprint;
    }
}

// Rounded down, and past either end of the int range held at that end: 3e9 must not come back
// negative.
TEST(CharacterValues, WholeNumbersRoundDownAndSaturate) {
    BattleFixture b;
    Character* c = b.add("x", 0);
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"2.7", 2},
        {"-2.2", -3},
        {"3000000000", INT_MAX},
        {"2147483647.5", INT_MAX},
        {"-3000000000", INT_MIN},
        {"\"str * 1000000000\"", INT_MAX},
        {"\"0 - str * 1000000000\"", INT_MIN},
        {"-2147483648", INT_MIN},
    };
    for (const auto& k : cases) EXPECT_EQ(c->deval_int(value(k.text), 0), k.expected) << k.text;
}

TEST(CharacterInjuries, ImmunitiesForcedAndPreventedInjuries) {
    InstalledContent cats;
    cats->injuries = ruk(R"(
        str { } dex { } con { } int { } cha { } spd { } lck { }
        fade { } limp { }
    )");
    const RukObject fade = value("fade");
    const RukObject limp = value("limp");
    BattleFixture b;
    auto streams = b.director->use_streams();
    CatData cat;
    Character* c = b.add("x", 0);
    c->cat = &cat;

    // An empty name draws one of the seven stat injuries.
    const RukObject& drawn = c->GiveInjury("");
    EXPECT_NE(std::string(" str dex con int cha spd lck ").find(" " + cat.last_injury + " "), std::string::npos);
    EXPECT_EQ(&drawn, &cats->injuries.child(cat.last_injury));

    // A forced injury replaces any asked name but "fade".
    ForceSpecificInjury* forced = b.scene->AddComponent<ForceSpecificInjury>(c->entity);
    forced->init(&limp);
    c->GiveInjury("str");
    EXPECT_EQ(cat.last_injury, "limp");
    c->GiveInjury("fade");
    EXPECT_EQ(cat.last_injury, "fade");

    // A prevented "fade" gives the null node and leaves the cat alone.
    cat.last_injury = "none";
    b.scene->AddComponent<PreventSpecificInjury>(c->entity)->init(&fade);
    EXPECT_FALSE(c->GiveInjury("fade").exists());
    EXPECT_EQ(cat.last_injury, "none");

    // Immunity stops everything.
    b.scene->AddComponent<InjuryImmunity>(c->entity)->init(1, nullptr, true);
    EXPECT_FALSE(c->GiveInjury("").exists());
    EXPECT_EQ(cat.last_injury, "none");
}

// A dying cat takes one injury pass plus one per stack of its ExtraInjuryOnDeath passives; each
// injury it takes leaves its text and its death sound. Immunity, "no_injury", a death asked to
// spare injuries or a character without a cat take none; a fading cat is injured with "fade".
TEST(CharacterInjuries, ADyingCatTakesItsInjuryPassesWithTheirTextsAndDeathSound) {
    InstalledContent cats;
    cats->injuries = ruk(R"(
        limp { id 3 text INJURY_LIMP deathsound Limp_Death alt_animations [[walk limp_walk]] }
        fade { id 4 text INJURY_FADE }
    )");
    struct Row {
        const char* name;
        const char* death_injury;
        std::vector<int32_t> extra_stacks;
        bool immune, fades, spared, has_cat;
        int32_t injuries;
        const char* injury;
    };
    const Row rows[] = {
        {"plain", "limp", {}, false, false, false, true, 1, "limp"},
        {"two passives of 2 and 1", "limp", {2, 1}, false, false, false, true, 4, "limp"},
        {"immune", "limp", {2}, true, false, false, true, 0, "none"},
        {"no_injury", "no_injury", {}, false, false, false, true, 0, "none"},
        {"spared by the caller", "limp", {}, false, false, true, true, 0, "none"},
        {"no cat", "limp", {1}, false, false, false, false, 0, "none"},
        {"fades", "limp", {}, false, true, false, true, 1, "fade"},
    };
    for (const Row& r : rows) {
        BattleFixture b;
        InjuryLook look;
        set_character_look(*b.director, &look);
        CatData cat;
        Character* c = b.add("x", 0);
        if (r.has_cat) c->cat = &cat;
        c->death_injury = r.death_injury;
        for (int32_t stacks : r.extra_stacks) b.scene->AddComponent<ExtraInjuryOnDeath>(c->entity)->init(stacks, nullptr, true);
        if (r.immune) b.scene->AddComponent<InjuryImmunity>(c->entity)->init(1, nullptr, true);
        if (r.fades) b.scene->AddComponent<FadeInsteadOfDie>(c->entity)->init(1, nullptr, true);
        c->mark_passives_dirty();

        c->Die(r.spared, nullptr, false);

        EXPECT_EQ(cat.GetTotalInjuryCount(), r.injuries) << r.name;
        EXPECT_EQ(cat.last_injury, r.injury) << r.name;
        EXPECT_EQ(c->injury_texts.size(), static_cast<size_t>(r.injuries)) << r.name;
        if (r.injuries > 0) {
            EXPECT_EQ(c->injury_texts.front(), r.fades ? "INJURY_FADE" : "INJURY_LIMP") << r.name;
            // An injury without a death sound of its own (the fade) leaves the fall's sound as it is.
            EXPECT_EQ(look.remaps.size(), r.fades ? 0u : static_cast<size_t>(r.injuries)) << r.name;
            if (!r.fades) { EXPECT_EQ(look.remaps.front(), "DeathSound=Limp_Death") << r.name; }
            EXPECT_EQ(look.refreshes, 1) << r.name << ": the parts are drawn anew once";
        } else {
            EXPECT_TRUE(look.remaps.empty()) << r.name;
            EXPECT_EQ(look.refreshes, 0) << r.name;
        }
        if (r.injuries > 0 && !r.fades) { EXPECT_EQ(c->animation_aliases.count("walk"), 1u) << r.name; }
        c->cat = nullptr;
        set_character_look(*b.director, nullptr);
    }
}

TEST(CharacterInjuries, AltAnimationPairsAndSharedAnimationSets) {
    InstalledContent cats;
    cats->injuries = ruk("limp { alt_animations [[walk limp_walk] idle [run]] }");
    EXPECT_EQ(Character::InjuryAltAnimations("limp"),
              (std::vector<std::pair<std::string, std::string>>{{"walk", "limp_walk"}, {"idle", "idle"}}));
    bool fresh = false;
    const int32_t first = Character::AnimationSetId({"cat_", "hurt_"}, &fresh);
    EXPECT_TRUE(fresh);
    EXPECT_EQ(Character::AnimationSetId({"cat_", "hurt_"}, &fresh), first);
    EXPECT_FALSE(fresh) << "the second character shares the table";
    EXPECT_EQ(Character::AnimationSetId({"cat_h", "urt_"}, &fresh), first) << "the key is the concatenation";
    EXPECT_NE(Character::AnimationSetId({"rat_"}, &fresh), first);
    EXPECT_TRUE(fresh);
}

TEST(CharacterVariants, ChampionUpgradeEligibility) {
    InstalledCharacters defs(R"(
        Grunt { }
        Stubborn { properties { can_be_champion false } }
        Chief { properties { type boss } }
        Box { properties { type object } }
        Ghost { properties { inanimate true } }
        Mixed { alt_spawn_pool [Grunt Chief] }
        Fine { alt_spawn_pool [Grunt Grunt] }
        Loop { alt_spawn_pool [Loop Fine] }
        Ring { alt_spawn_pool { Ring2 { weight 2 } } }
        Ring2 { alt_spawn_pool [Ring Chief] }
    )");
    const struct {
        const char* name;
        bool allow_boss, expected;
    } cases[] = {
        {"Grunt", false, true},      {"Grunt_Elite", false, false}, {"Grunt_Champion", true, false},
        {"Stubborn", true, false},   {"Chief", false, false},       {"Chief", true, true},
        {"Box", true, false},        {"Ghost", true, false},        {"Mixed", true, false},
        {"Fine", false, true},       {"Undefined", false, true},
        // A mod's pool that names its own character, directly or through another pool.
        {"Loop", false, true},       {"Ring", true, false},         {"Ring2", true, false},
    };
    for (const auto& k : cases)
        EXPECT_EQ(UpgradeSpawnToChampion(k.name, k.allow_boss), k.expected) << k.name << " " << k.allow_boss;
}

TEST(CharacterVariants, ElitesRollBuffsWithinBudgetLimitsAndBans) {
    InstalledCharacters defs(
        R"(
            Grunt { }
            Picky { properties { banned_elite_buffs [Big] } }
            Chief { properties { type boss } }
            Plain { properties { can_be_elite false } }
        )",
        R"(
            Big { value 2 passives { AddMaxHealth 4 } }
            Once { value 1 roll_limit 1 passives { AddStrength 1 } }
            Hidden { value 1 rollable false }
        )",
        "Crown { value 1 passives { AddMaxHealth 10 } }");
    std::vector<std::string> attached;
    character_makers().passive_with_data = [&attached](const std::string& name, Character*, const RukObject&,
                                                      bool flag) -> Passive* {
        attached.push_back(name + (flag ? "!" : ""));
        return nullptr;
    };
    BattleFixture b;
    auto streams = b.director->use_streams();
    Level* level = b.scene->AddComponent<Level>(b.scene->create_entity());
    level->difficulty.elite_buffs = 2;
    level->difficulty.boss_elite_buffs = 1;

    // Budget 2: "Big" alone, or "Once" then nothing affordable but "Once" again (limited).
    Character* first = b.add("a", 0);
    first->init("Grunt_Elite", false, false);
    first->RollAndApplyEliteBuffs();
    ASSERT_EQ(first->elite_buffs.size(), 1u);
    EXPECT_EQ(first->elite_buff_count, 2);
    EXPECT_EQ(first->elite_buffs, first->elite_buff_labels);
    EXPECT_EQ(std::count(first->elite_buffs.begin(), first->elite_buffs.end(), "Hidden"), 0);

    // A banned "Big" and a used-up "Once" leave the picky elite with nothing, whatever it draws.
    level->elite_buff_rolls["Once"] = 1;
    Character* picky = b.add("p", 0);
    picky->init("Picky_Elite", false, false);
    picky->RollAndApplyEliteBuffs();
    EXPECT_TRUE(picky->elite_buffs.empty());

    // An elite boss rolls from the boss table and lists its buffs with "Boss" in front.
    attached.clear();
    Character* chief = b.add("c", 0);
    chief->init("Chief", false, false);
    EXPECT_TRUE(chief->is_elite) << "a boss in a level with boss elite buffs";
    chief->RollAndApplyEliteBuffs();
    EXPECT_EQ(chief->elite_buffs, (std::vector<std::string>{"BossCrown"}));
    EXPECT_EQ(chief->elite_buff_labels, (std::vector<std::string>{"BossCrown"}));
    EXPECT_EQ(attached, (std::vector<std::string>{"AddMaxHealth!"}));

    Character* plain = b.add("n", 0);
    plain->init("Plain_Elite", false, false);
    plain->RollAndApplyEliteBuffs();
    EXPECT_FALSE(plain->is_elite);
    EXPECT_EQ(plain->elite_buff_count, 0);
}

// An elite that comes once the turns have begun never rolls a buff meant only for the battle's
// start, even in an ambush round, which holds the round count at 0 while its turns are played.
TEST(CharacterVariants, AnEliteArrivingAfterTheTurnsBeganRollsNoBattleStartBuff) {
    InstalledCharacters defs("Grunt { }", "Early { value 1 only_at_battle_start true } Late { value 1 }", "");
    character_makers().passive_with_data = [](const std::string&, Character*, const RukObject&, bool) -> Passive* {
        return nullptr;
    };
    for (const bool began : {false, true}) {
        SCOPED_TRACE(began ? "the turns have begun" : "before the turns");
        BattleFixture b;
        auto streams = b.director->use_streams();
        Level* level = b.scene->AddComponent<Level>(b.scene->create_entity());
        level->difficulty.elite_buffs = 1;
        b.control->battle_began = began;
        ASSERT_EQ(b.control->round, 0);
        int early = 0;
        for (int i = 0; i < 30; ++i) {
            Character* c = b.add("g" + std::to_string(i), 0);
            c->init("Grunt_Elite", false, false);
            c->RollAndApplyEliteBuffs();
            early += static_cast<int>(std::count(c->elite_buffs.begin(), c->elite_buffs.end(), "Early"));
        }
        if (began)
            EXPECT_EQ(early, 0);
        else
            EXPECT_GT(early, 0);
    }
}

// A mod's buff that costs nothing, or less, is never bought: bought, it would be for ever (the
// budget never ran out and the list grew until the memory did). It is named once a roll.
TEST(CharacterVariants, AnEliteBuffOfNoValueIsNotRolled) {
    InstalledCharacters defs("Grunt { }", "Free { value 0 } Debt { value -1 } Big { value 2 }", "");
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        test::WarningCapture warnings;
        BattleFixture b;
        b.director->seed_random(seed);
        auto streams = b.director->use_streams();
        Level* level = b.scene->AddComponent<Level>(b.scene->create_entity());
        level->difficulty.elite_buffs = 2;
        Character* grunt = b.add("a", 0);
        grunt->init("Grunt_Elite", false, false);
        grunt->RollAndApplyEliteBuffs();
        EXPECT_EQ(grunt->elite_buffs, (std::vector<std::string>{"Big"}));
        EXPECT_EQ(warnings.count_containing("data/elite_buffs.ruk: Free: a \"value\" of 0 is not above 0; the buff is not rolled"),
                  1u);
        EXPECT_EQ(warnings.count_containing("data/elite_buffs.ruk: Debt: a \"value\" of -1 is not above 0"), 1u);
    }
}

// A trinket's status is granted once per trinket multiplier and taken back when the trinket comes
// off; an item's ability slot goes with the item; an item copying a passive adds that passive's
// level-1 shields once, its own shields multiplied by its kind's multiplier.
// Passives made by name come out as plain statuses, kept in `made` for the test to look at.
void record_made_passives(std::vector<Passive*>& made) {
    character_makers().passive_with_data = [&made](const std::string&, Character* owner, const RukObject& data,
                                                   bool) -> Passive* {
        Status* s = owner->entity->scene->AddComponent<Status>(owner->entity);
        s->init(data.get_int_or(1), &data, static_cast<Character*>(nullptr));
        made.push_back(s);
        return s;
    };
}

TEST(CharacterItems, GrantsFollowTheEquipmentAndAreWithdrawn) {
    InstalledContent cats;
    cats->items = ruk(R"(
        Charm { kind trinket passives { Luck 3 } }
        Helm { kind head shield 2 str_aux_is_copy_passive true }
        Mail { kind neck ability Bash }
    )");
    cats->passive_definitions = ruk("Guard { 1 { shield 5 divine_shield 1 } }");
    InstalledCharacters defs("PlayerCat { properties { is_player_cat true } }");
    std::vector<Passive*> made;
    record_made_passives(made);
    BattleFixture b;
    CatData cat;
    Equipment charm("Charm"), helm("Helm"), mail("Mail");
    helm.str_aux = "Guard";
    cat.equipment[Equipment::kTrinket] = charm;
    cat.equipment[Equipment::kHead] = helm;
    cat.equipment[Equipment::kNeck] = mail;
    Character* c = b.add("x", 0);
    c->InitFromCatData("PlayerCat", &cat, true, false);
    const equipment_bonus m = cat.GetEquipmentBonus();
    ASSERT_GE(m.trinket, 1);
    EXPECT_EQ(made.size(), size_t(m.trinket)) << "one status per trinket multiplier";
    // Helm: 2 x the head multiplier, plus Guard's level-1 shield 5 once.
    EXPECT_EQ(c->shield, 2 * m.head + 5);
    EXPECT_EQ(c->divine_shield, 1);
    const size_t spells_before = c->spells.size();
    ASSERT_GE(spells_before, 5u) << "four cat spells and Mail's Bash";

    // Twice in a row grants nothing new.
    c->refresh_passives();
    EXPECT_EQ(c->spells.size(), spells_before);
    EXPECT_EQ(made.size(), size_t(m.trinket));

    cat.equipment[Equipment::kTrinket] = Equipment{};
    c->refresh_passives();
    for (Passive* p : made) EXPECT_TRUE(p->removed) << "its three stacks went with the trinket";
    cat.equipment[Equipment::kNeck] = Equipment{};
    c->refresh_passives();
    EXPECT_LT(c->spells.size(), spells_before) << "Bash left with the mail";
}

// An item that copies an ability brings the passives its definition lists with it, and they go
// with the item: left behind, they would point at the ability the item took away.
TEST(CharacterItems, TheBonusPassivesOfACopiedAbilityLeaveWithTheItem) {
    InstalledContent cats;
    cats->items = ruk("Wand { kind neck str_aux_is_copy_ability { bonus_passives { Spark 1 } } }");
    cats->ability_definitions = ruk("Bash { }");
    InstalledCharacters defs("PlayerCat { properties { is_player_cat true } }");
    std::vector<Passive*> made;
    record_made_passives(made);
    BattleFixture b;
    CatData cat;
    Equipment wand("Wand");
    wand.str_aux = "Bash";
    cat.equipment[Equipment::kNeck] = wand;
    Character* c = b.add("x", 0);
    c->InitFromCatData("PlayerCat", &cat, true, false);
    ASSERT_EQ(made.size(), 1u) << "the copied ability's bonus passive";
    Passive* spark = made[0];
    ASSERT_NE(spark->granting_ability, nullptr);
    EXPECT_EQ(spark->granting_ability->name, "Bash");

    cat.equipment[Equipment::kNeck] = Equipment{};
    c->refresh_passives();
    EXPECT_TRUE(spark->removed) << "the passive went with the wand";
    EXPECT_EQ(spark->granting_ability, nullptr) << "nor does it point at the ability it lost";
}

// Shields an item grants are gained like any other: the character's passives hear of each gain
// and may change it.
class GainExtraShield : public DeriveComponentWithBoilerplate<GainExtraShield, Passive, 1011> {
public:
    std::vector<int> shields, divines;
    void OnGainShield(int& amount) override {
        shields.push_back(amount);
        amount += 1;
    }
    void OnGainDivineShield(int& amount) override { divines.push_back(amount); }
};

TEST(CharacterItems, ItemShieldsAreGainedThroughThePassivesHooks) {
    InstalledContent cats;
    cats->items = ruk("Helm { kind head shield 2 divine_shield 1 }");
    InstalledCharacters defs("PlayerCat { properties { is_player_cat true } }");
    BattleFixture b;
    CatData cat;
    cat.equipment[Equipment::kHead] = Equipment("Helm");
    Character* c = b.add("x", 0);
    auto* witness = b.scene->AddComponent<GainExtraShield>(c->entity);
    witness->init(1, nullptr, true);
    c->InitFromCatData("PlayerCat", &cat, true, false);
    const int32_t head = cat.GetEquipmentBonus().head;
    ASSERT_GE(head, 1);
    EXPECT_EQ(witness->shields, std::vector<int>{2 * head});
    EXPECT_EQ(witness->divines, std::vector<int>{head});
    EXPECT_EQ(c->shield, 2 * head + 1) << "the hook's change is what the character gains";
    EXPECT_EQ(c->divine_shield, head);
}

}  // namespace
}  // namespace brennic::test::character_values

namespace brennic::test::character_values {
namespace {

// The wear of a passive's linked item: uses lost per use, breaking at 0 unless indestructible,
// unlimited items untouched, and the chance to break.
TEST(PassiveItemWear, UsesRunOutAndItemsBreak) {
    InstalledContent cats;
    cats->items = ruk("Stick { kind weapon } Anvil { kind weapon indestructible true }");
    const RukObject wear = ruk("w { durability_loss 1 }").child("w");
    const RukObject fragile = ruk("w { durability_loss 0 chance_to_break 100% }").child("w");
    const RukObject sturdy = ruk("w { durability_loss 0 chance_to_break 0 }").child("w");
    const struct {
        const char* item;
        int32_t uses, flags;
        const RukObject* data;
        int uses_of;  // how many times the passive is used
        int32_t uses_after;
        bool broken, removed;
    } cases[] = {
        {"Stick", 2, 6, &wear, 1, 1, false, false},
        {"Stick", 2, 6, &wear, 2, 0, true, true},
        {"Anvil", 1, 6, &wear, 1, 0, false, true},
        {"Stick", 3, 6 | 0x800, &wear, 2, 3, false, false},
        {"Stick", -1, 6, &wear, 2, -1, false, false},
        {"Stick", 5, 6, &fragile, 1, 0, true, true},
        {"Anvil", 5, 6, &fragile, 1, 5, false, true},
        {"Stick", 5, 6, &sturdy, 3, 5, false, false},
    };
    int row = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE("row " + std::to_string(row++));
        BattleFixture b;
        auto streams = b.director->use_streams();
        CatData cat;
        Equipment item(k.item);
        item.durability = k.uses;
        item.flags = k.flags;
        cat.equipment[Equipment::kWeapon] = item;
        Character* c = b.add("x", 0);
        c->cat = &cat;
        Passive* p = b.scene->AddComponent<Passive>(c->entity);
        p->init(k.data);
        p->linked_item_id = item.id;
        for (int i = 0; i < k.uses_of; ++i) p->LoseDurability();
        const Equipment& worn = cat.equipment[Equipment::kWeapon];
        EXPECT_EQ(worn.durability, k.uses_after);
        EXPECT_EQ((worn.flags & Equipment::kBroken) != 0, k.broken);
        EXPECT_EQ(p->removed, k.removed);
        c->cat = nullptr;
    }
}

// An elite's minion inherits its buffs in their minion form ("Boss" buffs from the boss table, the
// prefix kept) unless it keeps their names.
TEST(CharacterVariants, AnEliteMinionInheritsItsSpawnersBuffsInTheirMinionForm) {
    InstalledCharacters defs("", "Tough { minion_alt Sturdy } Quick { }", "Huge { minion_alt Big }");
    const struct {
        const char* name;
        bool spawner_is_boss, keeps_names;
        std::vector<std::string> buffs;
    } rows[] = {
        {"minion forms", false, false, {"Sturdy", "Quick", "BossBig"}},
        {"names kept", false, true, {"Tough", "Quick", "BossHuge"}},
        {"boss spawner", true, false, {"Sturdy", "Quick", "BossBig"}},
    };
    for (const auto& r : rows) {
        BattleFixture b;
        Character* elite = b.add("x", 0);
        Character* minion = b.add("y", 1);
        elite->is_elite = minion->is_elite = true;
        if (r.spawner_is_boss) elite->kind = CharacterKind::boss;
        elite->elite_buff_count = 3;
        elite->elite_buffs = {"Tough", "Quick", "BossHuge"};
        minion->keep_elite_buff_names = r.keeps_names;
        elite->OnSpawnCharacter(minion, nullptr);
        EXPECT_EQ(minion->elite_buffs, r.buffs) << r.name;
        EXPECT_EQ(minion->elite_buff_count, 3) << r.name;
        EXPECT_EQ(elite->elite_buffs, (std::vector<std::string>{"Tough", "Quick", "BossHuge"})) << r.name;
    }
}

// A dying cat's dying, dead and deadhit pictures go back to its own; others keep theirs.
TEST(CharacterInjuries, ADyingCatDropsTheDyingDeadAndDeadhitAliasesItWasLent) {
    const struct {
        const char* name;
        bool player_cat;
        size_t left;
    } rows[] = {{"player cat", true, 0}, {"not a cat", false, 1}};
    for (const auto& r : rows) {
        BattleFixture b;
        CatData cat;
        Character* c = b.add("x", 0);
        if (r.player_cat) {
            c->cat = &cat;
            c->is_player_cat = true;
            c->has_cat_data = true;
        }
        for (const char* alias : {"dying", "dead", "deadhit"}) c->SetAnimationAlias(alias, std::string("limp_") + alias);
        c->SetAnimationAlias("walk", "limp_walk");

        c->Die(true, nullptr, false);

        for (const char* alias : {"dying", "dead", "deadhit"}) EXPECT_EQ(c->animation_aliases.count(alias), r.left) << r.name << " " << alias;
        EXPECT_EQ(c->animation_aliases.count("walk"), 1u) << r.name << ": other aliases stay";
        c->cat = nullptr;
    }
}

// After a won battle a cat's worn-out items break, and the battle marks of the rest are cleared.
TEST(CharacterItems, VictoryBreaksWornOutItemsAndClearsTheBattleMarksOfTheRest) {
    InstalledContent cats;
    cats->items = ruk("Stick { kind weapon } Hat { kind head }");
    BattleFixture b;
    CatData cat;
    Equipment stick("Stick"), hat("Hat");
    stick.durability = 0;
    hat.durability = 3;
    hat.flags = (1 << 6) | (1 << 9) | 0x4;
    cat.equipment[Equipment::kWeapon] = stick;
    cat.equipment[Equipment::kHead] = hat;
    Character* c = b.add("x", 0);
    c->cat = &cat;
    c->health = 5;

    c->ApplyVictoryHealing(false);

    const std::vector<const Equipment*> worn = list_equipped_items(cat.equipment);
    ASSERT_EQ(worn.size(), 1u);
    EXPECT_EQ(worn.front()->name, "Hat");
    EXPECT_EQ(worn.front()->flags, 0x4);
    c->cat = nullptr;
}

}  // namespace
}  // namespace brennic::test::character_values
