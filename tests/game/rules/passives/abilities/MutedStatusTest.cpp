// The silence on spell slots, on the ability board: applied by name, read by each spell's own
// refresh, ended by the idle upkeep once its caster has fallen.
#include <string>

#include "game/rules/abilities/Ability.h"
#include "game/rules/passives/abilities/MutedStatus.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace muted_test {
namespace {

using bound_test::BoundBattle;
using bound_test::live;
using namespace brennic;
using namespace brennic::passives;

struct Board {
    BoundBattle b;
    Character* o = b.cat("O", {3, 3}, 1);
    Character* s = b.cat("S", {6, 6}, 2);
    Board() {
        // Four filled spell slots and an empty fifth.
        for (int i = 0; i < 3; ++i) o->spells.push_back(b.own(o, "Bolt"));
        o->spells.push_back(nullptr);
    }
    int silenced() {
        b.refresh(o);
        int n = 0;
        for (Ability* a : o->spells)
            if (a && a->cost_info.cant_cast) ++n;
        return n;
    }
};

TEST(Muted, EachStackSilencesAFilledSlotWhileItsCasterStands) {
    struct Case {
        int stacks;
        int silenced;
    };
    for (const Case& k : {Case{1, 1}, Case{2, 2}, Case{9, 4}}) {
        SCOPED_TRACE(k.stacks);
        Board w;
        ASSERT_EQ(w.silenced(), 0);
        auto* m = static_cast<Muted*>(w.b.apply("Muted", w.o, k.stacks, "", w.s));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(w.silenced(), k.silenced);
        EXPECT_EQ(static_cast<int>(m->muted_slots.size()), k.silenced);
        for (int32_t slot : m->muted_slots) {
            EXPECT_LT(slot, 4);
            EXPECT_FALSE(w.o->spells[static_cast<size_t>(slot)]->CanCast(false));
        }
        // Its caster still stands: the upkeep keeps it.
        w.o->idle_upkeep();
        EXPECT_EQ(live(w.o, "Muted"), 1);
        w.s->Die(false, nullptr, true);
        w.o->idle_upkeep();
        EXPECT_EQ(live(w.o, "Muted"), 0);
        EXPECT_EQ(w.silenced(), 0);
    }
}

TEST(Muted, ACharacterWhoseManaDoesNotMatterCannotBeMuted) {
    Board w;
    w.o->mana_matters = false;
    w.b.apply("Muted", w.o, 2, "", w.s);
    EXPECT_EQ(live(w.o, "Muted"), 0);
    EXPECT_EQ(w.silenced(), 0);
}

}  // namespace
}  // namespace muted_test
