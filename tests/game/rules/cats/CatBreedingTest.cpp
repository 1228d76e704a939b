// Breeding on the demo's content: what a kitten inherits under furniture that makes each rule
// certain, the voice rules, birth defects by inbreeding, and 10,000 kittens within bounds.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatGame.h"
#include "tests/game/rules/cats/CatTestContent.h"

using namespace brennic::cats;

namespace brennic {
namespace {

using test::ruk;

// A: a queen with low stats, a Fighter spell, Lucky and the disorder Clumsy.
CatData mother() {
    CatData a;
    a.sex = a.gender = 1;
    a.base_stats = CatStats::all(3);
    a.abilities.spells = {"Slash2", "None", "None", "None"};
    a.abilities.passive_slots[0] = {"Lucky", 1};
    a.abilities.passive_slots[2] = {"Clumsy", 1};
    a.visuals.texture = 2;
    a.visuals.palette = 2;
    for (CatPartEntry& e : a.visuals.parts) e.frame = 1;
    a.visuals.entry(kPartBody).frame = 7;  // a mutation
    a.visuals.voice = "mellow";
    a.visuals.pitch = 0.9;
    a.id = 1;
    return a;
}

// B: a tom with high stats, a Colorless spell, Sturdy and the disorder Sleepy.
CatData father() {
    CatData b;
    b.sex = b.gender = 0;
    b.base_stats = CatStats::all(7);
    b.abilities.spells = {"Scratch", "None", "None", "None"};
    b.abilities.passive_slots[0] = {"Sturdy", 1};
    b.abilities.passive_slots[3] = {"Sleepy", 1};
    b.visuals.texture = 4;
    b.visuals.palette = 5;
    for (CatPartEntry& e : b.visuals.parts) e.frame = 3;
    b.visuals.voice = "gravel";
    b.visuals.pitch = 1.1;
    b.id = 2;
    return b;
}

bool holds_passive(const CatData& c, const std::string& name) {
    for (const CatPassiveSlot& s : c.abilities.passive_slots)
        if (s.name == name) return true;
    return false;
}

TEST(Breeding, FurnitureMakesEachInheritanceRuleCertain) {
    test::InstalledContent content(test::demo_content());
    constexpr double kCertain = 1e6;
    struct Case {
        const char* what;
        std::vector<FurnitureEffects::Entry> furniture;
        std::function<bool(const CatData&)> holds;
    };
    const Case cases[] = {
        {"stats from the mother", {{"InheritStatFavorMom", kCertain}},
         [](const CatData& k) { return k.base_stats == CatStats::all(3); }},
        {"stats from the father", {{"InheritStatFavorDad", kCertain}},
         [](const CatData& k) { return k.base_stats == CatStats::all(7); }},
        {"the better stat", {{"InheritStatFavorBest", kCertain}},
         [](const CatData& k) { return k.base_stats == CatStats::all(7); }},
        // Only the mother has a class spell: favouring class spells takes hers, at base level.
        {"class spell", {{"GuaranteeInheritAbility", 1}, {"InheritAbilityFavorClass", kCertain}},
         [](const CatData& k) { return k.abilities.spells[0] == "Slash"; }},
        {"father's spell", {{"GuaranteeInheritAbility", 1}, {"InheritAbilityFavorDad", kCertain}},
         [](const CatData& k) { return k.abilities.spells[0] == "Scratch"; }},
        {"mother's passive", {{"InheritPassiveChance", kCertain}, {"InheritPassiveFavorMom", kCertain}},
         [](const CatData& k) { return k.abilities.passive_slots[0] == CatPassiveSlot{"Lucky", 1}; }},
        {"both disorders", {{"InheritDisorderChance", kCertain}},
         [](const CatData& k) { return holds_passive(k, "Clumsy") && holds_passive(k, "Sleepy"); }},
        {"no inherited spell", {},
         [](const CatData& k) { return k.class_name == "Colorless" && k.level == 0; }},
    };
    for (const Case& c : cases) {
        FurnitureEffects effects{c.furniture};
        for (uint64_t seed = 1; seed <= 60; ++seed) {
            test::SeededRandom s(seed);
            CatData kitten;
            kitten.breed(mother(), father(), 0.0, &effects);
            EXPECT_TRUE(c.holds(kitten)) << c.what << ", seed " << seed;
            EXPECT_EQ(kitten.abilities.birth_spells, kitten.abilities.spells) << c.what;
        }
    }
}

TEST(Breeding, ParentRolesDoNotDependOnArgumentOrder) {
    // The first parent is the mother's side unless it is male.
    test::InstalledContent content(test::demo_content());
    FurnitureEffects mom{{{"InheritStatFavorMom", 1e6}}};
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        test::SeededRandom s(seed);
        CatData kitten;
        kitten.breed(father(), mother(), 0.0, &mom);
        EXPECT_EQ(kitten.base_stats, CatStats::all(3));
    }
}

TEST(Breeding, MutatedPartsFurnitureAndSkillShare) {
    test::InstalledContent content(test::demo_content());
    FurnitureEffects favour{{{"InheritPieceFavorMutation", 1e6}}};
    int mutated_body = 0, skill_shared = 0;
    CatData a = mother(), b = father();
    b.abilities.passive_slots[1] = {"SkillShare", 2};
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        test::SeededRandom s(seed);
        CatData kitten;
        kitten.breed(a, b, 0.0, &favour);
        mutated_body += kitten.visuals.entry(kPartBody).frame == 7;
        skill_shared += kitten.abilities.passive_slots[0].name == "Sturdy";
        EXPECT_EQ(kitten.visuals.entry(kPartBody).texture, kitten.visuals.texture);
    }
    // Only a skipped body group (chance 0.2 / 11) keeps the kitten's own body.
    EXPECT_GE(mutated_body, 190);
    // SkillShare at level 2 hands down the father's other passive; only an inherited passive
    // (chance 0.05) replaces it.
    EXPECT_GE(skill_shared, 180);
}

