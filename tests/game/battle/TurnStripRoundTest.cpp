// The turn order's strip at a round's change, in the drawn meadow: the strip of the round that
// ended fades out and grows where it stands, while the new round's strip, drawn at once, slides in
// from the screen's right edge to its places.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/view/battleui/BattleHud.h"
#include "tests/game/battle/DrawnMeadow.h"

using namespace brennic::battlefield;
using namespace brennic::battleui;
using namespace brennic::characters;

namespace brennic::demo_battle {
namespace {

struct Seen {
    double left = 0, right = 0;
    int64_t id = 0;
};

// The portraits drawn this frame, with the span each covers on the strip (a fading one grows).
std::vector<std::pair<TurnOrderPortrait*, Seen>> drawn_portraits(TurnOrderUI& strip) {
    std::vector<std::pair<TurnOrderPortrait*, Seen>> out;
    ComponentListRef<TurnOrderPortrait> all = strip.GetSceneComponents<TurnOrderPortrait>();
    for (uint32_t i = 0; i < all.size(); ++i) {
        TurnOrderPortrait* p = all[i];
        if (p == nullptr || p->destroyed || p->renderer == nullptr || p->transform == nullptr) continue;
        if (!p->renderer->visible || p->renderer->alpha <= 0.01) continue;
        const double half = p->width / TurnOrderPortrait::kScale * p->transform->scale.x / 2.0;
        out.push_back({p, {p->transform->position.x - half, p->transform->position.x + half, p->entry.id}});
    }
    return out;
}

TEST(TurnStripRound, TheOldRoundsStripFadesWhereItStandsWhileTheNewOneSlidesInFromTheRight) {
    DrawnMeadowStrip drawn;
    DemoBattle& b = drawn.b;
    ASSERT_NE(b.level, nullptr);
    ASSERT_NE(drawn.menu, nullptr);
    TurnOrderUI* strip = drawn.strip;
    ASSERT_NE(strip, nullptr);

    // Both changes: from the battle's start to round 1, and from round 1 to round 2.
    for (const int32_t round : {1, 2}) {
        std::vector<PooledHandle<TurnOrderPortrait>> old;
        for (int i = 0; i < 6000 && b.control->round < round; ++i) {
            old.clear();
            for (TurnOrderPortrait* p : strip->portraits) old.emplace_back(p);
            b.step(1);
        }
        ASSERT_EQ(b.control->round, round) << "the meadow's battle never reached round " << round;
        ASSERT_FALSE(old.empty());
        const auto is_old = [&old](const TurnOrderPortrait* p) {
            for (const PooledHandle<TurnOrderPortrait>& h : old)
                if (h.get() == p) return true;
            return false;
        };
        // Where the old portraits stood when the round changed.
        std::vector<std::pair<const TurnOrderPortrait*, double>> stood;
        for (const PooledHandle<TurnOrderPortrait>& h : old)
            if (const TurnOrderPortrait* p = h.get(); p != nullptr && p->transform != nullptr) stood.emplace_back(p, p->transform->position.x);
        const auto stood_at = [&stood](const TurnOrderPortrait* p) {
            for (const auto& [q, x] : stood)
                if (q == p) return x;
            return -1.0;
        };
        int frames_with_old = 0;
        bool new_seen_with_old = false, new_slid_in = false;
        for (int frame = 0; frame < 90; ++frame) {
            const auto seen = drawn_portraits(*strip);
            bool any_old = false;
            for (const auto& [p, a] : seen) {
                if (is_old(p)) {
                    any_old = true;
                    EXPECT_NEAR(p->transform->position.x, stood_at(p), 0.5)
                        << "round " << round << ", frame " << frame << ": portrait " << a.id << " of the old round moved as it faded";
                    EXPECT_GE(p->transform->scale.x, TurnOrderPortrait::kScale) << "a fading portrait grows";
                } else if (p->transform->position.x > p->target_x() + 1.0) {
                    new_slid_in = true;
                }
            }
            for (const auto& [p, a] : seen)
                if (!is_old(p) && any_old) new_seen_with_old = true;
            frames_with_old += any_old ? 1 : 0;
            b.step(1);
        }
        EXPECT_GT(frames_with_old, 5) << "round " << round << ": the old strip did not fade where it stood";
        EXPECT_LE(frames_with_old, 16) << "round " << round << ": the old strip fades for a quarter of a second";
        EXPECT_TRUE(new_seen_with_old) << "round " << round << ": the new strip waited unseen for the old one";
        EXPECT_TRUE(new_slid_in) << "round " << round << ": the new strip did not come in from the right";
        for (const PooledHandle<TurnOrderPortrait>& h : old) EXPECT_EQ(h.get(), nullptr) << "round " << round;
        // Then the new strip is all there, each portrait drawn at its place.
        ASSERT_GE(strip->portraits.size(), 2u);
        for (TurnOrderPortrait* p : strip->portraits) {
            ASSERT_NE(p->renderer, nullptr);
            EXPECT_TRUE(p->renderer->visible) << "round " << round << ": portrait " << p->entry.id;
            EXPECT_NEAR(p->transform->position.x, p->target_x(), 1.0) << "round " << round << ": portrait " << p->entry.id;
        }
    }
}

}  // namespace
}  // namespace brennic::demo_battle
