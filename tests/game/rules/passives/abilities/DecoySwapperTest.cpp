// The decoy swap: an enemy's cast at the owner is met by a swap with a decoy first.

#include "tests/game/rules/passives/reactions/TrapperBoardFixture.h"

namespace trapper_test {
namespace {

// --- The decoy swap -------------------------------------------------------------------------------
// E's turn: it decides on the cast, the controller asks every character's passives, and the
// queue plays out until E has ended its turn.
void decide(Board& w, Character* decider, Ability* ability, iVec2D target, iVec2D facing,
            std::initializer_list<Character*> everyone) {
    auto* brain = w.b.scene->AddComponent<DicerBrain>(decider->entity);
    brain->init(decider, RukObject::shared_null);
    decider->brain = brain;
    brain->decision = TurnAction::use_ability(ability, target, facing, decider);
    w.b.control->current_character = decider;
    w.b.control->running_turn_id = 1;
    for (int frame = 0; frame < 600 && !brain->decided; ++frame) w.b.frame();
    for (int frame = 0; frame < 1200; ++frame) {
        w.b.frame();
        w.b.settle();
        for (Character* c : everyone) c->FinishCast(false);
        if (w.b.control->current_character != decider) break;
    }
}

// O (2, 3) has spawned a decoy at (7, 7); E at (3, 3) strikes the cell its decision faces.
struct DecoyCase {
    const char* what;
    int decider_side;
    iVec2D decider_facing;
    bool decoy_tagged;
    bool owner_stunned;
    bool swaps;
};
const DecoyCase kDecoys[] = {
    {"an enemy's strike at the owner lands on the decoy swapped in", 2, {-1, 0}, true, false, true},
    {"a strike that misses the owner swaps nothing", 2, {1, 0}, true, false, false},
    {"an ally's strike swaps nothing", 1, {-1, 0}, true, false, false},
    {"without a tagged decoy nothing happens", 2, {-1, 0}, false, false, false},
    {"a stunned owner does not swap", 2, {-1, 0}, true, true, false},
};

TEST(DecoySwapper, AnEnemysCastAtTheOwnerIsMetByASwapWithADecoyFirst) {
    for (const DecoyCase& k : kDecoys) {
        SCOPED_TRACE(k.what);
        Board w;
        Character* o = w.b.cat("O", {2, 3}, 1);
        Character* decoy = w.b.cat("Decoy", {7, 7}, 1);
        decoy->spawner = PooledHandle<Character>(o);
        if (k.decoy_tagged) decoy->tags = decoy->base_tags = {"decoy"};
        Character* e = w.b.cat("E", {3, 3}, k.decider_side);
        auto* s = static_cast<DecoySwapper*>(w.b.apply("DecoySwapper", o, 1));
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->swap_ability, nullptr);
        EXPECT_EQ(s->swap_ability->name, "DecoySwap");
        w.b.frame();
        if (k.owner_stunned) w.b.apply("Stun", o, 1);
        decide(w, e, e->basic_attack, e->position(), k.decider_facing, {o, decoy, e});
        const bool struck_at_owner = k.decider_facing == iVec2D{-1, 0};
        EXPECT_EQ(o->position(), (k.swaps ? iVec2D{7, 7} : iVec2D{2, 3}));
        EXPECT_EQ(decoy->position(), (k.swaps ? iVec2D{2, 3} : iVec2D{7, 7}));
        EXPECT_EQ(o->health, struck_at_owner && !k.swaps ? 18 : 20);
        EXPECT_EQ(decoy->health, k.swaps ? 18 : 20);
    }
}

// The lent ability goes with the status.
TEST(DecoySwapper, TheSwapAbilityGoesWithTheStatus) {
    Board w;
    Character* o = w.b.cat("O", {2, 3}, 1);
    Status* s = w.b.apply("DecoySwapper", o, 1);
    ASSERT_NE(s, nullptr);
    EXPECT_NE(o->FindAbility("DecoySwap", true), nullptr);
    s->Remove();
    EXPECT_EQ(o->FindAbility("DecoySwap", true), nullptr);
}

}  // namespace
}  // namespace trapper_test
