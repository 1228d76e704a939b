// The characters' shared state table on the engine's animator, driven headless on a clip made in
// the test: the table is filled once, fallback aliases let a clip with few animations show the
// rest, per-character aliases win, the look plays the rules' states on the clip, and the changes
// a character goes through play whole.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Renderer.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/PassiveDispatch.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/view/battlefield/CombatEffectArt.h"
#include "game/view/cats/CatParts.h"
#include "game/view/characters/CharacterAnimator.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"
#include "tests/game/rules/passives/PassivesByName.h"

using namespace brennic::characters;

namespace brennic {
namespace {

using Tags = std::vector<uint8_t>;

// A character clip (sprite 2) with one frame per label, each showing a four-frame inner
// animation as "ani".
std::unique_ptr<swf::SWF> clip_file(const std::vector<std::string>& labels) {
    std::vector<Tags> frames;
    for (const std::string& l : labels)
        frames.push_back(swftest::cat({swftest::frame_label(l), frames.empty() ? Tags{} : swftest::remove2(1),
                                       swftest::place2(disptest::place(1, 10, "ani"))}));
    return disptest::load_file(swftest::cat({disptest::sprite(10, std::vector<Tags>(4)), disptest::sprite(2, frames)}));
}

struct AnimatorStage {
    std::unique_ptr<swf::SWF> file;
    Director director;
    Scene* scene = director.CreateScene("Battle");

    explicit AnimatorStage(const std::vector<std::string>& labels) : file(clip_file(labels)) {
        EXPECT_TRUE(file->ok()) << file->error;
        install_character_look(director);
    }
    Character* add(bool four_way = false) {
        Entity* e = scene->create_entity();
        auto* r = scene->AddComponent<Renderer>(e);
        r->set_display_object(disptest::instantiate(*file, 2));
        r->get_movieclip()->onParentFrame();
        auto* c = scene->AddComponent<Character>(e);
        c->animator = scene->AddComponent<Animator>(e);
        SetUpCharacterAnimator(*c, *c->animator, four_way);
        return c;
    }
    void step(int n = 1) { FixedStepper(director).step(n); }
    static std::string label(Character* c) {
        return c->entity->GetComponent<Renderer>()->get_movieclip()->currentLabel();
    }
};

TEST(CharacterAnimator, TheFirstCharacterFillsTheTableAndTheRestBindToIt) {
    AnimatorStage s({"idleF", "idleB"});
    Character* first = s.add();
    const auto table = first->animator->state_table;
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->state_animations.size(), 16u);
    EXPECT_EQ(table->state_animations.at(kAnimPrimed), "primed");
    EXPECT_EQ(table->transitions.size(), 10u);
    EXPECT_EQ(table->transitions.at({kAnimHitDown, kAnimWeak}), "hit_land");
    EXPECT_EQ(table->aliases.size(), 28u);

    Character* four_way = s.add(true);
    EXPECT_EQ(four_way->animator->state_table, table);
    EXPECT_EQ(four_way->facing_suffix, "RF");
    EXPECT_EQ(four_way->animator->default_state, "RF");
    EXPECT_EQ(table->aliases.at("weakLB"), "idleLB") << "four-way prefixes join the shared table";
    EXPECT_EQ(table->aliases.size(), 84u);

