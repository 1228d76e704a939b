// Construction by name. A character's 10 passives and 6 abilities made from data, through
// attach_passive and construct_ability, next to making the same classes directly (the pool
// factory and the constructors, no name in sight), timed back to back per iteration; the goal is
// within 1.5x. And a name looked up among the 1,871 names attach_passive accepts, next to a hash
// map from the same names; the goal is no slower.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/support/PairedSamples.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/AbilityKinds.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/abilities/DashAttackAbility.h"
#include "game/rules/abilities/MeleeAttackAbility.h"
#include "game/rules/abilities/MoveAbility.h"
#include "game/rules/abilities/RangedAttackAbility.h"
#include "game/rules/abilities/TeleportAbility.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/defence/ArmourPassives.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/rules/passives/looks/CatLookPassives.h"
#include "game/rules/passives/stats/CharacterStatePassives.h"
#include "game/rules/passives/CoreFamilies.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/statuses/StatusRegistry.h"

using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::passives;
using brennic::bench::BenchClock;
using brennic::bench::PairedTimes;

namespace brennic {
namespace {

// directly() picks these entries by index, so their order is fixed: children[5] has to stay
// StatusOnKill. An entry added, dropped or moved here needs the same change there, and the 12 in
// the untimed check below counts them too.
constexpr const char* kPassiveData = R"(
    AddDamage 2
    AddMaxHealth { stacks 3 }
    DodgeChance { chance 20 }
    AddSpeed 1
    Buddy 1
    StatusOnKill { status Bleed }
    AuraBase 1
    Rain 1
    TintItem 1
    AddTag { tag Undead }
)";
// The first word names the ability and its class entry picks the C++ type, so Shot and Spit are
// two abilities of one class. directly() relies on this order as well.
constexpr const char* kAbilityData = R"(
    Walk { class MoveAbility meta { is_move true } }
    Bite { class MeleeAttackAbility damage_instance { damage 2 } }
    Shot { class RangedAttackAbility target { max_range 4 } }
    Lunge { class DashAttackAbility }
    Blink { class TeleportAbility }
    Spit { class RangedAttackAbility target { max_range 3 } }
)";

// Members are initialised from top to bottom, so director must stay above scene, whose initialiser
// calls it.
struct Field {
    Director director;
    Scene* scene = director.CreateScene("Battle");
    RukObject passives = RukObject::load_from_text(kPassiveData);
    RukObject abilities = RukObject::load_from_text(kAbilityData);
    // The grid sits on an entity of its own, so clear() can destroy a character's entity and leave
    // the grid in place for the next character.
    Field() { scene->AddComponent<TacticsGrid>(scene->create_entity()); }
    // Gives the entity two components before any passive is attached; the component count checked
    // below includes them.
    Character* character() {
        Entity* e = scene->create_entity();
        Character* c = scene->AddComponent<Character>(e);
        c->grid_object = scene->AddComponent<TacticsObject>(e);
        return c;
    }
    // The abilities were built with a pointer to c, so callers empty their list of abilities
    // before they call this.
    void clear(Character* c) {
        c->destroy_entity();
        scene->cleanup();
    }
};

// The class is a template argument, so this path has AddComponent and init to do but no name to
// resolve.
template <class T> void direct(Entity* e, const RukObject& data) {
    T* p = e->scene->AddComponent<T>(e);
    p->init(&data);
}

// Passives are attached to the character, while the abilities are owned by made. Abilities are
// appended and nothing is cleared here, so by_name and directly together leave 12 in the list.
void by_name(Field& f, Character* c, std::vector<std::unique_ptr<Ability>>& made) {
    for (const RukObject& p : f.passives) attach_passive_of_class(p.name, c, p, false);
    for (const RukObject& a : f.abilities)
        made.push_back(construct_ability(a.child("class").get_string_or("None"), c, a, nullptr));
}

