// Leeches and the soul link on the ability board: round ends and turn ends run through the
// battle's own routines, the delayed drains through the frames of the scene, hits through
// ReceiveDamage.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/characters/Character.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace leech_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;

using bound_test::live;

// A leeches C, the carrier; both at 10 of 20 health so a heal shows.
struct Board {
    BoundBattle b;
    Character* a = b.cat("A", {2, 2}, 1);
    Character* c = b.cat("C", {6, 6}, 2);
    Board() {
        a->health = 10;
        c->health = 10;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) b.frame();
    }
};

struct DrainCase {
    const char* what;
    int stacks;
    int carrier_health;
    bool applier_takes_turns;
    // Where the drain comes: at the round's end, or a moment after the applier's turn ends.
    bool at_round_end;
    int applier_health_after;
    int carrier_health_after;
};

const DrainCase kDrains[] = {
    {"a drain of 3", 3, 10, false, true, 13, 7},
    // The applier gains no more than the carrier had.
    {"more leeches than health", 5, 3, false, true, 13, -2},
    {"an applier that takes turns", 3, 10, true, false, 13, 7},
};

TEST(LeechStatuses, LeechesBiteTheCarrierAndFeedTheApplierWhenItsTurnOrTheRoundEnds) {
    for (const DrainCase& k : kDrains) {
        SCOPED_TRACE(k.what);
        Board w;
        w.b.frame();
        w.c->health = k.carrier_health;
        w.a->turn_order.takes_turns = k.applier_takes_turns;
        w.b.apply("Leeches", w.c, k.stacks, "", w.a);
        w.b.round_end(w.c);
        w.frames(2);
        if (!k.at_round_end) {
            EXPECT_EQ(w.c->health, k.carrier_health) << "waits for the applier's turn";
            w.b.end_turn(w.a);
            EXPECT_EQ(w.c->health, k.carrier_health) << "a moment later";
            w.frames(12);
        }
        EXPECT_EQ(w.a->health, k.applier_health_after);
        EXPECT_EQ(std::max(0, w.c->health), std::max(0, k.carrier_health_after));
    }
}

// Without an applier the carrier is still bitten and nobody is fed; a dead carrier is not bitten.
TEST(LeechStatuses, LeechesWithoutAnApplierStillBiteAndADeadCarrierIsLeftAlone) {
    Board w;
    apply_status("Leeches", w.c, 2, nullptr, nullptr, nullptr, false, true);
    w.b.round_end(w.c);
    EXPECT_EQ(w.c->health, 8);
    EXPECT_EQ(w.a->health, 10);
    Board d;
    d.a->turn_order.takes_turns = false;
    d.b.apply("Leeches", d.c, 2, "", d.a);
    d.c->Die(true, nullptr, true);
    const int health = d.c->health;
    d.b.round_end(d.c);
    EXPECT_EQ(d.c->health, health);
    EXPECT_EQ(d.a->health, 10);
}

// A summoned applier that has died, or has been taken off the board alive, hands its leeches to
// its summoner, merging with those the summoner already has on the carrier.
TEST(LeechStatuses, LeechesOfAMinionGonePassToItsSummonerAndMerge) {
    for (const bool dies : {true, false}) {
        SCOPED_TRACE(dies ? "the minion dies" : "the minion is taken off the board alive");
        Board w;
        Character* minion = w.b.cat("M", {2, 5}, 1);
        minion->spawner = PooledHandle<Character>(w.a);
        w.a->turn_order.takes_turns = false;
        minion->turn_order.takes_turns = false;
        minion->health = 10;
        w.b.apply("Leeches", w.c, 2, "", w.a);
        w.b.apply("Leeches", w.c, 3, "", minion);
        EXPECT_EQ(live(w.c, "Leeches"), 2);
        if (dies)
            minion->Die(true, nullptr, true);
        else
            minion->grid_object->RemoveFromGrid(true);
        // The summoner's own leeches drain first; the minion's then join them.
        w.b.round_end(w.c);
        EXPECT_EQ(live(w.c, "Leeches"), 1);
        EXPECT_EQ(w.c->status_stacks("Leeches"), 5);
        EXPECT_EQ(w.a->health, 12);
        w.b.round_end(w.c);
        EXPECT_EQ(w.a->health, 17);
        EXPECT_EQ(w.c->health, 3);
        if (!dies) {
            EXPECT_EQ(minion->health, 10) << "nothing fed the minion off the board";
        }
    }
}

TEST(LeechStatuses, ManaLeechesDrainTheCarriersManaAndFeedTheApplierAMomentLater) {
    Board w;
    w.b.frame();
    w.a->turn_order.takes_turns = false;
    w.a->mana = 4;
    w.b.apply("ManaLeeches", w.c, 3, "", w.a);
    w.b.round_end(w.c);
    EXPECT_EQ(w.c->mana, 7);
    EXPECT_EQ(w.a->mana, 4);
    w.frames(40);
    EXPECT_EQ(w.a->mana, 7);
    EXPECT_EQ(w.c->health, 10) << "mana only";
}

