// The props a status lays: the veil that hides an enemy behind a prop, and the floating rock trap.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/YOffsetController.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/looks/PropStatuses.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusArtLook.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace prop_copy_test {
namespace {

using bound_test::BoundBattle;
using bound_test::live;
using namespace brennic;
using namespace brennic::passives;
using characters::DamageInstance;
using items::Equipment;

// Writes down what the statuses ask of the picture; the handles it answers are components of its
// own entity, so the statuses hold something live.
struct RecordingLook : StatusArtLook {
    Scene* scene = nullptr;
    std::vector<std::string> asked;
    Component* made(const char* what) {
        asked.push_back(what);
        return scene->AddComponent<characters::YOffsetController>(scene->create_entity());
    }
    ComponentHandle lay_disguise(Character&, const std::string& clip) override {
        return ComponentHandle(made(("lay " + clip).c_str()));
    }
    void show_disguise(Character&, const ComponentHandle& prop, bool seen_through) override {
        if (prop.get()) asked.push_back(seen_through ? "show seen through" : "show hidden");
    }
    void drop_disguise(Character&, const ComponentHandle& prop) override {
        asked.push_back(prop.get() ? "drop" : "drop nothing");
    }
    ComponentHandle add_hover_rings(Character&) override { return ComponentHandle(made("rings")); }
    void hover(Character&, const ComponentHandle& rings, double height) override {
        if (rings.get()) heights.push_back(height);
    }
    void land(Character&, const ComponentHandle& rings) override { asked.push_back(rings.get() ? "rings off" : "no rings"); }
    void hover_burst(Character&, double, double x, double y) override {
        asked.push_back("burst " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    }
    std::vector<double> heights;
};

bool asked_for(const RecordingLook& look, const std::string& what) {
    for (const std::string& a : look.asked)
        if (a == what) return true;
    return false;
}

// --- The disguise ------------------------------------------------------------------------------
// E is an enemy under a disguise, C a cat of the other side beside it; the veil is a spell of E's
// ally that lays the disguise by name.
struct GuiseBoard {
    BoundBattle b{"Veil { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 0 type spell "
                  "  effects { Disguised { stacks 1 chance 1.0 } } } "
                  "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } "};
    RecordingLook look;
    Character* e = b.cat("E", {4, 3}, 2);
    Character* c = b.cat("C", {3, 3}, 1);
    // E's ally, who veils it.
    Character* v = b.cat("V", {5, 3}, 2);
    GuiseBoard() {
        look.scene = b.scene;
        set_status_art_look(*b.director, &look);
        v->spells.push_back(b.own(v, "Veil"));
        b.cast(v, v->spells.back(), v->position(), {-1, 0});
    }
    ~GuiseBoard() { set_status_art_look(*b.director, nullptr); }
};

TEST(Disguised, AVeilHidesTheEnemyBehindAPropUntilItIsHurtOrItsOwnTurnComes) {
    struct Case {
        const char* what;
        std::function<void(GuiseBoard&)> happen;
        bool stays;
    };
    const Case cases[] = {
        {"nothing", [](GuiseBoard&) {}, true},
        {"a strike that hurts it", [](GuiseBoard& g) { g.b.strike(g.c, {1, 0}); }, false},
        {"a hit that takes only its shield", [](GuiseBoard& g) { g.e->shield = 5; g.b.hit(g.e, 2, g.c); }, false},
        {"a hit of nothing", [](GuiseBoard& g) { g.b.hit(g.e, 0, g.c); }, true},
        {"a heal", [](GuiseBoard& g) { g.e->health = 10; g.b.hit(g.e, -3, g.c); }, true},
        {"its own turn", [](GuiseBoard& g) { g.e->turn_kind = 0; g.b.begin_turn(g.e); }, false},
        {"a round's upkeep turn", [](GuiseBoard& g) { g.e->turn_kind = 6; g.b.begin_turn(g.e); }, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        GuiseBoard g;
        ASSERT_EQ(live(g.e, "Disguised"), 1) << "the veil lays it by name";
        EXPECT_TRUE(g.e->disguised);
        ASSERT_FALSE(g.look.asked.empty());
        const std::string& laid = g.look.asked.front();
        EXPECT_TRUE(laid == "lay static_1x1_a" || laid == "lay static_1x1_b" || laid == "lay static_1x1_c") << laid;
        EXPECT_TRUE(asked_for(g.look, "show hidden")) << "placed at once";
        k.happen(g);
        EXPECT_EQ(live(g.e, "Disguised"), k.stays ? 1 : 0);
        EXPECT_EQ(g.e->disguised, k.stays);
        EXPECT_EQ(asked_for(g.look, "drop"), !k.stays) << "the prop goes with it";
    }
}

// The three props come about equally often, drawn from the battle's own random stream.
TEST(Disguised, EachOfTheThreePropsIsDrawnAndTheDrawFollowsTheSeed) {
    std::map<std::string, int> seen;
    std::vector<std::string> first, again;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 30; ++i) {
            BoundBattle b;
            b.director->seed_random(100 + i);
            RecordingLook look;
            look.scene = b.scene;
            set_status_art_look(*b.director, &look);
            Character* e = b.cat("E", {4, 3}, 2);
            // As a pass of the battle draws it: from the battle's rules stream.
            auto streams = b.director->use_streams();
            b.apply("Disguised", e, 1);
            (round ? again : first).push_back(look.asked.front());
            ++seen[look.asked.front()];
            set_status_art_look(*b.director, nullptr);
        }
    EXPECT_EQ(first, again);
    EXPECT_EQ(seen.size(), 3u);
    for (const auto& [prop, n] : seen) EXPECT_GE(n, 6) << prop;
}

// One step of the battle as its director runs it: the scene's tick moves on, then the phases run.
void next_tick(BoundBattle& b) {
    ++b.scene->tick_count;
    b.frame();
}

// While a cat of the player's side sees hidden things, the prop is shown seen through and the
// enemy drawn under it; once that cat no longer does, the enemy hides behind the whole prop again.
TEST(Disguised, ACatThatSeesHiddenThingsSeesThroughTheProp) {
    GuiseBoard g;
    g.b.scene->AddComponent<battlefield::Level>(g.b.scene->create_entity());
    Passive* eyes = g.b.attach("ShowHiddenThings", g.c);
    ASSERT_NE(eyes, nullptr);
    g.look.asked.clear();
    next_tick(g.b);
    EXPECT_TRUE(asked_for(g.look, "show seen through"));
    EXPECT_FALSE(asked_for(g.look, "show hidden"));
    eyes->Remove();
    g.look.asked.clear();
    next_tick(g.b);
    EXPECT_TRUE(asked_for(g.look, "show hidden"));
    EXPECT_FALSE(asked_for(g.look, "show seen through"));
}

// Unveiled, an enemy that waited to join the fight joins it by initiative; one that was not
// waiting is left where it is in the turn order.
TEST(Disguised, RevealingEndsTheWaitToJoinTheFightOnlyForOneThatWaited) {
    for (const bool waiting : {true, false}) {
        SCOPED_TRACE(waiting ? "waiting" : "not waiting");
        GuiseBoard g;
        if (waiting) { ASSERT_NE(g.b.attach("SkipFirstRounds", g.e), nullptr); }
        auto entries_of = [&](const Character* who) {
            int n = 0;
            for (const TurnEntry& t : g.b.control->turns) n += t.character.get() == who;
            return n;
        };
        ASSERT_EQ(entries_of(g.e), 0);
        g.b.hit(g.e, 3, g.c);
        ASSERT_EQ(live(g.e, "Disguised"), 0);
        EXPECT_EQ(live(g.e, "SkipFirstRounds"), 0);
        EXPECT_EQ(entries_of(g.e), waiting ? 1 : 0);
    }
}

// --- The hovering rock -------------------------------------------------------------------------
// R is a rock on (2, 2) that C (side 1) made float; F is C's foe, A an ally of C, B a bystander
// of F's side.
struct RockBoard {
    BoundBattle b;
    RecordingLook look;
    Character* r = b.cat("R", {2, 2}, 0);
    Character* c = b.cat("C", {0, 0}, 1);
    Character* f = b.cat("F", {6, 6}, 2);
    Character* a = b.cat("A", {9, 9}, 1);
    FloatingRockTrap* trap = nullptr;
    KnockbackManager* knockbacks = b.scene->AddComponent<KnockbackManager>(b.scene->create_entity());

