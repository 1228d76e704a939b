// The four identity operations that DeriveComponentWithBoilerplate gives a class, on test classes
// that reuse real names, bases and ids (the real classes live with their behaviour elsewhere).
#include <gtest/gtest.h>

#include <string>

#include "engine/ComponentSystem/ComponentBoilerplate.h"

namespace brennic::classtable_test {

// Builds a small tree of empty classes under Component for the tests below to query. Each one
// passes itself, its direct base and its id to the template, so a base has to be declared before
// the classes that derive from it. Name, base and id must all match the class table, or the
// declaration does not compile. BloodRain, for one, goes through GlobalModifier and Passive and so
// has the chain 0, 1408, 1035, 354.
class Transform : public DeriveComponentWithBoilerplate<Transform, Component, 1> {};
class Passive : public DeriveComponentWithBoilerplate<Passive, Component, 1408> {};
class GlobalModifier : public DeriveComponentWithBoilerplate<GlobalModifier, Passive, 1035> {};
class BloodRain : public DeriveComponentWithBoilerplate<BloodRain, GlobalModifier, 354> {};
class Rain : public DeriveComponentWithBoilerplate<Rain, GlobalModifier, 1522> {};
class Status : public DeriveComponentWithBoilerplate<Status, Passive, 1831> {};
class Stealth : public DeriveComponentWithBoilerplate<Stealth, Status, 1943> {};
class StealthUntilBasicAttack : public DeriveComponentWithBoilerplate<StealthUntilBasicAttack, Stealth, 1946> {};
class DoubleCast : public DeriveComponentWithBoilerplate<DoubleCast, Status, 782> {};
class DoubleCastSpellThisTurn : public DeriveComponentWithBoilerplate<DoubleCastSpellThisTurn, DoubleCast, 786> {};
class DoubleCastSpellsEachTurn_Status
    : public DeriveComponentWithBoilerplate<DoubleCastSpellsEachTurn_Status, Status, 787> {};
class StatusOnKill : public DeriveComponentWithBoilerplate<StatusOnKill, Passive, 1907> {};
class KnockbackDamageImmuneUntilSettled
    : public DeriveComponentWithBoilerplate<KnockbackDamageImmuneUntilSettled, Status, 1191> {};
class TacticsTile : public DeriveComponentWithBoilerplate<TacticsTile, Component, 1984> {};
class WaterTile : public DeriveComponentWithBoilerplate<WaterTile, TacticsTile, 2183> {};
class WaterTile_Current : public DeriveComponentWithBoilerplate<WaterTile_Current, WaterTile, 2184> {};

struct IdentityCase {
    // Borrowed pointer to a local of the test, typed as the base so that the calls reach the
    // subclass through virtual dispatch.
    const Component* c;
    const char* name;
    int32_t id;
    // Ids from the root down, the class's own id last.
    std::vector<int32_t> chain;
    // A sample, not the full list: DoubleCastSpellThisTurn names just DoubleCast and Status,
    // though Passive is in its chain too.
    std::vector<const char*> is_a;
    std::vector<const char*> is_not;
};

// Copies the used ids into a vector for comparison, after checking that the rest of the sixteen
// entries are zero. The record must not be null.
std::vector<int32_t> chain_of(const Component& c) {
    const TypeIdChain* chain = c.type_id_chain();
    // EXPECT, because gtest's ASSERT macros need a function that returns void. BloodRain has count
    // 4, so entries 4 to 15 are checked.
    for (uint64_t i = chain->count; i < 16; ++i) EXPECT_EQ(chain->ids[i], 0) << c.type_name() << " entry " << i;
    return std::vector<int32_t>(chain->ids, chain->ids + chain->count);
}

TEST(ComponentBoilerplate, AnswersTheFourOperations) {
    const Component component;
    const Transform transform;
    const BloodRain blood_rain;
    const StealthUntilBasicAttack stealth;
    const DoubleCastSpellThisTurn dcstt;
    const DoubleCastSpellsEachTurn_Status dcset;
    const StatusOnKill status_on_kill;
    const KnockbackDamageImmuneUntilSettled longest;
    const WaterTile_Current current;
    const Status status;
    // Among the refused names are near misses: another case, a trailing blank, a letter too few or
    // too many, a namespace prefix. DoubleCastSpellsEachTurn_Status refuses DoubleCast because its
    // declared base is Status; a shared name prefix counts for nothing.
    const IdentityCase cases[] = {
        {&component, "Component", 0, {0}, {"Component"}, {"component", "", "Transform"}},
        {&transform, "Transform", 1, {0, 1}, {"Transform", "Component"}, {"Passive", "transform"}},
        {&blood_rain, "BloodRain", 354, {0, 1408, 1035, 354},
         {"BloodRain", "GlobalModifier", "Passive", "Component"},
         {"Status", "Rain", "bloodrain", "BloodRain ", "brennic::BloodRain", "", "BloodRai", "BloodRainx"}},
        {&stealth, "StealthUntilBasicAttack", 1946, {0, 1408, 1831, 1943, 1946},
         {"StealthUntilBasicAttack", "Stealth", "Status", "Passive", "Component"}, {"StealthCritChance"}},
        {&dcstt, "DoubleCastSpellThisTurn", 786, {0, 1408, 1831, 782, 786},
         {"DoubleCast", "Status"}, {"DoubleCastSpell", "DoubleCastSpellThisTur"}},
        {&dcset, "DoubleCastSpellsEachTurn_Status", 787, {0, 1408, 1831, 787},
         {"Status"}, {"DoubleCast", "DoubleCastSpell"}},
        {&status_on_kill, "StatusOnKill", 1907, {0, 1408, 1907}, {"Passive"}, {"Status"}},
        {&longest, "KnockbackDamageImmuneUntilSettled", 1191, {0, 1408, 1831, 1191},
         {"KnockbackDamageImmuneUntilSettled"}, {"KnockbackDamageImmuneUntilSettleD", "KnockbackDamageImmune"}},
        {&current, "WaterTile_Current", 2184, {0, 1984, 2183, 2184},
         {"WaterTile", "TacticsTile", "Component"}, {"Trap", "Passive"}},
        {&status, "Status", 1831, {0, 1408, 1831}, {"Status", "Passive"}, {"StatusAfterXTurns", "Stealth"}},
    };
    for (const IdentityCase& c : cases) {
        // Adds the case name to failures reported inside chain_of as well.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.c->type_name(), c.name);
        EXPECT_EQ(c.c->type_id(), c.id);
        EXPECT_EQ(chain_of(*c.c), c.chain);
        for (const char* n : c.is_a) EXPECT_TRUE(c.c->IsA(n)) << n;
        for (const char* n : c.is_not) EXPECT_FALSE(c.c->IsA(n)) << n;
        // The record agrees with the table's own chain for the id.
        const TypeIdChain* table = class_chain_of(c.id);
        // A null record ends the whole test here, since the next line reads through it.
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(std::vector<int32_t>(table->ids, table->ids + table->count), c.chain);
    }
}

// A base's own test knows nothing of its subclasses.
TEST(ComponentBoilerplate, BaseTestDoesNotAcceptSubclassNames) {
    const GlobalModifier modifier;
    // The object is exactly a GlobalModifier, so its chain ends at 1035 and 354 is not in it.
    EXPECT_FALSE(modifier.IsA("BloodRain"));
    EXPECT_TRUE(modifier.IsA("GlobalModifier"));
    const WaterTile water;
    EXPECT_FALSE(water.IsA("WaterTile_Current"));
    const Stealth stealth;
    EXPECT_FALSE(stealth.IsA("StealthUntilBasicAttack"));
}

// Names with an embedded zero byte compare whole, not as C strings.
TEST(ComponentBoilerplate, IsAComparesWholeStrings) {
    const BloodRain b;
    // The explicit length keeps the zero byte: nine letters plus one. Without it the string would
    // stop at the zero and equal "BloodRain".
    EXPECT_FALSE(b.IsA(std::string("BloodRain\0", 10)));
    EXPECT_FALSE(b.IsA(std::string("Passive\0x", 9)));
    EXPECT_TRUE(b.IsA(std::string("Passive", 7)));
}

TEST(ComponentBoilerplate, ChainRecordIsOnePerClass) {
    const BloodRain a, b;
    const Rain rain;
    // Addresses are compared here, not contents: both objects must hand out the same static
    // record.
    EXPECT_EQ(a.type_id_chain(), b.type_id_chain());
    EXPECT_EQ(a.type_id_chain(), &BloodRain::kTypeIdChain);
    EXPECT_NE(a.type_id_chain(), rain.type_id_chain());
    // The qualified call bypasses virtual dispatch and so returns GlobalModifier's own record. The
    // cast alone would still give BloodRain's.
    EXPECT_NE(a.type_id_chain(), static_cast<const GlobalModifier&>(a).GlobalModifier::type_id_chain());
}

TEST(ComponentBoilerplate, LookupByIdMatchesSubclasses) {
    const BloodRain blood_rain;
    const Rain rain;
    const Transform transform;
    // Both chains hold 1035, at the same place; they part at the last entry, 354 against 1522.
    EXPECT_TRUE(blood_rain.has_type(1035));
    EXPECT_TRUE(rain.has_type(1035));
    EXPECT_TRUE(blood_rain.has_type(354));
    EXPECT_FALSE(rain.has_type(354));
    EXPECT_FALSE(transform.has_type(1408));
    // The casts give the braced list one element type; three different pointer types would not
    // deduce.
    for (const Component* c : {static_cast<const Component*>(&blood_rain), static_cast<const Component*>(&rain),
                               static_cast<const Component*>(&transform)})
        EXPECT_TRUE(c->has_type(0));
    // The exact-class test compares the class id alone.
    EXPECT_NE(blood_rain.type_id(), 1035);
    EXPECT_NE(rain.type_id(), 1035);
}

TEST(ComponentBoilerplate, CompileTimeConstantsMatchTheOperations) {
    // These fail the build rather than the test. The count of 5 covers 0, 1408, 1831, 1943 and
    // 1946.
    static_assert(BloodRain::kTypeId == 354);
    static_assert(StealthUntilBasicAttack::kTypeIdChain.count == 5);
    // Wrapped in a string_view so that characters are compared, not pointers.
    static_assert(std::string_view(Rain::kTypeName) == "Rain");
    EXPECT_STREQ(WaterTile_Current::kTypeName, "WaterTile_Current");
}

}  // namespace brennic::classtable_test
