// Instant statuses applied by name on the small ability board: the character's own counter, the
// wear of a cat's items, passives taken off by their stack key, a debuff drawn at random, a mended
// moon head, a jump along the hit, everyone's attack on one target and a walk toward a tagged
// object.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/rules/cats/CatData.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/DisplacementManager.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/statuses/BattleLookHooks.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/minds/HitGovernedAggro.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "util/core/Random.h"

namespace record_and_field_effects_test {
namespace {

using bound_test::BoundBattle;
using bound_test::live;
using namespace brennic;
using namespace brennic::passives;
using items::Equipment;

// Takes the front of the battle's queue, which must be a deferred step, and runs it.
void run_front_step(BoundBattle& b) {
    ASSERT_FALSE(b.control->actions.empty());
    TurnAction step = b.control->actions.front();
    b.control->actions.pop_front();
    ASSERT_EQ(step.kind(), TurnActionKind::Callback);
    step.callback();
}

struct CounterRow {
    const char* status;
    int amount;
    const char* data;
    int32_t before, after;
};

TEST(CharacterCounter, StaysWithinItsMaximumOrCyclesBackRoundIt) {
    const CounterRow rows[] = {
        {"IncAuxCounterClamped", 1, "{ max 3 change 2 }", 2, 3},
        {"IncAuxCounterClamped", 1, "{ max 3 change -5 }", 2, 0},
        {"IncAuxCounterClamped", 9, "4", 4, 4},
        {"IncAuxCounterClamped", 9, "4", 1, 2},
        {"IncAuxCounterClamped", 2, "", 0, 1},
        {"IncAuxCounterClamped", 2, "", 2, 2},
        {"IncAuxCounterCycle", 1, "{ max 3 }", 3, 0},
        {"IncAuxCounterCycle", 1, "{ max 3 change -1 }", 0, 3},
        {"IncAuxCounterCycle", 1, "{ max 3 change 6 }", 1, 3},
        {"IncAuxCounterCycle", 2, "", 2, 0},
        {"IncAuxCounterCycle", 5, "{ change -7 }", 2, 1},
    };
    for (const CounterRow& row : rows) {
        SCOPED_TRACE(std::string(row.status) + " " + row.data + " from " + std::to_string(row.before));
        BoundBattle b;
        Character* c = b.cat("C", {2, 2}, 1);
        c->ability_state.aux_counter = row.before;
        EXPECT_EQ(b.apply(row.status, c, row.amount, row.data), nullptr);
        EXPECT_EQ(c->ability_state.aux_counter, row.after);
    }
}

// Wear states of head, face, neck, weapon and trinket: 0 to 2 intact, 3 and 4 worn, 5 broken; -1
// an empty slot (which keeps its state).
using Wear = std::array<int32_t, 5>;
struct RepairRow {
    const char* status;
    Wear before, after;
};

TEST(ItemRepairs, EachMendsItsSlotsOneStepTowardIntact) {
    const RepairRow rows[] = {
        {"RepairAllCondition", {5, 4, 3, 2, 0}, {3, 2, 2, 2, 0}},
        {"RepairAllCondition", {1, 5, 5, 5, 5}, {1, 3, 3, 3, 3}},
        {"RepairArmorCondition", {5, 4, 3, 5, 5}, {3, 2, 2, 5, 5}},
        {"RepairTrinketCondition", {5, 5, 5, 5, 4}, {5, 5, 5, 5, 2}},
        {"RepairWeaponCondition", {5, 5, 5, 3, 5}, {5, 5, 5, 2, 5}},
        {"RepairWeaponCondition", {5, 5, 5, -1, 5}, {5, 5, 5, -1, 5}},
        {"RepairArmorCondition", {-1, 5, -1, 5, 5}, {-1, 3, -1, 5, 5}},
    };
    for (const RepairRow& row : rows) {
        SCOPED_TRACE(row.status);
        BoundBattle b;
        Character* c = b.cat("C", {2, 2}, 1);
        cats::CatData record;
        for (size_t s = 0; s < 5; ++s) {
            Equipment& item = record.equipment[s];
            if (row.before[s] >= 0) {
                item.id = int64_t(s) + 1;
                item.name = "Thing";
            }
            item.storage_state = row.before[s] >= 0 ? row.before[s] : 5;
        }
        c->cat = &record;
        EXPECT_EQ(b.apply(row.status, c, 1), nullptr);
        for (size_t s = 0; s < 5; ++s)
            EXPECT_EQ(record.equipment[s].storage_state, row.after[s] >= 0 ? row.after[s] : 5) << "slot " << s;
        c->cat = nullptr;
    }
}

TEST(ItemRepairs, ABrokenItemMendedTwiceIsIntactAndACharacterWithoutARecordIsLeftAlone) {
    BoundBattle b;
    Character* c = b.cat("C", {2, 2}, 1);
    EXPECT_EQ(b.apply("RepairAllCondition", c, 1), nullptr);
    cats::CatData record;
    record.equipment[Equipment::kWeapon] = Equipment("Stick");
    record.equipment[Equipment::kWeapon].storage_state = content::SpawnDatabase::kBrokenState;
    c->cat = &record;
    b.apply("RepairAllCondition", c, 1);
    EXPECT_EQ(record.equipment[Equipment::kWeapon].storage_state, content::SpawnDatabase::kWornState);
    b.apply("RepairAllCondition", c, 1);
    EXPECT_EQ(record.equipment[Equipment::kWeapon].storage_state, 2);
    b.apply("RepairAllCondition", c, 1);
    EXPECT_EQ(record.equipment[Equipment::kWeapon].storage_state, 2);
    c->cat = nullptr;
}

// Four passives: two keyed "fire" of two classes, one keyed "ice" and one without a key.
struct StackKeyRow {
    const char* data;
    int fire_bonus_left, fire_crit_left, ice_left, unkeyed_left;
};

TEST(StackKeys, APassiveGroupLeavesByItsKeyAndOnlyOfTheNamedClass) {
    const StackKeyRow rows[] = {
        {"fire", 0, 0, 1, 1},
        {"{ key fire }", 0, 0, 1, 1},
        {"{ key fire type AOEBonus }", 0, 1, 1, 1},
        {"{ key fire type Passive }", 0, 0, 1, 1},
        {"{ key ice type AbilityCritChance }", 1, 1, 1, 1},
        {"", 1, 1, 1, 0},
        {"smoke", 1, 1, 1, 1},
    };
    for (const StackKeyRow& row : rows) {
        SCOPED_TRACE(std::string("data '") + row.data + "'");
        BoundBattle b;
        Character* c = b.cat("C", {2, 2}, 1);
        Passive* fire_bonus = b.attach("AOEBonus", c, "{ stack_key fire }");
        Passive* fire_crit = b.attach("AbilityCritChance", c, "{ stack_key fire }");
        Passive* ice = b.attach("AOEBonus", c, "{ stack_key ice }");
        Passive* unkeyed = b.attach("AbilityCritChance", c, "{ amount 1 }");
        ASSERT_TRUE(fire_bonus && fire_crit && ice && unkeyed);
        EXPECT_EQ(b.apply("RemoveStatusByStackKey", c, 1, row.data), nullptr);
        EXPECT_EQ(!fire_bonus->removed, row.fire_bonus_left != 0);
        EXPECT_EQ(!fire_crit->removed, row.fire_crit_left != 0);
        EXPECT_EQ(!ice->removed, row.ice_left != 0);
        EXPECT_EQ(!unkeyed->removed, row.unkeyed_left != 0);
    }
}

// Hears the statuses that reach its owner, keeping them from landing so that each draw is heard on
// its own, and the points its owner spends. (The debug class of the component table is the one
// passive no content makes.)
class DebugWTF : public DeriveComponentWithBoilerplate<DebugWTF, Passive, 692> {
public:
    void OnReceiveStatus(Character*, std::string& status_name, int& amount, const RukObject*, DamageInstance*) override {
        heard.emplace_back(status_name, amount);
        if (keep_draws_off && status_name != "RandomNegativeStatus") status_name = "None";
    }
    void OnSpendActionPoint(Ability* ability, int& points) override {
        spent.push_back("act " + std::to_string(points) + (ability ? " by an ability" : ""));
    }
    void OnSpendMovePoint(Ability* ability, int& points) override {
        spent.push_back("move " + std::to_string(points) + (ability ? " by an ability" : ""));
    }
    bool keep_draws_off = false;
    std::vector<std::pair<std::string, int>> heard;
    std::vector<std::string> spent;
};

DebugWTF* ear_on(BoundBattle& b, Character* c) {
    DebugWTF* ear = b.scene->AddComponent<DebugWTF>(c->entity);
    ear->owner = c;
    c->mark_passives_dirty();
    return ear;
}

// The pool: the registered debuffs that show an icon and that a cleanse may take.
std::set<std::string> cleansable_debuffs_with_icons() {
    std::set<std::string> names;
    for (const StatusRow& row : kStatusRows)
        if (row.type == StatusType::Debuff && row.icon.has_icon() && !(row.flags & 0x02)) names.insert(std::string(row.name));
    return names;
}

TEST(RandomNegativeStatus, DrawsACleansableDebuffWithAnIconOrAStatPointOffThroughTheHooks) {
    const std::set<std::string> debuffs = cleansable_debuffs_with_icons();
    EXPECT_EQ(debuffs.size(), 55u);
    const std::set<std::string> stats = {"StrengthUp", "DexterityUp", "ConstitutionUp", "IntelligenceUp", "SpeedUp",
                                         "CharismaUp",  "LuckUp",      "AllStatsUp",     "DamageUp"};
    BoundBattle b;
    Character* s = b.cat("S", {2, 2}, 1);
    Character* f = b.cat("F", {3, 2}, 2);
    DebugWTF* ear = ear_on(b, f);
    ear->keep_draws_off = true;
    random_seed(thread_random, 17);
    std::map<std::string, int> drawn;
    for (int i = 0; i < 400; ++i) {
        ear->heard.clear();
        EXPECT_EQ(b.apply("RandomNegativeStatus", f, 3, "", s), nullptr);
        ASSERT_EQ(ear->heard.size(), 2u);
        EXPECT_EQ(ear->heard[0], (std::pair<std::string, int>{"RandomNegativeStatus", 3}));
        const auto& [name, amount] = ear->heard[1];
        ++drawn[name];
        if (stats.count(name))
            EXPECT_EQ(amount, -1) << name;
        else
            EXPECT_TRUE(debuffs.count(name) && amount == 1) << name << " " << amount;
    }
    // 64 entries, 400 draws: all but a handful come up, and a stat loss as often as a debuff.
    EXPECT_GT(drawn.size(), 50u);
    int stat_draws = 0;
    for (const std::string& stat : stats) stat_draws += drawn[stat];
    EXPECT_GT(stat_draws, 25);
    EXPECT_LT(stat_draws, 100);
}

struct PointsRow {
    int32_t move, act;
    int32_t move_after, act_after;
    const char* heard;
    bool recharged;
};

TEST(PointTrade, AnActionPointBecomesAWalkWhenNoneIsLeftAndTheOtherWayRound) {
    const PointsRow rows[] = {
        {0, 2, 1, 1, "act 1", false},
        {3, 0, 2, 1, "move 1", true},
        {1, 1, 1, 1, "", false},
        {0, 0, 0, 0, "", false},
    };
    for (const PointsRow& row : rows) {
        SCOPED_TRACE(std::to_string(row.move) + " move, " + std::to_string(row.act) + " act");
        BoundBattle b("Charged { class MeleeAttackAbility cost { act_points 1 charge 3 } damage_instance { damage 1 } "
                      "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } ");
        Character* c = b.cat("C", {2, 2}, 1);
        // The character owns its basic attack.
        delete c->basic_attack;
        c->basic_attack = b.own(c, "Charged");
        c->basic_attack->charge_counter = 0;
        DebugWTF* ear = ear_on(b, c);
        c->move_points = row.move;
        c->act_points = row.act;
        EXPECT_EQ(b.apply("InterchangeMoveActPoints", c, 4), nullptr);
        EXPECT_EQ(c->move_points, row.move_after);
        EXPECT_EQ(c->act_points, row.act_after);
        EXPECT_EQ(ear->spent, std::string(row.heard).empty() ? std::vector<std::string>{} : std::vector<std::string>{row.heard});
        EXPECT_EQ(c->basic_attack->charge_counter, row.recharged ? 3 : 0);
    }
}

TEST(MoonHead, AMendedHeadIsWholeAgainAndItsFormsLoseTheCrackedLook) {
    BoundBattle b;
    Character* c = b.cat("C", {2, 2}, 1);
    EXPECT_EQ(b.apply("ReformMoonHead", c, 1), nullptr) << "no head, nothing to mend";
    auto* head = dynamic_cast<MoonHeadCrackedVisual*>(b.attach("MoonHeadCrackedVisual", c));
    auto* forms = dynamic_cast<FormChanger*>(b.attach("FormChanger", c, "{ A { } B { } }"));
    ASSERT_TRUE(head && forms);
    head->cracked = true;
    forms->SetAnimationSuffixTail("Cracked");
    ASSERT_EQ(forms->suffix_tail, "Cracked");
    b.apply("ReformMoonHead", c, 1);
    EXPECT_FALSE(head->cracked);
    EXPECT_EQ(forms->suffix_tail, "");
}

// The board with its flights: F stands at (2, 4) and is struck along x.
struct JumpRow {
    const char* what;
    int amount;
    int range_bonus;
    int32_t knockback;
    bool immune;
    iVec2D lands;
    iVec2D pending;
    int32_t hit_keeps;
};

TEST(JumpKnockback, JumpsTheAmountAlongTheHitAndTakesOverItsPush) {
    const JumpRow rows[] = {
        {"two cells and one of low gravity", 2, 1, 4, false, {5, 4}, {4, 0}, 0},
        {"one cell, no push", 1, 0, 0, false, {3, 4}, {0, 0}, 0},
        {"a character that cannot be pushed still jumps", 2, 1, 4, true, {5, 4}, {0, 0}, 4},
    };
    for (const JumpRow& row : rows) {
        SCOPED_TRACE(row.what);
        BoundBattle b;
        auto* flights = b.scene->AddComponent<characters::DisplacementManager>(b.scene->create_entity());
        flights->grid = b.grid;
        flights->clear_reserved();
        b.grid->range_bonus = row.range_bonus;
        Character* s = b.cat("S", {1, 4}, 1);
        Character* f = b.cat("F", {2, 4}, 2);
        f->knockback_immune = row.immune;
        DamageInstance hit;
        hit.source = s->grid_object;
        hit.direction = {1, 0};
        hit.knockback = row.knockback;
        hit.id = DamageInstance::NextID();
        EXPECT_EQ(apply_status("JumpKnockback", f, row.amount, nullptr, s, &hit, false, true), nullptr);
        EXPECT_EQ(f->grid_object->knockback, row.pending);
        EXPECT_EQ(hit.knockback, row.hit_keeps);
        for (int i = 0; i < 400 && flights->busy(); ++i) flights->advance(0.25);
        EXPECT_EQ(f->grid_object->cell, row.lands);
    }
}

TEST(JumpKnockback, WithoutAHitNothingJumps) {
    BoundBattle b;
    auto* flights = b.scene->AddComponent<characters::DisplacementManager>(b.scene->create_entity());
    flights->grid = b.grid;
    flights->clear_reserved();
    Character* f = b.cat("F", {2, 4}, 2);
    b.apply("JumpKnockback", f, 3);
    EXPECT_FALSE(flights->busy());
    EXPECT_EQ(f->grid_object->cell, (iVec2D{2, 4}));
}

// T stands at (4, 4); its enemies around it, and the applier among them.
TEST(MassAttack, EveryEnemyButTheApplierThatCanActStrikesTheTargetWhenTheQueueReachesIt) {
    BoundBattle b;
    Character* t = b.cat("T", {4, 4}, 2);
    Character* source = b.cat("Source", {4, 5}, 1);
    Character* west = b.cat("West", {3, 4}, 1);
    Character* east = b.cat("East", {5, 4}, 1);
    Character* far = b.cat("Far", {8, 8}, 1);
    Character* stunned = b.cat("Stunned", {4, 3}, 1);
    stunned->flags.set(21);
    Character* dead = b.cat("Dead", {0, 0}, 1);
    dead->dead = true;
    b.cat("Friend", {6, 6}, 2);
    b.frame();
    EXPECT_EQ(b.apply("MassAttackThis", t, 1, "", source), nullptr);
    // West, East and Far: each a step at the back of the queue.
    ASSERT_EQ(b.control->actions.size(), 3u);
    std::vector<std::string> attackers;
    while (!b.control->actions.empty()) {
        run_front_step(b);
        if (b.control->actions.empty() || b.control->actions.front().kind() != TurnActionKind::UseAbility) continue;
        TurnAction attack = b.control->actions.front();
        b.control->actions.pop_front();
        Character* by = attack.plain.source.get();
        ASSERT_NE(by, nullptr);
        EXPECT_EQ(attack.plain.ability, by->basic_attack);
        attackers.push_back(by->name);
        by->DoAction(std::move(attack));
        b.settle();
        by->FinishCast(false);
    }
    EXPECT_EQ(attackers, (std::vector<std::string>{"West", "East"})) << "Far cannot reach T";
    EXPECT_EQ(t->health, 16);
    (void)west, (void)east, (void)far;
}

Character* thinking_cat(BoundBattle& b, const std::string& name, iVec2D cell, int faction) {
    Character* c = b.cat(name, cell, faction);
    c->brain = b.scene->AddComponent<ai::Brain>(c->entity);
    c->brain->owner = c;
    return c;
}

// C stands at (2, 4) and walks 3; the post that carries the tag stands where the row puts it.
struct TaggedRow {
    const char* what;
    const char* data;
    iVec2D post;
    const char* post_tag;
    bool stunned;
    bool queues;
    bool walks;
    iVec2D to;
};

TEST(ForcedMoves, AWalkTowardATaggedObjectEndsAsNearItAsTheWalkReaches) {
    const TaggedRow rows[] = {
        {"toward the beacon", "{ tag beacon }", {8, 4}, "beacon", false, true, true, {5, 4}},
        {"by the walk the data names", "{ ability Walk tag beacon }", {8, 4}, "beacon", false, true, true, {5, 4}},
        {"around a corner of the board", "{ tag beacon }", {9, 9}, "beacon", false, true, true, {3, 6}},
        {"nobody carries the tag", "{ tag beacon }", {8, 4}, "lamp", false, true, false, {0, 0}},
        // Its own cell is no cell of the walk's reach: it steps to another beside the beacon.
        {"already beside it", "{ tag beacon }", {3, 4}, "beacon", false, true, true, {3, 3}},
        {"a stunned walker", "{ tag beacon }", {8, 4}, "beacon", true, false, false, {0, 0}},
    };
    for (const TaggedRow& row : rows) {
        SCOPED_TRACE(row.what);
        BoundBattle b;
        Character* c = thinking_cat(b, "Cat", {2, 4}, 1);
        Character* post = b.cat("Post", row.post, 3);
        // Its tags come back from the kept ones at every recomputation of its numbers.
        post->base_tags.push_back(row.post_tag);
        b.frame();
        if (row.stunned) c->flags.set(21);
        EXPECT_EQ(b.apply("ForceMoveTowardsTaggedObject", c, 1, row.data), nullptr);
        ASSERT_EQ(b.control->actions.size(), row.queues ? 1u : 0u);
        if (!row.queues) continue;
        run_front_step(b);
        ASSERT_EQ(b.control->actions.size(), row.walks ? 1u : 0u);
        if (!row.walks) continue;
        const TurnAction& walk = b.control->actions.front();
        EXPECT_EQ(walk.kind(), TurnActionKind::UseAbility);
        EXPECT_EQ(walk.plain.ability, c->basic_move);
        EXPECT_TRUE(walk.plain.extra);
        const int gap = std::abs(walk.plain.target.x - row.post.x) + std::abs(walk.plain.target.y - row.post.y);
        const int best = std::abs(row.to.x - row.post.x) + std::abs(row.to.y - row.post.y);
        EXPECT_EQ(gap, best) << "to (" << walk.plain.target.x << "," << walk.plain.target.y << ")";
    }
}

// A strikes B with a hit that carries the status; A's passive (its data in the row) takes B.
struct AggroRow {
    const char* what;
    const char* data;
    int b_faction;
    bool b_dead;
    bool with_hit;
    bool taken;
};

TEST(HitGovernedAggro, AHitMarksWhatItStruckAsItsDealersAggroTarget) {
    const AggroRow rows[] = {
        {"an enemy struck", "", 2, false, true, true},
        {"an ally struck", "", 1, false, true, false},
        {"an ally struck, allies allowed", "{ enemies_only false }", 1, false, true, true},
        {"a dead enemy", "", 2, true, true, false},
        {"no hit", "", 2, false, false, false},
    };
    for (const AggroRow& row : rows) {
        SCOPED_TRACE(row.what);
        BoundBattle b;
        Character* a = b.cat("A", {3, 3}, 1);
        Character* target = b.cat("B", {4, 3}, row.b_faction);
        auto* first = dynamic_cast<AggroTargetIsGovernedByHitEffect*>(b.attach("AggroTargetIsGovernedByHitEffect", a, row.data));
        auto* second = dynamic_cast<AggroTargetIsGovernedByHitEffect*>(b.attach("AggroTargetIsGovernedByHitEffect", a, row.data));
        ASSERT_TRUE(first && second);
        DamageInstance hit;
        hit.source = a->grid_object;
        hit.id = DamageInstance::NextID();
        EXPECT_EQ(apply_status("GetAggroTarget", target, 1, nullptr, a, row.with_hit ? &hit : nullptr, false, true), nullptr);
        EXPECT_EQ(first->marked.get(), row.with_hit ? target : nullptr);
        EXPECT_EQ(second->marked.get(), nullptr) << "only the first passive of the dealer";
        target->dead = row.b_dead;
        a->recompute_stats(nullptr, true);
        EXPECT_EQ(a->aggro_target.get(), row.taken ? target : nullptr);
    }
}

// What the picture's hooks were asked, one line a call, while the object lasts.
struct PictureCalls {
    std::vector<std::string> calls;
    PictureCalls() {
        play_battle_background = [this](Component& at, bool with_bar) {
            calls.push_back(std::string("background of ") + static_cast<Character&>(at).name + (with_bar ? " with the bar" : ""));
        };
        fade_ambient_light_back = [this](Component&, double seconds) { calls.push_back("light back over " + std::to_string(seconds)); };
        burst_particles = [this](Component& at, const std::string& definition, int count, Vec3D v) {
            calls.push_back(definition + " x" + std::to_string(count) + " from " + static_cast<Character&>(at).name + " along (" +
                            std::to_string(int(v.x)) + "," + std::to_string(int(v.y)) + "," + std::to_string(int(v.z)) + ")");
        };
    }
    ~PictureCalls() {
        play_battle_background = nullptr;
        fade_ambient_light_back = nullptr;
        burst_particles = nullptr;
    }
};

struct PictureRow {
    const char* status;
    int amount;
    const char* data;
    bool with_hit;
    const char* call;
};

TEST(BattlePicture, EachAsksThePictureForWhatItsNameSays) {
    const PictureRow rows[] = {
        {"PlayBackground", 0, "", false, "background of F"},
        {"PlayBackground", 2, "", false, "background of F with the bar"},
        {"RemoveAmbientLightEffects", 1, "2.5", false, "light back over 2.500000"},
        {"ParticleBurst", 1, "{ particle_system Sparks amount 6 }", true, "Sparks x6 from F along (0,0,-1)"},
        {"ParticleBurst", 1, "Sparks", false, "Sparks x-1 from F along (0,0,0)"},
        {"ParticleBurst", 1, "{ particle_system Sparks }", false, "Sparks x-1 from F along (0,0,0)"},
    };
    for (const PictureRow& row : rows) {
        SCOPED_TRACE(std::string(row.status) + " " + row.data);
        PictureCalls picture;
        BoundBattle b;
        Character* s = b.cat("S", {4, 5}, 1);
        Character* f = b.cat("F", {4, 4}, 2);
        DamageInstance hit;
        hit.source = s->grid_object;
        hit.direction = {0, -1};
        hit.id = DamageInstance::NextID();
        EXPECT_EQ(apply_status(row.status, f, row.amount, &b.keep(row.data), s, row.with_hit ? &hit : nullptr, false, true),
                  nullptr);
        EXPECT_EQ(picture.calls, std::vector<std::string>{row.call});
    }
}

// Headless, nothing draws the battle, and the statuses change nothing.
TEST(BattlePicture, WithoutAPictureNothingIsAsked) {
    BoundBattle b;
    Character* f = b.cat("F", {4, 4}, 2);
    for (const char* status : {"PlayBackground", "RemoveAmbientLightEffects", "ParticleBurst"})
        EXPECT_EQ(b.apply(status, f, 1, "1"), nullptr) << status;
}

}  // namespace
}  // namespace record_and_field_effects_test
