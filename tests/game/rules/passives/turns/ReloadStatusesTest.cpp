// Statuses of the owner's own turn on the ability board: reloads paid by the next spending of
// their points, a longer walk that leaves a trail, shots that pass through, a lent bonus ability,
// and the plain turn-long statuses, each through real casts, walks and turn hooks.
#include <algorithm>
#include <string>

#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/StraightShotRanged.h"
#include "game/rules/passives/turns/ReloadStatuses.h"
#include "game/rules/passives/movement/TrailBlazer.h"
#include "game/rules/passives/abilities/TeamBonusAbility.h"
#include "game/rules/passives/damage/TempPenetrate.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/game/rules/passives/PassiveFixture.h"

namespace reload_trail_test {
namespace {

using bound_test::BoundBattle;
using bound_test::live;
using namespace brennic;
using namespace brennic::passives;

// O holds the turn; its shot costs an act point and its step a move point.
struct Board {
    passive_test::SoundLog sounds;
    BoundBattle b{
        "Shoot { class MeleeAttackAbility cost { act_points 1 } damage_instance { damage 1 type physical } "
        "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } "
        "Step { class MoveAbility cost { move_points 1 act_points 0 } "
        "  target { range_mode ground_move min_range 1 max_range 1 aoe_mode none restrictions [must_be_moveable must_move] } } "
        "Arrow { class StraightShotRanged damage_instance { damage 1 type physical ranged true } "
        "  target { target_mode direction max_aoe 5 } } "};
    Character* o = b.cat("O", {2, 4}, 1);
    Character* t = b.cat("T", {3, 4}, 2);
    Ability* shoot = b.own(o, "Shoot");
    Ability* step = b.own(o, "Step");

