// The turn order's strip at a round's change, in the drawn meadow: the strip of the round that
// ended fades out where it stands, and the new round's strip slides in from the right only once
// the old one has gone, so that no two rounds' portraits are ever seen over each other.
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

TEST(TurnStripRound, TheNewRoundsStripSlidesInOnlyOnceTheOldOneHasFadedOut) {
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
        int frames_with_old = 0;
        for (int frame = 0; frame < 90; ++frame) {
            const auto seen = drawn_portraits(*strip);
            bool any_old = false;
            for (const auto& [p, a] : seen) {
                if (!is_old(p)) continue;
                any_old = true;
                for (const auto& [q, c] : seen)
                    if (!is_old(q)) {
                        EXPECT_FALSE(c.left < a.right && a.left < c.right)
                            << "round " << round << ", frame " << frame << ": portrait " << c.id << " of the new round at ["
                            << c.left << ", " << c.right << "] over portrait " << a.id << " of the old at [" << a.left
                            << ", " << a.right << "]";
                    }
            }
            frames_with_old += any_old ? 1 : 0;
            b.step(1);
        }
        // The old strip fades for a quarter of a second; the new one is then all there, each
        // portrait drawn at its place on the strip.
        EXPECT_GT(frames_with_old, 5) << "round " << round << ": the old strip did not fade where it stood";
        EXPECT_LE(frames_with_old, 16) << "round " << round;
        for (const PooledHandle<TurnOrderPortrait>& h : old) EXPECT_EQ(h.get(), nullptr) << "round " << round;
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