    Character* second = s.add();
    EXPECT_EQ(second->animator->state_table, table);
    EXPECT_EQ(second->animator->default_state, "F");
    EXPECT_EQ(table->state_animations.size(), 16u);
    EXPECT_EQ(table->aliases.size(), 84u);
}

TEST(CharacterAnimator, AClipWithOnlyIdleShowsItForEveryRestingState) {
    AnimatorStage s({"idleF", "idleB", "dyingF", "shootF"});
    Character* c = s.add();
    AnimatorCharacterLook look;
    for (const char* name : {"weak", "stunned", "sleepLoop", "knockback", "bound", "walk", "up", "down", "hit_up",
                             "hit_down", "chargingSpellHeavy", "primed", "dying_offmap", "meow"})
        EXPECT_TRUE(look.has_animation(*c, name)) << name;
    EXPECT_FALSE(look.has_animation(*c, "Victory"));
    // The update would choose idle; a forced state holds.
    for (int32_t state : {kAnimWeak, kAnimPrimed, kAnimKnockback}) {
        c->forced_animation_state = state;
        s.step();
        EXPECT_EQ(AnimatorStage::label(c), "idleF") << state;
        EXPECT_EQ(look.current_state(*c), state);
    }
    c->forced_animation_state = -1;
    EXPECT_TRUE(look.play_once(*c, "meow", {}));
    s.step();
    EXPECT_EQ(AnimatorStage::label(c), "shootF") << "meow plays shoot";
}

TEST(CharacterAnimator, OwnAliasesAndVariantsComeFromTheClipLabels) {
    AnimatorStage s({"idleF", "idleB", "idle_swordF", "idle_swordB", "walkF"});
    Character* c = s.add();
    EXPECT_EQ(clip_frame_labels(*c), (std::vector<std::string>{"idleF", "idleB", "idle_swordF", "idle_swordB", "walkF"}));
    c->ApplyAnimationVariant("_sword");
    EXPECT_EQ(c->animator->aliases.at("idleF"), "idle_swordF");
    s.step(2);
    EXPECT_EQ(AnimatorStage::label(c), "idle_swordF");
    c->RemoveAnimationVariant("_sword");
    EXPECT_EQ(c->animator->aliases.count("idleF"), 0u);
    // Through another state and back, so that idle starts again.
    c->forced_animation_state = kAnimWalk;
    s.step();
    EXPECT_EQ(AnimatorStage::label(c), "walkF");
    c->forced_animation_state = -1;
    s.step(3);
    EXPECT_EQ(AnimatorStage::label(c), "idleF");
}

// Parts drawn otherwise than the cat's looks say are drawn by its looks again once forgotten; the
// others stay as they were set.
TEST(CharacterAnimator, AForgottenPartOverrideGivesThePartBackToTheCatsLooks) {
    // Outlives the stage, whose cat art points to it.
    cats::CatData record;
    record.visuals.palette_override = -1;
    AnimatorStage s({"idleF"});
    Character* c = s.add();
    c->cat = &record;
    c->cat_parts = s.scene->AddComponent<cats::CatParts>(c->entity, &record, std::string(), false);
    ASSERT_NE(c->cat_parts, nullptr);
    AnimatorCharacterLook look;
    look.override_cat_parts(*c, {{"mouth", 3}, {"tail", 4}, {"palette", 5}});
    ASSERT_EQ(c->cat_parts->visuals.palette_override, 5);
    look.forget_cat_part_overrides(*c, {"mouth", "eye1", "palette"});
    EXPECT_EQ(c->cat_parts->part_settings, (std::map<std::string, int32_t, std::less<>>{{"tail", 4}}));
    EXPECT_EQ(c->cat_parts->visuals.palette_override, -1) << "its own fur again";
    c->cat = nullptr;
}

// An alias set while the idle loops changes nothing until the idle starts again: the restart
// starts it through the alias at once. A one-off that plays is not cut short; the idle after it
// follows the alias.
TEST(CharacterAnimator, ARestartedStateAnimationTakesTheAliasesAsTheyAreNow) {
    AnimatorStage s({"idleF", "idleB", "ThiefIdleF", "ThiefIdleB", "shootF"});
    Character* c = s.add();
    AnimatorCharacterLook look;
    s.step(2);
    ASSERT_EQ(AnimatorStage::label(c), "idleF");
    c->SetAnimationAlias("idle", "ThiefIdle");
    s.step(2);
    EXPECT_EQ(AnimatorStage::label(c), "idleF") << "the loop keeps what it started as";
    look.restart_state_animation(*c);
    s.step();
    EXPECT_EQ(AnimatorStage::label(c), "ThiefIdleF");

    c->SetAnimationAlias("idle", "idle");
    ASSERT_TRUE(look.play_once(*c, "shoot", {}));
    s.step();
    ASSERT_EQ(AnimatorStage::label(c), "shootF");
    look.restart_state_animation(*c);
    // Asked of the animator itself: how soon the clip's frames run out is the clip's own pace.
    EXPECT_FALSE(c->animator->force_update) << "the one-off goes on";
    EXPECT_TRUE(c->animator->running.active);
    for (int i = 0; i < 10 && AnimatorStage::label(c) == "shootF"; ++i) s.step();
    EXPECT_EQ(AnimatorStage::label(c), "idleF");
}

// The stage on a battle's board, drawn by the battle's presentation, with passives and statuses
// made by name as the running game makes them.
struct BoardStage : AnimatorStage {
    battlefield::CombatEffectPresentation view;
    test::PassivesByName by_name;
    battlefield::TacticsGrid* grid = nullptr;
    std::deque<RukObject> data;