    Board() {
        b.director->set_presentation(&sounds);
        b.control->current_character = o;
        o->act_points = 1;
        o->move_points = 1;
        o->abilities.emplace_back(shoot);
        o->abilities.emplace_back(step);
    }
    int heard(const std::string& event) const {
        return static_cast<int>(std::count(sounds.events.begin(), sounds.events.end(), event));
    }
};

struct ReloadCase {
    const char* status;
    int stacks;
    int casts;
    bool holds_turn;
    int points_before;
    // After the casts: the points of its kind left, the stacks and the armed reload.
    int points_after;
    int stacks_after;
    bool armed_after;
    int reloads_shown;
};

// Each cast that leaves no point of the status's kind gives one back and arms the reload; the
// next cast that spends one pays a stack. Only in the owner's own turn, only at 0 points left.
const ReloadCase kReloads[] = {
    {"Quivered", 1, 1, true, 1, 1, 1, true, 1},
    {"Quivered", 1, 2, true, 1, 0, 0, false, 1},
    {"Quivered", 2, 3, true, 1, 0, 0, false, 2},
    {"Quivered", 2, 2, true, 1, 1, 1, true, 2},
    {"Quivered", 1, 1, false, 1, 0, 1, false, 0},
    {"Quivered", 1, 1, true, 2, 1, 1, false, 0},
    {"MoveQuivered", 1, 1, true, 1, 1, 1, true, 1},
    {"MoveQuivered", 1, 2, true, 1, 0, 0, false, 1},
    {"MoveQuivered", 1, 1, false, 1, 0, 1, false, 0},
};

TEST(ReloadStatuses, AReloadComesAfterTheLastPointIsSpentAndIsPaidByTheNextSpending) {
    for (const ReloadCase& k : kReloads) {
        SCOPED_TRACE(std::string(k.status) + " stacks " + std::to_string(k.stacks) + " casts " + std::to_string(k.casts) +
                     (k.holds_turn ? "" : " out of turn") + " points " + std::to_string(k.points_before));
        Board w;
        const bool act = std::string(k.status) == "Quivered";
        int32_t& points = act ? w.o->act_points : w.o->move_points;
        points = k.points_before;
        if (!k.holds_turn) w.b.control->current_character = w.t;
        Status* status = w.b.apply(k.status, w.o, k.stacks);
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->priority, 99999);
        iVec2D at = w.o->position();
        for (int i = 0; i < k.casts; ++i) {
            if (act) {
                w.b.cast(w.o, w.shoot, at, {0, 1});
            } else {
                at = {at.x, at.y + 1};
                w.b.cast(w.o, w.step, at);
            }
        }
        EXPECT_EQ(points, k.points_after);
        EXPECT_EQ(live(w.o, k.status), k.stacks_after > 0 ? 1 : 0);
        if (k.stacks_after > 0) {
            EXPECT_EQ(status->stacks, k.stacks_after);
            const bool armed = act ? static_cast<Quivered*>(status)->armed : static_cast<MoveQuivered*>(status)->armed;
            EXPECT_EQ(armed, k.armed_after);
        }
        const std::string popup = act ? "TextPopup_COMBAT_POPUP_RELOAD" : "TextPopup_COMBAT_POPUP_RELOAD_MOVE";
        EXPECT_EQ(w.heard(popup), k.reloads_shown);
        EXPECT_EQ(w.heard(act ? "TextPopup_Reload" : "TextPopup_ReloadMove"), k.reloads_shown);
    }
}

// A reload the turn never used is dropped as the next turn begins, and costs no stack.
TEST(ReloadStatuses, AnUnusedReloadIsDroppedAtTheNextTurnBeginForFree) {
    Board w;
    auto* q = static_cast<Quivered*>(w.b.apply("Quivered", w.o, 1));
    w.b.cast(w.o, w.shoot, w.o->position(), {0, 1});
    ASSERT_TRUE(q->armed);
    w.b.begin_turn(w.o);
    EXPECT_FALSE(q->armed);
    EXPECT_EQ(q->stacks, 1);
    // The next spending pays nothing: there is no reload to pay for.
    w.o->act_points = 2;
    w.b.cast(w.o, w.shoot, w.o->position(), {0, 1});
    EXPECT_EQ(q->stacks, 1);
    EXPECT_EQ(w.o->act_points, 1);
}

// The trail: farther walks by the stacks and the owner's elements on every tile it enters, until
// the owner's turn ends; the next recomputation then takes both back.
TEST(TrailBlazer, WalksFartherAndLeavesItsTrailUntilTheTurnEnds) {
    Board w;
    w.o->recompute_stats(nullptr, true);
    const int32_t own = w.o->movement;
    ASSERT_FALSE(w.o->grid_object->ignores_tiles);
    w.b.apply("TrailBlazer", w.o, 3);
    w.o->recompute_stats(nullptr, true);
    EXPECT_EQ(w.o->movement, own + 3);
    EXPECT_TRUE(w.o->grid_object->ignores_tiles);
    w.b.begin_turn(w.o);
    EXPECT_EQ(live(w.o, "TrailBlazer"), 1);
    w.b.end_turn(w.o);
    EXPECT_EQ(live(w.o, "TrailBlazer"), 0);
    w.o->recompute_stats(nullptr, true);
    EXPECT_EQ(w.o->movement, own);
    EXPECT_FALSE(w.o->grid_object->ignores_tiles);
}

// A straight shot flies past the first one it strikes while the status lasts; other abilities
// keep their own rules, and the turn's end takes it away.
TEST(TempPenetrate, StraightShotsPierceAndFlyOnUntilTheTurnEnds) {
    Board w;
    auto* arrow = dynamic_cast<abilities::StraightShotRanged*>(w.b.own(w.o, "Arrow"));
    ASSERT_NE(arrow, nullptr);
    w.o->abilities.emplace_back(arrow);
    auto end_of_shot = [&] {
        w.b.refresh(w.o);
        return arrow->ComputeShots(w.o->position(), {1, 0}).at(0).end;
    };
    EXPECT_EQ(end_of_shot(), (iVec2D{3, 4}));
    w.b.apply("TempPenetrate", w.o, 1);
    EXPECT_GT(end_of_shot().x, 3);
    EXPECT_TRUE(arrow->damage_instance.piercing);
    EXPECT_TRUE(arrow->target_info.upgrade_straight_shot_to_piercing);
    EXPECT_FALSE(w.o->basic_attack->damage_instance.piercing);
    w.b.end_turn(w.o);
    EXPECT_EQ(live(w.o, "TempPenetrate"), 0);
    EXPECT_EQ(end_of_shot(), (iVec2D{3, 4}));
    EXPECT_FALSE(arrow->damage_instance.piercing);
}

// The plain turn-long statuses: each goes at its turn boundary, and not at the other one.
TEST(TurnLongStatuses, EachGoesAtItsOwnTurnBoundary) {
    struct Case {
        const char* status;
        int stacks;
        // Live count after the owner's turn begins, then after it ends, then after the next begins.
        int after_begin, after_end, after_next_begin;
    };
    const Case cases[] = {
        {"TempBackstab", 30, 1, 0, 0},
        {"TempInitiativeChange", 2, 0, 0, 0},
        {"TempInjuryImmunity", 2, 1, 1, 0},
        {"TempInjuryImmunity", 3, 1, 1, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.status) + " " + std::to_string(k.stacks));
        Board w;
        Status* s = w.b.apply(k.status, w.o, k.stacks);
        ASSERT_NE(s, nullptr);
        w.b.begin_turn(w.o);
        EXPECT_EQ(live(w.o, k.status), k.after_begin);
        w.b.end_turn(w.o);
        EXPECT_EQ(live(w.o, k.status), k.after_end);
        w.b.begin_turn(w.o);
        EXPECT_EQ(live(w.o, k.status), k.after_next_begin);
    }
    // A change of turn order applied in the middle of a turn lasts to the end of it.
    Board w;
    w.b.apply("TempInitiativeChange", w.o, 2);
    w.b.end_turn(w.o);
    EXPECT_EQ(w.o->status_stacks("TempInitiativeChange"), 2);
}

