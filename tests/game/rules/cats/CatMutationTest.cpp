// Mutating a cat's body parts: the tag filter, parts without candidates, symmetric and one-sided
// mutations, and the frames a part key writes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/rules/cats/CatData.h"
#include "tests/game/rules/cats/CatTestContent.h"

using namespace brennic::cats;

namespace brennic {
namespace {

using test::ruk;

// Builds a small mutation table that the tests install, then mutates or sets parts of a plain cat
// and reads the frames back. The tests on random choice seed the generator and repeat over many
// seeds, so that a rare outcome still turns up. Others take a copy of the visuals and compare it
// afterwards, to show that a refused change wrote nothing. The table has no entry for frame 1, the
// plain cat's frame, so a part that no longer shows 1 has been changed.
std::shared_ptr<CatContent> mutation_content() {
    auto c = std::make_shared<CatContent>();
    c->mutations = ruk(R"(
        ears { 8 { lck 1 } 9 { tag birth_defect } 012 { tag rare } }
        eyes { 10 { tag birth_defect } }
        legs { 7 { } }
        mouth { x1 { } -1 { } }
    )");
    return c;
}

CatData plain_cat() {
    CatData cat;
    for (CatPartEntry& e : cat.visuals.parts) e.frame = 1;
    cat.visuals.texture = 1;
    return cat;
}

TEST(CatMutation, TheTagFilterChoosesAmongAPartsFrames) {
    test::InstalledContent content(mutation_content());
    struct Case {
        const char* filter;
        std::set<int32_t> allowed;
    };
    // "012" is octal: frame 10.
    const Case cases[] = {{"none", {8, 10}}, {"birth_defect", {9}}, {"rare", {10}}, {"any", {8, 9, 10}}};
    // The filter "none" shuts out birth defects but not other tags: ears keep 8 and the rare 10,
    // and lose 9. "any" lets all three through.
    for (const Case& c : cases) {
        std::set<int32_t> seen;
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            test::SeededRandom seeded(seed);
            CatData cat = plain_cat();
            ASSERT_TRUE(cat.MutatePiece(CatPartID::ears, c.filter)) << c.filter;
            // MutatePiece on a paired part draws one frame for both sides, so the ears must match
            // on each seed.
            EXPECT_EQ(cat.visuals.parts[kPartEar1].frame, cat.visuals.parts[kPartEar2].frame);
            seen.insert(cat.visuals.parts[kPartEar1].frame);
        }
        // Set equality checks both directions: a forbidden frame fails, and so does an allowed one
        // that forty seeds never drew.
        EXPECT_EQ(seen, c.allowed) << c.filter;
    }
}

TEST(CatMutation, APartWithoutACandidateChangesNothing) {
    test::InstalledContent content(mutation_content());
    test::SeededRandom seeded(5);
    struct Case {
        const char* what;
        CatPartID part;
        const char* filter;
    };
    const Case cases[] = {
        {"every entry fails the filter", CatPartID::eyes, "none"},
        {"no table for the group", CatPartID::tail, "any"},
        {"limbs have no group", CatPartID::limbs, "any"},
        {"frame names that are not numbers, or minus one", CatPartID::mouth, "any"},
    };
    // The mouth row uses "any", so its refusal comes from the frame names alone: "x1" is no number
    // and -1 is not accepted as a frame.
    for (const Case& c : cases) {
        CatData cat = plain_cat();
        const CatVisuals before = cat.visuals;
        EXPECT_FALSE(cat.MutatePiece(c.part, c.filter)) << c.what;
        EXPECT_TRUE(cat.visuals == before) << c.what;
    }
}

TEST(CatMutation, RandomPiecesMoveOnPastPartsWithoutCandidates) {
    test::InstalledContent content(mutation_content());
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        test::SeededRandom seeded(seed);
        CatData symmetric = plain_cat();
        // The empty predicate accepts each part. Eyes fail the "none" filter and other parts have
        // no table, so success on each seed means the search went on to a part with a candidate.
        ASSERT_TRUE(symmetric.MutateRandomPiece(true, "none", {}));
        // Only ears (8 or 10) and legs (7, both legs) have frames that pass "none".
        const bool ears = symmetric.HasPart({CatPartID::ears, 8}) || symmetric.HasPart({CatPartID::ears, 10});
        const bool legs = symmetric.HasPart({CatPartID::legs, 7});
        // Arms need their own check because they take their frames from the legs entry, so 7 can
        // land on them too.
        const bool arms = symmetric.HasPart({CatPartID::arms, 7});
        EXPECT_EQ(int{ears} + int{legs} + int{arms}, 1) << seed;

        CatData one_side = plain_cat();
        ASSERT_TRUE(one_side.MutateRandomPiece(false, "none", {}));
        int changed = 0;
        // One-sided mutation writes a single entry even for paired parts, so one ear or one leg
        // changes while its twin stays at 1.
        for (int i = 0; i < kBodyPartCount; ++i) changed += one_side.visuals.parts[static_cast<size_t>(i)].frame != 1;
        EXPECT_EQ(changed, 1) << seed;
    }
    test::SeededRandom seeded(9);
    CatData cat = plain_cat();
    // The predicate leaves legs alone, whose frame 7 has no birth_defect tag. Ears and eyes do
    // have such frames but may not be used.
    EXPECT_FALSE(cat.MutateRandomPiece(true, "birth_defect", [](CatPartID p) { return p == CatPartID::legs; }));
    // Copied after the call above, so that any draws made there don't count in the comparison.
    const Random before = thread_random;
    EXPECT_FALSE(cat.MutateRandomPiece(true, "none", [](CatPartID) { return false; }));
    // Nothing accepted: no shuffle, no draw.
    EXPECT_EQ(thread_random.get().s0, before.s0);
    EXPECT_EQ(thread_random.get().s3, before.s3);
}

