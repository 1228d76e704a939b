// The imbue statuses on the ability board: the owner's own strikes (a basic physical attack) and
// spells (a spell-typed ability) raise the cast, damage-building and completion hooks.
#include <string>
#include <vector>

#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace imbue_test {
namespace {

using namespace bound_test;

// Runs each row of a table on a fresh board: the owner gets an imbue status, performs the row's
// acts against an adjacent foe, and then the stacks on both are compared with the row. Strike and
// Spell select the basic attack or the first spell slot, so a row can mix acts that use the imbue
// up with ones that must leave it alone.
enum class Act { Strike, Spell };

TEST(ImbueStatuses, TheOwnersQualifyingCastsCarryTheStatusAndUseTheImbueUp) {
    struct Case {
        const char* what;
        const char* imbue;
        int stacks;
        std::vector<Act> acts;
        // Empty skips the check on the foe; a name with 0 stacks asserts that the foe did not get
        // that status.
        const char* carried;
        int carried_stacks;
        int left;
    };
    // With Lifesteal 3, strike, spell, strike counts 3, 2, 2, 1, while ImbuePoison hands over all
    // 5 stacks in one strike.
    const Case cases[] = {
        {"a strike carries all the poison and uses it up", "ImbuePoison", 5, {Act::Strike}, "Poison", 5, 0},
        {"a spell is no physical attack", "ImbuePoison", 5, {Act::Spell}, "Poison", 0, 5},
        {"the weakness likewise", "ImbueWeakness", 2, {Act::Spell, Act::Strike}, "Weakness", 2, 0},
        {"a stack of life theft per strike", "Lifesteal", 3, {Act::Strike, Act::Spell, Act::Strike}, "", 0, 1},
        {"three strikes use it up", "Lifesteal", 3, {Act::Strike, Act::Strike, Act::Strike}, "", 0, 0},
        {"mana theft likewise", "ImbueManaLeech", 2, {Act::Strike}, "", 0, 1},
        {"the passive form never wears out and names nothing", "ImbueAttackPassive", 2, {Act::Strike, Act::Strike}, "Poison", 0, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BoundBattle b;
        Character* owner = b.cat("Owner", {3, 3}, 1);
        Character* foe = b.cat("Foe", {4, 3}, 2);
        // Enough health that repeated hits do not kill the foe before its stacks are read.
        foe->max_health = foe->health = 200;
        ASSERT_NE(apply_status(k.imbue, owner, k.stacks, nullptr, owner, nullptr, false, true), nullptr);
        b.frame();
        for (Act a : k.acts) {
            // Refilled before each act so that costs of earlier acts cannot stop a later one.
            owner->mana = 10;
            owner->act_points = 5;
            if (a == Act::Strike) b.strike(owner, {1, 0});
            if (a == Act::Spell) b.cast(owner, owner->spells[0], foe->position());
            b.settle();
        }
        if (*k.carried) { EXPECT_EQ(foe->status_stacks(k.carried), k.carried_stacks); }
        EXPECT_EQ(owner->status_stacks(k.imbue), k.left);
    }
}

}  // namespace
}  // namespace imbue_test
