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
#include "game/rules/characters/Character.h"
#include "game/view/battlefield/BattleEffects.h"
#include "game/view/characters/CharacterPictures.h"
#include "game/view/characters/CharacterPlaceholderAnimation.h"

using namespace brennic::battlefield;
using namespace brennic::characters;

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

}  // namespace
}  // namespace brennic
