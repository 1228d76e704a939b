// The demo's creatures whose art talks to their passives, with the demo's own art and data and the
// battle's fixed steps: the rat king's crown hands itself to his rig and shows his form, upright
// while he holds court and dented once a blow leaves him cornered, in every animation he plays;
// his eye turns its pupil toward the foe whose turn it is; and the glutton's jaw drops open as it
// falls, which lets out the cat it swallowed, where art without that frame would hold the cat on.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/PhaseList.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/RendererIso.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/bosses/BossVisualRigs.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/view/characters/CharacterAnimator.h"
#include "resource_manager/ResourceFileCache.h"
#include "tests/game/support/DemoArtStage.h"
#include "util/ruk/RukObject.h"

using namespace brennic::battlefield;
using namespace brennic::characters;

namespace brennic {
namespace {

RukObject demo_ruk(const char* relative) {
    std::ifstream in(std::filesystem::path(QUILL_SOURCE_DIR) / "demo" / relative, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_FALSE(text.empty()) << relative;
    return RukObject::load_from_text(text);
}

// The definitions are a base of their own so that they outlive the scene whose fighters point into them.
struct RigDefinitions {
    RukObject characters = demo_ruk("data/characters/characters.ruk");
    RukObject swallow = demo_ruk("data/abilities/abilities.ruk").child("Swallow");
};

struct RigStage : RigDefinitions, DemoArtStage {

    // A drawn fighter of the named definition on the cell, in the clip given.
    Character* fighter(const std::string& definition, const std::string& clip, iVec2D cell, const char* size, int16_t faction) {
        Entity* e = scene->create_entity();
        auto* c = scene->AddComponent<Character>(e);
        auto* o = scene->AddComponent<TacticsObject>(e);
        o->init();
        o->solid = 1;
        o->set_footprint(size);
        o->Move(cell, true, false);
        c->grid_object = o;
        c->name = definition;
        c->faction = c->native_faction = c->base_faction = faction;
        c->definition = &characters.child(definition);
        c->movieclip_name = clip;
        c->shadow_clip = "DefaultShadow";
        c->overlay_clip = "default";
        c->health = c->max_health = 20;
        c->combat_animation_queue = scene->AddComponent<CombatAnimationQueue>(e);
        c->display_position = o->display_position(cell);
        SetUpCharacterGraphics(*c);
        return c;
    }
    // The named passive of the definition's own, on the character.
    passives::Passive* own_passive(Character* c, const std::string& definition, const char* name) {
        const RukObject& data = characters.child(definition).child("passives").child(name);
        EXPECT_TRUE(data.exists()) << definition << " has no " << name;
        return passives::attach_passive_of_class(name, c, data, false);
    }

    // Fixed steps, each followed by the frame's drawing preparations, as the running game does.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            FixedStepper(director).step(1);
            scene->run_phase(kPrerender);
        }
    }
};

// The live clips the rig holds, each below the boss's own picture.
std::vector<swf::MovieClip*> held_crowns(passives::SpewerAltGraphics& rig, const Character& king) {
    std::vector<swf::MovieClip*> held;
    for (const PooledHandle<swf::DisplayObject>& h : rig.clips) {
        auto* clip = static_cast<swf::MovieClip*>(h.get());
        if (!clip) continue;
        bool below = false;
        for (const swf::DisplayObject* up = clip; up; up = up->parent) below = below || up == king.renderer->display;
        EXPECT_TRUE(below) << "a clip of another picture";
        held.push_back(clip);
    }
    return held;
}

TEST(DemoRiggedArt, TheRatKingsCrownShowsHisFormInEveryAnimation) {
    RigStage s;
    Character* king = s.fighter("RatKing", "RatKing", {4, 4}, "2x2", 2);
    ASSERT_NE(king->renderer, nullptr);
    ASSERT_NE(king->animator, nullptr);
    king->max_health = 60;
    king->health = 30;
    auto* forms = static_cast<passives::FormChanger*>(s.own_passive(king, "RatKing", "FormChanger"));
    ASSERT_NE(forms, nullptr);
    ASSERT_NE(s.own_passive(king, "RatKing", "FormChangeHealthThreshold"), nullptr);
    auto* rig = static_cast<passives::SpewerAltGraphics*>(s.own_passive(king, "RatKing", "SpewerAltGraphics"));
    ASSERT_NE(rig, nullptr);
    s.step(3);
    EXPECT_EQ(forms->current_form, "Crowned");
    std::vector<swf::MovieClip*> crowns = held_crowns(*rig, *king);
    ASSERT_FALSE(crowns.empty()) << "the crown never handed itself over";
    for (swf::MovieClip* crown : crowns) {
        EXPECT_EQ(crown->current_frame, 0) << "upright while he holds court";
        EXPECT_FALSE(crown->playing());
    }

    // A blow leaves him at 8 health: cornered, and his crown is dented from that frame on.
    king->health = 8;
    s.step(2);
    EXPECT_EQ(forms->current_form, "Cornered");
    crowns = held_crowns(*rig, *king);
    ASSERT_FALSE(crowns.empty());
    for (swf::MovieClip* crown : crowns) EXPECT_EQ(crown->current_frame, 1) << "dented once he is cornered";

    // The crown of each animation he plays next is a clip of its own, and it shows his form too.
    for (const char* animation : {"hit", "attack", "idle"}) {
        SCOPED_TRACE(animation);
        ASSERT_TRUE(king->animator->play(animation, nullptr));
        s.step(2);
        crowns = held_crowns(*rig, *king);
        ASSERT_FALSE(crowns.empty());
        for (swf::MovieClip* crown : crowns) EXPECT_EQ(crown->current_frame, 1);
    }

    // Healed above the threshold, he holds court again.
    king->health = 30;
    s.step(2);
    EXPECT_EQ(forms->current_form, "Crowned");
    for (swf::MovieClip* crown : held_crowns(*rig, *king)) EXPECT_EQ(crown->current_frame, 0);
}

// The king's eye, handed to his rig by his art, turns its pupil toward the cat whose turn it is:
// toward one on his left, then one on his right; on his own side's turn it comes back to the middle.
TEST(DemoRiggedArt, TheRatKingsEyeFollowsTheCatWhoseTurnItIs) {
    RigStage s;
    auto* control = s.scene->AddComponent<TurnControl>(s.scene->create_entity());
    Character* king = s.fighter("RatKing", "RatKing", {4, 4}, "2x2", 2);
    Character* west = s.fighter("Rat", "Rat", {0, 4}, "1x1", 1);
    Character* east = s.fighter("Rat", "Rat", {9, 4}, "1x1", 1);
    Character* court = s.fighter("Rat", "Rat", {4, 8}, "1x1", 2);
    // Facing the camera his art is not turned; left to turn toward the nearer cat as he starts, it
    // would be drawn mirrored.
    king->Face({0, -1}, true, false);
    auto* rig = static_cast<passives::FinalBossPupils*>(s.own_passive(king, "RatKing", "FinalBossPupils"));
    ASSERT_NE(rig, nullptr);
    s.step(2);
    ASSERT_FALSE(rig->clips.empty()) << "the eye never handed itself over";
    // The pupil's offset in its eye, in the art's pixels (the king's art is not turned here, so
    // its left is the screen's).
    auto pupil_offset = [&] {
        std::erase_if(rig->clips, [](const PooledHandle<swf::DisplayObject>& h) { return !h.valid(); });
        EXPECT_EQ(rig->clips.size(), 1u) << "one eye";
        auto* eye = static_cast<swf::MovieClip*>(rig->clips.front().get());
        const swf::DisplayObject* pupil = eye->getChildByPath("pupil");
        EXPECT_NE(pupil, nullptr);
        return pupil ? Vec2D{pupil->matrix.tx, pupil->matrix.ty} : Vec2D{};
    };
    struct Turn {
        const char* whose_name;
        Character* whose;
        int side;  // -1 the pupil goes left, 1 right, 0 it comes back to the middle
    };
    double last = 0.0;
    for (const Turn& t : {Turn{"west", west, -1}, Turn{"east", east, 1}, Turn{"his court", court, 0}}) {
        SCOPED_TRACE(t.whose_name);
        // The turn stays the one set here, whatever the controller would hand on meanwhile.
        for (int i = 0; i < 120; ++i) {
            control->current_character = t.whose;
            s.step(1);
        }
        const Vec2D looked = pupil_offset();
        EXPECT_LT(std::hypot(looked.x, looked.y), 2.2) << "within its eyeball";
        if (t.side == 0) {
            EXPECT_LT(std::abs(looked.x), std::abs(last) / 3) << "back toward the middle";
        } else {
            EXPECT_GT(looked.x * t.side, 1.0) << "turned toward the cat: " << looked.x;
        }
        last = looked.x;
    }
    control->current_character = nullptr;
}

// A king without the rig (the tutorial's young king, the giant kings) wears his crown upright: the
// crown stops at its first frame of its own instead of playing on into the dented one.
TEST(DemoRiggedArt, AKingWithoutTheRigKeepsHisCrownUpright) {
    RigStage s;
    Character* king = s.fighter("RatKing", "RatKing", {4, 4}, "2x2", 2);
    std::unique_ptr<swf::DisplayObject> sample(s.shell.instantiate("RatKingCrownAlt"));
    auto* crown_art = dynamic_cast<swf::MovieClip*>(sample.get());
    ASSERT_NE(crown_art, nullptr);
    ASSERT_EQ(crown_art->frameCount(), 2);
    for (const char* animation : {"idle", "hit", "attack"}) {
        SCOPED_TRACE(animation);
        ASSERT_TRUE(king->animator->play(animation, nullptr));
        size_t crowns = 0;
        for (int frame = 0; frame < 12; ++frame) {
            s.step(1);
            king->renderer->display->iterateChildren(
                [&](swf::DisplayObject* shown) {
                    auto* clip = dynamic_cast<swf::MovieClip*>(shown);
                    if (clip && clip->definition() == crown_art->definition()) {
                        ++crowns;
                        EXPECT_EQ(clip->current_frame, 0);
                    }
                    return swf::IterateChildrenNext::Continue;
                },
                false);
        }
        EXPECT_GT(crowns, 0u) << "no crown drawn";
    }
}

// The glutton holds a swallowed cat past its death until its art's fall opens its jaw; with no
// battle resting to let the cat out otherwise, art without that frame (the plain rat's) holds it on.
TEST(DemoRiggedArt, TheGluttonsFallOpensItsJawAndLetsTheCatOut) {
    for (const char* clip : {"Glutton", "Rat"}) {
        SCOPED_TRACE(clip);
        RigStage s;
        Character* glutton = s.fighter("Glutton", clip, {5, 4}, "2x2", 2);
        Character* cat = s.fighter("Rat", "Rat", {3, 4}, "1x1", 1);
        cat->name = "Cat";
        const RukObject& data = s.swallow.child("damage_instance").child("effects").child("Consumed");
        ASSERT_EQ(data.child("drop_on_death").get_string_or(""), "deferred");
        ASSERT_NE(apply_status("Consumed", cat, 1, &data, glutton, nullptr, false, true), nullptr);
        s.step(30);
        ASSERT_EQ(passives::swallowed_characters(glutton), std::vector<Character*>{cat});
        ASSERT_EQ(cat->grid_object->cell, kOffMapCell);

        glutton->Die(true, nullptr, false);
        ASSERT_TRUE(glutton->dead);
        EXPECT_EQ(passives::swallowed_characters(glutton), std::vector<Character*>{cat}) << "its death alone lets nothing out";
        s.step(1);
        EXPECT_EQ(passives::swallowed_characters(glutton).size(), 1u) << "not before the jaw opens";
        s.step(40);
        if (std::string(clip) == "Glutton") {
            EXPECT_TRUE(passives::swallowed_characters(glutton).empty()) << "the open jaw lets the cat out";
            EXPECT_FALSE(cat->HasStatus("Consumed"));
            EXPECT_NE(cat->grid_object->cell, kOffMapCell) << "onto the board";
        } else {
            EXPECT_EQ(passives::swallowed_characters(glutton), std::vector<Character*>{cat});
        }
    }
}

}  // namespace
}  // namespace brennic
