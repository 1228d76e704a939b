// The hit record: its defaults, how copies, moves and assignments treat its two effect lists, its
// decoding from ruk, and the arithmetic that abilities and passives apply while building it.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "game/rules/characters/DamageInstance.h"
#include "util/ruk/RukObject.h"

using namespace brennic::battlefield;
using namespace brennic::characters;

namespace {

using namespace brennic;

// Stands in for the evaluator that Decode calls: a number gives its int_value, and anything else,
// such as text, gives the default passed in. The third argument is ignored.
DamageInstance::IntEval plain_int() {
    return [](const RukObject& v, int d, bool) { return v.type == RukObject::Type::Number ? v.int_value : d; };
}
DamageInstance::DoubleEval plain_double() {
    return [](const RukObject& v, double d, bool) { return v.type == RukObject::Type::Number ? v.number_value : d; };
}

// The returned record may hold pointers into def, as the effects test below shows, so def must
// outlive it wherever effect data is read.
DamageInstance decoded(const RukObject& def) {
    DamageInstance d;
    d.Decode(def, nullptr, plain_int(), plain_double());
    return d;
}

TEST(DamageInstance, ADefaultHitLandsOnEveryLayerAndNeverCritsUnlessForced) {
    const DamageInstance d;
    EXPECT_TRUE(d.from_data);
    EXPECT_TRUE(d.can_backstab);
    EXPECT_TRUE(d.contact_requires_adjacency);
    EXPECT_TRUE(d.can_instapop);
    EXPECT_EQ(d.layer, 5);
    EXPECT_EQ(d.accuracy, 1.0);
    EXPECT_EQ(d.crit_chance, 0.0);
    EXPECT_EQ(d.crit_multiplier, 2.0);
    EXPECT_EQ(d.min_amount, 1);
    EXPECT_EQ(d.target_cell, (iVec2D{-999, -999}));
    EXPECT_EQ(d.id, -1);
    // Room for four effects before the list has to grow; the copy test below adds a fifth to get
    // past this.
    EXPECT_EQ(d.effects.capacity, 4u);
}

TEST(DamageInstance, CopiesOwnTheirEffectsAndMovesTakeOnlyThePendingList) {
    DamageInstance a;
    // The fifth effect exceeds the capacity of 4. Stacks equal the index, so finding 4 stacks at
    // index 4 shows that the copy reached the last entry.
    for (int i = 0; i < 5; ++i) a.AddEffect("Burn", i, 1.0, false);
    const DamageInstance copy = a;
    ASSERT_EQ(copy.effects.size(), 5u);
    EXPECT_NE(copy.effects.data(), a.effects.data());
    EXPECT_EQ(copy.effects[4].stacks, 4);

    DamageInstance small;
    small.AddEffect("Wet", 1, 1.0, false);
    const DamageInstance small_copy = small;
    // Four or fewer stay inside the record.
    EXPECT_EQ(static_cast<const void*>(small_copy.effects.data()), static_cast<const void*>(&small_copy.effects.storage));

    DamageInstance source;
    source.AddEffect("Wet", 2, 1.0, false);
    // From here on AddEffect puts new effects in pending_effects, while "Wet" stays in effects.
    // The source thus enters the move with one entry in each list.
    source.defer_effects = true;
    source.AddEffect("Burn", 3, 1.0, false);
    ASSERT_EQ(source.pending_effects.size(), 1u);
    DamageInstance moved = std::move(source);
    EXPECT_EQ(moved.pending_effects.size(), 1u);
    EXPECT_EQ(source.pending_effects.size(), 0u);  // NOLINT(bugprone-use-after-move): the rule under test
    // The move copies effects rather than taking them, so source and moved hold one each; only the
    // pending list is emptied.
    EXPECT_EQ(source.effects.size(), 1u);
    EXPECT_EQ(moved.effects.size(), 1u);

    // Assigns the record to itself through a reference. An assignment that cleared its lists
    // before copying would lose both entries here.
    DamageInstance& same = moved;
    moved = same;
    EXPECT_EQ(moved.effects.size(), 1u);
    EXPECT_EQ(moved.pending_effects.size(), 1u);
}

TEST(DamageInstance, DecodingReadsAmountsFlagsTypesElementsAndEffects) {
    struct Case {
        const char* text;
        int32_t amount;
        bool is_damage, is_heal, no_amount;
        int32_t min_amount;
    };
    // Heals are stored as negative amounts. Zero damage sets no_amount and neither kind flag, but
    // 0.4 is still damage and is raised to the minimum of 1. Heal overrides damage, and raw_damage
    // overrides both. The raw forms lower min_amount to 0. Negating the lowest raw_heal would give
    // 2147483648, one more than int32_t holds, so it stops at 2147483647 and is still flagged as a
    // heal.
    const Case cases[] = {
        {"damage 0", 0, false, false, true, 0},
        {"damage 0.4", 1, true, false, false, 1},
        {"damage -3", 1, true, false, false, 1},
        {"heal 2", -2, false, true, false, 1},
        {"damage 5 heal 2", -2, false, true, false, 1},
        {"damage 5 heal 2 raw_damage 7", 7, true, false, false, 0},
        {"raw_heal 3", -3, false, true, false, 0},
        // A mod's heal of the most negative whole number has no positive counterpart to negate to:
        // it reads as a negative heal does, the least heal.
        {"heal -5", -1, false, true, false, 1},
        {"heal -2147483648", -1, false, true, false, 1},
        {"raw_heal -2147483648", 2147483647, false, true, false, 0},
        {"damage -2147483648", 1, true, false, false, 1},
    };
    for (const Case& c : cases) {
        const DamageInstance d = decoded(RukObject::load_from_text(c.text));
        EXPECT_EQ(d.amount, c.amount) << c.text;
        EXPECT_EQ(d.is_damage, c.is_damage) << c.text;
        EXPECT_EQ(d.is_heal, c.is_heal) << c.text;
        EXPECT_EQ(d.no_amount, c.no_amount) << c.text;
        EXPECT_EQ(d.min_amount, c.min_amount) << c.text;
    }

    const DamageInstance flags = decoded(RukObject::load_from_text(
        "cant_miss 1 contact_requires_adjacency 0 piercing true type \"ranged\" ranged false makes_contact false"));
    // The numbers 1 and 0 do not count as booleans: cant_miss stays false and
    // contact_requires_adjacency keeps its default of true.
    EXPECT_FALSE(flags.cant_miss);
    EXPECT_TRUE(flags.contact_requires_adjacency);
    EXPECT_TRUE(flags.piercing);
    EXPECT_EQ(flags.type, damage_type::physical);
    EXPECT_FALSE(flags.ranged);
    EXPECT_TRUE(flags.no_contact);
    EXPECT_FALSE(flags.forced_contact);
    EXPECT_TRUE(flags.from_data);
    // A null definition clears from_data, although a fresh record starts with it true.
    EXPECT_FALSE(decoded(RukObject::shared_null).from_data);

    const DamageInstance wet = decoded(RukObject::load_from_text("elements [\"water\"]"));
    EXPECT_TRUE(wet.elements.has(Element::water) && wet.elements.has(Element::greater_water) &&
                wet.elements.has(Element::lesser_water));
    // The relation runs one way: water brings both its greater and lesser forms, while
    // lesser_water brings water but not greater_water. A bare string works as well as a list.
    const DamageInstance lesser = decoded(RukObject::load_from_text("elements \"lesser_water\""));
    EXPECT_TRUE(lesser.elements.has(Element::water));
    EXPECT_FALSE(lesser.elements.has(Element::greater_water));

    // The three forms of an effect: a bare stack count, which gets chance 1.0; a list of stacks
    // and chance; and an object with named fields. def is a named variable because the last
    // effect's data points into it.
    const RukObject def =
        RukObject::load_from_text("effects { Burn 3 Wet [3 \"50%\"] Poison { stacks 2 chance \"25%\" } }");
    const DamageInstance fx = decoded(def);
    ASSERT_EQ(fx.effects.size(), 3u);
    EXPECT_STREQ(fx.effects[0].name, "Burn");
    EXPECT_EQ(fx.effects[0].stacks, 3);
    EXPECT_EQ(fx.effects[0].chance, 1.0);
    EXPECT_EQ(fx.effects[1].chance, 0.5);
    EXPECT_EQ(fx.effects[2].stacks, 2);
    EXPECT_EQ(fx.effects[2].chance, 0.25);
    EXPECT_EQ(fx.effects[2].data, &def.child("effects").child("Poison"));
}

TEST(DamageInstance, AnAddElementEffectWithASureChanceAddsTheElementInstead) {
    const RukObject fire = RukObject::load_from_text("x \"fire\"");
    DamageInstance d;
    // At chance 0.5 the element is not certain, so the effect stays in the list. At 1.0 the
    // element goes straight into elements and the list still has one entry.
    d.AddEffect({"AddElement", 1, 0.5, &fire.child("x")});
    EXPECT_EQ(d.effects.size(), 1u);
    d.AddEffect({"AddElement", 1, 1.0, &fire.child("x")});
    EXPECT_EQ(d.effects.size(), 1u);
    EXPECT_TRUE(d.elements.has(Element::fire));
}

TEST(DamageInstance, BoostsNeverCrossZeroAndMergesCombineByTheFlagRules) {
    struct Boost {
        int32_t amount;
        int32_t bonus;
        int32_t expected;
    };
    // The bonus acts on the magnitude and the sign is kept: -3 with 2 gives -5. 4 with -10 would
    // pass zero and stops at 1, and -4 stops at -1. An amount of 0 stays 0 whatever the bonus.
    for (const Boost& b : {Boost{4, -10, 1}, Boost{-4, -10, -1}, Boost{0, 5, 0}, Boost{3, 2, 5}, Boost{-3, 2, -5}}) {
        DamageInstance d;
        d.amount = b.amount;
        d.BoostDamage(b.bonus);
        EXPECT_EQ(d.amount, b.expected) << b.amount << " + " << b.bonus;
    }

    DamageInstance hit, other;
    hit.amount = 3;
    other.amount = 2;
    other.missed = true;
    other.can_instapop = false;
    other.accuracy = 0.5;
    other.direction = {1, 0};
    other.AddEffect("Wet", 1, 1.0, false);
    // Amounts add up, 3 + 2 = 5. One missed hit marks the result as missed, and one hit that
    // cannot instapop rules it out for both.
    hit.Merge(other);
    EXPECT_EQ(hit.amount, 5);
    EXPECT_TRUE(hit.missed);
    EXPECT_FALSE(hit.can_instapop);
    EXPECT_EQ(hit.accuracy, 0.5);
    EXPECT_EQ(hit.direction, (iVec2D{1, 0}));
    EXPECT_TRUE(hit.HasEffect("Wet"));
}

TEST(DamageInstance, RemovedEffectsKeepTheirSlotUnderTheTombstoneName) {
    DamageInstance d;
    d.AddEffect("Burn", 1, 1.0, false);
    d.AddEffect("Wet", 1, 1.0, false);
    // The slot is renamed, not erased, so "Wet" keeps index 1 and the size stays 2. Code that
    // walks the list must expect such entries.
    d.RemoveEffect("Burn");
    ASSERT_EQ(d.effects.size(), 2u);
    EXPECT_STREQ(d.effects[0].name, "StatusTombstone");
    EXPECT_FALSE(d.HasEffect("Burn"));
    d.AddEffectStacks("Wet", 2);
    EXPECT_EQ(d.EffectStacks("Wet"), 3);
    // With true as the last argument, a name already present gets no second entry: the size is
    // still the tombstone plus "Wet".
    d.AddEffect("Wet", 1, 1.0, true);
    EXPECT_EQ(d.effects.size(), 2u);
}

// Ids run 1, 2, ... up to 0x7ffffffffffffffe and then start at 1 again: 0 and -1, which mark
// a hit with no id, are never given.
TEST(DamageInstance, IdsRunUpToOneBelowTheLargestAndWrapToOne) {
    struct Case {
        int64_t last, next;
    };
    const Case cases[] = {
        {0, 1},
        {41, 42},
        {0x7ffffffffffffffd, 0x7ffffffffffffffe},
        {0x7ffffffffffffffe, 1},
    };
    for (const Case& c : cases) {
        // A local counter lets the wrap be tested without moving the one that NextID() uses.
        std::atomic<int64_t> last{c.last};
        EXPECT_EQ(DamageInstance::NextID(last), c.next) << std::hex << c.last;
        EXPECT_EQ(last.load(), c.next) << std::hex << c.last;
    }
    // Other tests may already have drawn ids from this shared counter, so only the sign and the
    // step of one are checked, not a fixed value.
    const int64_t first = DamageInstance::NextID();
    EXPECT_GT(first, 0);
    EXPECT_EQ(DamageInstance::NextID(), first + 1);
}

}  // namespace
