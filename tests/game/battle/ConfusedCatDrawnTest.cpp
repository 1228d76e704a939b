// A muddled cat of the demo in a drawn battle: its art has a pondering pose and a bop at its own
// face, so the confused cast shows the thought in the first and the blow at itself in the second,
// the blow landing only once the bop has played through, with no hit reaction over it. A battle
// with a cat confused throughout still comes to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/CoreComponents/Animator.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/view/characters/CharacterPictures.h"
#include "tests/game/battle/DrawnMeadow.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/support/DemoArtShell.h"

using namespace brennic::characters;

namespace brennic::demo_battle::confused_cat {
namespace {

// Bramble's and Marigold's places in the demo's team.
constexpr size_t kBramble = 0, kMarigold = 2;

// The battle's own view of its fighters, noting what one of them is asked to think, bop and flinch
// with, and how many of its bops played to their end.
class NotingView : public AnimatorCharacterView {
public:
    const Character* who = nullptr;
    std::vector<std::string> played;
    int bops_ended = 0;
    bool play(Character& c, const std::string& name, std::function<void()> on_end) override {
        const bool noted = &c == who && (name == "thinking" || name == "punchSelf" || name == "hit");
        if (noted) played.push_back(name);
        if (noted && name == "punchSelf")
            on_end = [this, on_end = std::move(on_end)] {
                ++bops_ended;
                if (on_end) on_end();
            };
        return AnimatorCharacterView::play(c, name, std::move(on_end));
    }
};

// What a fighter's animator shows at one step: the pose's label, the frame of its animation and
// how many frames that animation has (empty while no one-shot plays), and its health then.
struct Shown {
    std::string label;
    int frame = -1;
    int frames = 0;
    int health = 0;
};

Shown shown(const Character& c) {
    Shown s;
    s.health = c.health;
    Animator* a = c.entity ? c.entity->GetComponent<Animator>() : nullptr;
    swf::MovieClip* clip = a && a->running.active ? a->get_target() : nullptr;
    if (!clip) return s;
    s.label = clip->currentLabel();
    if (swf::MovieClip* ani = a->get_ani_clip()) {
        s.frame = ani->current_frame;
        s.frames = ani->frameCount();
    }
    return s;
}

bool pose_of(const Shown& s, const std::string& animation) {
    return s.label == animation + "F" || s.label == animation + "B";
}

// The meadow drawn with the demo's art, no one acting but Marigold, whose one cast is a fireball at
// a rat three cells in front of her. `monocle`: she wears the fogged monocle, which muddles her
// arcane spells, and is so unlucky that every muddled roll strikes; otherwise she carries the
// confusion status from a rat far luckier than she is, so that every roll strikes too.
struct ConfusedFireball {
    PassivesByName installed;
    art_shell::DemoArtShell shell{{"swfs/combat.swf", "swfs/creatures.swf", "swfs/cats.swf", "swfs/battleui.swf"}, true};
    NotingView view;
    std::unique_ptr<DemoBattle> b;
    Character* marigold = nullptr;
    Character* rat = nullptr;
    std::function<TurnAction(Character&)> plan;
    bool cast = false;

