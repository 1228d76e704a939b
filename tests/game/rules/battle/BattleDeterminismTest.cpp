// A seeded battle of the rules library ends in the same state however it runs: with 1, 2 or 8
// task-pool workers, with three battles side by side on three threads, and in another process.
// And it takes the same turns drawn as headless: a view that keeps the battle waiting for its
// animations changes when turns happen, never which.
//
// The battle: a grid with six combatants (Character, TacticsObject and a brain each) in two
// teams; the battle's turn controller, which waits while the view is busy, builds each round's
// turn order by initiative and tie-break and asks the acting combatant's brain, whose choice
// moves it and hits a random opponent; listeners that hear every hit; and every round the
// threat of each combatant worked out on the task pool. Each turn runs the passives' turn and
// damage hooks: one team wears armour that blunts hits and hears every turn, and hard hits leave
// a bleeding status that ticks down at its owner's turn ends. Grow it as the characters and
// abilities land: replace the test's own brain with theirs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "common/OtherProcessHash.h"
#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Events.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Presentation.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/PassiveDispatch.h"
#include "util/core/Fnv1a.h"
#include "util/core/Random.h"

namespace battle_det {

using brennic::Component;
using brennic::DeriveComponentWithBoilerplate;
using brennic::thread_random;
using brennic::thread_visual_random;

constexpr int kPerTeam = 3;
constexpr int kListeners = 4;
constexpr int kGridSide = 8;
constexpr int64_t kSteps = 6000;
constexpr uint64_t kSeed = 20261217;

// A hit: attacker, target, damage.
inline constexpr brennic::EventType<Component*, Component*, int> kHit{"BattleTestHit"};

// A combatant's own state and its choices. (A stand-in for the AI's brains.)
class Brain : public DeriveComponentWithBoilerplate<Brain, Component, 395> {
public:
    int team = 0;
    int health = 30;
    int x = 0, y = 0;
    double threat = 0.0;
};

// Blunts every hit on its owner by its stacks; keeps a record of every turn it heard begin.
class AddConstitution
    : public DeriveComponentWithBoilerplate<AddConstitution, brennic::passives::Passive, 132> {
public:
    void OnReceiveDamage(brennic::characters::DamageInstance& damage, bool) override {
        damage.amount = std::max(0, damage.amount - stacks);
    }
    void OnAnyCharacterBeginTurn(brennic::characters::Character* whose_turn) override {
        heard = heard * 31 + whose_turn->id;
    }
    uint64_t heard = 0;
};

// Bleeds its owner one health at each of its turn ends, and lasts a stack per turn.
class Bleed : public DeriveComponentWithBoilerplate<Bleed, brennic::passives::Status, 345> {
public:
    void OnTurnEnd() override {
        if (Brain* b = entity->GetComponent<Brain>()) b->health -= 1;
        TickDown(false);
    }
};

struct Turn {
    int round;
    uint32_t actor;
    uint32_t target;
    int damage;
    bool operator==(const Turn&) const = default;
};

// Hears every hit; what it keeps depends on the order of hits and listeners.
class DebugDisplay : public DeriveComponentWithBoilerplate<DebugDisplay, Component, 20> {
public:
    void on_hit(Component* attacker, Component* target, int damage) {
        heard = heard * 31 + attacker->id * 7 + target->id * 3 + static_cast<uint64_t>(damage);
    }
    uint64_t heard = 0;
    brennic::EventListener listener{kHit, this, brennic::bind_memfun(this, &DebugDisplay::on_hit)};
};

// What the brains decide, and what a round begins with. (A stand-in for the AI and the
// characters' own turns.)
class Brains : public brennic::battlefield::BattleServices {
public:
    brennic::battlefield::TurnAction get_choice(brennic::characters::Character& deciding) override {
        return brennic::battlefield::TurnAction::make_callback([this, c = &deciding] {
            Brain* actor = c->GetComponent<Brain>();
            if (actor->health > 0) take_turn(actor);
            control->EndTurnOf(c);
        });
    }