TEST(CatMutation, PartKeysWriteTheirEntries) {
    test::InstalledContent content(mutation_content());
    CatData cat = plain_cat();
    cat.SetPart({CatPartID::limbs, 7});
    EXPECT_TRUE(cat.HasPart({CatPartID::limbs, 7}));
    EXPECT_TRUE(cat.HasPart({CatPartID::legs, 7}));
    EXPECT_TRUE(cat.HasPart({CatPartID::arm2, 7}));
    // A group key matches when each of its members has the frame: one leg at 3 is enough to make
    // legs 7 false, while leg1 alone still matches.
    cat.SetPart({CatPartID::leg2, 3});
    EXPECT_FALSE(cat.HasPart({CatPartID::legs, 7}));
    EXPECT_TRUE(cat.HasPart({CatPartID::leg1, 7}));
    cat.SetPart({CatPartID::texture, 5});
    EXPECT_TRUE(cat.HasPart({CatPartID::texture, 5}));
    // A texture key writes the texture of the body parts and stops there; the head item's entry
    // keeps 0.
    for (int i = 0; i < kBodyPartCount; ++i) EXPECT_EQ(cat.visuals.parts[static_cast<size_t>(i)].texture, 5);
    EXPECT_EQ(cat.visuals.parts[kPartHeadItem].texture, 0);
    const CatVisuals before = cat.visuals;
    cat.SetPart({CatPartID::none, 4});
    EXPECT_TRUE(cat.visuals == before);
    // Frame 1 is what the plain cat's parts show, so a key without a part must fail by its part
    // and not by its frame.
    EXPECT_FALSE(cat.HasPart({CatPartID::none, 1}));
}

// A data value asking for a random frame of a part whose frames all fail the filter decodes to
// no mutation; handing that on must leave the part as it was rather than set frame 0 or -1.
TEST(CatMutation, NoMutationFromDataLeavesThePart) {
    test::InstalledContent content(mutation_content());
    test::SeededRandom seeded(4);
    CatData cat = plain_cat();
    // The only eyes frame, 10, is a birth defect, so the random request -1 finds nothing under
    // "none". The key still names the eyes, which is why SetPart itself has to ignore it.
    const MutationKey key = decode_mutation(ruk(R"(mutation { part eyes frame -1 })").child("mutation"), "none");
    EXPECT_EQ(key.part, CatPartID::eyes);
    const CatVisuals before = cat.visuals;
    cat.SetPart(key);
    EXPECT_TRUE(cat.visuals == before);
    EXPECT_TRUE(cat.HasPart({CatPartID::eyes, 1}));
}

}  // namespace
}  // namespace brennic
