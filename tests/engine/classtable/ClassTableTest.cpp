// The component class table against the totals of the class lists: class and family counts, chain
// depths, free ids, the name order of the ids and its six fixed exceptions, and the lookups.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"

namespace brennic {
namespace {

// Returns the ids from the root down to the class itself, or an empty vector for an id without a
// class. That differs from the root Component, whose chain is {0}, so a test can compare the
// result without handling null first.
std::vector<int32_t> chain_ids(int32_t id) {
    const TypeIdChain* c = class_chain_of(id);
    if (!c) return {};
    return std::vector<int32_t>(c->ids, c->ids + c->count);
}

// Declared classes whose chain holds `root` (root included).
size_t family_size(int32_t root) {
    size_t n = 0;
    // Starts at 1 to leave out Component, which is not a declared class. Each true answer adds 1,
    // at whatever depth below the root it is found.
    for (size_t i = 1; i < std::size(kComponentClasses); ++i) n += class_is_a(kComponentClasses[i].id, root);
    return n;
}

// Counts one level only, unlike family_size. TacticsTile has a family of 37 but 29 direct
// subclasses, so 7 of its classes sit deeper.
size_t direct_subclasses(int32_t base) {
    size_t n = 0;
    for (const ComponentClassInfo& c : kComponentClasses) n += c.base == base;
    return n;
}

TEST(ComponentClassTable, HoldsEveryDeclaredClassOnce) {
    // Component is not in this count, which is why the sets below reach 1684.
    EXPECT_EQ(kDeclaredComponentClassCount, 1683u);
    std::set<std::string_view> names;
    std::set<int32_t> ids;
    for (const ComponentClassInfo& c : kComponentClasses) {
        names.insert(c.name());
        ids.insert(c.id);
    }
    // A repeated name or id would collapse in its set and leave the size short.
    EXPECT_EQ(names.size(), 1684u);
    EXPECT_EQ(ids.size(), 1684u);
    // The set is sorted, so its last element is the highest id.
    EXPECT_EQ(*ids.rbegin(), 2225);
    EXPECT_EQ(class_name_of(2225), "Zombie");
    // The id count is an exclusive bound on the ids, not the number of classes; free ids lie below
    // it too.
    EXPECT_LT(*ids.rbegin(), kComponentClassIdCount);
}

TEST(ComponentClassTable, ChainDepthsMatchTheLists) {
    // Depth counts both Component and the class itself, so a class derived directly from Component
    // has depth 2.
    std::map<uint64_t, size_t> by_depth;
    for (size_t i = 1; i < std::size(kComponentClasses); ++i) {
        const TypeIdChain* c = class_chain_of(kComponentClasses[i].id);
        ASSERT_NE(c, nullptr) << kComponentClasses[i].name();
        ++by_depth[c->count];
    }
    // The four counts add up to 1683, the number of declared classes. Comparing whole maps also
    // refuses any other depth, such as 1 or 6.
    const std::map<uint64_t, size_t> expected = {{2, 217}, {3, 1010}, {4, 420}, {5, 36}};
    EXPECT_EQ(by_depth, expected);
}

TEST(ComponentClassTable, IdRangesAndFreeIds) {
    // Engine classes: 49 in 1..64 with these 15 ids free; nothing in 65..83; GameBase at 84.
    const std::set<int32_t> free_engine = {23, 26, 27, 28, 31, 35, 36, 37, 45, 46, 47, 49, 55, 58, 59};
    size_t engine = 0;
    for (int32_t id = 1; id <= 64; ++id) {
        // Checks both directions at once: a listed id must have no name and an unlisted one must
        // have a name. 64 ids less 15 free ones leaves 49.
        EXPECT_EQ(class_name_of(id).empty(), free_engine.count(id) == 1) << id;
        engine += !class_name_of(id).empty();
    }
    EXPECT_EQ(engine, 49u);
    for (int32_t id = 65; id <= 83; ++id) EXPECT_TRUE(class_name_of(id).empty()) << id;
    EXPECT_EQ(class_name_of(84), "GameBase");
    size_t free_high = 0, held_high = 0;
    // The conditional picks one of the two counters and the increment applies to that one. 508 and
    // 1633 add up to the 2141 ids from 85 to 2225.
    for (int32_t id = 85; id <= 2225; ++id) (class_name_of(id).empty() ? free_high : held_high)++;
    EXPECT_EQ(free_high, 508u);
    EXPECT_EQ(held_high, 1633u);
    for (int32_t id : {86, 88, 1081, 1082, 1283, 1288}) EXPECT_TRUE(class_name_of(id).empty()) << id;
    EXPECT_EQ(class_name_of(85), "AIControlNextTurn");
    // One past the range and below zero both give an empty name, the same answer as a free id.
    EXPECT_EQ(class_name_of(kComponentClassIdCount), "");
    EXPECT_EQ(class_name_of(-1), "");
}

struct FamilyCase {
    const char* root;
    size_t family;   // classes whose chain holds the root, the root included
    size_t direct;   // classes derived directly from it
};
// Passive's sum is itself, the Status family of 303, 153 in its other branches, and 925 direct
// subclasses without subclasses of their own. Of its 940 direct subclasses, 15 therefore have
// subclasses, Status among them.
const FamilyCase kFamilies[] = {
    {"Passive", 1 + 303 + 153 + 925, 940},
    {"Status", 303, 267},
    {"BrittleStatusBase", 9, 8},
    {"DemonicGlyph", 6, 5},
    {"FinalBossHitCountdown", 4, 3},
    {"ImbueAttackStatus", 9, 8},
    {"AuraBase", 24, 23},
    {"ConditionalPassive", 39, 38},
    {"CustomRunAwayCondition", 9, 8},
    {"GlobalAuraBase", 5, 4},
    {"GlobalModifier", 51, 50},
    {"Pickup", 7, 6},
    {"TacticsTile", 37, 29},
    {"Trap", 6, 5},
    {"GlassTile", 2, 1},
    {"WaterTile", 2, 1},
    {"Brain", 9, 6},
    {"PlayerBrain", 3, 2},
    {"Instantiatable_InCombat", 8, 7},
    {"CatPlacementArea", 4, 3},
    {"CombatTutorialDriver", 4, 3},
    {"DetatchedCombatEffect", 4, 3},
    {"FishingFishBase", 4, 3},
    {"ControlSet", 7, 6},
    {"RendererBase", 10, 3},
    {"Renderer", 4, 2},
    {"RendererIso", 2, 1},
    {"IMGUISceneBase", 4, 3},
    {"Collider", 4, 3},
    {"Broadphase", 2, 1},
};

TEST(ComponentClassTable, FamilySizesMatchTheLists) {
    for (const FamilyCase& f : kFamilies) {
        const int32_t id = class_id_of(f.root);
        // An unknown name gives -1, so a misspelt root stops the test here instead of showing up
        // as a wrong count.
        ASSERT_GE(id, 0) << f.root;
        EXPECT_EQ(family_size(id), f.family) << f.root;
        EXPECT_EQ(direct_subclasses(id), f.direct) << f.root;
    }
    // Passives that derive directly from Passive and have no subclass, by initial letter.
    const int32_t passive = class_id_of("Passive");
    size_t a_c = 0, d_p = 0, q_z = 0;
    for (const ComponentClassInfo& c : kComponentClasses) {
        // The cheap base comparison comes first because direct_subclasses scans the whole table
        // for each class it is asked about.
        if (c.base != passive || direct_subclasses(c.id) != 0) continue;
        const char first = c.name()[0];
        (first <= 'C' ? a_c : first <= 'P' ? d_p : q_z)++;
    }
    // The three groups add up to 925, the last term of Passive's sum in kFamilies, so the two must
    // change together.
    EXPECT_EQ(a_c, 289u);
    EXPECT_EQ(d_p, 313u);
    EXPECT_EQ(q_z, 323u);
    // Classes derived directly from Component, outside the families and the engine table.
    EXPECT_EQ(direct_subclasses(0), 217u);
}

// The ids from 85 on rise with the byte order of the names, with six fixed exceptions. The first
// five are listed with the ids; FinalBossHitCountdownZirar (898, before ...Explosive 899) is the
// sixth, and its id holds.
TEST(ComponentClassTable, IdsFollowByteOrderOfNamesExceptSix) {
    const std::set<std::string_view> exceptions = {"VorgrimExecute", "QuilControls", "QuilControls_VMouse",
                                                   "QuilDirector", "QuilsicController",
                                                   "FinalBossHitCountdownZirar"};
    // Leaves out the skipped names, sorts the rest by name and checks that the ids strictly rise.
    // Comparing neighbours is enough, as the order carries along the list.
    auto rises_without = [&](const std::set<std::string_view>& skip) {
        std::vector<const ComponentClassInfo*> rule;
        for (const ComponentClassInfo& c : kComponentClasses)
            if (c.id >= 85 && !skip.count(c.name())) rule.push_back(&c);
        std::sort(rule.begin(), rule.end(), [](auto* a, auto* b) { return a->name() < b->name(); });
        for (size_t i = 1; i < rule.size(); ++i)
            if (rule[i]->id <= rule[i - 1]->id) return false;
        // Also pins both ends of the range, so neither the class at 85 nor the one at 2225 may be
        // skipped.
        return rule.front()->id == 85 && rule.back()->id == 2225;
    };
    EXPECT_TRUE(rises_without(exceptions));
    // Puts each exception back alone and expects the order to break, so the set can't hold a
    // needless name. FinalBossHitCountdownZirar sorts after FinalBossHitCountdownExplosive, yet
    // 898 is below 899.
    for (std::string_view e : exceptions) {
        std::set<std::string_view> fewer = exceptions;
        fewer.erase(e);
        EXPECT_FALSE(rises_without(fewer)) << e << " is not really out of order";
    }
    EXPECT_EQ(class_id_of("FinalBossHitCountdownZirar"), 898);
    EXPECT_EQ(class_id_of("FinalBossHitCountdownExplosive"), 899);
    EXPECT_EQ(class_id_of("VorgrimExecute"), 1084);
}

struct LookupCase {
    const char* name;
    int32_t id;
    std::vector<int32_t> chain;
};
// Ids need not rise along a chain: BrittleAllStatsUp is 407 under 415, and MaskedRendererIso is
// 1265 under 1604.
const LookupCase kLookups[] = {
    {"Transform", 1, {0, 1}},
    {"BloodRain", 354, {0, 1408, 1035, 354}},
    {"Rain", 1522, {0, 1408, 1035, 1522}},
    {"StealthUntilBasicAttack", 1946, {0, 1408, 1831, 1943, 1946}},
    {"BrittleAllStatsUp", 407, {0, 1408, 1831, 415, 407}},
    {"MaskedRendererIso", 1265, {0, 5, 6, 1604, 1265}},
    {"DoubleCastSpellIfManaCostUnderThreshold", 784, {0, 1408, 785, 784}},
    {"WaterTile_Current", 2184, {0, 1984, 2183, 2184}},
    {"DbgPlayerBrain", 681, {0, 395, 1484, 681}},
    {"Lighting", 1216, {0, 1152, 1216}},
    {"FloatingDebris", 932, {0, 1152, 932}},
    {"GameBase", 84, {0, 84}},
    {"KnockbackDamageImmuneUntilSettled", 1191, {0, 1408, 1831, 1191}},
    {"AbilityEnabledOncePerFightAtHealthThreshold", 104, {0, 1408, 104}},
    {"Component", 0, {0}},
};

TEST(ComponentClassTable, LooksUpByNameAndById) {
    for (const LookupCase& c : kLookups) {
        EXPECT_EQ(class_id_of(c.name), c.id) << c.name;
        EXPECT_EQ(class_name_of(c.id), c.name);
        EXPECT_EQ(chain_ids(c.id), c.chain) << c.name;
        // The direct base is the last entry but one: for BloodRain, entry 2 of 4, which is 1035.
        // Component's chain has one entry, so its base is -1.
        EXPECT_EQ(class_base_of(c.id), c.chain.size() > 1 ? c.chain[c.chain.size() - 2] : -1) << c.name;
    }
    // The chain records are complete sixteen-entry records with zeros after the last id.
    const TypeIdChain* blood_rain = class_chain_of(354);
    for (int i = 4; i < 16; ++i) EXPECT_EQ(blood_rain->ids[i], 0);
    // Compares addresses: repeated lookups must return the same record.
    EXPECT_EQ(class_chain_of(354), class_chain_of(354));
}

TEST(ComponentClassTable, NameLookupIsExactBytes) {
    for (const char* name : {"", "bloodrain", "BloodRain ", "BloodRai", "BloodRainX", "brennic::BloodRain",
                             "COUNTERSPELL", "Uncappedhp", "Trap_Status"})
        EXPECT_EQ(class_id_of(name), -1) << '"' << name << '"';
    EXPECT_EQ(class_id_of("Counterspell"), 643);
    EXPECT_EQ(class_id_of("UncappedHP"), 2138);
    // The final small x belongs to the name.
    EXPECT_EQ(class_id_of("TransformOnElementInfluencex"), 2099);
}

TEST(ComponentClassTable, FreeIdsHaveNoEntry) {
    // Takes ids from gaps inside the range, both ends of the gap 65 to 83, and one id beyond each
    // end of the range.
    for (int32_t id : {37, 65, 83, 86, 1283, kComponentClassIdCount, -1}) {
        EXPECT_EQ(class_chain_of(id), nullptr) << id;
        // Component's base is -1 as well, so this value alone does not tell a free id from the
        // root.
        EXPECT_EQ(class_base_of(id), -1) << id;
        EXPECT_FALSE(class_is_a(id, 0)) << id;
        EXPECT_EQ(find_component_class(id), nullptr) << id;
    }
}

TEST(ComponentClassTable, IsAByIdFollowsTheDeclaredBase) {
    struct Case { const char* cls; const char* base; bool is_a; };
    // Names mislead here: BrittleAllStatsUp is no Brittle, and GlobalHealthRegenAura has
    // GlobalModifier as a base while GlobalManaRegenAura has GlobalAuraBase.
    const Case cases[] = {
        {"BloodRain", "GlobalModifier", true},  {"Rain", "GlobalModifier", true},
        {"BloodRain", "Rain", false},           {"BloodRain", "Component", true},
        {"BrittleAllStatsUp", "Brittle", false}, {"BrittleDuringElement", "Brittle", true},
        {"GlobalHealthRegenAura", "GlobalModifier", true}, {"GlobalHealthRegenAura", "GlobalAuraBase", false},
        {"GlobalManaRegenAura", "GlobalAuraBase", true},   {"ReplaceBasicAttackWhenDead", "ReplaceBasicAttack", false},
        {"FloatingDebris", "Debris", false},    {"LandMine", "Trap", true},
        {"BrittleAllStatsUp", "TacticsTile", false}, {"StatusOnKill", "Status", false},
        {"MaskedRendererIso", "RendererBase", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(class_is_a(class_id_of(c.cls), class_id_of(c.base)), c.is_a) << c.cls << " / " << c.base;
    // Engine constants agree with the table.
    EXPECT_EQ(class_id::PlayerBrain, 1484);
    EXPECT_EQ(class_id::TacticsTile, 1984);
    EXPECT_EQ(class_id::Zombie, 2225);
}

}  // namespace
}  // namespace brennic