    // The round's work hangs on a battle-wide passive of the grid, which hears every round begin.
    void global_passive_hook(brennic::passives::Passive& round_watch,
                             brennic::battlefield::PassiveHook hook) override {
        if (hook != brennic::battlefield::PassiveHook::RoundBegin) return;
        brennic::Scene& scene = *round_watch.scene;
        all.clear();
        for (const brennic::battlefield::TurnEntry& e : control->turns)
            all.push_back(e.character.get()->GetComponent<Brain>());
        for (Brain* b : all)
            if (b->health <= 0) b->health = 30;  // the fallen stand up again next round
        // Threat of everyone, worked out on the workers.
        scene.task_pool.parallel_for(static_cast<int64_t>(all.size()), [this](int64_t i) {
            Brain* b = all[static_cast<size_t>(i)];
            b->threat = b->health * brennic::random_double(0.5, 1.5, thread_random);
        });
    }

    bool occupied(int x, int y) const {
        for (const Brain* b : all)
            if (b->x == x && b->y == y) return true;
        return false;
    }

    void take_turn(Brain* actor) {
        // Step to a random free neighbouring cell inside the grid.
        const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
        const int dir = brennic::random_index(4, thread_random);
        const int nx = actor->x + dx[dir], ny = actor->y + dy[dir];
        if (nx >= 0 && ny >= 0 && nx < int(grid->width) && ny < int(grid->height) && !occupied(nx, ny)) {
            actor->x = nx;
            actor->y = ny;
        }
        std::vector<Brain*> foes;
        for (Brain* b : all)
            if (b->team != actor->team && b->health > 0) foes.push_back(b);
        if (foes.empty()) return;
        Brain* target = foes[static_cast<size_t>(brennic::random_index(static_cast<int>(foes.size()), thread_random))];
        auto* attacker = actor->entity->GetComponent<brennic::characters::Character>();
        auto* victim = target->entity->GetComponent<brennic::characters::Character>();
        brennic::passives::run_turn_begin_hooks(attacker);
        brennic::characters::DamageInstance hit;
        hit.amount = brennic::random_int(1, 11, thread_random) + static_cast<int>(actor->threat) % 3;
        brennic::passives::receive_damage_passives(hit, {attacker, victim, {}, false});
        const int damage = hit.amount;
        target->health -= damage;
        if (damage >= 8 &&
            brennic::passives::apply_status_as<Bleed>(victim, 2, nullptr, attacker, nullptr, false, true))
            ++bleeds_applied;
        turns.push_back({control->round, actor->id, target->id, damage});
        control->director->DispatchEvent(kHit, actor, target, damage);
        brennic::Presentation& view = control->director->presentation();
        view.queue_animation(actor, "attack");
        view.show_number(target, damage, "damage");
        view.play_sound_event("hit", target);
        brennic::passives::run_turn_end_hooks(attacker);
    }

    brennic::battlefield::TurnControl* control = nullptr;
    brennic::battlefield::TacticsGrid* grid = nullptr;
    std::vector<Brain*> all;
    std::vector<Turn> turns;
    int bleeds_applied = 0;
};

// A view that keeps the battle waiting for each animation a random number of steps, counted
// down by an animator in the unlocked pass and drawn from the visual stream.
class SlowView : public brennic::Presentation {
public:
    void queue_animation(Component*, std::string_view) override {
        busy_steps += brennic::random_int(1, 20, thread_visual_random);
    }
    bool is_busy(const Component*) const override { return busy_steps > 0; }
    void show_number(Component*, double, std::string_view) override { ++numbers; }
    // The hits' sounds; the round announcements and the statuses play theirs too.
    void play_sound_event(std::string_view event, Component*) override {
        if (event == "hit") ++sounds;
        else ++other_sounds;
        if (event.starts_with("StatusApply_")) ++status_sounds;
    }
    int busy_steps = 0;
    int numbers = 0;
    int sounds = 0;
    int other_sounds = 0;
    // The statuses' own ("StatusApply_" and the class name).
    int status_sounds = 0;
};

class Animator : public DeriveComponentWithBoilerplate<Animator, Component, 15> {
public:
    void unlocked_update() override {
        if (view && view->busy_steps > 0) --view->busy_steps;
    }
    SlowView* view = nullptr;
};

using brennic::test::hash_mix;

struct Battle {
    std::unique_ptr<brennic::Director> director = std::make_unique<brennic::Director>();
    brennic::Scene* scene = nullptr;
    brennic::battlefield::TurnControl* control = nullptr;
    Brains brains;
    std::unique_ptr<SlowView> view;

