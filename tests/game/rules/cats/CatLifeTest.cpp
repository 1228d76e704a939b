// A cat's life: injuries and scars, level-up, age and life marks, attraction and memory.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatGame.h"
#include "tests/game/rules/cats/CatTestContent.h"

using namespace brennic::cats;
using namespace brennic::items;

namespace brennic {
namespace {

using test::ruk;

// Checks a cat's life from injuries and scars through levelling, ageing and death to its feelings
// for other cats, on the small shared content with injuries, passives and items replaced here. An
// injury's id is its index in the cat's counts, so "nameless" and "fade", which have none, are
// never counted. A scar value is either one number or a low and high bound. Many tests copy the
// thread's random generator and compare it afterwards, because the number of draws is part of the
// behaviour and shifts every later result.
std::shared_ptr<CatContent> life_content() {
    auto c = test::small_content();
    c->injuries = ruk(R"(
        str { id 0 stats { str -1 } scars { body 2 } }
        torn_ear { id 7 stats { cha -1 } scars { ears 3 } }
        scratched_eye { id 8 stats { dex -1 lck -1 } scars { eyes [2 4] } }
        sore { id 9 scars { limbs 1 } }
        nameless { stats { con -2 } }
        fade { }
    )");
    c->passive_definitions = ruk(R"(
        Immune { passives { InjuryImmunity true } }
        Forced { passives { ForceSpecificInjury torn_ear } }
        NoFade { passives { PreventSpecificInjury fade } }
        NoTorn { passives { PreventSpecificInjury torn_ear } }
        Forever { passives { PermanentKitten true } }
        Big { passives { SizeScale 1.5 } }
        Giver { bonus_items [Bell Pebble] }
        Multi { passives { MulticlassLevelUp Mage LevelUpClassOverride Hunter } }
        Override { passives { LevelUpClassOverride Hunter } }
    )");
    c->items = ruk(R"(
        Anchor { kind trinket prevent_level_up true }
        Numbered { kind trinket prevent_level_up 1 }
        Kid { kind head passives { PermanentKitten true } }
    )");
    return c;
}

// Writes the slot directly at level 1, so none of the side effects of setting a passive through
// the cat take place. Slots 0 and 1 are passives, 2 and 3 disorders.
CatData with_passive(const std::string& name, int slot = 0) {
    CatData c;
    c.abilities.passive_slots[size_t(slot)] = {name, 1};
    return c;
}

TEST(Injuries, EffectsDecideWhetherAndWhichInjury) {
    test::InstalledContent content(life_content());
    test::SeededRandom s(8);
    {
        CatData immune = with_passive("Immune");
        // The generator is copied, not referred to, so its state can be compared after the call.
        const Random before = thread_random;
        EXPECT_FALSE(immune.InjureRandomly().exists());
        EXPECT_EQ(thread_random.get().s0, before.s0);  // nothing drawn
        EXPECT_EQ(immune.last_injury, "none");
    }
    {
        // Forced turns the requested "str" into "torn_ear", yet "fade" goes through under its own
        // name.
        CatData forced = with_passive("Forced");
        forced.Injure("str");
        EXPECT_EQ(forced.last_injury, "torn_ear");
        forced.Injure("fade");  // never replaced
        EXPECT_EQ(forced.last_injury, "fade");
    }
    {
        CatData no_fade = with_passive("NoFade");
        EXPECT_FALSE(no_fade.Injure("fade").exists());
        EXPECT_EQ(no_fade.last_injury, "none");
        // Prevention is checked later than immunity: the immune cat above costs no draw, while
        // this one refuses the injury after drawing. Moving the check forward would change all
        // later random results of the same seed.
        CatData no_torn = with_passive("NoTorn");
        const Random before = thread_random;
        EXPECT_FALSE(no_torn.Injure("torn_ear").exists());
        EXPECT_NE(thread_random.get().s0, before.s0);  // the stat draw was made
    }
    {
        // At random: one of the seven stat injuries, drawn first.
        std::set<std::string> seen;
        // With seven equally likely injuries, 200 rolls miss one of them with a chance far below
        // one in a billion. Of the seven names this content defines just "str"; the others are
        // still recorded as the last injury, as "missing" is in the next test.
        for (int i = 0; i < 200; ++i) {
            CatData c;
            c.InjureRandomly();
            seen.insert(c.last_injury);
        }
        EXPECT_EQ(seen, (std::set<std::string>{"str", "dex", "con", "int", "spd", "cha", "lck"}));
    }
}

TEST(Injuries, CountsStatsAndHealing) {
    test::InstalledContent content(life_content());
    test::SeededRandom s(2);
    CatData c;
    c.AddInjury("nameless");  // no id: stats and last injury only
    EXPECT_EQ(c.last_injury, "nameless");
    EXPECT_EQ(c.injury_stats.con, -2);
    EXPECT_EQ(c.GetTotalInjuryCount(), 0);
    // Without an id there is no count to lower, so removal does nothing and the -2 constitution
    // stays. It is still part of the sum checked further down.
    c.RemoveInjury("nameless");
    EXPECT_EQ(c.injury_stats.con, -2);
    c.AddInjury("missing");
    EXPECT_EQ(c.last_injury, "missing");
    c.AddInjury("str");
    c.AddInjury("str");
    c.AddInjury("scratched_eye");
    EXPECT_EQ(c.GetInjuryCount("str"), 2);
    EXPECT_EQ(c.injury_counts[8], 1);
    // Strength is -2 from two "str" injuries, constitution -2 is left from "nameless", and
    // dexterity and luck lose 1 each through the eye. The list then has two entries, as it holds
    // kinds of injury and not single instances.
    EXPECT_EQ(c.injury_stats, (CatStats{-2, -1, -2, 0, 0, 0, -1}));
    ASSERT_EQ(c.ListInjuries().size(), 2u);
    c.RemoveInjury("str");  // not the last injury: it stays
    EXPECT_EQ(c.last_injury, "scratched_eye");
    // Removing the injury recorded as the last one resets the record to "none", even though one
    // "str" is still there. It does not go back to an earlier injury.
    c.RemoveInjury("scratched_eye");
    EXPECT_EQ(c.last_injury, "none");
    // Rolling heals each single instance with equal chance: counts 1 and 3.
    int str_healed = 0;
    // One "str" among four instances should be healed in a quarter of the rolls; choosing between
    // the two kinds instead would give a half. Over 2000 rolls the standard deviation is about
    // 0.01, so the margin of 0.04 is some four times that.
    for (int i = 0; i < 2000; ++i) {
        CatData d;
        d.AddInjury("str");
        for (int k = 0; k < 3; ++k) d.AddInjury("torn_ear");
        d.RollInjury();
        str_healed += d.GetInjuryCount("str") == 0;
    }
    EXPECT_NEAR(str_healed / 2000.0, 0.25, 0.04);
    CatData healthy;
    const Random before = thread_random;
    // With nothing to heal, the roll reports no injury and leaves the generator alone.
    EXPECT_FALSE(healthy.RollInjury().exists());
    EXPECT_EQ(thread_random.get().s0, before.s0);
}

TEST(Injuries, HealingClearsTheScarsOfBothSides) {
    test::InstalledContent content(life_content());
    // Many seeds are tried so that the left and the right eye both come up. The side is not asked
    // for when healing: both eyes are cleared, whichever had the scar.
    for (uint64_t seed = 1; seed <= 64; ++seed) {
        test::SeededRandom s(seed);
        CatData c;
        c.AddInjury("scratched_eye");
        const int e1 = c.visuals.entry(kPartEye1).scars, e2 = c.visuals.entry(kPartEye2).scars;
        EXPECT_TRUE((e1 == 0) != (e2 == 0)) << seed;  // one eye, drawn at random
        // One eye is known to be 0 at this point, so the larger value is the scar itself and must
        // lie within the bounds 2 and 4, both included.
        EXPECT_GE(std::max(e1, e2), 2);
        EXPECT_LE(std::max(e1, e2), 4);
        c.AddInjury("sore");
        c.RemoveInjury("scratched_eye");
        EXPECT_EQ(c.visuals.entry(kPartEye1).scars, 0) << seed;
        EXPECT_EQ(c.visuals.entry(kPartEye2).scars, 0) << seed;
        int limbs = 0;
        for (CatPartIndex i : {kPartLeg1, kPartLeg2, kPartArm1, kPartArm2}) limbs += c.visuals.entry(i).scars;
        EXPECT_EQ(limbs, 1) << seed;  // the other injury's scar stays
        c.AddInjury("torn_ear");
        // At this point "sore" and "torn_ear" are still present. Clearing removes both together
        // with their scars, counts and stat losses, so no part may keep a frame.
        c.ClearInjuries();
        for (const CatPartEntry& e : c.visuals.parts) EXPECT_EQ(e.scars, 0) << seed;
        EXPECT_EQ(c.GetTotalInjuryCount(), 0);
        EXPECT_EQ(c.injury_stats, CatStats::all(0));
    }
}

// Later draws depend on how many outputs an injury takes: a side of a pair, a limb (two), and one
// for every scar value, a plain number included.
TEST(Injuries, EachScarTakesItsDrawsEvenWhenItsValueIsAPlainNumber) {
    test::InstalledContent content(life_content());
    const struct {
        const char* injury;
        int draws;
    } cases[] = {
        {"str", 1},            // body 2: one part, the number's draw
        {"torn_ear", 2},       // ears 3: a side, the number's draw
        {"scratched_eye", 2},  // eyes [2 4]: a side, the range's draw
        {"sore", 3},           // limbs 1: two for the limb, the number's draw
        {"nameless", 0},       // no scars
    };
    for (const auto& c : cases) {
        // Seeding anew for each row starts the count from the same state; the copy is then moved
        // on by the expected number of outputs and has to meet the thread's generator exactly.
        test::SeededRandom s(5);
        Random expected = thread_random;
        for (int i = 0; i < c.draws; ++i) random_next(expected);
        CatData cat;
        cat.AddInjury(c.injury);
        EXPECT_EQ(thread_random.get().s0, expected.s0) << c.injury;
        EXPECT_EQ(thread_random.get().s1, expected.s1) << c.injury;
    }
    // The number is the scar frame whatever was drawn for it.
    test::SeededRandom s(9);
    CatData cat;
    cat.AddInjury("str");
    EXPECT_EQ(cat.visuals.entry(kPartBody).scars, 2);
}

TEST(LevelUp, WhoMayLevelAndWhichClassesFeedIt) {
    test::InstalledContent content(life_content());
    SimpleCatGame game;
    game.day = 10;
    ScopedCatGame scope(&game);
    CatData adult;
    EXPECT_TRUE(adult.CanLevelUp());
    CatData kitten;
    // Born on day 9 and now on day 10, the cat is one day old, which still counts as a kitten and
    // bars it from levelling.
    kitten.birth_day = 9;
    EXPECT_FALSE(kitten.CanLevelUp());
    CatData anchored;
    anchored.equipment[4] = Equipment("Anchor");
    EXPECT_FALSE(anchored.CanLevelUp());
    // The item's property has to be the value true. A 1 does not count as true here, so this
    // trinket does not hold the cat back.
    anchored.equipment[4] = Equipment("Numbered");
    EXPECT_TRUE(anchored.CanLevelUp());

    CatData multi = with_passive("Multi");
    multi.class_name = "Fighter";
    // The override replaces the cat's own class Fighter by Hunter, and the multiclass passive adds
    // Mage behind it. The order is part of the result.
    EXPECT_EQ(multi.GetLevelUpClasses(), (std::vector<std::string>{"Hunter", "Mage"}));
    CatData plain;
    plain.class_name = "Fighter";
    EXPECT_EQ(plain.GetLevelUpClasses(), (std::vector<std::string>{"Fighter"}));
    // The global tag beats the passive's override in first place, but the added Mage remains.
    game.global_tags = {"all_cats_are_jester"};
    EXPECT_EQ(multi.GetLevelUpClasses(), (std::vector<std::string>{"Jester", "Mage"}));
}

TEST(LevelUp, PickersSkipWhatTheCatHas) {
    CatData cat;
    cat.abilities.spells = {"Fireball2", "None", "None", "None"};
    cat.abilities.passive_slots[1] = {"Lucky", 1};
    cat.abilities.passive_slots[3] = {"Sad", 1};
    Random r;
    random_seed(r, 1);
    // Knowing Fireball2 rules out the other levels too, so neither name is left and the result is
    // empty.
    EXPECT_TRUE(pick_unknown_ability({"Fireball", "Fireball3"}, cat, r).empty());
    const Random before = r;
    EXPECT_TRUE(pick_new_passive({"Lucky"}, cat, r).empty());
    EXPECT_EQ(r.s0, before.s0);  // no candidate, no draw
    // Lucky sits in a passive slot and Sad in a disorder slot. Each picker looks at its own pair
    // of slots, so Sad can still be picked as a passive and, on the next line, Lucky as a
    // disorder.
    EXPECT_EQ(pick_new_passive({"Lucky", "Sad"}, cat, r), std::vector<std::string>{"Sad"});
    EXPECT_EQ(pick_new_disorder({"Sad", "Lucky"}, cat, r), std::vector<std::string>{"Lucky"});
    int first = 0;
    // Repeated names in a pool keep their weight: Zap fills two of three places and should be
    // picked two times in three. Removing duplicates first would give a half.
    for (int i = 0; i < 3000; ++i) first += pick_unknown_ability({"Zap", "Zap", "Frost"}, cat, r)[0] == "Zap";
    EXPECT_NEAR(first / 3000.0, 2.0 / 3.0, 0.03);
}

TEST(LevelUp, RandomLevelsGiveTheirRewards) {
    auto c = life_content();
    c->classes = ruk(R"(
        Fighter { levelup_stats [str str dex] ability_pool [Slash Bash Roar] passive_pool [Tough Grit] }
        Plain { }
    )");
    c->ability_definitions = ruk("Slash { } Slash2 { } Bash { } Roar { }");
    test::InstalledContent content(c);
    // No levelup_stats: no stat and no draw for it; level 10 and on give one random point.
    {
        test::SeededRandom s(1);
        CatData plain;
        plain.class_name = "Plain";
        plain.level = 9;
        // The copy is made before levelling. Its first output must choose the random point, which
        // also shows that nothing was drawn for the missing stat list.
        Random replay = thread_random;
        plain.LevelUpAtRandom();
        EXPECT_EQ(plain.level, 10);
        EXPECT_EQ(plain.permanent_stats.sum(), 1);
        CatStats expected = CatStats::all(0);
        expected[int(random_unit(replay) * 7)] += 1;
        EXPECT_EQ(plain.permanent_stats, expected);
    }
    // Strength twice as likely as dexterity.
    int str = 0, dex = 0;
    // A cat can count in both totals, as the class stat and the random point may differ. The
    // expected shares are 15/21 and 9/21, or about 1071 and 643 of the 1500 cats.
    for (uint64_t seed = 1; seed <= 1500; ++seed) {
        test::SeededRandom s(seed);
        CatData f;
        f.class_name = "Fighter";
        f.level = 11;
        f.LevelUpAtRandom();
        str += f.permanent_stats.str > 0;
        dex += f.permanent_stats.dex > 0;
    }
    // Level 12 adds one random point to the drawn stat: P(str) = 2/3 + 1/3 x 1/7 and
    // P(dex) = 1/3 + 2/3 x 1/7, a ratio of 5/3.
    EXPECT_NEAR(double(str) / dex, 5.0 / 3.0, 0.25);
    // Levels 1 to 9 on a Fighter: abilities at 1, 2 and 5, passives at 1 and 3, points at 4 and 8.
    test::SeededRandom s(77);
    CatData f;
    f.class_name = "Fighter";
    // Starting from level 0, nine calls use up both pools: three abilities for three names and two
    // passives for two names. The picks skip what the cat already has, so nothing is learned twice
    // and no reward is lost.
    for (int i = 0; i < 9; ++i) f.LevelUpAtRandom();
    EXPECT_EQ(f.level, 9);
    int spells = 0;
    for (const std::string& sp : f.abilities.spells) spells += sp != "None";
    EXPECT_EQ(spells, 3);
    EXPECT_NE(f.abilities.passive_slots[0].name, "None");
    EXPECT_NE(f.abilities.passive_slots[1].name, "None");
    // 9 level stats + 1 (level 1) + 2 + 2 (levels 4 and 8), levels 6, 7 and 9 give none.
    EXPECT_EQ(f.permanent_stats.sum(), 14);
}

// A level's constitution point (here from a class that names one stat, not a list) raises the
// carried health by what it adds to the maximum, 4; the random point of level 12 moves no health.
TEST(LevelUp, AConstitutionPointCarriesItsHealthAlong) {
    auto c = life_content();
    c->classes = ruk("Tank { levelup_stats con }");
    test::InstalledContent content(c);
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        test::SeededRandom s(seed);
        CatData tank;
        tank.class_name = "Tank";
        tank.level = 11;
        tank.carried_state.health = 10;
        const int32_t con_before = tank.GetStats().con;
        tank.LevelUpAtRandom();
        // The random point of level 12 may fall on constitution too, making the gain 2 instead of
        // 1, hence "at least". The carried health must be 10 + 4 = 14 either way.
        EXPECT_GE(tank.GetStats().con, con_before + 1) << seed;
        EXPECT_EQ(tank.carried_state.health, 14) << seed;
    }
}

TEST(CatLife, AgeKittensAndSize) {
    test::InstalledContent content(life_content());
    CatData c;
    EXPECT_EQ(c.GetAgeInDays(), 100);  // no game
    EXPECT_FALSE(c.IsKitten());
    SimpleCatGame game;
    game.day = 20;
    ScopedCatGame scope(&game);
    struct Case {
        int64_t born;
        bool kitten;
    };
    // On day 20 the ages are 0, 1 and 2, so a cat stops being a kitten at two days old.
    for (const Case k : {Case{20, true}, Case{19, true}, Case{18, false}}) {
        c.birth_day = k.born;
        EXPECT_EQ(c.IsKitten(), k.kitten) << k.born;
    }
    // The passive also works from a disorder slot: born on day 0, this cat is 20 days old and
    // still a kitten.
    CatData forever = with_passive("Forever", 2);
    forever.birth_day = 0;
    EXPECT_TRUE(forever.IsKitten());
    CatData kid;  // PermanentKitten on an item does not count
    kid.equipment[0] = Equipment("Kid");
    EXPECT_FALSE(kid.IsKitten());
    CatData big = with_passive("Big");
    big.birth_day = 20;
    // The cat is a newborn with a scale of 0.7 of its own. With false the passive's factor is
    // included, 0.7 x 1.5 = 1.05; with true it is left out.
    EXPECT_DOUBLE_EQ(big.GetSizeScale(false), 1.05);
    EXPECT_DOUBLE_EQ(big.GetSizeScale(true), 0.7);
    EXPECT_DOUBLE_EQ(big.GetSizeScaleModifiers(), 1.5);
    // A dead cat keeps its age.
    CatData old;
    old.birth_day = 5;
    // Death on day 20 of a cat born on day 5 fixes its age at 15. Counting on to day 40 would give
    // 35.
    old.MarkDead();
    game.day = 40;
    EXPECT_EQ(old.GetAgeInDays(), 15);
}

TEST(CatLife, StarvingDeathAndTheEndOfAnAdventure) {
    test::InstalledContent content(life_content());
    SimpleCatGame game;
    game.day = 7;
    ScopedCatGame scope(&game);
    CatData c;
    // Starving takes two steps: the first call just sets the flag, and the second, finding it set,
    // kills the cat and records the current day as its departure.
    c.Starve();
    EXPECT_EQ(c.flags, cat_flags::kStarving);
    EXPECT_EQ(c.departure_day, -1);
    c.Starve();
    EXPECT_TRUE(c.flags & cat_flags::kDied);
    EXPECT_TRUE(c.carried_state.dead);
    EXPECT_EQ(c.departure_day, 7);

    CatData back;
    back.flags = cat_flags::kSetOut;
    back.carried_state.health = 3;
    // The same name stands in both kinds of slot: coming home removes DejaVu from the two disorder
    // slots and keeps it as a passive in slot 0.
    back.abilities.passive_slots = {CatPassiveSlot{"DejaVu", 2}, {}, {"DejaVu", 1}, {"DejaVu", 1}};
    back.equipment[0] = Equipment("Kid");
    back.equipment[0].flags |= Equipment::kTemporary;
    back.equipment[1] = Equipment("Anchor");
    // For a living cat the end of the adventure clears the set-out flag, resets the carried state,
    // so the health of 3 is gone, and drops the temporary item while the ordinary one stays.
    back.EndAdventure();
    EXPECT_EQ(back.flags, 0u);
    EXPECT_EQ(back.carried_state, CatCarriedState{});
    EXPECT_EQ(back.abilities.passive_slots[0].name, "DejaVu");
    EXPECT_EQ(back.abilities.passive_slots[2], CatPassiveSlot{});
    EXPECT_EQ(back.abilities.passive_slots[3], CatPassiveSlot{});
    EXPECT_TRUE(back.equipment[0].empty());
    EXPECT_EQ(back.equipment[1].name, "Anchor");
    // A cat that comes home dead takes the other path: its carried state is not reset, and it is
    // marked as died with the current day as its departure.
    back.carried_state.dead = true;
    game.day = 9;
    back.EndAdventure();
    EXPECT_TRUE(back.flags & cat_flags::kDied);
    EXPECT_TRUE(back.carried_state.dead);
    EXPECT_EQ(back.departure_day, 9);

    CatData giver = with_passive("Giver");
    // A direct call hands out both items every time, with no memory of the first call, and does so
    // with the game's adventure flags left at their defaults. Once a boss is due it adds nothing.
    giver.GiveBonusItems();
    giver.GiveBonusItems();
    ASSERT_EQ(game.backpack.size(), 4u);
    EXPECT_EQ(game.backpack[1].name, "Pebble");
    game.boss_due = true;
    giver.GiveBonusItems();
    EXPECT_EQ(game.backpack.size(), 4u);
}

TEST(CatLife, PartFrames) {
    CatData c;
    c.visuals.entry(kPartLeg1).frame = 3;
    c.visuals.entry(kPartLeg2).frame = 3;
    c.visuals.entry(kPartArm1).frame = 1;
    c.visuals.entry(kPartArm2).frame = 5;
    c.visuals.texture = 4;
    c.visuals.entry(kPartMouth).frame = 2;
    // The four limb frames 3, 3, 1 and 5 come back sorted and without repeats. A caller therefore
    // cannot tell from the result which limb has which frame, or how many share one.
    EXPECT_EQ(c.GetPartFrames(CatPartID::limbs), (std::vector<int32_t>{1, 3, 5}));
    EXPECT_EQ(c.GetPartFrames(CatPartID::legs), (std::vector<int32_t>{3}));
    EXPECT_EQ(c.GetPartFrames(CatPartID::arm2), (std::vector<int32_t>{5}));
    EXPECT_EQ(c.GetPartFrames(CatPartID::texture), (std::vector<int32_t>{4}));
    EXPECT_EQ(c.GetPartFrames(CatPartID::mouth), (std::vector<int32_t>{2}));
    EXPECT_TRUE(c.GetPartFrames(CatPartID::none).empty());
}

TEST(Relations, AttractionAndAggression) {
    test::InstalledContent content(life_content());
    SimpleCatGame game;
    game.day = 50;
    ScopedCatGame scope(&game);
    // Charisma is 6 and every other stat 5, so the 6 in the expected values can come from charisma
    // alone. Full attraction at libido 1 is 6 x 0.15 = 0.9.
    auto cat = [](int64_t id, int gender, double libido, double sexuality) {
        CatData c;
        c.id = id;
        c.gender = gender;
        c.personality.libido = libido;
        c.personality.sexuality = sexuality;
        c.base_stats = CatStats::all(5);
        c.base_stats.cha = 6;
        return c;
    };
    const CatData tom = cat(1, 0, 1, 0), queen = cat(2, 1, 1, 0), other_tom = cat(3, 0, 1, 1);
    EXPECT_DOUBLE_EQ(tom.GetAttraction(tom), 0);
    EXPECT_NEAR(tom.GetAttraction(queen), 6 * 0.15, 1e-12);
    EXPECT_NEAR(tom.GetAttraction(cat(4, 0, 1, 0)), 0, 1e-12);  // same gender, sexuality 0
    EXPECT_NEAR(other_tom.GetAttraction(tom), 6 * 0.15, 1e-12);
    // Gender 2 passes the gender test in both directions: the queen is fully drawn to this cat
    // with sexuality 0, and its own sexuality of 0.3 does not weaken its interest in the tom. The
    // libido that counts is that of the cat that feels the attraction, so 0.8 appears in the
    // second result and not in the first.
    const CatData neutral = cat(5, 2, 0.8, 0.3);
    EXPECT_NEAR(queen.GetAttraction(neutral), 6 * 0.15, 1e-12);
    EXPECT_NEAR(neutral.GetAttraction(tom), 0.8 * 6 * 0.15, 1e-12);
    CatData kitten = queen;
    kitten.id = 6;
    kitten.birth_day = 50;
    EXPECT_DOUBLE_EQ(tom.GetAttraction(kitten), 0);
    CatData special = queen;
    special.id = 7;
    // The flag works both ways: the cat attracts nobody here and is not attracted itself.
    special.flags = cat_flags::kNoBreeding;
    EXPECT_DOUBLE_EQ(tom.GetAttraction(special), 0);
    EXPECT_DOUBLE_EQ(special.GetAttraction(tom), 0);
    CatData taken = tom;
    taken.personality.lover_id = 9;
    // A lover weakens interest in others by the strength of the bond, 1 - 0.5 = 0.5, and raises it
    // towards the lover by the same amount, 1 + 0.5 = 1.5.
    taken.personality.lover_strength = 0.5;
    EXPECT_NEAR(taken.GetAttraction(queen), 0.5 * 6 * 0.15, 1e-12);
    taken.personality.lover_id = 2;
    EXPECT_NEAR(taken.GetAttraction(queen), 1.5 * 6 * 0.15, 1e-12);

    CatData hungry = cat(8, 0, 0, 0);
    hungry.flags = cat_flags::kStarving;
    EXPECT_NEAR(hungry.GetAggression(tom), 0.25, 1e-12);
    CatData fond = tom;
    fond.personality.aggression = 0.6;
    // Attraction to the queen is 0.9, so the factor is 1 - 0.9 x 8 / 3 = -1.4 and the result
    // -0.84. Aggression may go below zero and is not cut off there.
    EXPECT_NEAR(fond.GetAggression(queen), 0.6 * (1 - 0.9 * 8 / 3), 1e-12);
    // Against the hated cat a factor of -1 counts as -0.25.
    CatData hater = cat(10, 0, 0, 0);
    hater.personality.hater_id = 1;
    hater.personality.hater_strength = 1;
    int fights = 0;
    test::SeededRandom s(3);
    for (int i = 0; i < 4000; ++i) fights += hater.RollFight(tom, -1);
    // Hatred of strength 1 gives 1, less 0.25, times 0.15: a fight in about 11 of 100 rolls. The
    // margin of 0.02 is about four standard deviations at 4000 rolls.
    EXPECT_NEAR(fights / 4000.0, (1 - 0.25) * 0.15, 0.02);
}

TEST(Relations, LoveAndHateAreRemembered) {
    CatData a, b, c;
    b.id = 2;
    c.id = 3;
    // Meeting the same cat again closes a tenth of the gap to 1: 0.25 + 0.075 = 0.325, then 0.325
    // + 0.0675 = 0.3925. The strength nears 1 without passing it.
    for (double expected : {0.25, 0.325, 0.3925}) {
        a.UpdateLover(b);
        EXPECT_NEAR(a.personality.lover_strength, expected, 1e-12);
    }
    a.personality.lover_strength = 0.06;
    // Meeting another cat weakens the old bond by a tenth, from 0.06 to 0.054 and then to 0.0486,
    // and the lover stays the same. With that little left, the next meeting replaces the lover,
    // and the new bond starts at 0.25 like a first one.
    a.UpdateLover(c);
    EXPECT_NEAR(a.personality.lover_strength, 0.054, 1e-12);
    a.UpdateLover(c);
    EXPECT_NEAR(a.personality.lover_strength, 0.0486, 1e-12);
    EXPECT_EQ(a.personality.lover_id, 2);
    a.UpdateLover(c);
    EXPECT_EQ(a.personality.lover_id, 3);
    EXPECT_EQ(a.personality.lover_strength, 0.25);
    a.UpdateHater(b);
    EXPECT_EQ(a.personality.hater_id, 2);
    // Jealousy brings the hatred to 0.5, twice what a first meeting gives a lover. The second time
    // it rises by a quarter of what is missing to 1: 0.5 + 0.125 = 0.625.
    a.BecomeJealous(c);
    EXPECT_EQ(a.personality.hater_strength, 0.5);
    a.BecomeJealous(c);
    EXPECT_EQ(a.personality.hater_strength, 0.625);
}

}  // namespace
}  // namespace brennic