// An injury immunity stays on its dying owner and is still heard there; the death leaves the
// owner no injury.
TEST(TurnLongStatuses, AnInjuryImmunityOutlivesItsOwnerAndSparesItTheInjury) {
    Board w;
    w.b.apply("TempInjuryImmunity", w.o, 2);
    w.o->death_injury.clear();
    w.o->Die(false, nullptr, true);
    ASSERT_TRUE(w.o->dead);
    EXPECT_EQ(live(w.o, "TempInjuryImmunity"), 1);
    EXPECT_EQ(w.o->death_injury, "no_injury");
    // Applied to the corpse, it lands.
    Board v;
    v.o->Die(false, nullptr, true);
    EXPECT_NE(v.b.apply("TempInjuryImmunity", v.o, 1), nullptr);
    EXPECT_EQ(live(v.o, "TempInjuryImmunity"), 1);
}

}  // namespace
}  // namespace reload_trail_test

namespace brennic::demo_battle {
namespace team_bonus_test {
namespace {

std::string name_of(const Ability* a) { return a ? a->definition_name() : std::string("(none)"); }

// An enemy's lent ability reaches every player cat of the alley until the enemy's next turn
// begins; the cats' own bonus ability comes back then.
TEST(TeamBonusAbility, EveryPlayerCatHoldsTheLentAbilityUntilTheOwnersNextTurn) {
    std::deque<RukObject> kept;
    DemoBattle b{Options{.tie_order = kAlleyTieOrder}, alley_script()};
    Character* pickle = b.find("Pickle");
    Character* marigold = b.find("Marigold");
    Character* raccoon = b.find("Raccoon(7,4)");
    ASSERT_TRUE(pickle && marigold && raccoon);
    b.step(2);
    const std::string pickle_own = name_of(pickle->bonus_ability);
    const std::string marigold_own = name_of(marigold->bonus_ability);
    ASSERT_NE(pickle_own, "NailStab");
    kept.push_back(RukObject::load_from_text("v NailStab").child("v"));
    Status* lent = apply_status("TeamBonusAbility", raccoon, 1, &kept.back(), raccoon, nullptr, false, true);
    ASSERT_NE(lent, nullptr);
    EXPECT_EQ(lent->priority, -2);
    b.step(2);
    EXPECT_EQ(name_of(pickle->bonus_ability), "NailStab");
    EXPECT_EQ(name_of(marigold->bonus_ability), "NailStab");
    EXPECT_NE(name_of(raccoon->bonus_ability), "NailStab");
    passives::run_turn_begin_hooks(raccoon);
    b.step(2);
    EXPECT_TRUE(lent->removed);
    EXPECT_EQ(name_of(pickle->bonus_ability), pickle_own);
    EXPECT_EQ(name_of(marigold->bonus_ability), marigold_own);
}

}  // namespace
}  // namespace team_bonus_test
}  // namespace brennic::demo_battle