    // workers 0 leaves the pool without threads; drawn installs the slow view.
    Battle(int workers, bool drawn) {
        director->seed_random(kSeed);
        brennic::battlefield::set_battle_services(*director, &brains);
        scene = director->CreateScene("Battle");
        if (workers > 0) scene->task_pool.start_workers(workers);
        brennic::Entity* field = scene->create_entity();
        auto* grid = scene->AddComponent<brennic::battlefield::TacticsGrid>(field);
        grid->resize(kGridSide, kGridSide);
        control = scene->AddComponent<brennic::battlefield::TurnControl>(field);
        brains.control = control;
        brains.grid = grid;
        grid->register_global_passive(scene->AddComponent<brennic::passives::Passive>(field));
        for (int i = 0; i < kListeners; ++i) scene->AddComponent<DebugDisplay>(scene->create_entity());
        for (int i = 0; i < 2 * kPerTeam; ++i) {
            brennic::Entity* e = scene->create_entity();
            auto* character = scene->AddComponent<brennic::characters::Character>(e);
            character->grid_object = scene->AddComponent<brennic::battlefield::TacticsObject>(e);
            character->initiative = i % 4;  // ties broken by the drawn tie-break
            {
                // As a character's own set-up would, from the battle's rules stream.
                auto streams = director->use_streams();
                character->tiebreak = control->draw_tiebreak();
            }
            Brain* b = scene->AddComponent<Brain>(e);
            scene->AddComponent<AddConstitution>(e)->init(i % 2 == 0 ? 2 : 0, nullptr, true);
            b->team = i % 2;
            b->x = i;
            b->y = b->team * (kGridSide - 1);
        }
        if (drawn) {
            view = std::make_unique<SlowView>();
            director->set_presentation(view.get());
            scene->AddComponent<Animator>(scene->create_entity())->view = view.get();
        }
    }
    ~Battle() {
        director->set_presentation(nullptr);
        brennic::battlefield::set_battle_services(*director, nullptr);
    }

    void run(int64_t steps) { brennic::FixedStepper(*director).step(steps); }

    uint64_t state_hash() const {
        uint64_t h = brennic::kFnv1a64Offset;
        for (Component* c : scene->components_by_type[0]) {
            if (!c) continue;
            h = hash_mix(h, uint64_t{c->id});
            h = hash_mix(h, static_cast<uint64_t>(c->type_id()));
            if (auto* ch = dynamic_cast<brennic::characters::Character*>(c))
                h = hash_mix(h, static_cast<uint64_t>(ch->tiebreak));
            if (auto* b = dynamic_cast<Brain*>(c))
                for (int v : {b->health, b->x, b->y}) h = hash_mix(h, static_cast<uint64_t>(v));
            if (auto* b = dynamic_cast<Brain*>(c)) h = hash_mix(h, b->threat);
            if (auto* l = dynamic_cast<DebugDisplay*>(c)) h = hash_mix(h, l->heard);
            if (auto* p = dynamic_cast<brennic::passives::Passive*>(c))
                for (int64_t v : {int64_t{p->stacks}, int64_t{p->removed}, int64_t{p->priority}}) h = hash_mix(h, static_cast<uint64_t>(v));
            if (auto* a = dynamic_cast<AddConstitution*>(c)) h = hash_mix(h, a->heard);
        }
        for (const Turn& t : brains.turns)
            for (uint64_t v : {uint64_t(t.round), uint64_t(t.actor), uint64_t(t.target), uint64_t(t.damage)}) h = hash_mix(h, v);
        for (const brennic::Random* r : {&director->random, &director->visual_random})
            for (uint64_t w : {r->s0, r->s1, r->s2, r->s3}) h = hash_mix(h, w);
        return h;
    }
};

uint64_t run_battle(int workers) {
    Battle b(workers, false);
    b.run(kSteps);
    return b.state_hash();
}

constexpr const char* kChildVariable = "QUILL_BATTLE_DETERMINISM_CHILD";

}  // namespace battle_det

