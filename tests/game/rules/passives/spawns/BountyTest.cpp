// A bounty: hits from characters hurt more, and the setter is paid for the death.

#include "tests/game/rules/passives/turns/MarkBoardFixture.h"

namespace round_and_mark_test {
namespace {

// Hits from a character on the marked owner hurt a quarter more (truncated); others do not.
TEST(BountyStatuses, HitsFromCharactersHurtAQuarterMore) {
    struct Case {
        int32_t type;
        int amount;
        bool from_character;
        int after;
    };
    const Case cases[] = {
        {damage_type::physical, 5, true, 6},   {damage_type::physical, 3, true, 3},
        {damage_type::spell, 4, true, 5},       {damage_type::trample, 8, true, 10},
        {damage_type::knockblock, 4, true, 5},  {damage_type::heal, -4, true, -4},
        {damage_type::status, 4, true, 4},      {damage_type::tile, 4, true, 4},
        {damage_type::physical, 5, false, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.type) + " for " + std::to_string(k.amount));
        Board w;
        w.b.apply("Bounty", w.o, 3, "", w.e);
        DamageInstance d;
        d.amount = k.amount;
        d.type = k.type;
        d.source = k.from_character ? w.f->grid_object : nullptr;
        d.id = DamageInstance::NextID();
        w.o->receive_damage_passives(d, nullptr, false);
        EXPECT_EQ(d.amount, k.after);
    }
}

// The setter is paid the stacks when the owner dies while the setter lives; the bounty ends with
// the setter's turn, its death or the owner's.
TEST(BountyStatuses, TheSetterIsPaidForTheDeathWhileItsBountyLasts) {
    enum class Before { nothing, others_turn_end, setters_turn_end, setter_dies, setter_dies_and_upkeep };
    struct Case {
        Before before;
        bool lasts;
        int paid;
    };
    const Case cases[] = {
        {Before::nothing, true, 3},
        {Before::others_turn_end, true, 3},
        {Before::setters_turn_end, false, 0},
        {Before::setter_dies, true, 0},
        {Before::setter_dies_and_upkeep, false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.before));
        Board w;
        w.b.apply("Bounty", w.o, 3, "", w.e);
        switch (k.before) {
            case Before::nothing: break;
            case Before::others_turn_end: w.b.end_turn(w.f); break;
            case Before::setters_turn_end: w.b.end_turn(w.e); break;
            case Before::setter_dies: w.b.hit(w.e, 100, w.f); break;
            case Before::setter_dies_and_upkeep:
                w.b.hit(w.e, 100, w.f);
                w.o->idle_upkeep();
                break;
        }
        EXPECT_EQ(live(w.o, "Bounty"), k.lasts ? 1 : 0);
        const int coins = w.e->held_coins;
        w.b.hit(w.o, 100, w.a);
        ASSERT_TRUE(w.o->dead);
        EXPECT_EQ(w.e->held_coins - coins, k.paid);
        EXPECT_EQ(live(w.o, "Bounty"), 0);
    }
}

}  // namespace
}  // namespace round_and_mark_test