    explicit ConfusedFireball(bool monocle) {
        Options o = drawn_meadow_options(shell, view);
        if (monocle)
            o.dress_cat = [](CatData& cat, size_t i) {
                if (i != kMarigold) return;
                items::Equipment piece("FoggedMonocle");
                piece.id = 9100;
                cat.equipment[items::Equipment::kFace] = piece;
                cat.base_stats.lck = -1000;
            };
        b = std::make_unique<DemoBattle>(o);
        choose_by_plan(*b, plan);
        marigold = b->find("Marigold");
        rat = b->find("Rat(7,4)");
        if (!marigold || !rat) return;
        view.who = marigold;
        rat->grid_object->Move(b->grid->closest_open_tile({marigold->position() + iVec2D{3, 0}}, rat->grid_object, false),
                               true, true);
        marigold->mana = std::max(marigold->mana, 4);
        if (!monocle) {
            rat->base_stats[Character::kLck] = rat->stats[Character::kLck] = 1000;
            passives::apply_status("Confusion", marigold, 5, nullptr, rat, nullptr, false, true);
        }
        plan = [this](Character& c) {
            if (&c != marigold || cast) return TurnAction();
            cast = true;
            Ability* fireball = c.FindAbility("Fireball", false);
            return fireball ? TurnAction::use_ability(fireball, rat->position(), c.GetFacingTowards(rat->position()), &c)
                            : TurnAction();
        };
    }
};

// Confused by a status or by what she wears, Marigold ponders in her art's "thinking" pose and
// then bops herself in its "punchSelf" pose, each played to its last frame. The blow is her own
// strength, landing as the bop ends and not before, with no hit reaction over it; her fireball
// never goes off.
TEST(ConfusedCatDrawn, AMuddledCatPondersThenBopsItselfAndTheBlowLandsAsTheBopEnds) {
    for (const bool monocle : {false, true}) {
        SCOPED_TRACE(monocle ? "the fogged monocle" : "the confusion status");
        ConfusedFireball t(monocle);
        DemoBattle& b = *t.b;
        ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
        ASSERT_TRUE(t.marigold && t.rat);
        const int before = t.marigold->health;
        const int rat_before = t.rat->health;
        const int blow = std::max(1, t.marigold->stats[Character::kStr]);
        std::vector<Shown> seen;
        const bool done = b.run_until(
            [&] {
                seen.push_back(shown(*t.marigold));
                return t.cast && b.control->current_character != t.marigold && t.marigold->health != before;
            },
            3000);
        ASSERT_TRUE(done) << "Marigold's muddled turn never ended in a blow at herself";
        EXPECT_EQ(t.view.played, (std::vector<std::string>{"thinking", "punchSelf"}));
        EXPECT_EQ(t.view.bops_ended, 1);
        EXPECT_EQ(t.marigold->health, before - blow);
        EXPECT_EQ(t.rat->health, rat_before) << "the muddled cast went no further";

        for (const char* pose : {"thinking", "punchSelf"}) {
            SCOPED_TRACE(pose);
            int last_frame = -1, frames = 0, hurt_at = -1;
            for (const Shown& s : seen)
                if (pose_of(s, pose)) {
                    last_frame = std::max(last_frame, s.frame);
                    frames = s.frames;
                    if (s.health != before && hurt_at < 0) hurt_at = s.frame;
                }
            EXPECT_GT(frames, 1) << "the pose was never shown";
            EXPECT_EQ(last_frame, frames - 1) << "the pose was cut short";
            EXPECT_EQ(hurt_at, -1) << "hurt while the pose was still playing, at this frame";
        }
        const auto last_bop = std::find_if(seen.rbegin(), seen.rend(), [](const Shown& s) { return pose_of(s, "punchSelf"); });
        const auto last_thought = std::find_if(seen.rbegin(), seen.rend(), [](const Shown& s) { return pose_of(s, "thinking"); });
        EXPECT_LT(last_bop - seen.rbegin(), last_thought - seen.rbegin()) << "the thought comes before the bop";
    }
}

// The meadow drawn, played by the brains a battle that plays itself gives every side, with Bramble
// confused for good and so unlucky that every cast it makes turns into a bop at itself: each bop
// plays to its end, and the battle is still won or lost.
TEST(ConfusedCatDrawn, ABattleWithACatConfusedThroughoutStillEnds) {
    PassivesByName installed;
    art_shell::DemoArtShell shell{{"swfs/combat.swf", "swfs/creatures.swf", "swfs/cats.swf", "swfs/battleui.swf"}, true};
    NotingView view;
    Options o = drawn_meadow_options(shell, view);
    o.dress_cat = [](CatData& cat, size_t i) {
        if (i == kBramble) cat.base_stats.lck = -1000;
    };
    ai::install_brains();
    Character::auto_play_brain = "GenericBrain";
    DemoBattle b(o);
    Character::auto_play_brain.clear();
    b.services.thinks = [](const Character&) { return true; };
    Character* bramble = b.find("Bramble");
    ASSERT_NE(bramble, nullptr);
    view.who = bramble;
    ASSERT_NE(passives::apply_status("PermanentConfusion", bramble, 1, nullptr, nullptr, nullptr, false, true), nullptr);
    EXPECT_TRUE(b.run_until([&] { return b.level->victory || b.level->defeat; }, 4 * kAlleyStepLimit));
    const auto times = [&view](const char* name) { return std::count(view.played.begin(), view.played.end(), name); };
    EXPECT_GT(times("thinking"), 1);
    EXPECT_EQ(times("punchSelf"), times("thinking"));
    EXPECT_EQ(view.bops_ended, times("punchSelf"));
}

}  // namespace
}  // namespace brennic::demo_battle::confused_cat
