// What a character only shows of the battle around it, through the battle's own recomputes, hits,
// deaths, idle moments and frames: the attack animation its strength picks, the clip frame its
// health picks, and the reactions it queues on its animation queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/ai/AreaPreview.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/passives/looks/ReactionAnimations.h"
#include "tests/game/rules/characters/CharacterLookFixture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/game/rules/passives/OneCastBrain.h"

namespace reaction_animations_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;

// A look that notes the one-shot animations and the child frames it is told to show, and a view
// that notes the animations the queue plays; both finish them at once. `played` holds both.
struct Look : characters::CharacterLook {
    std::vector<std::string>* played = nullptr;
    std::vector<std::pair<std::string, int>> frames;
    bool play_once(Character&, const std::string& name, std::function<void()> done) override {
        played->push_back(name);
        if (done) done();
        return true;
    }
    void show_child_frame(Character&, const std::string& child, int32_t frame) override { frames.emplace_back(child, frame); }
};
struct View : characters::CharacterView {
    std::vector<std::string>* played = nullptr;
    bool play(Character&, const std::string& name, std::function<void()> on_end) override {
        played->push_back(name);
        if (on_end) on_end();
        return true;
    }
};

struct Stage {
    BoundBattle b;
    std::vector<std::string> played;
    Look look;
    View view;
    Character* o = b.cat("O", {3, 3}, 1);
    Character* ally = b.cat("Ally", {1, 1}, 1);
    Character* foe = b.cat("Foe", {6, 6}, 2);
    Stage() {
        look.played = view.played = &played;
        characters::set_character_look(*b.director, &look);
        characters::set_character_view(*b.director, &view);
    }
    ~Stage() {
        characters::set_character_look(*b.director, nullptr);
        characters::set_character_view(*b.director, nullptr);
    }
    // The reactions among what was played (the hits' own animations left out).
    std::vector<std::string> reactions() const {
        std::vector<std::string> out;
        for (const std::string& p : played)
            if (p == "celebrate" || p == "fail" || p == "prouder" || p.rfind("cheer_", 0) == 0) out.push_back(p);
        return out;
    }
// Frames until the board is idle again, so the idle-moment hooks run.
    void idle() {
        for (int i = 0; i < 30; ++i) b.frame();
    }
};

TEST(ScalingAttackAnimation, TheLastThresholdTheStrengthExceedsNamesTheAttack) {
    struct Case {
        int strength;
        const char* animation;
    };
    for (const Case& k : {Case{5, "swing"}, Case{6, "slash"}, Case{11, "smash"}}) {
        SCOPED_TRACE(k.strength);
        BoundBattle b;
        Character* c = b.cat("C", {3, 3}, 1);
        c->recompute_stats(nullptr, true);
        b.attach("AddStrength", c, std::to_string(k.strength - c->stats[Character::kStr]));
        b.attach("ScalingAttackAnimation", c, "{ default swing thresholds [[5 slash] [10 smash]] }");
        c->recompute_stats(nullptr, true);
        EXPECT_EQ(c->default_attack_animation, k.animation);
    }
}

TEST(HPAltStates, TheClipShowsTheFrameOfTheFirstHealthAtOrBelowTheOwners) {
    struct Case {
        int health;
        int frame;
    };
    for (const Case& k : {Case{50, 0}, Case{49, 1}, Case{0, 2}}) {
        SCOPED_TRACE(k.health);
        Stage s;
        s.b.attach("HPAltStates", s.o, "{ clipname Cracks thresholds [[50 0] [20 1] [0 2]] }");
        s.b.scene->start_pending();
        s.o->max_health = 60;
        s.o->health = k.health;
        s.b.scene->run_render_phases();
        ASSERT_FALSE(s.look.frames.empty());
        EXPECT_EQ(s.look.frames.back(), (std::pair<std::string, int>{"Cracks", k.frame}));
    }
}

