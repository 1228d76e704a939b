// The infesters: a popped corpse bursts into its brood, and the worm wakes under a move ending on its burrow.

#include "engine/ComponentSystem/FixedStepper.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/rules/passives/movement/InfestationStatuses.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/passives/bosses/ArenaFixture.h"

namespace boss_countdown_test {
namespace {

// A popped corpse bursts into a character per stack, on the infester's side, on the free cells
// nearest the body: of the infester's kind for an infestation, tiny spiders for a spider one; a
// corpse that stays bursts into nothing.
TEST(Infested, APoppedCorpseBurstsIntoItsBroodOnTheInfestersSide) {
    struct Case {
        const char* what;
        const char* status;
        int stacks;
        bool indestructible;
        int spawned;
        const char* kind;
    };
    for (const Case& k : {Case{"two stacks", "Infested", 2, false, 2, "F"},
                          Case{"a corpse that stays", "Infested", 2, true, 0, "F"},
                          Case{"spiders", "SpiderInfested", 2, false, 2, "TinySpider"},
                          Case{"spiders in a corpse that stays", "SpiderInfested", 1, true, 0, "TinySpider"}}) {
        SCOPED_TRACE(k.what);
        Arena a;
        // A side of its own, which a spawned character would not take by chance.
        a.f->faction = a.f->native_faction = a.f->base_faction = 5;
        ASSERT_NE(a.b.apply(k.status, a.o, k.stacks, "", a.f), nullptr);
        a.o->base_corpse_health = k.indestructible ? 999999 : 3;
        a.o->recompute_stats(nullptr, true);
        a.blow(a.f, static_cast<int>(a.o->health));
        ASSERT_TRUE(a.o->dead);
        a.b.frame();
        a.b.frame();
        std::vector<Character*> brood;
        for (Character* c : battlefield::scene_characters(*a.b.control))
            if (c != a.o && c != a.f && !c->destroyed) brood.push_back(c);
        ASSERT_EQ(static_cast<int>(brood.size()), k.spawned);
        for (Character* c : brood) {
            EXPECT_EQ(c->name, k.kind);
            EXPECT_EQ(c->faction, a.f->faction);
            const iVec2D at = c->position();
            EXPECT_LE(std::abs(at.x - 3) + std::abs(at.y - 3), 2) << at.x << "," << at.y;
            EXPECT_FALSE(at == a.f->position());
        }
        if (k.spawned == 2) { EXPECT_FALSE(brood[0]->position() == brood[1]->position()); }
        EXPECT_EQ(live(a.o, k.status), k.indestructible ? 0 : 1);
    }
}

// A side set just before a spider infestation lands is its spiders' in place of the infester's,
// and only that landing's: the next one goes by its infester again.
TEST(SpiderInfested, ASideSetJustBeforeItLandsIsItsSpidersOnce) {
    Arena a;
    a.f->faction = a.f->native_faction = a.f->base_faction = 5;
    Character* other = a.b.cat("P", {1, 1}, 1);
    spider_infested_faction_override = 4;
    auto* first = static_cast<SpiderInfested*>(a.b.apply("SpiderInfested", a.o, 2, "", a.f));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->spawn_faction, 4);
    EXPECT_EQ(spider_infested_faction_override, -1) << "used once";
    auto* second = static_cast<SpiderInfested*>(a.b.apply("SpiderInfested", other, 1, "", a.f));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->spawn_faction, 5);

    a.o->base_corpse_health = 3;
    a.o->recompute_stats(nullptr, true);
    a.blow(a.f, static_cast<int>(a.o->health));
    ASSERT_TRUE(a.o->dead);
    a.b.frame();
    a.b.frame();
    int spiders = 0;
    for (Character* c : battlefield::scene_characters(*a.b.control))
        if (c->name == "TinySpider" && !c->destroyed) {
            ++spiders;
            EXPECT_EQ(c->faction, 4);
        }
    EXPECT_EQ(spiders, 2);
}

