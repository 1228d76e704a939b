// The autocasts on the ability board: the turn's begin and end and the round's end as the battle's
// routines raise them; E in front of the owner tells the strike at the owner's own cell.
#include <gtest/gtest.h>

#include <string>

#include "game/rules/abilities/AbilityPresentation.h"
#include "game/rules/passives/triggers/Autocasts.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace autocasts_test {

using namespace bound_test;

// Drives one autocast passive through a chosen moment of the battle and reads the result from E's
// health. Autocasting builds a fresh board with the passive attached to O, and its at() raises the
// moment and carries the cast to its end. The tables pair passives, data and moments with the
// expected outcome: E starts at 20, and one cast takes 2. The last test needs no battle and calls
// the cell-picking helper directly.
enum class Moment { turn_begin, turn_end, round_end };

struct Autocasting {
    BoundBattle b;
    Character* o = nullptr;
    Character* e = nullptr;
    // The extra text goes to the battle before anything is attached, so a passive's data can name
    // an ability defined there, as Shout is below.
    Autocasting(const std::string& passive, const std::string& data, const std::string& more = "") : b(more) {
        o = b.cat("O", {4, 5}, 1);
        e = b.cat("E", {5, 5}, 2);
        EXPECT_NE(b.attach(passive, o, data), nullptr);
        b.frame();
    }
    // Raises the moment for the owner, then ends the cast it may have started. The luck test calls
    // this 200 times on one battle, so each call closes its cast before the next moment comes.
    void at(Moment m) {
        switch (m) {
            case Moment::turn_begin: b.begin_turn(o); break;
            case Moment::turn_end: b.end_turn(o); break;
            case Moment::round_end: b.round_end(o); break;
        }
        b.settle();
        o->FinishCast(false);
        b.settle();
    }
};

TEST(Autocasts, EachCastsAtItsOwnMomentOnly) {
    struct Case {
        const char* passive;
        Moment moment;
        bool casts;
    };
    // Each passive is tried at its own moment and at one that belongs to another, so a passive
    // answering to the wrong moment fails its second row.
    const Case cases[] = {
        {"AutocastEachTurn", Moment::turn_end, true},       {"AutocastEachTurn", Moment::turn_begin, false},
        {"AutocastEachTurnBegin", Moment::turn_begin, true}, {"AutocastEachTurnBegin", Moment::round_end, false},
        {"AutocastEachRound", Moment::round_end, true},      {"AutocastEachRound", Moment::turn_end, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.passive) + " at " + std::to_string(static_cast<int>(k.moment)));
        Autocasting t(k.passive, "{ ability Hit }");
        t.at(k.moment);
        EXPECT_EQ(t.e->health, k.casts ? 18 : 20);
    }
}

TEST(Autocasts, TheChanceAndTheStun) {
    struct Case {
        const char* data;
        bool stunned;
        bool casts;
    };
    // The chance may be a number or a percent string. A stun stops the cast unless the data says
    // even_if_stunned.
    const Case cases[] = {
        {"{ ability Hit chance 0 }", false, false},
        {"{ ability Hit chance \"100%\" }", false, true},
        {"{ ability Hit }", true, false},
        {"{ ability Hit even_if_stunned true }", true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.data);
        Autocasting t("AutocastEachTurn", k.data);
        if (k.stunned) t.b.apply("Stun", t.o, 2);
        t.at(Moment::turn_end);
        EXPECT_EQ(t.e->health, k.casts ? 18 : 20);
    }
}

// With luck, the polarity decides whether it helps: over many turn ends a 50% cast lands more
// often with it than against it.
TEST(Autocasts, LuckTiltsTheChanceByThePolarity) {
    int casts[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
        Autocasting t("AutocastEachTurn", side == 0 ? "{ ability Hit chance 0.5 }" : "{ ability Hit chance 0.5 advantage_polarity -1 }");
        // The base stat counts only once the stats are recomputed, so both lines come before the
        // first turn end.
        t.o->base_stats[Character::kLck] = 35;
        t.o->recompute_stats(nullptr, true);
        // 200 casts take at most 400 health, so E outlives them all and every cast can be counted
        // from what it lost.
        t.e->max_health = t.e->health = 100000;
        for (int i = 0; i < 200; ++i) t.at(Moment::turn_end);
        // Each cast takes 2: a health of 99740 would mean 260 lost, hence 130 casts.
        casts[side] = (100000 - t.e->health) / 2;
    }
    // An untilted 50% chance would average 100 casts in 200 turn ends, so the two sides must fall
    // on either side of that.
    EXPECT_GT(casts[0], 100);
    EXPECT_LT(casts[1], 100);
}

// A cast the owner makes by itself goes by without its name; the round's autocast shows it when
// its data asks, the turn's autocasts never do.
TEST(Autocasts, OnlyTheRoundsAutocastShowsTheNameAndOnlyWhenItsDataAsks) {
    // Counts the name popups; the other callbacks do nothing.
    struct NamesSeen : abilities::AbilityPresentation {
        int names = 0;
        void show_name_popup(Character*, const std::u16string&) override { ++names; }
        void darken(Character*, double, const std::vector<Character*>&) override {}
        void release_darkness(Character*) override {}
        void show_beam_piece(Character*, const abilities::BeamPiece&) override {}
    };
    struct Case {
        const char* passive;
        Moment moment;
        const char* data;
        int names;
    };
    const Case cases[] = {
        {"AutocastEachRound", Moment::round_end, "{ ability Shout force_display_name true }", 1},
        {"AutocastEachRound", Moment::round_end, "{ ability Shout force_display_name false }", 0},
        {"AutocastEachRound", Moment::round_end, "{ ability Shout }", 0},
        {"AutocastEachTurn", Moment::turn_end, "{ ability Shout force_display_name true }", 0},
        {"AutocastEachTurnBegin", Moment::turn_begin, "{ ability Shout force_display_name true }", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.passive) + " " + k.data);
        Autocasting t(k.passive, k.data,
                      "Shout { class MeleeAttackAbility cost { act_points 0 } meta { name Shout } "
                      "  damage_instance { damage 2 type physical } "
                      "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } ");
        NamesSeen seen;
        // The setter returns the presentation it replaces. That one is put back before seen goes
        // out of scope, or the global would point at a destroyed object.
        abilities::AbilityPresentation* before = abilities::set_ability_presentation(&seen);
        t.at(k.moment);
        abilities::set_ability_presentation(before);
        EXPECT_EQ(t.e->health, 18) << "cast either way";
        EXPECT_EQ(seen.names, k.names);
    }
}

TEST(Autocasts, NearestCellsToTheActionsTarget) {
    // From {2, 2}, both {2, 3} and {1, 2} are one step away: tied cells are all kept, in the order
    // given. No cells in gives none out.
    TurnAction aim;
    aim.plain.target = {2, 2};
    EXPECT_EQ(NearestCellsToActionTarget({{0, 0}, {2, 3}, {5, 5}, {1, 2}}, aim), (std::vector<iVec2D>{{2, 3}, {1, 2}}));
    EXPECT_TRUE(NearestCellsToActionTarget({}, aim).empty());
}

}  // namespace autocasts_test