    explicit BoardStage(const std::vector<std::string>& labels) : AnimatorStage(labels) {
        director.set_presentation(&view);
        grid = scene->AddComponent<battlefield::TacticsGrid>(scene->create_entity());
        grid->resize(10, 10);
    }
    ~BoardStage() {
        director.set_presentation(nullptr);
        director.destroy_all();
    }
    Character* stand(iVec2D cell) {
        Character* c = add();
        c->combat_animation_queue = scene->AddComponent<CombatAnimationQueue>(c->entity);
        auto* o = scene->AddComponent<battlefield::TacticsObject>(c->entity);
        o->init();
        o->solid = 1;
        o->Move(cell, true, false);
        c->max_health = c->health = 10;
        return c;
    }
    const RukObject& keep(const std::string& text) {
        data.push_back(RukObject::load_from_text("v " + text).child("v"));
        return data.back();
    }
};

// A stance change, a mount rearing as a rider climbs on and a rise out of a corpse are seen
// whole: a strike asked for while one waits to play or plays is refused.
TEST(CharacterAnimator, AChangeACharacterGoesThroughIsNotCutShortByTheNextOneShot) {
    struct Case {
        const char* what;
        const char* label;
        std::function<void(BoardStage&, Character*)> start;
    };
    const Case cases[] = {
        {"a monk takes its ranged stance", "MonkMeleeToRangedF",
         [](BoardStage& s, Character* c) {
             ASSERT_NE(passives::attach_passive_of_class("MonkStances", c, s.keep("[default default]"), false),
                       nullptr);
             passives::apply_status("StanceSwitchToRanged", c, 1, nullptr, c, nullptr, false, true);
         }},
        {"a mount rears as a rider climbs on", "rearF",
         [](BoardStage& s, Character* c) {
             ASSERT_NE(passives::attach_passive_of_class("Mount", c, s.keep("{ }"), false), nullptr);
             passives::apply_status("EnterMount", c, 1, &s.keep("rear"), nullptr, nullptr, false, true);
         }},
        {"the dead rises out of another corpse", "digUpF",
         [](BoardStage& s, Character* c) {
             Character* corpse = s.stand({6, 6});
             ASSERT_NE(passives::attach_passive_of_class("InfiniteRebirth", c, s.keep("{ }"), false), nullptr);
             s.step();
             // A body that takes blows before it bursts stays on the board when it falls.
             corpse->base_corpse_health = corpse->corpse_health = 3;
             corpse->Die(true, nullptr, true);
             c->Die(true, nullptr, true);
             s.step(2);
             passives::run_round_end_hooks(c);
             ASSERT_FALSE(c->dead);
             ASSERT_EQ(c->position(), iVec2D(6, 6));
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BoardStage s({"idleF", "idleB", "MonkMeleeToRangedF", "rearF", "digUpF", "shootF"});
        Character* c = s.stand({3, 3});
        AnimatorCharacterLook look;
        s.step(2);
        k.start(s, c);
        EXPECT_FALSE(look.play_once(*c, "shoot", {})) << "asked before the change starts";
        s.step();
        EXPECT_EQ(AnimatorStage::label(c), k.label);
        EXPECT_FALSE(look.play_once(*c, "shoot", {})) << "asked while it plays";
        s.step();
        EXPECT_NE(AnimatorStage::label(c), "shootF");
    }
}

}  // namespace
}  // namespace brennic