// Two hits of 3 on one enemy are more than three a damaged enemy plus two; one of 5 is not; a
// death always is. Each idle moment starts the count again.
TEST(FlushmasterCelebration, EnoughHurtOrAnyDeathIsCelebratedAtTheNextIdleMoment) {
    struct Case {
        const char* what;
        std::vector<int> hits;
        bool kill;
        bool celebrated;
    };
    const Case cases[] = {
        {"two hits of 3", {3, 3}, false, true},
        {"one hit of 5", {5}, false, false},
        {"a death", {}, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Stage s;
        ASSERT_NE(s.b.attach("FlushmasterCelebration", s.o, "celebrate"), nullptr);
        s.idle();
        for (int amount : k.hits) s.b.hit(s.foe, amount, s.ally);
        if (k.kill) s.b.hit(s.foe, 100, s.ally);
        s.idle();
        EXPECT_EQ(s.reactions() == std::vector<std::string>{"celebrate"}, k.celebrated);
        s.played.clear();
        s.idle();
        EXPECT_TRUE(s.reactions().empty()) << "counted again from nothing";
    }
}

// A warrior lost and an enemy killed in the same half second: only the loss is cheered for, and
// the counts start again; a hit by a warrior is cheered for after half a second of frames.
TEST(BungaCheers, TheCheerIsForTheWorstNewsSinceTheLastOne) {
    {
        Stage s;
        s.b.attach("AddTag", s.ally, "warrior");
        Character* second = s.b.cat("Second", {8, 1}, 1);
        s.b.attach("AddTag", second, "warrior");
        auto* cheers = static_cast<BungaCheers*>(s.b.attach(
            "BungaCheers", s.o,
            "{ warrior_tag warrior ally_dead cheer_dead enemy_dead cheer_win enemy_damage cheer_hit ally_damage cheer_hurt }"));
        ASSERT_NE(cheers, nullptr);
        s.idle();
        s.b.hit(s.ally, 100, s.foe);
        s.b.hit(s.foe, 100, second);
        s.idle();
        EXPECT_EQ(s.reactions(), std::vector<std::string>{"cheer_dead"});
        EXPECT_EQ(cheers->ally_deaths + cheers->enemy_deaths + cheers->enemy_damage + cheers->ally_damage, 0);
    }
    Stage s;
    s.b.attach("AddTag", s.ally, "warrior");
    ASSERT_NE(s.b.attach("BungaCheers", s.o, "{ warrior_tag warrior enemy_damage cheer_hit ally_damage cheer_hurt }"), nullptr);
    s.idle();
    s.b.hit(s.foe, 2, s.ally);
    s.b.hit(s.foe, 2, s.foe);
    s.b.frame();
    EXPECT_TRUE(s.reactions().empty()) << "half a second first";
    s.idle();
    EXPECT_EQ(s.reactions(), std::vector<std::string>{"cheer_hit"}) << "only the warrior's hit counts";
}

// The mother mourns a kitten of her side before she is proud of a fallen enemy, and waits while
// she is stunned.
TEST(MamaCatAnimations, AKittenLostIsMournedAndAFallenEnemyMakesHerProud) {
    Stage s;
    Character* kitten = s.b.cat("Kitten1", {1, 5}, 1);
    ASSERT_NE(s.b.attach("MamaCatAnimations", s.o), nullptr);
    s.idle();
    s.o->flags.set(static_cast<size_t>(battlefield::Element::stunned));
    s.b.hit(kitten, 100, s.foe);
    s.b.hit(s.foe, 100, s.ally);
    s.idle();
    EXPECT_TRUE(s.reactions().empty()) << "not while stunned";
    s.o->flags.reset(static_cast<size_t>(battlefield::Element::stunned));
    s.idle();
    EXPECT_EQ(s.reactions(), std::vector<std::string>{"fail"});
}

// An overlay that counts the previews the owner's brain shows.
struct Overlay : ai::PreviewOverlay {
    int shown = 0;
    void show(const Component&, const ai::AbilityPreview& preview) override {
        if (!preview.outlines.empty() || !preview.pieces.empty()) ++shown;
    }
};

// The named ability's area shows around the owner every frame while it can act, never while it is
// stunned or down, nor for an ability it lacks.
TEST(DisplayDangerAOE, TheAbilitysAreaShowsAroundTheOwnerWhileItCanAct) {
    struct Case {
        const char* what;
        const char* ability;
        bool stunned;
        bool shown;
    };
    const Case cases[] = {
        {"able", "Hit", false, true},
        {"stunned", "Hit", true, false},
        {"an ability it lacks", "Nothing", false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BoundBattle b;
        Overlay overlay;
        ai::set_preview_overlay(*b.director, &overlay);
        Character* c = b.cat("C", {3, 3}, 1);
        auto* brain = b.scene->AddComponent<bound_test::DicerBrain>(c->entity);
        brain->init(c, RukObject::shared_null);
        c->brain = brain;
        if (k.stunned) c->flags.set(static_cast<size_t>(battlefield::Element::stunned));
        ASSERT_NE(b.attach("DisplayDangerAOE", c, k.ability), nullptr);
        b.frame();
        b.frame();
        EXPECT_EQ(overlay.shown > 0, k.shown);
        ai::set_preview_overlay(*b.director, nullptr);
    }
}

// A sound device that notes the loops started and stopped; it refuses the first `refusals` starts.
struct Loops : Presentation {
    void queue_animation(Component*, std::string_view) override {}
    bool is_busy(const Component*) const override { return false; }
    void show_number(Component*, double, std::string_view) override {}
    void play_sound_event(std::string_view, Component*) override {}
    int refusals = 0;
    int next = 7;
    std::vector<std::string> started;
    std::vector<int> stopped;
    int start_sound_loop(std::string_view event, Component*) override {
        if (refusals > 0) {
            --refusals;
            return -1;
        }
        started.emplace_back(event);
        return next++;
    }
    void stop_sound_loop(Component*, int id) override { stopped.push_back(id); }
};

// The loop plays while the owner stands: it stops once as the owner falls to a blow, starts
// again when the owner rises, stops when the passive goes, and a loop refused is asked for again.
TEST(LoopingSoundWhileAlive, TheLoopPlaysWhileTheOwnerStands) {
    BoundBattle b;
    Loops loops;
    b.director->set_presentation(&loops);
    Character* c = b.cat("C", {3, 3}, 1);
    Character* foe = b.cat("Foe", {6, 6}, 2);
    loops.refusals = 1;
    Passive* p = b.attach("LoopingSoundWhileAlive", c, "Hum");
    ASSERT_NE(p, nullptr);
    b.frame();
    EXPECT_TRUE(loops.started.empty()) << "refused at first";
    b.frame();
    b.frame();
    EXPECT_EQ(loops.started, std::vector<std::string>{"Hum"}) << "asked again, then kept";
    b.hit(c, 100, foe);
    ASSERT_TRUE(c->dead);
    b.frame();
    b.frame();
    EXPECT_EQ(loops.stopped, std::vector<int>{7});
    c->Revive(10);
    b.frame();
    EXPECT_EQ(loops.started.size(), 2u) << "heard again once risen";
    p->Remove();
    EXPECT_EQ(loops.stopped, (std::vector<int>{7, 8}));
    b.director->set_presentation(nullptr);
}

}  // namespace
}  // namespace reaction_animations_test