void directly(Field& f, Character* c, std::vector<std::unique_ptr<Ability>>& made) {
    Entity* e = c->entity;
    // Each index below repeats a position in kPassiveData or kAbilityData. A wrong pairing would
    // still compile, and would then time a class with another one's data.
    const RukObject& p = f.passives;
    direct<AddDamage>(e, p.children[0]);
    direct<AddMaxHealth>(e, p.children[1]);
    direct<DodgeChance>(e, p.children[2]);
    direct<AddSpeed>(e, p.children[3]);
    direct<Buddy>(e, p.children[4]);
    direct<StatusOnKill>(e, p.children[5]);
    direct<AuraBase>(e, p.children[6]);
    direct<Rain>(e, p.children[7]);
    direct<TintItem>(e, p.children[8]);
    direct<AddTag>(e, p.children[9]);
    const RukObject& a = f.abilities;
    made.push_back(std::make_unique<MoveAbility>(c, a.children[0], nullptr));
    made.push_back(std::make_unique<MeleeAttackAbility>(c, a.children[1], nullptr));
    made.push_back(std::make_unique<RangedAttackAbility>(c, a.children[2], nullptr));
    made.push_back(std::make_unique<DashAttackAbility>(c, a.children[3], nullptr));
    made.push_back(std::make_unique<TeleportAbility>(c, a.children[4], nullptr));
    made.push_back(std::make_unique<RangedAttackAbility>(c, a.children[5], nullptr));
}

void BM_CharacterFromData_Paired(benchmark::State& state) {
    Field f;
    // Declared after f, so the abilities are destroyed before the field and its characters, on the
    // early return too.
    std::vector<std::unique_ptr<Ability>> made;
    {
        Character* c = f.character();
        by_name(f, c, made);
        // Character and TacticsObject plus 10 passives make 12 components. The size test stands
        // before made.back(), which must not be called on an empty list.
        if (c->entity->components.size() != 12 || made.size() != 6 || !made.back()) {
            state.SkipWithError("the data did not build all 10 passives and 6 abilities");
            return;
        }
        made.clear();
        f.clear(c);
    }
    PairedTimes times;
    for (auto _ : state) {
        // Both characters exist before t0, so neither timed stretch pays for making one.
        Character* c1 = f.character();
        Character* c2 = f.character();
        const auto t0 = BenchClock::now();
        by_name(f, c1, made);
        const auto t1 = BenchClock::now();
        directly(f, c2, made);
        const auto t2 = BenchClock::now();
        benchmark::DoNotOptimize(made.data());
        // Teardown comes after t2 and stays out of both paired figures, though the library's own
        // time per iteration includes it.
        made.clear();
        f.clear(c1);
        f.clear(c2);
        times.add(t0, t1, t2, 1);
    }
    times.report(state, "by_name_us", "direct_us");
}
BENCHMARK(BM_CharacterFromData_Paired)->Unit(benchmark::kMicrosecond);

// Every accepted name once per iteration, in a shuffled order, through attach_passive's own lookup
// and through a plain hash map of the same names.
void BM_NameLookup1871_Paired(benchmark::State& state) {
    std::vector<std::string> names;
    for (std::string_view n : attachable_passive_names()) names.emplace_back(n);
    std::unordered_map<std::string_view, size_t> map;
    for (size_t i = 0; i < names.size(); ++i) map.emplace(names[i], i);
    // The same strings in both passes, which take turns going first: neither inherits the
    // other's warm cache more often.
    uint64_t seed = 7;
    // A shuffle from the last index down, with a fixed seed so that each run uses the same order.
    // The shift keeps the high bits, because the low bits of a generator modulo 2^64 repeat in
    // short cycles. At i = 3 the remainder is 0 to 3, so a name may also stay where it is.
    for (size_t i = names.size() - 1; i > 0; --i) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        std::swap(names[i], names[static_cast<size_t>(seed >> 33) % (i + 1)]);
    }
    PairedTimes times;
    bool ours_first = true;
    for (auto _ : state) {
        size_t hits = 0;
        auto ours = [&] {
            for (const std::string& n : names) hits += find_attach_target(n).kind != AttachTarget::None;
        };
        auto peer = [&] {
            for (const std::string& n : names) hits += map.find(n) != map.end();
        };
        const auto t0 = BenchClock::now();
        // t0 to t1 times whichever side goes first: ours in the first iteration, the hash map in
        // the second.
        ours_first ? ours() : peer();
        const auto t1 = BenchClock::now();
        ours_first ? peer() : ours();
        const auto t2 = BenchClock::now();
        benchmark::DoNotOptimize(hits);
        const double first = std::chrono::duration<double, std::nano>(t1 - t0).count() / static_cast<double>(names.size());
        const double second = std::chrono::duration<double, std::nano>(t2 - t1).count() / static_cast<double>(names.size());
        // add takes our time and then the peer's, in the order of the labels given to report. When
        // the peer went first the two are handed over crosswise, or each column would mix both
        // sides.
        if (ours_first)
            times.add(first, second);
        else
            times.add(second, first);
        ours_first = !ours_first;
    }
    times.report(state, "family_ns", "hash_map_ns");
}
BENCHMARK(BM_NameLookup1871_Paired)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brennic