// A burrowed worm leaves the board, and a move that ends on its burrow (not beside it) queues its
// strike there, put at the front of the queue when the queue reaches it; a stunned worm sleeps on,
// and the worm back on the board is no longer burrowed.
TEST(DeathwormUnderground, AMoveEndingOnTheBurrowWakesTheWormToStrikeThere) {
    for (bool stunned : {false, true}) {
        SCOPED_TRACE(stunned ? "stunned" : "awake");
        BoundBattle b;
        Character* w = b.cat("W", {5, 5}, 1);
        Character* m = b.cat("M", {5, 2}, 2);
        ASSERT_NE(b.apply("DeathwormUnderground", w, 1, "Hit"), nullptr);
        EXPECT_TRUE(w->off_grid());
        EXPECT_EQ(w->grid_object->last_board_cell, (iVec2D{5, 5}));
        if (stunned) b.apply("Stun", w, 2);
        b.control->actions.clear();
        b.walk(m, {5, 4});
        EXPECT_TRUE(b.control->actions.empty()) << "beside the burrow";
        b.walk(m, {5, 5});
        if (stunned) {
            EXPECT_TRUE(b.control->actions.empty());
            continue;
        }
        ASSERT_EQ(b.control->actions.size(), 1u);
        TurnAction wake = b.control->actions.front();
        b.control->actions.pop_front();
        ASSERT_EQ(wake.kind(), TurnActionKind::Callback);
        wake.callback();
        ASSERT_EQ(b.control->actions.size(), 1u);
        const TurnAction strike = b.control->actions.front();
        EXPECT_EQ(strike.kind(), TurnActionKind::UseAbility);
        EXPECT_EQ(strike.plain.ability, w->basic_attack);
        EXPECT_EQ(strike.plain.target, (iVec2D{5, 5}));
        EXPECT_EQ(strike.plain.source.get(), w);
        // Back on the board, it is burrowed no more.
        w->grid_object->Move({5, 6}, false, false);
        w->EndMove(false);
        EXPECT_EQ(live(w, "DeathwormUnderground"), 0);
    }
}

// A worm whose data names a strike it does not have, or none, stays asleep, and says so once,
// naming the worm and what its data names, however often it is woken.
TEST(DeathwormUnderground, AStrikeTheWormDoesNotHaveIsReportedOnceAndNothingIsQueued) {
    struct Case {
        const char* data;
        const char* told;
    };
    for (const Case& k : {Case{"Gnaw", "\"Gnaw\""}, Case{"", "names no ability"}}) {
        SCOPED_TRACE(k.data);
        test::WarningCapture warnings;
        BoundBattle b;
        Character* w = b.cat("W", {5, 5}, 1);
        Character* m = b.cat("M", {5, 2}, 2);
        ASSERT_NE(b.apply("DeathwormUnderground", w, 1, k.data), nullptr);
        for (int wake = 0; wake < 2; ++wake) {
            SCOPED_TRACE(wake);
            b.control->actions.clear();
            b.walk(m, {5, 4});
            b.walk(m, {5, 5});
            ASSERT_EQ(b.control->actions.size(), 1u);
            TurnAction callback = b.control->actions.front();
            b.control->actions.pop_front();
            ASSERT_EQ(callback.kind(), TurnActionKind::Callback);
            callback.callback();
            EXPECT_TRUE(b.control->actions.empty()) << "no strike is queued";
        }
        ASSERT_EQ(warnings.texts.size(), 1u);
        EXPECT_NE(warnings.texts[0].find("\"W\""), std::string::npos) << warnings.texts[0];
        EXPECT_NE(warnings.texts[0].find(k.told), std::string::npos) << warnings.texts[0];
        EXPECT_EQ(live(w, "DeathwormUnderground"), 1);
    }
}

// While a side that sees hidden things is in the fight, the burrow is marked under the worm's own
// key, and not before.
TEST(DeathwormUnderground, TheBurrowIsMarkedWhileHiddenThingsAreShown) {
    BoundBattle b;
    std::vector<std::pair<std::vector<iVec2D>, std::string>> marks;
    // Put back however the test ends, so the later tests draw nothing into these marks.
    struct Restore {
        decltype(draw_area_indicator) saved = draw_area_indicator;
        ~Restore() { draw_area_indicator = saved; }
    } restore;
    draw_area_indicator = [&marks](Component&, const std::vector<iVec2D>& cells, const std::string& key) {
        marks.emplace_back(cells, key);
    };
    b.scene->AddComponent<battlefield::Level>(b.scene->create_entity());
    Character* w = b.cat("W", {5, 5}, 2);
    Status* worm = b.apply("DeathwormUnderground", w, 1, "Hit");
    ASSERT_NE(worm, nullptr);
    FixedStepper(*b.director).step(2);
    EXPECT_TRUE(marks.empty()) << "nobody sees hidden things";
    Character* seer = b.cat("Seer", {1, 1}, 1);
    ASSERT_NE(b.attach("ShowHiddenThings", seer), nullptr);
    seer->mark_passives_dirty();
    FixedStepper(*b.director).step(2);
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(marks.back().first, std::vector<iVec2D>{(iVec2D{5, 5})});
    EXPECT_EQ(marks.back().second, "dwtrap" + std::to_string(worm->id));
}

}  // namespace
}  // namespace boss_countdown_test
