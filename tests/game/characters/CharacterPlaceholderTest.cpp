// A character drawn inside another's clip: each spot the clip marks draws a live reference of the
// held character's picture, whose own picture and shadow stay hidden until the last spot is gone;
// a new target (or none) shows the old one again, and a held character that is destroyed leaves
// the spots empty.
#include <gtest/gtest.h>

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/characters/Character.h"
#include "game/view/battlefield/BattleEffects.h"
#include "game/view/characters/CharacterPictures.h"
#include "game/view/characters/CharacterPlaceholderAnimation.h"
#include "game/rules/cats/CatData.h"
#include "game/view/cats/CatParts.h"

using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::cats;

namespace brennic {
namespace {

swf::MovieClip* placeholder_test_clip() {
    static swf::Timeline timeline = [] {
        swf::Timeline t;
        t.frames.resize(2);
        return t;
    }();
    return new swf::MovieClip(&timeline);
}

struct HeldFight {
    Director director;
    Scene* scene = nullptr;
    AnimatorCharacterView view;
    Character* holder = nullptr;
    swf::MovieClip* holder_clip = nullptr;
    swf::MovieClip* spots[2] = {nullptr, nullptr};
    std::vector<bool> heard;

    HeldFight() {
        scene = director.CreateScene("Battle");
        holder = drawn_character();
        holder_clip = static_cast<swf::MovieClip*>(holder->renderer->display);
        for (swf::MovieClip*& s : spots) {
            s = placeholder_test_clip();
            s->addChild(placeholder_test_clip(), true);  // the clip's own stand-in art
            holder_clip->addChild(s, true);
        }
    }
    ~HeldFight() { director.destroy_all(); }