TEST(Breeding, VoicesFollowTheKittensSex) {
    auto c = test::demo_content();
    // A re-rolled voice can only be "mellow", so any "gravel" was inherited.
    c->catgen.root = ruk("voice_sets { mellow { weight 1 } }");
    test::InstalledContent content(c);
    int toms_with_gravel = 0, toms = 0;
    std::set<double> pitches;
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        test::SeededRandom s(seed);
        CatData kitten;
        kitten.breed(mother(), father(), 0.0, nullptr);
        if (kitten.sex == 0) {
            ++toms;
            toms_with_gravel += kitten.visuals.voice == "gravel";
        } else {
            // A distinctly male voice is never a queen's or a neither's: the mother's is taken.
            EXPECT_EQ(kitten.visuals.voice, "mellow") << seed;
        }
        pitches.insert(kitten.visuals.pitch);
    }
    EXPECT_NEAR(toms_with_gravel / double(toms), 0.49, 0.1);
    EXPECT_TRUE(pitches.count(0.9) && pitches.count(1.1));
}

TEST(Breeding, InbreedingDecidesBirthDefects) {
    test::InstalledContent content(test::demo_content());
    auto defects = [](const CatData& k) {
        int n = 0;
        for (const MutationKey key : {MutationKey{CatPartID::body, k.visuals.entry(kPartBody).frame},
                                      MutationKey{CatPartID::leg1, k.visuals.entry(kPartLeg1).frame},
                                      MutationKey{CatPartID::arm1, k.visuals.entry(kPartArm1).frame},
                                      MutationKey{CatPartID::eye1, k.visuals.entry(kPartEye1).frame},
                                      MutationKey{CatPartID::eye2, k.visuals.entry(kPartEye2).frame}})
            n += cat_content().GetMutation(key).child("tag").get_string_or("") == "birth_defect";
        return n;
    };
    CatData a = mother(), b = father();
    for (CatData* p : {&a, &b}) {
        p->visuals.entry(kPartBody).frame = 1;
        for (CatPartIndex i : {kPartLeg1, kPartLeg2, kPartArm1, kPartArm2, kPartEye1, kPartEye2})
            p->visuals.entry(i).frame = 1;
    }
    struct Case {
        double inbreeding;
        double low, high;  // share of kittens with a defect
    };
    const int n = 300;
    auto kittens_with_defect = [&](double inbreeding) {
        int with_defect = 0;
        for (uint64_t seed = 1; seed <= uint64_t{n}; ++seed) {
            // Braces: with parentheses a cast argument declares a function and nothing is seeded.
            test::SeededRandom s{seed};
            CatData kitten;
            kitten.breed(a, b, inbreeding, nullptr);
            EXPECT_EQ(kitten.inbreeding, inbreeding);
            with_defect += defects(kitten) > 0;
        }
        return with_defect;
    };
    for (const Case& c : {Case{0.0, 0, 0}, Case{0.04, 0, 0}, Case{0.5, 0.4, 0.8}, Case{0.95, 0.8, 1.0}}) {
        const int with_defect = kittens_with_defect(c.inbreeding);
        // Every kitten is seeded, so a second litter is the same litter, and the share is one
        // fixed figure rather than a sample that may stray past the bounds.
        EXPECT_EQ(kittens_with_defect(c.inbreeding), with_defect) << c.inbreeding;
        EXPECT_GE(with_defect / double(n), c.low) << c.inbreeding;
        EXPECT_LE(with_defect / double(n), c.high) << c.inbreeding;
    }
}