// Hears the particle streams the rules ask for.
class StreamLog : public Presentation {
public:
    void queue_animation(Component*, std::string_view) override {}
    bool is_busy(const Component*) const override { return false; }
    void show_number(Component*, double, std::string_view) override {}
    void play_sound_event(std::string_view, Component*) override {}
    void play_particles(std::string_view definition, Component* at) override { plain.emplace_back(definition, at); }
    void play_particles_from(std::string_view definition, Component* bound_to, Component* at, int count) override {
        streams.push_back({std::string(definition), bound_to, at, count});
    }
    struct Stream {
        std::string definition;
        Component* bound_to;
        Component* at;
        int count;
    };
    std::vector<Stream> streams;
    std::vector<std::pair<std::string, Component*>> plain;
};

// Drained mana is seen going from the one drained to the one that drew it: the stream is bound to
// the drawer and its particles, one for each point drained, start where the drained one stands.
TEST(LeechStatuses, DrainedManaIsSeenFlyingFromTheDrainedToTheDrawer) {
    struct Row {
        const char* status;
        int amount;
        int carrier_mana;
        int particles;
    };
    const Row rows[] = {
        {"ManaLeeches", 3, 10, 3},
        // A steal takes no more than the carrier has, and shows no more.
        {"ManaSteal", 3, 2, 2},
        {"ManaStealToHealth", 4, 10, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.status);
        StreamLog seen;
        Board w;
        w.b.director->context.presentation = &seen;
        w.b.frame();
        w.a->turn_order.takes_turns = false;
        w.c->mana = row.carrier_mana;
        w.b.apply(row.status, w.c, row.amount, "", w.a);
        w.b.round_end(w.c);
        ASSERT_EQ(seen.streams.size(), 1u);
        EXPECT_EQ(seen.streams[0].definition, "ManaDrain");
        EXPECT_EQ(seen.streams[0].bound_to, w.a);
        EXPECT_EQ(seen.streams[0].at, w.c);
        EXPECT_EQ(seen.streams[0].count, row.particles);
        EXPECT_TRUE(seen.plain.empty());
        w.b.director->context.presentation = nullptr;
    }
}

// Health one linked character loses is dealt to each other linked one in the next frame, piercing
// their shields; those echoes do not echo again, and a character outside the link is untouched.
TEST(LeechStatuses, ASoulLinkSharesLostHealthOnce) {
    Board w;
    Character* third = w.b.cat("T", {8, 8}, 2);
    Character* outside = w.b.cat("X", {0, 8}, 2);
    for (Character* c : {w.a, w.c, third}) w.b.apply("SoulLink", c, 1);
    third->shield = 5;
    w.b.frame();
    Character* attacker = w.b.cat("F", {2, 3}, 2);
    w.b.hit(w.a, 4, attacker);
    EXPECT_EQ(w.a->health, 6);
    w.b.frame();
    EXPECT_EQ(w.c->health, 6);
    EXPECT_EQ(third->health, 16);
    EXPECT_EQ(third->shield, 5);
    w.frames(3);
    EXPECT_EQ(w.a->health, 6) << "no echo of the echo";
    EXPECT_EQ(w.c->health, 6);
    EXPECT_EQ(outside->health, 20);
}

// The stacks of a named effect the hit carries with certainty.
int sure_stacks(const DamageInstance& d, const char* name) {
    int n = 0;
    for (const auto& e : d.effects)
        if (e.is(name) && e.chance == 1.0) n += e.stacks;
    return n;
}

struct KeptLeechCase {
    const char* what;
    const char* status;
    bool applied_by_owner;
    // The carrier falls to the owner's own basic attack rather than to another's blow.
    bool killed_by_owners_strike;
    int carried;
};

const KeptLeechCase kKeptLeeches[] = {
    {"leeches of a carrier struck down by another", "Leeches", true, false, 3},
    {"mana leeches of a carrier struck down by another", "ManaLeeches", true, false, 3},
    // Credited while the killing blow still plays, so they wait for it to end.
    {"leeches of a carrier the owner's strike kills", "Leeches", true, true, 3},
    {"leeches someone else applied", "Leeches", false, false, 0},
};

// A holds the keeping of leeches. The leeches C carried when it died come back on A's next basic
// attack (striking D behind A), and only on that one.
TEST(LeechStatuses, LeechesACarrierLosesComeBackOnTheAppliersNextBasicAttack) {
    for (const KeptLeechCase& k : kKeptLeeches) {
        SCOPED_TRACE(k.what);
        BoundBattle b;
        Character* a = b.cat("A", {3, 5}, 1);
        Character* c = b.cat("C", {4, 5}, 2);
        Character* d = b.cat("D", {2, 5}, 2);
        Character* e = b.cat("E", {8, 8}, 1);
        a->turn_order.takes_turns = e->turn_order.takes_turns = false;
        ASSERT_NE(b.attach("ImmortalLeeches", a), nullptr);
        b.frame();
        b.apply(k.status, c, 3, "", k.applied_by_owner ? a : e);
        if (k.killed_by_owners_strike) {
            c->health = 2;
            b.strike(a);
        } else {
            b.hit(c, 50, e);
        }
        ASSERT_TRUE(c->dead);
        b.refresh(a);
        EXPECT_EQ(sure_stacks(a->basic_attack->damage_instance, k.status), k.carried);
        b.strike(a, {-1, 0});
        EXPECT_EQ(d->status_stacks(k.status), k.carried);
        b.refresh(a);
        EXPECT_EQ(sure_stacks(a->basic_attack->damage_instance, k.status), 0) << "one attack only";
    }
}

}  // namespace
}  // namespace leech_test