    Character* drawn_character() {
        Entity* e = scene->create_entity();
        auto* c = scene->AddComponent<Character>(e);
        c->renderer = scene->AddComponent<RendererIso>(e);
        c->renderer->set_display_object(placeholder_test_clip());
        c->shadow = scene->AddComponent<Shadow>(e);
        c->shadow->shadow_renderer = scene->AddComponent<RendererIso>(scene->create_entity());
        return c;
    }
    void hold(Character* held) {
        view.show_in_placeholder(*holder, held, [this](bool hidden) { heard.push_back(hidden); }, false, false);
    }
    // As the casts let go: nobody, and nobody to tell.
    void let_go() { view.show_in_placeholder(*holder, nullptr, nullptr, false, false); }
    bool mark(int i) {
        std::vector<Param> args{Param::from_pointer(spots[i])};
        return holder_clip->ensureBindings().call("initCharacterPlaceholder", args, nullptr);
    }
    void drop_spot(int i) {
        holder_clip->removeChildAt(holder_clip->slotOf(spots[i]));
        spots[i] = nullptr;
    }
    CharacterPlaceholderAnimation* placeholder() { return holder->GetComponent<CharacterPlaceholderAnimation>(); }
    static bool shown(const Character* c) { return c->renderer->visible && c->shadow->shadow_renderer->visible; }
    static bool hidden(const Character* c) { return !c->renderer->visible && !c->shadow->shadow_renderer->visible; }
};

const swf::DisplayObject* drawn_in(swf::MovieClip* spot) {
    if (spot->children.size() != 1) return nullptr;
    auto* ref = dynamic_cast<swf::ReferenceRenderer*>(spot->first_child());
    return ref ? ref->liveTarget() : nullptr;
}

TEST(CharacterPlaceholder, TwoSpotsShowTheHeldCharacterAndKeepItHiddenUntilBothAreGone) {
    HeldFight f;
    Character* victim = f.drawn_character();
    f.hold(victim);
    ASSERT_NE(f.placeholder(), nullptr) << "holding adds the placeholder animation";
    ASSERT_TRUE(f.mark(0));
    ASSERT_TRUE(f.mark(1));
    EXPECT_EQ(drawn_in(f.spots[0]), victim->renderer->display) << "the spot's own art makes way for the victim";
    EXPECT_EQ(drawn_in(f.spots[1]), victim->renderer->display);
    EXPECT_TRUE(HeldFight::hidden(victim));
    EXPECT_EQ(f.heard, std::vector<bool>{true}) << "hidden once, however many spots show it";

    f.drop_spot(0);
    f.placeholder()->prerender();
    EXPECT_TRUE(HeldFight::hidden(victim)) << "one spot still shows it";
    f.drop_spot(1);
    f.placeholder()->prerender();
    EXPECT_TRUE(HeldFight::shown(victim));
    EXPECT_EQ(f.heard, (std::vector<bool>{true, false}));
}

TEST(CharacterPlaceholder, ANewTargetOrNoneShowsTheOldOneAgainAndADestroyedOneEmptiesTheSpots) {
    HeldFight f;
    Character* first = f.drawn_character();
    Character* second = f.drawn_character();
    f.hold(first);
    f.mark(0);
    f.hold(second);
    EXPECT_TRUE(HeldFight::shown(first)) << "let go for the next one";
    EXPECT_EQ(f.spots[0]->children.size(), 0u) << "its spot is emptied";
    EXPECT_EQ(f.heard, (std::vector<bool>{true, false}));
    f.mark(0);
    EXPECT_TRUE(HeldFight::hidden(second));
    f.let_go();
    EXPECT_TRUE(HeldFight::shown(second));
    EXPECT_EQ(f.spots[0]->children.size(), 0u);
    f.mark(1);
    EXPECT_EQ(f.spots[1]->children.size(), 0u) << "holding nobody, a marked spot stays empty";

    f.heard.clear();
    Character* third = f.drawn_character();
    f.hold(third);
    f.mark(0);
    third->destroy_entity();
    f.scene->cleanup();
    f.placeholder()->prerender();
    EXPECT_EQ(f.spots[0]->children.size(), 0u) << "nothing left to draw a reference of";
    EXPECT_EQ(f.heard, (std::vector<bool>{true, false}));
}

// A held character that turns into another: the holder's clip holds the new form from then on, the
// old one is shown again, and the hold's callback hears only of the new form being hidden; a clip
// that holds someone else is left alone.
TEST(CharacterPlaceholder, AHeldCharacterThatTurnsIsHeldInItsNewForm) {
    HeldFight f;
    Character* victim = f.drawn_character();
    Character* bystander = f.drawn_character();
    Character* other_holder = f.drawn_character();
    f.hold(victim);
    f.view.show_in_placeholder(*other_holder, bystander, nullptr, false, false);
    ASSERT_TRUE(f.mark(0));
    ASSERT_TRUE(HeldFight::hidden(victim));
    Character* successor = f.drawn_character();
    f.view.retarget_placeholders(*victim, *successor);
    ASSERT_NE(f.placeholder(), nullptr);
    EXPECT_EQ(f.placeholder()->target.get(), successor);
    EXPECT_TRUE(HeldFight::shown(victim)) << "the old form is drawn no more by the clip";
    EXPECT_EQ(f.heard, std::vector<bool>{true}) << "the hold goes on: no news of a release";
    ASSERT_TRUE(f.mark(0));
    EXPECT_EQ(drawn_in(f.spots[0]), successor->renderer->display);
    EXPECT_TRUE(HeldFight::hidden(successor));
    EXPECT_EQ(f.heard, (std::vector<bool>{true, true})) << "the callback still listens";
    EXPECT_EQ(other_holder->GetComponent<CharacterPlaceholderAnimation>()->target.get(), bystander);
}

// A cat held with a wince winces while the clip hides it and looks as before once let go; when it
// turns into a new form mid-hold, the face that follows the hold is the new form's.
TEST(CharacterPlaceholder, AWincingCatThatTurnsWincesInItsNewFormAndIsLetGoInIt) {
    HeldFight f;
    auto with_parts = [&f](Character* c) {
        c->cat_parts = f.scene->AddComponent<CatParts>(c->entity, nullptr, std::string(), false);
        return c;
    };
    Character* victim = with_parts(f.drawn_character());
    f.view.show_in_placeholder(*f.holder, victim, [&f](bool hidden) { f.heard.push_back(hidden); }, false, true);
    ASSERT_TRUE(f.mark(0));
    EXPECT_EQ(victim->cat_parts->face_name, "wince");

    Character* successor = with_parts(f.drawn_character());
    f.view.retarget_placeholders(*victim, *successor);
    ASSERT_TRUE(f.mark(0));
    EXPECT_EQ(successor->cat_parts->face_name, "wince") << "the new form is the one held";
    f.let_go();
    EXPECT_EQ(successor->cat_parts->face_name, "default") << "let go, it looks as before";
    EXPECT_EQ(f.heard, (std::vector<bool>{true, true, false})) << "the cast's own callback still hears each change";
}

// A held player cat can be drawn by the holder's clip through a second set of its parts: made
// only when asked for a cat drawn with parts, named "other" beside the holder's own parts, with
// the target's looks, size and colours; following new parts of the target; gone with the hold.
TEST(CharacterPlaceholder, APuppetIsASecondSetOfTheHeldCatsPartsThatGoesWithTheHold) {
    struct Case {
        const char* name;
        bool with_puppet, target_is_cat, holder_has_parts;
        bool made;
        const char* parts_name;
    };
    const Case cases[] = {
        {"asked, holder without parts", true, true, false, true, ""},
        {"asked, holder with parts", true, true, true, true, "other_"},
        {"not asked", false, true, false, false, ""},
        {"not a cat", true, false, false, false, ""},
    };
    for (const Case& k : cases) {
        HeldFight f;
        CatData cat, other_cat;
        Character* victim = f.drawn_character();
        if (k.holder_has_parts) f.holder->cat_parts = f.scene->AddComponent<CatParts>(f.holder->entity, nullptr, std::string(), false);
        victim->cat_parts = f.scene->AddComponent<CatParts>(victim->entity, nullptr, std::string(), false);
        victim->cat_parts->part_settings = {{"tail", 4}};
        if (k.target_is_cat) victim->cat = &cat;
        victim->transform = f.scene->AddComponent<Transform>(victim->entity);
        victim->transform->scale = {-0.5, 0.5};
        f.holder->transform = f.scene->AddComponent<Transform>(f.holder->entity);
        victim->renderer->alpha = 0.5;
        victim->renderer->display->color_transform.mult[0] = 0.25f;
        CharacterPlaceholderAnimation* p = placeholder_animation_of(*f.holder);
        ASSERT_NE(p, nullptr);
        p->SetTarget(victim, nullptr, k.with_puppet);
        CatParts* puppet = p->puppet.get();
        ASSERT_EQ(puppet != nullptr, k.made) << k.name;
        if (!puppet) continue;
        EXPECT_EQ(puppet->entity, f.holder->entity) << k.name;
        EXPECT_NE(puppet, f.holder->cat_parts) << k.name;
        EXPECT_EQ(puppet->name, k.parts_name) << k.name;
        EXPECT_EQ(puppet->source.get(), victim->cat_parts) << k.name;
        EXPECT_EQ(puppet->part_settings, victim->cat_parts->part_settings) << k.name;
        EXPECT_DOUBLE_EQ(puppet->size_scale, 0.5) << k.name;
        EXPECT_TRUE(puppet->tint_enabled);
        EXPECT_FLOAT_EQ(puppet->tint.mult[0], 0.25f) << "the target's colours";
        EXPECT_FLOAT_EQ(puppet->tint.mult[3], 0.5f) << "times its picture's alpha";

        // New parts of the target (a transformation): the puppet follows them.
        CatParts* renewed = f.scene->AddComponent<CatParts>(victim->entity, nullptr, std::string(), false);
        renewed->part_settings = {{"tail", 2}};
        renewed->set_face("wince");
        victim->cat_parts = renewed;
        victim->cat = &other_cat;
        victim->renderer->alpha = 1.0;
        p->update();
        EXPECT_EQ(puppet->source.get(), renewed);
        EXPECT_EQ(puppet->part_settings, renewed->part_settings);
        EXPECT_EQ(puppet->face_name, "wince");
        EXPECT_EQ(puppet->cat, &other_cat);
        EXPECT_FLOAT_EQ(puppet->tint.mult[3], 1.0f);

        // Letting go destroys the puppet; the holder's own parts stay.
        p->SetTarget(nullptr, nullptr, false);
        EXPECT_FALSE(p->puppet.valid());
        EXPECT_TRUE(puppet->destroyed) << k.name;
        if (k.holder_has_parts) {
            EXPECT_FALSE(f.holder->cat_parts->destroyed);
        }
    }
}

}  // namespace
}  // namespace brennic