// The birth-defect disorder comes with chance 0.02 + 0.4 x min(1, max(0, inbreeding - 0.2)) to a
// kitten that inherited fewer than two disorders; "NoBirthDefects" furniture takes it away.
TEST(Breeding, InbreedingRaisesTheChanceOfABirthDefectDisorder) {
    test::InstalledContent content(test::demo_content());
    CatData a = mother(), b = father();
    a.abilities.passive_slots[2] = b.abilities.passive_slots[3] = CatPassiveSlot{};
    const std::set<std::string> birth_defects = {"Frail", "Wobbly", "Clumsy"};
    struct Case {
        double inbreeding;
        std::vector<FurnitureEffects::Entry> furniture;
        double low, high;  // share of kittens with a birth-defect disorder
    };
    const Case cases[] = {
        {0.0, {}, 0.0, 0.05},
        {0.2, {}, 0.0, 0.05},
        {0.7, {}, 0.16, 0.28},
        {1.0, {}, 0.27, 0.41},
        {1.0, {{"NoBirthDefects", 1}}, 0.0, 0.0},
    };
    const int n = 500;
    for (const Case& c : cases) {
        const FurnitureEffects effects{c.furniture};
        int with_disorder = 0;
        for (uint64_t seed = 1; seed <= uint64_t{n}; ++seed) {
            test::SeededRandom s{seed};
            CatData kitten;
            kitten.breed(a, b, c.inbreeding, &effects);
            with_disorder += birth_defects.count(kitten.abilities.passive_slots[2].name) > 0;
            EXPECT_EQ(kitten.abilities.passive_slots[3].name, "None") << c.inbreeding << " " << seed;
        }
        EXPECT_GE(with_disorder / double(n), c.low) << c.inbreeding;
        EXPECT_LE(with_disorder / double(n), c.high) << c.inbreeding;
    }
}

TEST(Breeding, TenThousandKittensStayWithinBounds) {
    test::InstalledContent content(test::demo_content());
    const CatGenData& g = content->catgen;
    const int32_t counts[kBodyPartCount] = {g.num_bodies, g.num_heads, g.num_tails, g.num_legs, g.num_legs,
                                            g.num_legs,   g.num_legs,  g.num_eyes,  g.num_eyes, g.num_brows,
                                            g.num_brows,  g.num_ears,  g.num_ears,  g.num_mouths};
    test::SeededRandom s(2024);
    FurnitureEffects lively{{{"Stimulation", 3}, {"InheritStatFavorBest", 2}}};
    CatData pool[8];
    for (CatData& c : pool) c.Randomize(3, false);
    for (int i = 0; i < 10000; ++i) {
        CatData kitten;
        const double inbreeding = (i % 11) / 10.0;
        kitten.breed(pool[i % 8], pool[(i * 5 + 3) % 8], inbreeding, i % 2 ? &lively : nullptr);
        for (int k = 0; k < CatStats::kCount; ++k) {
            ASSERT_GE(kitten.base_stats[k], 3) << i;
            ASSERT_LE(kitten.base_stats[k], 7) << i;
        }
        for (int p = 0; p < kBodyPartCount; ++p) {
            ASSERT_GE(kitten.visuals.parts[size_t(p)].frame, 1) << i << " part " << p;
            const CatPartEntry& e = kitten.visuals.parts[size_t(p)];
            // Past the random range only a mutation's frame may appear.
            if (e.frame > counts[p]) {
                ASSERT_TRUE(content->GetMutation({e.id, e.frame}).exists()) << i << " part " << p;
            }
        }
        ASSERT_TRUE(content->voice_sets.count(kitten.visuals.voice)) << kitten.visuals.voice;
        // Pairs match, unless an inbred kitten's single-part defects split one.
        if (inbreeding <= 0.9) {
            ASSERT_EQ(kitten.visuals.entry(kPartLeg1).frame, kitten.visuals.entry(kPartLeg2).frame);
        }
        pool[i % 8] = kitten;  // generations go on
    }
}

}  // namespace
}  // namespace brennic