    RockBoard() {
        look.scene = b.scene;
        set_status_art_look(*b.director, &look);
        r->kind = CharacterKind::object;
        r->started = true;
        b.control->battle_began = true;
        trap = static_cast<FloatingRockTrap*>(b.apply("FloatingRockTrap", r, 1, "", c));
    }
    ~RockBoard() { set_status_art_look(*b.director, nullptr); }
    // The action that made it float is over: the idle moment between actions.
    void trap_idle() {
        r->for_each_passive([](Passive* p) { p->OnIdleUpkeep(); });
    }
    bool struck() const { return live(r, "FloatingRockTrap") == 0 && trap->triggered; }
};

TEST(FloatingRockTrap, TheFirstFoeToEndAMoveInLineIsStruckByTheRockFlungAtIt) {
    struct Case {
        const char* what;
        const char* mover;  // "F" the foe, "A" the ally
        iVec2D to;
        bool idle_first;
        const char* between;  // a character placed on this cell first, or null
        bool struck;
        iVec2D flung;
    };
    const Case cases[] = {
        {"a foe in line to the right", "F", {7, 2}, true, nullptr, true, {10, 0}},
        {"a foe in line below", "F", {2, 6}, true, nullptr, true, {0, 10}},
        {"a foe in line behind another", "F", {6, 2}, true, "4,2", true, {10, 0}},
        {"a foe off the lines", "F", {5, 5}, true, nullptr, false, {0, 0}},
        {"an ally of the one who made it float", "A", {2, 8}, true, nullptr, false, {0, 0}},
        {"a foe in line in the action that made it float", "F", {7, 2}, false, nullptr, false, {0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        RockBoard w;
        ASSERT_NE(w.trap, nullptr);
        if (k.idle_first) w.trap_idle();
        if (k.between) w.b.cat("X", {k.between[0] - '0', k.between[2] - '0'}, 2);
        Character* mover = std::string(k.mover) == "F" ? w.f : w.a;
        mover->grid_object->Move(k.to, false, false);
        mover->EndMove(false);
        EXPECT_EQ(w.struck(), k.struck);
        if (!k.struck) continue;
        EXPECT_EQ(w.r->grid_object->knockback, k.flung);
        EXPECT_EQ(w.r->knockback.damage_override, 5) << "no rock behaviour adds to its blow";
        EXPECT_TRUE(w.knockbacks->IsKnockedBack(w.r->grid_object, true));
        EXPECT_TRUE(asked_for(w.look, "rings off"));
    }
}

TEST(FloatingRockTrap, ItFallsWhenHitOrPushedOnceTheActionThatMadeItFloatIsOver) {
    struct Case {
        const char* what;
        bool idle_first;
        std::function<void(RockBoard&)> happen;
        bool floats;
    };
    const Case cases[] = {
        {"a blow, later", true, [](RockBoard& w) { w.b.hit(w.r, 2, w.f); }, false},
        {"a blow in the same action", false, [](RockBoard& w) { w.b.hit(w.r, 2, w.f); }, true},
        {"a spell, later", true, [](RockBoard& w) { w.b.hit(w.r, 2, w.f, damage_type::spell); }, false},
        {"a blow from nobody, later", true, [](RockBoard& w) { w.b.hit(w.r, 2, nullptr); }, true},
        {"a heal, later", true, [](RockBoard& w) { w.b.hit(w.r, -2, w.f); }, true},
        {"a burn's tick, later", true, [](RockBoard& w) { w.b.hit(w.r, 2, w.f, damage_type::status); }, true},
        {"a sourceless hit that spares life, later", true,
         [](RockBoard& w) {
             DamageInstance d;
             d.amount = 0;
             d.non_lethal = true;
             d.id = DamageInstance::NextID();
             w.r->ReceiveDamage(d);
         },
         false},
        {"a sourceless knock into it, later", true,
         [](RockBoard& w) {
             DamageInstance d;
             d.amount = 0;
             d.collateral = true;
             d.id = DamageInstance::NextID();
             w.r->ReceiveDamage(d);
         },
         true},
        {"a push, later", true, [](RockBoard& w) { w.r->grid_object->Move({3, 2}, false, false); }, false},
        {"a push in the same action", false, [](RockBoard& w) { w.r->grid_object->Move({3, 2}, false, false); }, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        RockBoard w;
        if (k.idle_first) w.trap_idle();
        k.happen(w);
        EXPECT_EQ(live(w.r, "FloatingRockTrap"), k.floats ? 1 : 0);
    }
}

// Writes down where the characters' pictures are asked to be drawn off their places.
struct PictureOffsets : characters::CharacterLook {
    std::vector<double> downs;
    void offset_picture(Character&, double down) override { downs.push_back(down); }
};

// It flies, hovers between 0.1 and 0.5 with a period of pi seconds, the rings rising with it, and
// lies on the ground again once it goes. Its picture follows its height at two units a second at
// most (scaled by the rock's time scale): it rises from the ground at that pace, then keeps up
// with the slower bobbing, and comes down at that pace once the rock goes.
TEST(FloatingRockTrap, TheRockHoversWithItsRingsAndComesDownWhenItGoes) {
    for (const double time_scale : {1.0, 0.5}) {
        SCOPED_TRACE(time_scale);
        RockBoard w;
        PictureOffsets pictures;
        characters::set_character_look(*w.b.director, &pictures);
        w.r->entity->time_scale = time_scale;
        auto* lift = w.r->entity->GetComponent<characters::YOffsetController>();
        ASSERT_NE(lift, nullptr);
        w.r->recompute_stats(nullptr, true);
        EXPECT_EQ(w.r->grid_object->flying, 1);
        // The drawn frames' steps, a sixtieth of a second each.
        const double pace = 2.0 / 60.0 * time_scale;
        auto drawn_frame = [&w] {
            w.b.scene->start_pending();
            w.b.scene->run_unlocked_phases();
        };
        drawn_frame();
        EXPECT_DOUBLE_EQ(lift->current_offset, -pace) << "it rises from the ground at two units a second";
        const int frames = static_cast<int>(200 / time_scale);
        for (int i = 1; i < frames; ++i) drawn_frame();
        ASSERT_EQ(w.look.heights.size(), static_cast<size_t>(frames));
        double low = 1.0, high = 0.0;
        for (double h : w.look.heights) {
            low = std::min(low, h);
            high = std::max(high, h);
        }
        EXPECT_NEAR(low, 0.1, 0.01);
        EXPECT_NEAR(high, 0.5, 0.01);
        EXPECT_DOUBLE_EQ(lift->current_offset, -w.look.heights.back()) << "the picture keeps up with the bobbing";
        EXPECT_DOUBLE_EQ(FloatingRockTrap::hover_height(w.trap->phase), -lift->current_offset);
        ASSERT_EQ(pictures.downs.size(), static_cast<size_t>(frames));
        EXPECT_DOUBLE_EQ(pictures.downs.back(), -w.look.heights.back()) << "the picture is drawn that high";
        EXPECT_NEAR(FloatingRockTrap::hover_height(1.0 + std::numbers::pi), FloatingRockTrap::hover_height(1.0), 1e-12);

        const double up = -lift->current_offset;
        w.trap->Remove();
        EXPECT_TRUE(asked_for(w.look, "rings off"));
        drawn_frame();
        EXPECT_NEAR(-lift->current_offset, std::max(up - pace, 0.0), 1e-12) << "coming down at two units a second";
        for (int i = 0; i < 15 / time_scale; ++i) drawn_frame();
        EXPECT_EQ(lift->current_offset, 0.0) << "down within a quarter of a second";
        EXPECT_EQ(pictures.downs.back(), 0.0);
        characters::set_character_look(*w.b.director, nullptr);
    }
}

// Offsets of one sign: the most extreme is drawn; of both signs, the one that updates last. It is
// drawn at once, not eased; each fixed step asks them anew, so YOffsets taken away leave the
// picture on its place. The controller is shared and stays when they go.
TEST(YOffset, TheMostExtremeOfASignIsDrawnAndOfBothTheLastToUpdate) {
    struct Case {
        const char* what;
        std::vector<const char*> offsets;  // in the order they are given, which is their update order
        double drawn;
    };
    const Case cases[] = {
        {"one lower", {"0.5"}, 0.5},
        {"two lower", {"0.2", "0.5"}, 0.5},
        {"two lower, the larger first", {"0.5", "0.2"}, 0.5},
        {"two higher", {"-0.6", "-0.3"}, -0.6},
        {"lower, then higher", {"0.5", "-0.3"}, -0.3},
        {"higher, then lower", {"-0.3", "0.5"}, 0.5},
        {"none", {"0"}, 0.0},
        {"not a number", {"high"}, 0.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BoundBattle b;
        PictureOffsets pictures;
        characters::set_character_look(*b.director, &pictures);
        Character* c = b.cat("C", {4, 4}, 1);
        std::vector<Passive*> given;
        for (const char* o : k.offsets) given.push_back(attach_passive_of_class("YOffset", c, b.keep(o), true));
        auto* lift = c->entity->GetComponent<characters::YOffsetController>();
        ASSERT_NE(lift, nullptr);
        size_t controllers = 0;
        for (Component* x : c->entity->components) controllers += x && x->has_type(characters::YOffsetController::kTypeId) ? 1 : 0;
        EXPECT_EQ(controllers, 1u) << "one controller, shared";
        for (int i = 0; i < 2; ++i) b.frame();
        EXPECT_DOUBLE_EQ(lift->passive_offset, k.drawn);
        b.scene->run_unlocked_phases();
        ASSERT_FALSE(pictures.downs.empty());
        EXPECT_DOUBLE_EQ(pictures.downs.back(), k.drawn) << "drawn at once, not eased";
        EXPECT_EQ(lift->current_offset, 0.0) << "nothing asked the controller to move";
        for (Passive* p : given) p->Remove();
        b.frame();
        EXPECT_EQ(lift->passive_offset, 0.0) << "taken away, they ask nothing";
        b.scene->run_unlocked_phases();
        EXPECT_EQ(pictures.downs.back(), 0.0);
        EXPECT_EQ(c->entity->GetComponent<characters::YOffsetController>(), lift) << "the controller stays";
        characters::set_character_look(*b.director, nullptr);
    }
}

}  // namespace
}  // namespace prop_copy_test
