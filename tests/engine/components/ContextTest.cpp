// A director's context: scene set-up outside any pass draws from the director's own streams, and
// the registries a battle changes are its own, not another director's.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <thread>
#include <memory>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/ContentDatabase.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"

namespace ctx_test {

using brennic::Component;
using brennic::DeriveComponentWithBoilerplate;
using brennic::Random;

// Draws once from each stream while it is set up, as a scene's start-up pieces do.
class Camera : public DeriveComponentWithBoilerplate<Camera, Component, 7> {
public:
    // Both draws go through the thread's generator names, yet the tests expect values from the
    // director's streams, so during set-up those names must yield the director's state. One draw
    // per stream is part of the contract: the tests replay exactly that many on copies, so an
    // extra draw here would fail their position checks.
    void init() {
        rules = brennic::random_next(brennic::thread_random);
        visual = brennic::random_next(brennic::thread_visual_random);
    }
    uint64_t rules = 0;
    uint64_t visual = 0;
};

// Compares the state words instead of drawing, since a draw would move the stream being checked.
// Equal states also mean equal draws from then on.
bool same(const Random& a, const Random& b) { return a.s0 == b.s0 && a.s1 == b.s1 && a.s2 == b.s2 && a.s3 == b.s3; }

TEST(DirectorContext, SetUpOutsideAPassDrawsFromTheDirectorsStreams) {
    brennic::Director director;
    director.seed_random(77);
    // Copies taken by value after seeding and before the scene exists. The checks below advance
    // them draw by draw to work out what the set-up should have got.
    Random rules = director.random;
    Random visual = director.visual_random;
    const Random thread_before = brennic::thread_random;
    const Random visual_before = brennic::thread_visual_random;

    brennic::Scene* scene = director.CreateScene("Battle");
    Camera* c = scene->AddComponent<Camera>(scene->create_entity());
    ASSERT_NE(c, nullptr);

    // random_next advances the local copy as well as giving the expected value, so this check has
    // to come before the one that compares positions.
    EXPECT_EQ(c->rules, brennic::random_next(rules));
    EXPECT_EQ(c->visual, brennic::random_next(visual));
    EXPECT_TRUE(same(director.random, rules)) << "the director's stream moved on by the set-up's draw";
    EXPECT_TRUE(same(director.visual_random, visual));
    EXPECT_TRUE(same(brennic::thread_random, thread_before)) << "the thread's own stream is untouched";
    EXPECT_TRUE(same(brennic::thread_visual_random, visual_before));
}

TEST(DirectorContext, TwoDirectorsSetUpAlikeFromOneSeedWhateverTheThreadDrewBefore) {
    // The noise moves the thread's generator before the director is made. The result is a plain
    // number, copied out before the director and its scene go away at the end of the lambda.
    auto first_draw = [](uint64_t noise) {
        for (uint64_t i = 0; i < noise; ++i) brennic::random_next(brennic::thread_random);
        brennic::Director director;
        director.seed_random(5);
        brennic::Scene* scene = director.CreateScene("Battle");
        return scene->AddComponent<Camera>(scene->create_entity())->rules;
    };
    EXPECT_EQ(first_draw(0), first_draw(13));
}

// A relay: made in another director's scene, it makes a Camera back in the first director's scene: set-up
// that crosses from one director to the other and back.
class Transition : public DeriveComponentWithBoilerplate<Transition, Component, 13> {
public:
    // Runs while the bridge's own AddComponent is still under way, so the first director is
    // entered a second time before its first set-up has finished.
    void init(brennic::Scene* back) { camera = back->AddComponent<Camera>(back->create_entity()); }
    Camera* camera = nullptr;
};

// A bridge: draws from its director's rules stream on either side of a relay made in another
// director.
class TransitionScene : public DeriveComponentWithBoilerplate<TransitionScene, Component, 14> {
public:
    void init(brennic::Scene* other) {
        before = brennic::random_next(brennic::thread_random);
        // Hands over this component's own scene as the way back, so the Camera is made beside the
        // bridge and not beside the relay.
        relay = other->AddComponent<Transition>(other->create_entity(), scene);
        // Must go on from where the Camera left the stream. Resuming from a position saved before
        // the relay was made would repeat the Camera's draw.
        after = brennic::random_next(brennic::thread_random);
    }
    uint64_t before = 0;
    uint64_t after = 0;
    Transition* relay = nullptr;
};

TEST(DirectorContext, SetUpThatCrossesToAnotherDirectorAndBackKeepsOneStreamEach) {
    brennic::Director a;
    brennic::Director b;
    // Different seeds make a draw from the wrong director show up as a wrong value.
    a.seed_random(41);
    b.seed_random(42);
    // The first director's copies are replayed below and so are mutable; the second director's
    // stay const because its streams must not move.
    Random a_rules = a.random;
    Random a_visual = a.visual_random;
    const Random b_rules = b.random;
    const Random b_visual = b.visual_random;
    brennic::Scene* home = a.CreateScene("Battle");
    brennic::Scene* away = b.CreateScene("Battle");

    TransitionScene* bridge = home->AddComponent<TransitionScene>(home->create_entity(), away);
    ASSERT_NE(bridge, nullptr);
    ASSERT_NE(bridge->relay, nullptr);
    ASSERT_NE(bridge->relay->camera, nullptr);

    // The checks on a_rules follow the order in which the draws ran: the bridge, the Camera, the
    // bridge again. Reordering them would pair values with the wrong draws.
    EXPECT_EQ(bridge->before, brennic::random_next(a_rules));
    EXPECT_EQ(bridge->relay->camera->rules, brennic::random_next(a_rules))
        << "back in the first director, the Camera goes on from the first director's last draw";
    EXPECT_EQ(bridge->relay->camera->visual, brennic::random_next(a_visual));
    EXPECT_EQ(bridge->after, brennic::random_next(a_rules)) << "and so does the bridge after it";
    EXPECT_TRUE(same(a.random, a_rules)) << "the first director's stream moved on by all three draws";
    EXPECT_TRUE(same(a.visual_random, a_visual));
    EXPECT_TRUE(same(b.random, b_rules)) << "nothing was drawn in the other director";
    EXPECT_TRUE(same(b.visual_random, b_visual));
}

// Serves as a registry without any registration step. It is also the type that the content test
// looks up without ever having stored it.
struct Tally {
    int count = 0;
};

TEST(DirectorContext, RegistriesBelongToTheirDirector) {
    brennic::Director a;
    brennic::Director b;
    a.context.local<Tally>().count = 3;
    EXPECT_EQ(&a.context.local<Tally>(), &a.context.local<Tally>());
    EXPECT_EQ(a.context.local<Tally>().count, 3);
    // The first look-up in this director makes a fresh Tally with count 0; a 3 here would mean
    // that the two directors share one.
    EXPECT_EQ(b.context.local<Tally>().count, 0);
}

// Each N gives a distinct type, and the starting value tells which type a fresh registry belongs
// to.
template <int N> struct Numbered {
    int value = N;
};

// Registries of more types than the context keeps at hand: each type keeps one registry per
// director, found again at every look-up, whichever director asks first.
TEST(DirectorContext, EveryTypeKeepsItsOwnRegistryPastTheInlineTable) {
    brennic::Director a;
    brennic::Director b;
    // The comma folds run from left to right, so N counts up from 0 and the entry at index N in
    // seen is the address for Numbered<N>.
    auto check = []<int... N>(std::integer_sequence<int, N...>, brennic::Director& first, brennic::Director& second) {
        std::vector<const void*> seen;
        (
            [&] {
                Numbered<N>& mine = first.context.local<Numbered<N>>();
                EXPECT_EQ(mine.value, N);
                // The extra -1 matters for N = 0, where plain negation would leave the starting
                // value unchanged. Type 0 becomes -1 and type 69 becomes -70.
                mine.value = -N - 1;
                seen.push_back(&mine);
            }(),
            ...);
        // The second round starts only after the first has made a registry for every N, so it also
        // shows that making later ones did not move earlier ones.
        size_t i = 0;
        (
            [&] {
                EXPECT_EQ(&first.context.local<Numbered<N>>(), seen[i++]) << "type " << N << " got a second registry";
                EXPECT_EQ(first.context.local<Numbered<N>>().value, -N - 1);
                // This is the second director's first request for the type, so it must get the
                // starting value N although the first director already holds -N - 1.
                EXPECT_EQ(second.context.local<Numbered<N>>().value, N) << "type " << N << " is shared between directors";
            }(),
            ...);
    };
    check(std::make_integer_sequence<int, 70>{}, a, b);
    EXPECT_EQ(b.context.local<Numbered<69>>().value, 69);
    EXPECT_EQ(a.context.local<Numbered<69>>().value, -70);
}

// N is both the claimed slot and the starting value, so a registry found under the wrong claim
// shows a wrong number.
template <int N> struct Claimed {
    static constexpr uint8_t kContextSlot = N;
    int value = N;
};

// A registry that claims its slot keeps one registry per director beside any number of numbered
// types, none of which is given its slot. Run in a fresh process, where the numbered types take
// the first numbers there are.
TEST(DirectorContextDeathTest, AClaimedSlotHoldsItsOwnTypesRegistryBesideTheNumberedOnes) {
    // The threadsafe style runs the test binary anew for the child, so types looked up by earlier
    // tests have taken no numbers there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Failed expectations inside the child would not reach the parent, so the results are gathered
    // in two flags and passed on as exit code and stderr text. Claimed<13> is first asked for
    // after forty numbered types are in place and must still start at 13.
    EXPECT_EXIT(
        {
            brennic::Director a;
            brennic::Director b;
            a.context.local<Claimed<14>>().value = -14;
            a.context.local<Claimed<3>>().value = -3;
            bool numbered_kept = true;
            [&]<int... N>(std::integer_sequence<int, N...>) {
                ((a.context.local<Numbered<100 + N>>().value = -N - 1), ...);
                ((numbered_kept = numbered_kept && a.context.local<Numbered<100 + N>>().value == -N - 1), ...);
            }(std::make_integer_sequence<int, 40>{});
            const bool claimed_kept = &a.context.local<Claimed<14>>() == &a.context.local<Claimed<14>>() &&
                                      a.context.local<Claimed<14>>().value == -14 &&
                                      a.context.local<Claimed<3>>().value == -3 &&
                                      b.context.local<Claimed<14>>().value == 14 &&
                                      a.context.local<Claimed<13>>().value == 13;
            std::fprintf(stderr, "numbered kept %d, claimed kept %d\n", numbered_kept, claimed_kept);
            std::_Exit(numbered_kept && claimed_kept ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "numbered kept 1, claimed kept 1");
}

struct AlsoSlotFifteen {
    static constexpr uint8_t kContextSlot = 15;
};

TEST(DirectorContextDeathTest, TwoTypesClaimingOneSlotStopTheProgram) {
    // The first look-up takes slot 15 and the second, for another type, must stop the process.
    // Both run in the child, so the clash does not touch the other tests.
    EXPECT_DEATH(
        {
            brennic::Director d;
            d.context.local<Claimed<15>>();
            d.context.local<AlsoSlotFifteen>();
        },
        "Two registries claim context slot 15");
}

// Notes the running context wherever a director's work may read it: its set-up, its pass, the
// parallel work of its scene and the work it queues.
class DebugDisplay : public DeriveComponentWithBoilerplate<DebugDisplay, Component, 20> {
public:
    void init() { at_set_up = brennic::running_context(); }
    void update() override {
        in_pass = brennic::running_context();
        brennic::TaskPool& pool = owning_scene()->task_pool;
        // Each body writes only the element of its own index, so the array needs no lock.
        pool.parallel_for(6, [this](int64_t i) { in_parallel[static_cast<size_t>(i)] = brennic::running_context(); });
        // May run on a worker after update has returned, hence the atomic. It captures this, so
        // the component has to outlive the queued work.
        pool.enqueue([this] { in_queued.store(brennic::running_context()); });
    }
    const brennic::Context* at_set_up = nullptr;
    const brennic::Context* in_pass = nullptr;
    std::array<const brennic::Context*, 6> in_parallel{};
    // Null doubles as "not run yet", which is what the test polls for.
    std::atomic<const brennic::Context*> in_queued{nullptr};
};

TEST(DirectorContext, TheDirectorsWorkRunsInItsContextAndNothingElseDoes) {
    brennic::Director director;
    brennic::Scene* scene = director.CreateScene("Battle");
    scene->task_pool.start_workers(2);
    DebugDisplay* probe = scene->AddComponent<DebugDisplay>(scene->create_entity());
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(brennic::running_context(), nullptr) << "the set-up's context must not outlive it";
    director.update();
    // Queued work still waiting when the pool stops is dropped: wait for it (no bound is checked).
    for (int i = 0; i < 10000 && probe->in_queued.load() == nullptr; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Stopping the pool before the checks means no worker is still writing. If the wait above ran
    // out after its 10,000 sleeps of 1 ms, in_queued stays null and its check fails.
    scene->task_pool.shutdown();

    const brennic::Context* mine = &director.context;
    EXPECT_EQ(probe->at_set_up, mine);
    EXPECT_EQ(probe->in_pass, mine);
    for (const brennic::Context* c : probe->in_parallel) EXPECT_EQ(c, mine) << "a parallel_for body";
    EXPECT_EQ(probe->in_queued.load(), mine) << "queued work";
    EXPECT_EQ(brennic::running_context(), nullptr);

    brennic::Director other;
    {
        // The scope object has to be kept in a variable: the context stays in force for its
        // lifetime, and a discarded temporary would end it at once.
        auto work = director.use_streams();
        EXPECT_EQ(brennic::running_context(), mine);
        {
            auto inner = other.use_streams();
            EXPECT_EQ(brennic::running_context(), &other.context);
        }
        // Ending the inner scope must bring back the outer director's context, not null.
        EXPECT_EQ(brennic::running_context(), mine) << "scopes nest";
    }
    EXPECT_EQ(brennic::running_context(), nullptr);
}

struct Table {
    int value = 0;
};

TEST(DirectorContext, ContentIsFrozenOnceADirectorUsesItAndSharedByPointer) {
    auto database = std::make_shared<brennic::ContentDatabase>();
    // Tables have to be put in before use_content, which freezes the database.
    database->put<Table>("table", std::make_shared<Table>(Table{4}));
    brennic::Director a;
    brennic::Director b;
    a.context.use_content(database);
    // Copies only the pointer, so both contexts read the same tables; the address comparison below
    // would fail on a copied table.
    b.context.content = a.context.content;
    EXPECT_TRUE(database->frozen());
    ASSERT_NE(b.context.content->get<Table>(), nullptr);
    EXPECT_EQ(b.context.content->get<Table>(), a.context.content->get<Table>());
    EXPECT_EQ(b.context.content->get<Table>()->value, 4);
    // A type that was never put in gives null, unlike context.local, which makes a default one on
    // request.
    EXPECT_EQ(b.context.content->get<Tally>(), nullptr);
}

TEST(DirectorContextDeathTest, WritingFrozenContentIsFatalAndNamesTheTable) {
    // The handler is set inside the child, so the parent's logger is left alone, and exit code 3
    // tells a fatal log from an ordinary exit. The put must fail even though it adds a new table
    // instead of replacing one.
    EXPECT_EXIT(
        {
            brennic::Logger::set_fatal_handler([] { std::_Exit(3); });
            auto database = std::make_shared<brennic::ContentDatabase>();
            brennic::Director director;
            director.context.use_content(database);
            database->put<Table>("spell table", std::make_shared<Table>());
        },
        ::testing::ExitedWithCode(3), "content table \"spell table\" was written after its content was frozen");
}

}  // namespace ctx_test
