// The demo's rat king swipes at a cat beside it as every round of the headless meadow ends: the cast is the king's
// own extra action, aimed by its brain, between the round's last turn and the next round's first;
// a cast told to happen once happens once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/rules/ai/Brain.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/passives/PassiveByName.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/battle/DemoBattle.h"

using namespace brennic::characters;

namespace brennic::demo_battle {
namespace {

Character* king_of_meadow_named(DemoBattle& b, const std::string& name) {
    for (Character* c : b.characters())
        if (c->name == name && !c->dead) return c;
    return nullptr;
}

// A meadow battle with the rat king in it, and a cat standing next to the king.
struct KingsMeadow {
    PassivesByName by_name;
    std::unique_ptr<DemoBattle> b;
    Character* king = nullptr;
    Character* cat = nullptr;
    // Who cast what outside their own decision, and the round it happened in.
    std::vector<std::string> extra_casts;

    KingsMeadow() {
        // The king aims its hiss with the brain its definition names.
        ai::install_brains();
        for (uint64_t seed = 1; seed < 60 && !king; ++seed) {
            b = std::make_unique<DemoBattle>(Options{.level = "meadow", .seed = seed});
            king = king_of_meadow_named(*b, "RatKing");
        }
        if (!king) return;
        // The cat nearest to the king goes to a free cell beside it.
        for (Character* c : b->characters())
            if (c->cat && !c->dead && (!cat || c->position().x > cat->position().x)) cat = c;
        for (iVec2D cell : king->grid_object->neighbor_tiles(king->position(), false))
            if (b->grid->in_bounds(cell) && !b->grid->has_character_at(cell, TacticsLayer::Characters)) {
                cat->grid_object->Move(cell, true, true);
                break;
            }
        b->services.before_action = [this](Character& c, const TurnAction& a) {
            if (a.kind() == TurnActionKind::UseAbility && a.plain.extra && a.plain.ability)
                extra_casts.push_back(b->label(c) + " " + a.plain.ability->name + " in round " +
                                      std::to_string(b->control->round));
        };
        // His taste for a cat he has not struck since his last turn began is another test's: here
        // the round ends' swipes at the one cat beside him are what is watched.
        king->for_each_passive([](Passive* p) {
            if (p->type_name() == "AlwaysHitDifferentTargets") p->Remove();
        });
        // Every character waits, so the cat stays beside the king and only the round ends act.
        for (Character* c : b->characters()) b->services.script[b->label(*c)] = std::vector<std::vector<Step>>(12);
    }
};

TEST(DemoRoundEnd, TheRatKingSwipesAtTheCatBesideItAsEachRoundEnds) {
    KingsMeadow m;
    ASSERT_NE(m.king, nullptr) << "no seed brought the rat king";
    ASSERT_NE(m.cat, nullptr);
    const std::string king = m.b->label(*m.king);
    const int32_t health_before = m.cat->health;
    ASSERT_TRUE(m.b->run_until([&] { return m.b->control->round >= 4; }, 20000));
    // A swipe at each of the first three round ends, and none in between.
    // His opening glare comes before the first round.
    const std::vector<std::string> expected = {king + " RoyalGlare in round 0", king + " Scratch in round 1",
                                               king + " Scratch in round 2", king + " Scratch in round 3"};
    EXPECT_EQ(m.extra_casts, expected);
    EXPECT_LT(m.cat->health, health_before) << "the swipes reached the cat beside the king";
}

TEST(DemoRoundEnd, ACastToldToHappenOnceHappensAtTheFirstRoundEndOnly) {
    KingsMeadow m;
    ASSERT_NE(m.king, nullptr) << "no seed brought the rat king";
    // The king's own round-end cast goes; a once-only one takes its place.
    for (Component* comp : m.king->entity->components)
        if (comp && !comp->destroyed && comp->type_name() == "AbilityOnRoundEnd") static_cast<Passive*>(comp)->Remove();
    static const RukObject once = RukObject::load_from_text("v { ability Scratch }").child("v");
    ASSERT_NE(passives::attach_passive_of_class("AbilityOnRoundEndOnce", m.king, once, false), nullptr);
    const std::string king = m.b->label(*m.king);
    ASSERT_TRUE(m.b->run_until([&] { return m.b->control->round >= 4; }, 20000));
    EXPECT_EQ(m.extra_casts, (std::vector<std::string>{king + " RoyalGlare in round 0", king + " Scratch in round 1"}));
}

// A modder's round-end cast that names no ability: the battle goes on, the entry is warned of once
// however many rounds end, and nothing is cast.
TEST(DemoRoundEnd, ARoundEndCastThatNamesNoAbilityIsWarnedOfOnceAndCastsNothing) {
    KingsMeadow m;
    ASSERT_NE(m.king, nullptr) << "no seed brought the rat king";
    for (Component* comp : m.king->entity->components)
        if (comp && !comp->destroyed && comp->type_name() == "AbilityOnRoundEnd") static_cast<Passive*>(comp)->Remove();
    test::WarningCapture warnings;
    static const RukObject nameless = RukObject::load_from_text("v { every_round true }").child("v");
    ASSERT_NE(passives::attach_passive_of_class("AbilityOnRoundEnd", m.king, nameless, false), nullptr);
    ASSERT_TRUE(m.b->run_until([&] { return m.b->control->round >= 4; }, 20000));
    // Only his opening glare, before the first round.
    EXPECT_EQ(m.extra_casts, std::vector<std::string>{m.b->label(*m.king) + " RoyalGlare in round 0"});
    EXPECT_EQ(warnings.count_containing("names no \"ability\""), 1u);
}

}  // namespace
}  // namespace brennic::demo_battle
