// A cat's effect sources: multipliers, item sets with the wildcard, effect entries and the
// effective stats, each checked against totals worked out by hand from the content below.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/cats/CatGame.h"
#include "game/rules/items/EquipmentRules.h"
#include "tests/game/rules/cats/CatTestContent.h"

using namespace brennic::cats;
using namespace brennic::items;

namespace brennic {
namespace {

using test::ruk;

// Builds the one table most tests here share, with small distinct amounts so that a wrong total
// points to its source. The expected numbers below are worked out from these values, so changing
// one means recomputing each test that reads it.
std::shared_ptr<CatContent> effect_content() {
    auto c = std::make_shared<CatContent>();
    c->classes = ruk(R"(
        Fighter { stat_mods { str 1 dex -1 } innate_passives { StatMinimum 1 Sturdy true } }
    )");
    // A number followed by a block inside a passive is that level's own version, and it replaces
    // the first one instead of adding to it: Thick gives con 1 at level 1 and con 3 at level 2,
    // not 4.
    c->passive_definitions = ruk(R"(
        Thick { stats { con 1 } max_health 5 2 { stats { con 3 } max_health 10 } }
        WeaponFan { passives { WeaponPassiveMultiplierBonus 1 } }
        SetFan { passives { EquipmentSetBonusBonus 1 } }
        Spite { schadenfreude_scaled_stats { cha 1 } }
        Bare { empty_armor_scaled_stats { con 1 } }
        Gloom { passives { BalanceStats true } 2 { passives { } } }
        Grumpy { stats { str -1 } }
        Quiet { }
        Floor5 { passives { StatMinimum 5 } }
        Floor3 { passives { StatMinimum 3 } }
        Charmer { passives { CharismaIsMaxStat true } }
        Even { passives { BalanceStats true } }
        PerDisorder { passives { AllStatsUpPerDisorder 1 } }
        Marker { passives { Sturdy true } 2 { passives { Sturdy true Tough 2 } } }
    )");
    // The set "*" is the wildcard, which counts as a piece of other sets, and Mask belongs to two
    // sets at once. Bottle has no stats itself but lends those of the passive named in its
    // str_aux.
    c->items = ruk(R"(
        Sword { kind weapon str 2 set Knight passives { Sharp 1 } }
        Helm { kind head con 1 set Knight }
        Amulet { kind neck cha 1 set Knight }
        Ring { kind trinket lck 1 set "*" }
        Bottle { kind trinket str_aux_is_copy_passive true }
        Cloak { kind neck dex 1 set Shadow }
        Mask { kind face dex 1 set [Shadow Knight] }
        Dagger { kind weapon str "durability * 2" set Shadow }
    )");
    // Knight gives no pieces_required and so needs three pieces, the default the tests rely on;
    // Shadow asks for two. Being hidden, Shadow also gets no help from a passive's bonus piece.
    c->item_setbonuses = ruk(R"(
        Knight { str 1 max_health 2 passives { Sharp 1 } }
        Shadow { pieces_required 2 hidden true spd 3 }
    )");
    // Looked up by part name, then by frame number. Both eyes share the "eyes" table, and the
    // texture has a table of its own though it is no entry of the parts array.
    c->mutations = ruk(R"(
        body { 7 { con 2 max_health 3 shield 1 passives { Sharp 1 } } }
        eyes { 9 { int 1 } }
        texture { 4 { lck -1 } }
    )");
    return c;
}

// The content must be installed first, because an Equipment reads its definition while it is
// constructed. The assignment then overrides whatever str_aux the definition supplied.
Equipment item(const std::string& name, const std::string& str_aux = "") {
    Equipment e(name);
    e.str_aux = str_aux;
    return e;
}

// Writes the slot directly, without the checks of EquipItem, so locks and sticky items play no
// part. The slot comes from the item's kind, and a second item of the same kind replaces the
// first.
void wear(CatData& cat, const std::string& name, const std::string& str_aux = "") {
    Equipment e = item(name, str_aux);
    cat.equipment[e.GetKind()] = e;
}

// Indexes 0 and 1 are the passives, 2 and 3 the disorders. The same definition may go in either
// pair, but only one placed in 2 or 3 counts as a disorder.
void slot(CatData& cat, int index, const std::string& name, int level = 1) {
    cat.abilities.passive_slots[static_cast<size_t>(index)] = {name, level};
}

// A step changes the cat and leaves the change in place, so its total holds only after all the
// rows before it have run.
struct StepCase {
    const char* source;
    std::function<void(CatData&)> add;
    CatStats total;
};

// Each row adds one more source, in the order the sources are visited; the totals are the base
// stats (all 5) plus everything added so far, without the stat passives.
TEST(CatEffectiveStats, EverySourceAddsInItsOrder) {
    test::InstalledContent content(effect_content());
    // One cat is carried through all the steps. Rows can't be reordered or removed without
    // recomputing the totals after them.
    CatData cat;
    const StepCase steps[] = {
        {"nothing", [](CatData&) {}, {5, 5, 5, 5, 5, 5, 5}},
        {"class stat_mods", [](CatData& c) { c.class_name = "Fighter"; }, {6, 4, 5, 5, 5, 5, 5}},
        {"passive0 at level 2 uses its level's stats", [](CatData& c) { slot(c, 0, "Thick", 2); }, {6, 4, 8, 5, 5, 5, 5}},
        {"per-disorder stats with no disorder", [](CatData& c) { slot(c, 1, "Spite"); }, {6, 4, 8, 5, 5, 5, 5}},
        {"a disorder's own stats and one disorder for Spite", [](CatData& c) { slot(c, 2, "Grumpy"); }, {5, 4, 8, 5, 5, 6, 5}},
        {"a second disorder", [](CatData& c) { slot(c, 3, "Quiet"); }, {5, 4, 8, 5, 5, 7, 5}},
        {"weapon", [](CatData& c) { wear(c, "Sword"); }, {7, 4, 8, 5, 5, 7, 5}},
        {"head", [](CatData& c) { wear(c, "Helm"); }, {7, 4, 9, 5, 5, 7, 5}},
        {"copy passive at level 1 though the slot holds level 2", [](CatData& c) { wear(c, "Bottle", "Thick"); },
         {7, 4, 10, 5, 5, 7, 5}},
        {"neck completes the set", [](CatData& c) { wear(c, "Amulet"); }, {8, 4, 10, 5, 5, 8, 5}},
        {"permanent and injury stats",
         [](CatData& c) {
             // Both blocks are added to the base rather than replacing it: dex goes from 4 to 6
             // and spd from 5 to 4.
             c.permanent_stats.dex = 2;
             c.injury_stats.spd = -1;
         },
         {8, 6, 10, 5, 4, 8, 5}},
        {"a mutation frame", [](CatData& c) { c.visuals.parts[kPartBody].frame = 7; }, {8, 6, 12, 5, 4, 8, 5}},
        {"an unplaced part shows no mutation", [](CatData& c) {
             // Frame 9 would give int 1 if the eye were placed; the expected int stays at 5.
             c.visuals.parts[kPartEye1].frame = 9;
             c.visuals.parts[kPartEye1].placed = false;
         },
         {8, 6, 12, 5, 4, 8, 5}},
        {"starving", [](CatData& c) { c.flags |= cat_flags::kStarving; }, {7, 5, 11, 4, 3, 7, 4}},
    };
    for (const StepCase& step : steps) {
        step.add(cat);
        // The second argument leaves the stat passives out. Without that, the Fighter's
        // StatMinimum would take part in these sums.
        EXPECT_EQ(cat.GetStats({}, false, false), step.total) << step.source;
    }
}

struct PassiveCase {
    const char* what;
    CatStats base;
    std::vector<std::string> slots;  // passive0, passive1, disorder0, disorder1
    CatStats expected;
    CatStats plain;  // without the stat passives
};

// Order matters because the passives read each other's results. With Floor5 and Even on {10, 1, 1,
// 1, 1, 1, 1}, the minimum first gives a sum of 40, shared out as five 6s and two 5s; balancing
// first would give 3s and 2s, which the minimum would then turn into all 5s.
TEST(CatEffectiveStats, StatPassivesApplyInTheirFixedOrder) {
    test::InstalledContent content(effect_content());
    // Balancing gives each stat the floored average and hands the remainder out one point at a
    // time, highest stat first, ties in the listed order. {10, 5, 5, 5, 5, 5, 3} sums to 38, which
    // is 5 each with 3 left: str takes one as the highest, then con and int, since lck at 3 is not
    // among the tied. A sum of -10 floors to -2 each with 4 left.
    const PassiveCase cases[] = {
        {"the largest minimum wins", {1, 2, 3, 4, 5, 6, 7}, {"Floor3", "Floor5"}, {5, 5, 5, 5, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 7}},
        {"charisma becomes the largest other stat, even when lower", {9, 4, 4, 4, 4, 12, 4}, {"Charmer"}, {9, 4, 4, 4, 4, 9, 4}, {9, 4, 4, 4, 4, 12, 4}},
        {"balance: ties in the order lck, con, int, spd, cha, str, dex", {10, 5, 5, 5, 5, 5, 3}, {"Even"},
         {6, 5, 6, 6, 5, 5, 5}, {10, 5, 5, 5, 5, 5, 3}},
        {"balance of a negative sum floors", {-10, 0, 0, 0, 0, 0, 0}, {"Even"}, {-2, -2, -1, -1, -1, -2, -1}, {-10, 0, 0, 0, 0, 0, 0}},
        {"one per disorder and stat", {5, 5, 5, 5, 5, 5, 5}, {"PerDisorder", "None", "Quiet", "Grumpy"}, {6, 7, 7, 7, 7, 7, 7},
         {4, 5, 5, 5, 5, 5, 5}},
        {"the disorder bonus comes before the minimum", {2, 2, 2, 2, 2, 2, 2}, {"PerDisorder", "Floor5", "Quiet"},
         {5, 5, 5, 5, 5, 5, 5}, {2, 2, 2, 2, 2, 2, 2}},
        {"balancing comes after the minimum", {10, 1, 1, 1, 1, 1, 1}, {"Floor5", "Even"}, {6, 5, 6, 6, 6, 5, 6}, {10, 1, 1, 1, 1, 1, 1}},
    };
    for (const PassiveCase& c : cases) {
        CatData cat;
        cat.base_stats = c.base;
        // The position in the list is the slot index, so "None" is needed as a filler where a
        // disorder follows a single passive.
        for (size_t i = 0; i < c.slots.size(); ++i) slot(cat, static_cast<int>(i), c.slots[i]);
        EXPECT_EQ(cat.GetStats(), c.expected) << c.what;
        EXPECT_EQ(cat.GetStats({}, false, false), c.plain) << c.what << " (without stat passives)";
    }
}

TEST(CatEffectiveStats, MultipliersCountItemsAndSets) {
    test::InstalledContent content(effect_content());
    struct Case {
        const char* what;
        std::vector<std::string> passives;
        std::vector<std::string> items;
        equipment_bonus m;
        CatStats expected;
    };
    // A default equipment_bonus is not the same as one filled with zeros: left unset, GetStats
    // works out the multipliers from the cat itself, while explicit zeros switch off the items and
    // sets.
    const equipment_bonus unset;
    const Case cases[] = {
        {"a weapon counts once", {}, {"Sword"}, unset, {7, 5, 5, 5, 5, 5, 5}},
        {"a weapon bonus counts it twice", {"WeaponFan"}, {"Sword"}, unset, {9, 5, 5, 5, 5, 5, 5}},
        {"two weapon bonuses, three times", {"WeaponFan", "WeaponFan"}, {"Sword"}, unset, {11, 5, 5, 5, 5, 5, 5}},
        {"given multipliers of 0: no item or set counts", {"WeaponFan"}, {"Sword", "Helm", "Amulet"},
         equipment_bonus{0, 0, 0, 0, 0, 0, 0}, {5, 5, 5, 5, 5, 5, 5}},
        {"two pieces: no set", {}, {"Sword", "Helm"}, unset, {7, 5, 6, 5, 5, 5, 5}},
        {"two pieces and a bonus piece", {"SetFan"}, {"Sword", "Helm"}, unset, {8, 5, 6, 5, 5, 5, 5}},
        {"two pieces and a wildcard", {}, {"Sword", "Helm", "Ring"}, unset, {8, 5, 6, 5, 5, 5, 6}},
        {"a hidden set ignores the bonus piece", {"SetFan"}, {"Cloak"}, unset, {5, 6, 5, 5, 5, 5, 5}},
        {"two pieces complete the hidden set", {}, {"Cloak", "Mask"}, unset, {5, 7, 5, 5, 8, 5, 5}},
        {"a formula over the item's durability", {}, {"Dagger"}, unset, {13, 5, 5, 5, 5, 5, 5}},
    };
    for (const Case& c : cases) {
        CatData cat;
        for (size_t i = 0; i < c.passives.size(); ++i) slot(cat, static_cast<int>(i), c.passives[i]);
        for (const std::string& name : c.items) wear(cat, name);
        // The formula reads the worn copy, so the durability has to be set after wear: 4 * 2 adds
        // 8 to the base str of 5.
        if (cat.equipment[Equipment::kWeapon].name == "Dagger") cat.equipment[Equipment::kWeapon].durability = 4;
        EXPECT_EQ(cat.GetStats(c.m, true, false), c.expected) << c.what;
    }
}

TEST(CatEffectSources, ItemSetPiecesCountTheWildcardOnlyForSetsPresent) {
    test::InstalledContent content(effect_content());
    CatData cat;
    wear(cat, "Ring");
    // With no other set present the wildcard has nothing to add to, and is listed just under its
    // own name.
    EXPECT_EQ(count_item_set_pieces(cat.equipment), (std::vector<ItemSetPieces>{{"*", 1}}));
    wear(cat, "Sword");
    wear(cat, "Mask");
    // Mask counts for both of its sets and Ring adds one to each: Shadow is 1 + 1, Knight is
    // Sword, Mask and Ring. The vectors are compared in order, so the order of the sets is checked
    // too.
    EXPECT_EQ(count_item_set_pieces(cat.equipment), (std::vector<ItemSetPieces>{{"Shadow", 2}, {"Knight", 3}, {"*", 1}}));
    EXPECT_EQ(list_active_item_sets(cat.equipment, 0), (std::vector<std::string>{"Shadow", "Knight"}));
    EXPECT_EQ(cat.GetEquipmentBonus(), (equipment_bonus{1, 1, 1, 1, 1, 1, 0}));
}

TEST(CatEffectSources, MultipliersAddFromPassivesItemsAndActiveSets) {
    test::InstalledContent content(effect_content());
    // Replaces the shared table before any item is made, so Sword and Helm here carry bonuses
    // instead of stats.
    content->items = ruk(R"(
        Sword { kind weapon set Knight passives { Sharp 1 } }
        Helm { kind head set Knight passives { HeadArmorPassiveMultiplierBonus 2 Other 5 } }
        Veil { kind face passives { FaceArmorPassiveMultiplierBonus 3 TrinketPassiveMultiplierBonus 1 } }
    )");
    content->item_setbonuses = ruk(R"(
        Knight { passives { EquipmentPassiveMultiplierBonus 1 NeckArmorPassiveMultiplierBonus -1 } }
    )");
    CatData cat;
    slot(cat, 0, "SetFan");
    // A disorder slot feeds the multipliers just as a passive slot does.
    slot(cat, 3, "WeaponFan");
    wear(cat, "Sword");
    wear(cat, "Helm");
    // weapon, head, neck, face, trinket, sets, set_bonus: the set is active only through the
    // bonus piece, and then adds its own.
    EXPECT_EQ(cat.GetEquipmentBonus(), (equipment_bonus{3, 4, 1, 2, 2, 2, 1}));
    // The face and trinket bonuses count for their own slots alone.
    wear(cat, "Veil");
    // Face goes from 2 to 5 and trinket from 2 to 3, though no trinket is worn.
    EXPECT_EQ(cat.GetEquipmentBonus(), (equipment_bonus{3, 4, 1, 5, 3, 2, 1}));
}

TEST(CatEffectEntries, EntriesCountAsOftenAsTheirSourceCounts) {
    test::InstalledContent content(effect_content());
    CatData cat;
    cat.class_name = "Fighter";
    slot(cat, 0, "WeaponFan");
    slot(cat, 1, "WeaponFan");
    wear(cat, "Sword");
    wear(cat, "Helm");
    wear(cat, "Amulet");
    cat.visuals.parts[kPartBody].frame = 7;
    // The weapon three times, the set once, the mutation once.
    EXPECT_EQ(cat.collect_effect_entries("Sharp").size(), 5u);
    const std::vector<const RukObject*> floors = cat.collect_effect_entries("StatMinimum");
    // Must stop the test on a wrong count, since the next check reads floors[0].
    ASSERT_EQ(floors.size(), 1u);
    EXPECT_EQ(floors[0]->int_value, 1);
    EXPECT_TRUE(cat.HasEffect("Sharp", false));
    // The second argument limits the search to the four passive slots, so entries from the weapon,
    // the set and the mutation are not seen.
    EXPECT_FALSE(cat.HasEffect("Sharp", true));
    EXPECT_TRUE(cat.HasEffect("Sturdy", false));
    EXPECT_FALSE(cat.HasEffect("Missing", false));
}

TEST(CatEffectEntries, PassiveSlotsUseTheirLevelAndCopyPassivesLevelOne) {
    test::InstalledContent content(effect_content());
    CatData cat;
    slot(cat, 2, "Gloom");  // a disorder
    EXPECT_TRUE(cat.HasEffect("BalanceStats", true));
    slot(cat, 2, "Gloom", 2);  // level 2 lists no entries
    EXPECT_FALSE(cat.HasEffect("BalanceStats", true));

    slot(cat, 0, "Marker", 2);
    wear(cat, "Bottle", "Marker");
    // Tough exists only at Marker's level 2, so one entry shows that the copy through Bottle
    // stayed at level 1. Sturdy is listed at both levels and therefore comes up twice.
    EXPECT_EQ(cat.collect_effect_entries("Tough").size(), 1u);
    EXPECT_EQ(cat.collect_effect_entries("Sturdy").size(), 2u);
    // Takes the slot's Marker away, leaving Bottle as the one source: Sturdy is still found in the
    // wide search, but not among the passive slots.
    slot(cat, 0, "None");
    EXPECT_TRUE(cat.HasEffect("Sturdy", false));
    EXPECT_FALSE(cat.HasEffect("Tough", false));
    EXPECT_FALSE(cat.HasEffect("Sturdy", true));
}

// A stat recompute asks every cat it touches whether it is a kitten; the walk over the passive
// slots must not take the key an earlier lookup recorded, or that lookup's error would name a
// level or a passive of the cat instead.
TEST(CatEffectEntries, PassiveSlotQueriesLeaveTheKeyOfAnEarlierLookup) {
    test::InstalledContent content(effect_content());
    CatData cat;
    slot(cat, 0, "Gloom", 2);  // a level of its own
    slot(cat, 1, "Thick", 3);  // no such level, and no passives
    slot(cat, 2, "Unknown");
    // A level without a block of its own falls back to the passive's first version, which is why
    // Sturdy is found below and Tough is not.
    slot(cat, 3, "Marker", -1);
    // Holds no "cha", so the lookup that follows leaves that key in ruk_last_key. The queries
    // after it cover a level block, a missing level, an unknown passive and a negative level, and
    // none may overwrite it.
    const RukObject stats = ruk("con 4");
    (void)stats.child("cha");
    EXPECT_FALSE(cat.IsKitten());
    EXPECT_FALSE(cat.HasEffect("BalanceStats", true));
    EXPECT_TRUE(cat.HasEffect("Sturdy", true));
    EXPECT_FALSE(cat.HasEffect("Tough", true));
    EXPECT_EQ(ruk_last_key, "cha");
}

TEST(CatEffectSources, MutationKeysAreSortedOnceEachAndVisibleKeysKeepPartOrder) {
    test::InstalledContent content(effect_content());
    CatData cat;
    cat.visuals.write_ids();
    // Frame 1 has no entry in the mutation tables, so the parts not set below contribute nothing.
    for (CatPartEntry& e : cat.visuals.parts) e.frame = 1;
    cat.visuals.parts[kPartEye1].frame = 9;
    cat.visuals.parts[kPartEye2].frame = 9;
    cat.visuals.parts[kPartBody].frame = 7;
    cat.visuals.texture = 4;
    const std::vector<MutationKey> keys = cat.GetMutationKeys();
    // A strict comparison checks two things at once: the keys are sorted, and none appears twice.
    for (size_t i = 1; i < keys.size(); ++i) EXPECT_LT(mutation_key_value(keys[i - 1]), mutation_key_value(keys[i]));
    // body 7, eyes 9 (both eyes one key), texture 4: three entries.
    EXPECT_EQ(cat.GetMutations().size(), 3u);
    EXPECT_EQ(cat.GetVisibleMutationKeys(),
              (std::vector<MutationKey>{{CatPartID::body, 7}, {CatPartID::eyes, 9}, {CatPartID::texture, 4}}));
    // Both eyes have to lose the mutation, one by its frame and the other by not being placed,
    // because either alone would keep the shared key.
    cat.visuals.parts[kPartEye2].frame = 1;
    cat.visuals.parts[kPartEye1].placed = false;
    EXPECT_EQ(cat.GetVisibleMutationKeys(), (std::vector<MutationKey>{{CatPartID::body, 7}, {CatPartID::texture, 4}}));
    EXPECT_EQ(cat.GetStats({}, false, false), (CatStats{5, 5, 7, 5, 5, 5, 4}));
}

TEST(CatEffectiveStats, PartyDisordersCountForACatOnTheAdventure) {
    test::InstalledContent content(effect_content());
    CatData spiteful, friend_cat, stranger;
    spiteful.id = 1;
    friend_cat.id = 2;
    stranger.id = 3;
    // Spite sits in a passive slot and so is not a disorder itself. The count of 3 is one Quiet
    // here and two on friend_cat, which takes cha from 5 to 8.
    slot(spiteful, 0, "Spite");
    slot(spiteful, 2, "Quiet");
    slot(friend_cat, 2, "Quiet");
    slot(friend_cat, 3, "Quiet");
    slot(stranger, 3, "Quiet");
    SimpleCatGame game;
    game.adventure_cats = {&spiteful, &friend_cat};
    // Born on day 0, so grown up by day 10: a kitten's stats would be lower.
    game.day = 10;
    ScopedCatGame scope(&game);
    EXPECT_EQ(CountDisorders(&spiteful), 3);
    // A cat outside the adventure counts its own disorders alone.
    EXPECT_EQ(CountDisorders(&stranger), 1);
    EXPECT_EQ(CountDisorders(nullptr), 0);
    EXPECT_EQ(spiteful.GetStats().cha, 8);
}

TEST(CatEffectiveStats, KittensAndStarvingCatsAreWeaker) {
    test::InstalledContent content(effect_content());
    SimpleCatGame game;
    game.day = 30;
    ScopedCatGame scope(&game);
    CatData cat;
    cat.birth_day = 29;
    // Born one day ago, the cat is still a kitten and loses 2 from each stat; born two days ago,
    // as further down, it is grown. Starving costs 1 more, and the two add up.
    EXPECT_EQ(cat.GetStats(), CatStats::all(3));
    // The third argument leaves the kitten's reduction out.
    EXPECT_EQ(cat.GetStats({}, true, true), CatStats::all(5));
    cat.flags |= cat_flags::kStarving;
    EXPECT_EQ(cat.GetStats(), CatStats::all(2));
    cat.birth_day = 28;
    EXPECT_EQ(cat.GetStats(), CatStats::all(4));
}

TEST(CatEffectiveStats, LuckBonusAndFlags) {
    test::InstalledContent content(effect_content());
    CatData cat;
    EXPECT_DOUBLE_EQ(cat.GetLuckBonus(), 0.0);
    cat.base_stats.lck = 2;
    // Luck is measured from 5 at a tenth per point, so 2 gives -0.3; the tolerance is there
    // because tenths have no exact binary form.
    EXPECT_NEAR(cat.GetLuckBonus(), -0.3, 1e-12);
    // A bit above the low 32, so a mask that was not widened to 64 bits would miss it.
    cat.flags = 1ull << 40;
    // A negative mask widens with its sign: -1 asks every bit.
    EXPECT_TRUE(cat.HasFlag(-1));
    EXPECT_FALSE(cat.HasFlag(0x7fffffff));
}

TEST(ItemStats, FormulasPercentsAndSeededBonuses) {
    test::InstalledContent content(effect_content());
    // The raw string needs its own delimiter because a formula such as "clamp(aux,0,5)" ends in a
    // parenthesis and a quote, which would close a plain one.
    content->items = ruk(R"ruk(
        Rod { kind weapon str "durability*2" dex "aux/2" con "50%" int "clamp(aux,0,5)" spd "min(" lck true }
        Charm { kind trinket passives { RandomSeededStatModifier [2 -1] } }
        Many { kind trinket passives { RandomSeededStatModifier [1 1 1 1 1 1 1 1 1] } }
        Copy { kind trinket str_aux_is_copy_item_passive true }
    )ruk");
    Equipment rod = item("Rod");
    rod.durability = 3;
    rod.aux = -3;
    // str is 3 * 2, and dex is -1.5 brought down to -2, not cut to -1. The clamp lifts -3 to 0,
    // while the percentage, the unfinished formula and the boolean each count as 0.
    EXPECT_EQ(ItemStats(rod), (CatStats{6, -2, 0, 0, 0, 0, 0}));
    rod.aux = 9;
    EXPECT_EQ(ItemStats(rod).int_, 5);

    // The str_aux is the seed: two separate items with the same one get the same stats, with 2 and
    // -1 landing on different stats.
    const CatStats a = ItemStats(item("Charm", "1234"));
    const CatStats b = ItemStats(item("Charm", "1234"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.sum(), 1);
    int plus_two = 0, minus_one = 0;
    for (int i = 0; i < CatStats::kCount; ++i) {
        plus_two += a[i] == 2;
        minus_one += a[i] == -1;
    }
    EXPECT_EQ(plus_two, 1);
    EXPECT_EQ(minus_one, 1);
    // Nine bonuses meet seven stats: each stat takes one at most, and the two left over are
    // dropped.
    EXPECT_EQ(ItemStats(item("Many", "7")), CatStats::all(1));
    EXPECT_EQ(ItemStats(item("Copy", "NoSuchItem")), CatStats::all(0));
    // The copied formulas read the copying item's own values. Copy has no durability in its
    // definition, so it starts at -1 and str is -1 * 2; its aux of 0 leaves dex at 0.
    EXPECT_EQ(ItemStats(item("Copy", "Rod")), (CatStats{-2, 0, 0, 0, 0, 0, 0}));
}

// An item's formula over an aux and a durability of 0 divides 0 by 0: the NaN clamps to the low
// end, as in battle, where it came out as no stat at all.
TEST(ItemStats, AClampOfNaNGivesItsLowEnd) {
    test::InstalledContent content(effect_content());
    content->items = ruk(R"ruk(
        Odd { kind trinket str "clamp(aux/durability, 1, 5)" dex "clamp(aux + 9, 1, 5)" con "max(aux/durability, 2)" }
    )ruk");
    Equipment odd = item("Odd");
    // Has to be set by hand: an item without a durability starts at -1, and 0 / -1 is an ordinary
    // zero that would give the same totals without reaching the NaN.
    odd.durability = 0;
    odd.aux = 0;
    EXPECT_EQ(ItemStats(odd), (CatStats{1, 5, 2, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace brennic
