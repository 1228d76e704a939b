// The body-part model: part names and groups, random looks, looks from data, the voice and its
// filter, the face placements that follow the head, and mutation keys from data.
#include <gtest/gtest.h>

#include <set>

#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatGame.h"
#include "game/rules/cats/CatVisuals.h"
#include "tests/game/rules/cats/CatTestContent.h"

using namespace brennic::cats;

namespace brennic {
namespace {

using test::ruk;

// A row checks one part four ways: name to part, part to group, part to pair, and part back to
// name, so a name has to survive the round trip. One side of a pair, such as arm2 or eye1, maps to
// its pair, while a pair or an unpaired part maps to itself. arms falls in group "legs", but limbs
// has no group and is its own pair.
TEST(CatParts, NamesGroupsAndPairs) {
    struct Case {
        const char* name;
        CatPartID part;
        const char* group;
        CatPartID pair;
    };
    const Case cases[] = {
        {"body", CatPartID::body, "body", CatPartID::body},
        {"arms", CatPartID::arms, "legs", CatPartID::arms},
        {"limbs", CatPartID::limbs, "none", CatPartID::limbs},
        {"arm2", CatPartID::arm2, "legs", CatPartID::arms},
        {"eye1", CatPartID::eye1, "eyes", CatPartID::eyes},
        {"eyebrow2", CatPartID::eyebrow2, "eyebrows", CatPartID::eyebrows},
        {"ear1", CatPartID::ear1, "ears", CatPartID::ears},
        {"texture", CatPartID::texture, "texture", CatPartID::texture},
        {"none", CatPartID::none, "none", CatPartID::none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringToCatPartID(c.name), c.part) << c.name;
        EXPECT_EQ(CatPartMutationGroup(c.part), c.group) << c.name;
        EXPECT_EQ(CatPartPairOf(c.part), c.pair) << c.name;
        EXPECT_EQ(CatPartName(c.part), c.name);
    }
    // The numbers are pinned as well as the names: reordering the enumerators would pass the table
    // above and fail here.
    EXPECT_EQ(static_cast<int>(StringToCatPartID("arms")), 4);
    EXPECT_EQ(static_cast<int>(StringToCatPartID("limbs")), 5);
    // Matching is exact, so a capital letter, a trailing space and an empty string are all
    // refused. The Try form reports this as a false result and the plain form throws.
    for (const char* bad : {"Arms", "leg3", "", "tail "}) {
        EXPECT_FALSE(TryStringToCatPartID(bad)) << bad;
        try {
            // The failure below is reached only when this call returns instead of throwing. The
            // message carries the refused name unchanged, so for "tail " it keeps the trailing
            // space.
            StringToCatPartID(bad);
            ADD_FAILURE() << bad;
        } catch (const UnknownCatPart& e) {
            EXPECT_EQ(std::string(e.what()), std::string("unknown cat part: ") + bad);
        }
    }
}

// Checks rules that hold for whatever is drawn, not exact results, over 200 seeds. A change in the
// order of the draws passes here as long as pairs still match and frames stay within the counts of
// the content.
TEST(CatVisuals, RandomLooksMatchPairsAndStayWithinTheCatgenCounts) {
    test::InstalledContent content(test::small_content());
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        test::SeededRandom seeded(seed);
        CatVisuals v;
        v.Randomize(kAnyGender);
        const CatGenData& g = content->catgen;
        EXPECT_GE(v.texture, 1);
        EXPECT_LE(v.texture, g.num_textures);
        EXPECT_LE(v.palette, g.num_palettes);
        EXPECT_EQ(v.palette_override, -1);
        // The first leg is the reference for the other three limbs. The two range checks on it
        // after this loop therefore cover all four.
        for (CatPartIndex i : {kPartLeg2, kPartArm1, kPartArm2}) {
            EXPECT_EQ(v.entry(i).frame, v.entry(kPartLeg1).frame);
            EXPECT_EQ(v.entry(i).auxframe, v.entry(kPartLeg1).auxframe);
        }
        EXPECT_LE(v.entry(kPartLeg1).frame, g.num_legs);
        EXPECT_LE(v.entry(kPartLeg1).auxframe, g.num_claws);
        EXPECT_EQ(v.entry(kPartEar1).frame, v.entry(kPartEar2).frame);
        EXPECT_EQ(v.entry(kPartEye1).frame, v.entry(kPartEye2).frame);
        EXPECT_EQ(v.entry(kPartEyebrow1).frame, v.entry(kPartEyebrow2).frame);
        EXPECT_LE(v.entry(kPartMouth).frame, g.num_mouths);
        EXPECT_GE(v.entry(kPartMouth).frame, 1);
        // Entries from kBodyPartCount on get no random frame and stay at -1. The next loop covers
        // the whole array: an entry's id must match the id table at the same index, so the two
        // orders have to be changed together.
        for (int i = kBodyPartCount; i < kPartCount; ++i) EXPECT_EQ(v.parts[size_t(i)].frame, -1);
        for (int i = 0; i < kPartCount; ++i) EXPECT_EQ(v.parts[size_t(i)].id, kCatPartEntryIds[size_t(i)]);
        // The drawn texture is copied into the body and ear entries, so it is stored in more than
        // one place and the copies must agree.
        EXPECT_EQ(v.entry(kPartBody).texture, v.texture);
        EXPECT_EQ(v.entry(kPartEar1).texture, v.texture);
        EXPECT_EQ(v.entry(kPartEye1).texture, 0);  // eyes keep theirs
        EXPECT_TRUE(v.voice == "plain" || v.voice == "talker");
        // The pitch range is not symmetric around 1: the low end is 1 - 0.2 = 0.8, the high end is
        // the reciprocal of 0.7, about 1.43.
        EXPECT_GE(v.pitch, 1 - 0.2);
        EXPECT_LE(v.pitch, 1 / (1 - 0.3));
    }
}

// A team's cat has looks and a voice of its own, from its name: the same whatever the battle's
// rules stream holds, and made without a draw from that stream (the class and its kit draw as
// they would for a cat without looks), so the looks never change who moves first.
TEST(CatVisuals, ATeamCatsLooksComeFromItsNameAndNeverFromTheRulesStream) {
    test::InstalledContent content(test::demo_content());
    const RukObject team = ruk("Bramble { class Fighter, sex 0, spells [Slash] }\nSoot { class Fighter, sex 1 }");
    const RukObject& bramble = team.child("Bramble");
    std::vector<CatVisuals> looks;
    // The same entry is built under two different seeds. If the looks took anything from the
    // seeded stream, the two results compared after the loop would differ.
    for (uint64_t seed : {1u, 2u}) {
        // These hold the stream's state as each block leaves it. They are declared outside the
        // blocks because both blocks seed the stream afresh, and the states have to outlive that
        // to be compared.
        Random after_team_cat, after_class_alone;
        {
            test::SeededRandom seeded(seed);
            looks.push_back(cat_from_team_entry(bramble, 0).visuals);
            after_team_cat = thread_random;
        }
        {
            test::SeededRandom seeded(seed);
            // The control: a bare cat that draws just what set_class needs, from the same seed.
            // Equal end states mean that building the team cat drew no more and no less than this.
            CatData plain;
            plain.set_class("Fighter", true);
            after_class_alone = thread_random;
        }
        EXPECT_EQ(after_team_cat.s0, after_class_alone.s0) << seed;
        EXPECT_EQ(after_team_cat.s3, after_class_alone.s3) << seed;
    }
    EXPECT_EQ(looks[0], looks[1]);
    const CatVisuals& v = looks[0];
    // Two cats without looks would also compare equal, so these checks make sure that the looks
    // were really drawn.
    EXPECT_GE(v.entry(kPartHead).frame, 1);
    EXPECT_GE(v.entry(kPartEar1).frame, 1);
    EXPECT_GE(v.entry(kPartEye1).frame, 1);
    EXPECT_GE(v.entry(kPartMouth).frame, 1);
    EXPECT_FALSE(v.voice.empty());
    EXPECT_NE(v.voice, "none");
    // Another name, other looks; "graphics" fixes some of them and keeps the drawn voice.
    test::SeededRandom seeded(1);
    const CatVisuals soot = cat_from_team_entry(team.child("Soot"), 1).visuals;
    EXPECT_NE(soot, v);
    // Name, class, sex and index are the same as for the first Soot, so "graphics" is the one
    // difference. The head frame and the voice, which it does not mention, must therefore come out
    // as before.
    const RukObject fixed = ruk("Soot { class Fighter, sex 1, graphics { texture 2, mouth 4 } }");
    const CatVisuals soot_fixed = cat_from_team_entry(fixed.child("Soot"), 1).visuals;
    EXPECT_EQ(soot_fixed.texture, 2);
    // A texture given in "graphics" reaches the body entry too, as a drawn one does.
    EXPECT_EQ(soot_fixed.entry(kPartBody).texture, 2);
    EXPECT_EQ(soot_fixed.entry(kPartMouth).frame, 4);
    EXPECT_EQ(soot_fixed.entry(kPartHead).frame, soot.entry(kPartHead).frame);
    EXPECT_EQ(soot_fixed.voice, soot.voice);
}

// A team's cat may carry the stats and the kit of the tutorial's templates, as a run's tutorial
// cats do; what the entry leaves out stays as its class gives it.
TEST(TeamCat, AnEntryInTheTemplatesFormGivesItsStatsAndKit) {
    test::InstalledContent content(test::demo_content());
    test::SeededRandom seeded(1);
    // Plain has the same class but gives no stats and no attack, so it shows what the class alone
    // provides. Whiskers must match it in dex, and must differ from it in the attack for "Claw" to
    // prove anything.
    const RukObject team = ruk("Whiskers { class Colorless, sex 0, move DefaultMove, base_stats { str 6 spd 8 },\n"
                               "abilities { attack Claw spell0 Spit } }\nPlain { class Colorless, sex 1, move DefaultMove }");
    const CatData whiskers = cat_from_team_entry(team.child("Whiskers"), 0);
    const CatData plain = cat_from_team_entry(team.child("Plain"), 1);
    EXPECT_EQ(whiskers.base_stats.str, 6);
    EXPECT_EQ(whiskers.base_stats.spd, 8);
    EXPECT_EQ(whiskers.base_stats.dex, plain.base_stats.dex) << "a stat the entry leaves out";
    EXPECT_EQ(whiskers.abilities.basic_attack, "Claw");
    EXPECT_EQ(whiskers.abilities.spells[0], "Spit");
    // The move stands outside the "abilities" block, and that block does not mention it. Reading
    // the block must not clear it.
    EXPECT_EQ(whiskers.abilities.basic_move, "DefaultMove");
    EXPECT_NE(plain.abilities.basic_attack, "Claw");
}

// First a load with nothing but a default, then one with single keys over values set beforehand,
// which shows what a key replaces and what stays.
TEST(CatVisuals, LoadReadsDefaultFramesPartsAndClaws) {
    CatVisuals v;
    v.Load(ruk("default_frame 3"));
    // The default goes to both frame and texture of the body parts, and to the cat's own texture.
    // The loop stops at kBodyPartCount and claims nothing about the entries after it.
    for (int i = 0; i < kBodyPartCount; ++i) {
        EXPECT_EQ(v.parts[size_t(i)].frame, 3) << i;
        EXPECT_EQ(v.parts[size_t(i)].texture, 3) << i;
    }
    EXPECT_EQ(v.texture, 3);
    EXPECT_EQ(v.voice, "none");
    EXPECT_EQ(v.pitch, 1.0);

    CatVisuals w;
    // These two values tell a kept field from an overwritten one: the leg's 2 survives because
    // "claws" reaches the arms and not the legs, while the ear's 5 gives way to the 2 from
    // "leftear".
    w.entry(kPartLeg1).auxframe = 2;
    w.entry(kPartEar1).frame = 5;
    w.Load(ruk("leftear { frame 2 } claws 4 head 6 mouth { frame 4 auxframe 1 state 9 texture 2 } voice purr pitch 1.5"));
    EXPECT_EQ(w.entry(kPartEar1).frame, 2);
    EXPECT_EQ(w.entry(kPartEar2).frame, 0);  // no key and no default: keeps its frame
    EXPECT_EQ(w.entry(kPartArm1).auxframe, 4);
    EXPECT_EQ(w.entry(kPartArm2).auxframe, 4);
    EXPECT_EQ(w.entry(kPartLeg1).auxframe, 2);
    EXPECT_EQ(w.entry(kPartHead).frame, 6);
    EXPECT_EQ(w.entry(kPartHead).auxframe, 6);  // a bare number is frame and auxframe
    // With a block instead of a bare number the fields are read separately, so frame 4 does not
    // spread to auxframe as the head's 6 does.
    EXPECT_EQ(w.entry(kPartMouth).frame, 4);
    EXPECT_EQ(w.entry(kPartMouth).auxframe, 1);
    EXPECT_EQ(w.entry(kPartMouth).state, 9);
    EXPECT_EQ(w.entry(kPartMouth).texture, 2);
    EXPECT_EQ(w.voice, "purr");
    EXPECT_EQ(w.pitch, 1.5);
    EXPECT_EQ(w.palette_override, -1);
}

// load_cat_head_placements asks the installed source for the anchors of the head's frame and
// writes their matrices and colours into the entries. In a matrix here the first two values are
// the scales and the last two the translation.
TEST(CatVisuals, HeadPlacementsFollowTheAnchorsOfTheHeadFrame) {
    int asked = 0;
    // The lambda holds a reference to the local above, so it has to be uninstalled before the test
    // ends. It notes the frame it was asked for, to show that the head's frame is the one passed
    // on.
    set_cat_head_placement_source([&](int32_t frame) {
        asked = frame;
        std::vector<CatHeadAnchor> anchors;
        anchors.push_back({"leye", {2, 2, 0, 0, 10, 20}, {0.5f, 1, 1, 1, 0, 0, 0, 0}});
        anchors.push_back({"reye", {1, 1, 0, 0, -10, 20}, {1, 1, 1, 1, 0, 0, 0, 0}});
        anchors.push_back({"mouth", {1, 1, 0, 0, 0, 30}, {1, 1, 1, 1, 0, 0, 0, 0}});
        anchors.push_back({"lear", {1, 1, 0.5f, 0, 4, 5}, {1, 1, 1, 1, 0, 0, 0, 0}});
        // "ahead" comes twice with different translations, so the result shows which of two
        // anchors of the same name counts.
        anchors.push_back({"ahead", {1, 1, 0, 0, 1, 1}, {1, 1, 1, 1, 0, 0, 0, 0}});
        anchors.push_back({"ahead", {1, 1, 0, 0, 7, 7}, {1, 1, 1, 1, 0, 0, 0, 0}});
        anchors.push_back({"stray", {1, 1, 0, 0, 9, 9}, {1, 1, 1, 1, 0, 0, 0, 0}});
        return anchors;
    });
    CatVisuals v;
    v.entry(kPartHead).frame = 4;
    // The eye offsets go through the anchor's matrix before they are added, so they are scaled
    // with it: under the left anchor's scale of 2 the offset (1, 2) moves the eye by (2, 4). The
    // eye's own scale stays 1.
    v.eye_offset_x = 1;
    v.eye_offset_y = 2;
    v.mouth_offset = 3;
    load_cat_head_placements(v);
    // Besides dropping the reference to the local, this leaves the second load further down
    // without a source, which is how the headless case comes about.
    set_cat_head_placement_source(nullptr);
    EXPECT_EQ(asked, 4);
    // leye: identity moved to M(1, 2) = (2*1 + 10, 2*2 + 20).
    EXPECT_EQ(v.entry(kPartEye1).matrix, (std::array<float, 6>{1, 1, 0, 0, 12, 24}));
    EXPECT_EQ(v.entry(kPartEye1).color[0], 0.5f);
    // The second eye takes the same offset, not a mirrored one: (1*1 - 10, 1*2 + 20) = (-9, 22).
    EXPECT_EQ(v.entry(kPartEye2).matrix, (std::array<float, 6>{1, 1, 0, 0, -9, 22}));
    // The mouth's offset is vertical only: 30 + 3 = 33.
    EXPECT_EQ(v.entry(kPartMouth).matrix, (std::array<float, 6>{1, 1, 0, 0, 0, 33}));
    // An ear has no offset and takes the anchor's matrix whole, including the 0.5 in the third
    // place.
    EXPECT_EQ(v.entry(kPartEar1).matrix, (std::array<float, 6>{1, 1, 0.5f, 0, 4, 5}));
    EXPECT_FALSE(v.entry(kPartEar2).placed);
    EXPECT_EQ(v.entry(kPartHeadItem).matrix[4], 7);  // the later anchor wins
    EXPECT_FALSE(v.entry(kPartNeckItem).placed);     // no "aneck": unplaced, identity
    EXPECT_EQ(v.entry(kPartNeckItem).matrix, CatPartEntry{}.matrix);
    // Eyebrows have no anchors of their own and follow the eyes. The second one is flipped by a
    // horizontal scale of -1 but keeps its eye's translation.
    EXPECT_EQ(v.entry(kPartEyebrow1).matrix, v.entry(kPartEye1).matrix);
    EXPECT_EQ(v.entry(kPartEyebrow2).matrix, (std::array<float, 6>{-1, 1, 0, 0, -9, 22}));
    EXPECT_TRUE(v.entry(kPartEyebrow2).placed);
    // Headless: nothing is placed.
    load_cat_head_placements(v);
    EXPECT_FALSE(v.entry(kPartEye1).placed);
    // The flip belongs to the second eyebrow even when nothing is placed, so a reset to plain
    // identity would be wrong for it.
    EXPECT_EQ(v.entry(kPartEyebrow2).matrix[0], -1);
}

TEST(CatVisuals, RandomSidesOfPairsAndLimbs) {
    test::SeededRandom seeded(3);
    CatVisuals v;
    // Without leave to pick at random, a pair has no single entry to return. A texture has none
    // either way, and a head needs no pick.
    EXPECT_EQ(v.GetPart(CatPartID::ears, false), nullptr);
    EXPECT_EQ(v.GetPart(CatPartID::texture, true), nullptr);
    EXPECT_EQ(v.GetPart(CatPartID::head, false), &v.entry(kPartHead));
    std::set<CatPartEntry*> limbs;
    // A copy of the stream's state, taken before the loop uses it up, so that one pick can be
    // replayed from a known point.
    Random before = thread_random;
    for (int i = 0; i < 200; ++i) limbs.insert(v.GetPart(CatPartID::limbs, true));
    EXPECT_EQ(limbs, (std::set<CatPartEntry*>{&v.entry(kPartLeg1), &v.entry(kPartLeg2), &v.entry(kPartArm1),
                                              &v.entry(kPartArm2)}));
    // Two draws per limbs pick: legs first, then the side.
    Random replay = before;
    // These two draws must stay in this order: the same two results read the other way round would
    // name a different limb whenever they differ.
    const bool legs = random_chance(0.5, replay);
    const bool first = random_chance(0.5, replay);
    thread_random = before;
    EXPECT_EQ(v.GetPart(CatPartID::limbs, true),
              &v.entry(legs ? (first ? kPartLeg1 : kPartLeg2) : (first ? kPartArm1 : kPartArm2)));
    // Equal states afterwards show that the pick used two draws and not a third.
    EXPECT_EQ(thread_random.get().s0, replay.s0);
}

TEST(CatVoice, ProgressDecidesSpeakingAndSwearingVoices) {
    auto c = test::small_content();
    // Equal weights give an allowed voice a fair share of the 399 seeds, so a voice that is
    // missing from the set was refused, not unlucky.
    c->catgen.root = ruk("voice_sets { plain { weight 1 } talker { weight 1 } swearer { weight 1 } "
                         "lady { weight 1 } }");
    c->voice_sets["swearer"].cat_swears = true;
    c->voice_sets["lady"].distinctly_female = true;
    test::InstalledContent content(c);
    SimpleCatGame game;
    ScopedCatGame scoped(&game);
    struct Case {
        int completed;
        Gender gender;
        bool can_talk, can_swear, can_lady;
    };
    // The rows bracket the limits: speaking opens somewhere from 1 to 4 completed adventures,
    // swearing from 5 to 20. The "lady" voice depends on gender instead: it is open to 1 and 3 and
    // closed to 0 and 2.
    const Case cases[] = {
        {0, 1, false, false, true},
        {4, 0, true, false, false},
        {4, 2, true, false, false},
        {20, 3, true, true, true},
    };
    for (const Case& k : cases) {
        game.completed = k.completed;
        std::set<std::string> seen;
        for (uint64_t seed = 1; seed < 400; ++seed) {
            test::SeededRandom seeded(seed);
            CatVisuals v;
            v.reroll_voice(k.gender);
            seen.insert(v.voice);
        }
        EXPECT_TRUE(seen.count("plain")) << k.completed;
        EXPECT_EQ(seen.count("talker") > 0, k.can_talk) << k.completed << " " << k.gender;
        EXPECT_EQ(seen.count("swearer") > 0, k.can_swear) << k.completed << " " << k.gender;
        EXPECT_EQ(seen.count("lady") > 0, k.can_lady) << k.completed << " " << k.gender;
    }
}

TEST(CatVoice, NoAcceptableVoiceEndsWithAnUnfilteredPick) {
    auto c = test::small_content();
    c->catgen.root = ruk("voice_sets { talker { weight 1 } }");
    test::InstalledContent content(c);
    SimpleCatGame game;  // no adventures: speaking voices are refused, and there is no other
    ScopedCatGame scoped(&game);
    test::SeededRandom seeded(11);
    CatVisuals v;
    // The filter refuses the one voice there is. The reroll must still end, and it ends with that
    // voice instead of an empty one.
    v.reroll_voice(0);
    EXPECT_EQ(v.voice, "talker");
}

TEST(DecodeMutation, ReadsKeysAndPicksTaggedFrames) {
    auto c = test::small_content();
    // Frame keys may be decimal or hexadecimal. For "ear1 -1" the part's group leads to "ears";
    // the filter "none" drops 12 for its tag and leaves 0x10, which comes back as 16.
    c->mutations = ruk("ears { 12 { tag birth_defect } 0x10 { } } eyes { 3 { tag birth_defect } } "
                       "tail { abc { } }");
    test::InstalledContent content(c);
    test::SeededRandom seeded(5);
    // The part comes from a "part" key or, failing that, from the node's own name, with the bare
    // value as the frame.
    EXPECT_EQ(decode_mutation(ruk("x { part head frame 7 }").child("x"), "none"), (MutationKey{CatPartID::head, 7}));
    EXPECT_EQ(decode_mutation(ruk("leg2 4").child("leg2"), "none"), (MutationKey{CatPartID::leg2, 4}));
    // A part that is not text gives the empty key, whereas an unknown name, at the end of this
    // test, throws.
    EXPECT_EQ(decode_mutation(ruk("x { part 5 }").child("x"), "none"), (MutationKey{CatPartID::none, 0}));
    // A random frame: "none" refuses birth defects, a tag takes only that tag.
    EXPECT_EQ(decode_mutation(ruk("ear1 -1").child("ear1"), "none"), (MutationKey{CatPartID::ear1, 16}));
    EXPECT_EQ(decode_mutation(ruk("ears -1").child("ears"), "birth_defect"), (MutationKey{CatPartID::ears, 12}));
    // Nothing passes, or the name is not a number: no mutation, never frame 0.
    EXPECT_EQ(decode_mutation(ruk("eyes -1").child("eyes"), "none"), (MutationKey{CatPartID::eyes, -1}));
    // There is no "mouth" table at all, so even the widest filter finds nothing to pick.
    EXPECT_EQ(decode_mutation(ruk("mouth -1").child("mouth"), "any"), (MutationKey{CatPartID::mouth, -1}));
    EXPECT_EQ(decode_mutation(ruk("tail -1").child("tail"), "any"), (MutationKey{CatPartID::tail, -1}));
    EXPECT_THROW(decode_mutation(ruk("x { part wing frame 2 }").child("x"), "none"), UnknownCatPart);
}

}  // namespace
}  // namespace brennic