// In the second process (started by the test below with kChildVariable set) this test only
// prints the hash of a one-worker run for its parent to compare.
TEST(BattleDeterminism, SameStateWithOneTwoAndEightWorkersOnThreeThreadsAndInAnotherProcess) {
    using namespace battle_det;
    if (brennic::test::is_other_process(kChildVariable)) {
        brennic::test::print_other_process_hash("battle-hash", run_battle(1));
        return;
    }
    auto other_process = brennic::test::start_other_process(kChildVariable, "BattleDeterminism.Same*");
    // Three directors on three threads at once.
    uint64_t two = 0, eight = 0, none = 0;
    std::thread second([&] { eight = run_battle(8); });
    std::thread third([&] { none = run_battle(0); });
    two = run_battle(2);
    second.join();
    third.join();
    const uint64_t one = run_battle(1);
    EXPECT_EQ(two, one);
    EXPECT_EQ(eight, one);
    EXPECT_EQ(none, one);

    brennic::test::expect_other_process_hash(other_process, "battle-hash", one);
}

// A view that keeps the battle waiting changes how many steps each turn takes, not the turns.
TEST(BattleDeterminism, DrawnBattleTakesTheSameTurnsAsHeadless) {
    using namespace battle_det;
    Battle headless(2, false);
    Battle drawn(2, true);
    headless.run(kSteps);
    drawn.run(kSteps);
    const std::vector<Turn>& fast = headless.brains.turns;
    const std::vector<Turn>& slow = drawn.brains.turns;
    // The view really held the battle back, and it was told of every hit.
    ASSERT_GT(slow.size(), 100u);
    ASSERT_LT(slow.size() * 3, fast.size());
    EXPECT_EQ(drawn.view->numbers, static_cast<int>(slow.size()));
    EXPECT_EQ(drawn.view->sounds, static_cast<int>(slow.size()));
    EXPECT_GT(drawn.view->other_sounds, 0) << "rounds were announced";
    EXPECT_TRUE(std::equal(slow.begin(), slow.end(), fast.begin()))
        << "the drawn battle's turns differ from the headless battle's first " << slow.size();
    // The passives took part: hard hits left bleeding, and the armour blunted some hits to 0.
    // Worn-out bleeds are destroyed between actions, so at most one per combatant is left of the
    // many that were applied.
    size_t bleeds = 0;
    for (Component* c : headless.scene->components_by_type[0]) bleeds += c && dynamic_cast<Bleed*>(c) ? 1 : 0;
    EXPECT_GT(headless.brains.bleeds_applied, 2 * kPerTeam);
    EXPECT_LE(bleeds, size_t{2 * kPerTeam});
    EXPECT_GT(drawn.view->status_sounds, 0);
    EXPECT_TRUE(std::any_of(fast.begin(), fast.end(), [](const Turn& t) { return t.damage == 0; }));
}

// Without a view a director answers with the do-nothing default, which is never busy; a view
// set and cleared again gives the default back.
TEST(BattleDeterminism, DirectorWithoutViewIsNeverBusy) {
    brennic::Director d;
    EXPECT_FALSE(d.presentation().is_busy(nullptr));
    EXPECT_EQ(&d.presentation(), &brennic::NoPresentation::instance());
    battle_det::SlowView view;
    view.busy_steps = 3;
    d.set_presentation(&view);
    EXPECT_TRUE(d.presentation().is_busy(nullptr));
    d.set_presentation(nullptr);
    EXPECT_EQ(&d.presentation(), &brennic::NoPresentation::instance());
}
