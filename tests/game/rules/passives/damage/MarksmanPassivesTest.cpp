// The passives of shooters, trappers and killers, each met through the routine of the battle that
// raises its hook: a stat recompute, a turn's begin or end, a walk, a trap springing, a projectile
// flying, a kill, a battle's end, a spawn, a charm and an ability's refresh.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Projectile.h"
#include "game/rules/battlefield/TileKinds.h"
#include "game/rules/battlefield/Trap.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/passives/damage/MarksmanPassives.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace marksman_test {
namespace {

using namespace bound_test;
using brennic::characters::DamageInstance;
using brennic::iVec2D;
using brennic::RukObject;
using brennic::battlefield::Projectile;
using brennic::battlefield::TacticsLayer;
using brennic::battlefield::Trap;
using brennic::characters::Character;
namespace damage_type = brennic::characters::damage_type;

// The popups (their sounds) and animations the rules ask the view for.
class MarksView : public brennic::Presentation {
public:
    void queue_animation(brennic::Component*, std::string_view animation) override { animations.emplace_back(animation); }
    bool is_busy(const brennic::Component*) const override { return false; }
    void show_number(brennic::Component*, double, std::string_view) override {}
    void play_sound_event(std::string_view event, brennic::Component*) override {
        if (event.starts_with("TextPopup_")) popups.emplace_back(event.substr(10));
    }
    std::vector<std::string> popups;
    std::vector<std::string> animations;
};

// The animations the rules play on the characters' own animators.
struct MarksLook : brennic::characters::CharacterLook {
    bool play_once(Character& c, const std::string& name, std::function<void()> done) override {
        played.push_back(c.name + ":" + name);
        if (done) done();
        return true;
    }
    int count(const std::string& what) const { return static_cast<int>(std::count(played.begin(), played.end(), what)); }
    std::vector<std::string> played;
};

// The party's food as the battle hands it out.
class FoodServices : public brennic::battlefield::BattleServices {
public:
    void grant_party_food(int32_t n) override { food += n; }
    int32_t food = 0;
};

const char* kMarksmanAbilities =
    "Shot { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 1 type physical } "
    "  target { target_mode tile min_range 1 max_range 1 max_aoe 0 knockback_mode zero } } "
    "Jab { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 1 type physical } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } ";

struct Marks : BoundBattle {
    MarksView view;
    MarksLook look;
    FoodServices services;
    Character* a;  // the owner, faction 1, at (1, 1)
    Character* b;  // its foe, faction 2, at (2, 1)
    Character* c;  // its ally, faction 1, at (6, 6)
    Marks() : BoundBattle(kMarksmanAbilities) {
        director->set_presentation(&view);
        brennic::characters::set_character_look(*director, &look);
        brennic::battlefield::set_battle_services(*director, &services);
        a = cat("A", {1, 1}, 1);
        b = cat("B", {2, 1}, 2);
        c = cat("C", {6, 6}, 1);
        frame();
    }
    ~Marks() {
        brennic::battlefield::set_battle_services(*director, nullptr);
        brennic::characters::set_character_look(*director, nullptr);
        director->set_presentation(nullptr);
    }
    // The Shot in the basic attack's slot and the first spell's, for the ranges widened.
    void arm(Character* x) {
        delete std::exchange(x->basic_attack, own(x, "Shot"));
        delete std::exchange(x->spells[0], own(x, "Shot"));
    }
    int popups(const std::string& key) const { return static_cast<int>(std::count(view.popups.begin(), view.popups.end(), key)); }
    void kill(Character* victim, Character* by) { hit(victim, 100, by); }
    void drop(Character* from, const char* status) {
        for (Passive* p : from->get_passives())
            if (p && !p->removed && p->IsA(status)) p->Remove();
    }
    // A projectile from the cell to the cell, flown until it is gone; `landed` hears where each
    // of its hits (and its bounces' hits) lands.
    void fly(Character* from, iVec2D to, const RukObject& params, std::vector<iVec2D>& landed, Ability* with = nullptr,
             bool boomerang = false) {
        Projectile* p = scene->AddComponent<Projectile>(scene->create_entity());
        p->source = from->grid_object;
        auto land_at = [this, &landed](iVec2D cell) {
            return [this, &landed, cell](int64_t id) {
                landed.push_back(cell);
                // The hit lands as a shot's hit does: its id is kept by whoever it reaches.
                if (Character* t = grid->character_at(cell, TacticsLayer::Characters)) {
                    DamageInstance d;
                    d.amount = 1;
                    d.type = damage_type::physical;
                    d.cant_miss = true;
                    d.id = id;
                    t->grid_object->ReceiveDamage(d, false);
                }
            };
        };
        p->hit_factory = [land_at](iVec2D, iVec2D cell, iVec2D) -> brennic::battlefield::HitCallback { return land_at(cell); };
        p->init(with, "Arrow", {from->position().x + 0.5, from->position().y + 0.5}, to, params, {0, 0, 0}, land_at(to));
        p->boomerang = boomerang ? 1 : 0;
        // A shot's hit carries one id through all its bounces, as an ability's shot does.
        p->damage_id = DamageInstance::NextID();
        for (int i = 0; i < 20000 && brennic::battlefield::detached_effects_hold_turn(*scene); ++i) frame();
    }
};

// Where a shot from A at B lands, its bounces included, with more of B's side on the cells.
std::string shot_landings(Marks& m, std::vector<iVec2D> foes) {
    for (size_t i = 0; i < foes.size(); ++i) m.cat("F" + std::to_string(i), foes[i], 2);
    std::vector<iVec2D> landed;
    m.fly(m.a, m.b->position(), RukObject::shared_null, landed);
    return ability_test::text(landed);
}

// A damage trap the first character laid, sprung under the second: `amount` damage and, when
// given, stacks of bleeding.
void spring_trap(Marks& m, int32_t amount, int32_t bleed = 0) {
    auto* trap = static_cast<Trap*>(brennic::battlefield::SpawnTileOrTrap("DamageTrap", m.scene, m.b->position()));
    trap->start();
    trap->owner = PooledHandle<Character>(m.a);
    trap->damage.amount = amount;
    if (bleed > 0) trap->damage.AddEffect("Bleed", bleed, 1.0, false);
    trap->CharacterOnTileEndMove(m.b);
}

struct MarksCase {
    const char* passive;  // attached to A by name, with the data
    const char* data;
    std::function<std::string(Marks&, Passive*)> play;
    std::string expected;
};

std::string num(int v) { return std::to_string(v); }

TEST(MarksmanPassives, EachActsWhereTheBattleRaisesItsHook) {
    const std::vector<MarksCase> cases = {
        // Aim grows every turn spent still, goes with the owner's own walk and popups say so.
        {"TowerDefense", "", [](Marks& m, Passive*) {
             const int before = m.a->bonus_range;
             m.begin_turn(m.a);
             m.begin_turn(m.a);
             const int aimed = m.a->bonus_range - before;
             m.walk(m.a, {1, 3});
             return num(aimed) + " " + num(m.a->bonus_range - before) + " " + num(m.popups("COMBAT_POPUP_TAKEAIM")) + " " +
                    num(m.popups("COMBAT_POPUP_LOSEAIM"));
         }, "2 0 2 1"},
        {"TowerDefense", "{ range 2 damage 3 }", [](Marks& m, Passive*) {
             m.walk(m.a, {1, 3});
             const int lost_before_aiming = m.popups("COMBAT_POPUP_LOSEAIM");
             const int ranged = m.a->bonus_ranged_damage;
             m.begin_turn(m.a);
             return num(lost_before_aiming) + " " + num(m.a->bonus_range) + " " + num(m.a->bonus_ranged_damage - ranged);
         }, "0 2 3"},
        // Dexterity 9 over the stack count.
        {"BonusRangeBasedOnDex", "2", [](Marks& m, Passive*) {
             m.a->base_stats[Character::kDex] = 9;
             m.a->recompute_stats(nullptr, true);
             return num(m.a->bonus_range);
         }, "4"},
        {"BonusHealthRegenBasedOnDex", "3", [](Marks& m, Passive*) {
             m.a->base_stats[Character::kDex] = 9;
             m.a->recompute_stats(nullptr, true);
             return num(m.a->health_regen);
         }, "3"},
        // The flags hold while the passive does and go with it.
        {"IgnoreTiles", "1", [](Marks& m, Passive* p) {
             m.a->recompute_stats(nullptr, true);
             const int with = m.a->grid_object->ignores_tiles;
             p->Remove();
             m.a->recompute_stats(nullptr, true);
             return num(with) + " " + num(m.a->grid_object->ignores_tiles);
         }, "1 0"},
        {"Phasing", "1", [](Marks& m, Passive* p) {
             m.a->recompute_stats(nullptr, true);
             const int with = m.a->grid_object->phasing;
             p->Remove();
             m.a->recompute_stats(nullptr, true);
             return num(with) + " " + num(m.a->grid_object->phasing);
         }, "1 0"},
        {"AlliesAvoidTraps", "1", [](Marks& m, Passive*) {
             for (Character* x : {m.a, m.b, m.c}) x->recompute_stats(nullptr, true);
             return num(m.a->grid_object->avoids_traps) + num(m.c->grid_object->avoids_traps) + num(m.b->grid_object->avoids_traps);
         }, "110"},
        // A trap the owner laid springs under its foe: the owner gains, or the trap hits harder.
        {"StatusOnTriggerTrap", "{ statuses { GainCoins 4 } }", [](Marks& m, Passive*) {
             const int coins = m.a->held_coins;
             spring_trap(m, 3);
             return num(m.a->held_coins - coins) + " " + num(m.b->health);
         }, "4 17"},
        {"TrapEffectsMultiplier", "3", [](Marks& m, Passive*) {
             spring_trap(m, 2, 1);
             return num(m.b->health) + " " + num(m.b->status_stacks("Bleed"));
         }, "14 3"},
        {"TrapEffectsMultiplier", "1", [](Marks& m, Passive*) {
             spring_trap(m, 2, 1);
             return num(m.b->health) + " " + num(m.b->status_stacks("Bleed"));
         }, "18 1"},
        // Kills of enemies count, an ally's does not; the count never resets.
        {"StatusEachTurnEndPerEnemyKill", "{ statuses { GainCoins 1 } }", [](Marks& m, Passive*) {
             m.end_turn(m.a);
             const int none = m.a->held_coins;
             m.kill(m.b, m.a);
             m.kill(m.c, m.a);
             m.end_turn(m.a);
             const int one = m.a->held_coins - none;
             m.end_turn(m.a);
             return num(none) + " " + num(one) + " " + num(m.a->held_coins - none - one);
         }, "0 1 1"},
        // Two kills: the list lands twice over, and its hook hears the doubled count too, so the
        // repeated entry is added twice and each copy lands twice over.
        {"StatusEachTurnEndPerEnemyKill", "{ statuses { ApplyMultipleTimes { GainCoins 1 } } }", [](Marks& m, Passive*) {
             m.kill(m.b, m.a);
             m.kill(m.cat("D", {4, 4}, 2), m.a);
             const int before = m.a->held_coins;
             m.end_turn(m.a);
             return num(m.a->held_coins - before);
         }, "4"},
        // Even when the owner fell, the battle's end pays once the threshold was met.
        {"StatusOnBattleEndIfKillThresholdMet", "{ kills 1 statuses { GainCoins 5 } }", [](Marks& m, Passive* p) {
             const bool before = p->IsActive();
             m.kill(m.b, m.a);
             m.kill(m.a, m.c);
             m.a->OnBattleEnd(false);
             return std::string(before ? "active" : "idle") + " " + (p->IsActive() ? "active " : "idle ") + num(m.a->held_coins);
         }, "idle active 5"},
        {"StatusOnBattleEndIfKillThresholdMet", "{ statuses { GainCoins 5 } }", [](Marks& m, Passive*) {
             m.kill(m.b, m.a);
             m.a->OnBattleEnd(true);
             return num(m.a->held_coins);
         }, "0"},
        {"BonusFoodEachBattle", "3", [](Marks& m, Passive*) {
             m.a->OnBattleEnd(true);
             const int without = m.services.food;
             m.a->access_to_player_inventory = true;
             m.a->OnBattleEnd(true);
             return num(without) + " " + num(m.services.food);
         }, "0 3"},
        // What the owner spawns takes the passives: not an object, not one without the tag.
        {"AddPassivesToMinions", "{ tag_filter imp passives { IgnoreTiles 1 } }", [](Marks& m, Passive*) {
             Character* imp = m.cat("Imp", {8, 8}, 1);
             imp->base_tags.push_back("imp");
             imp->recompute_stats(nullptr, true);
             Character* rock = m.cat("Rock", {8, 7}, 1);
             rock->base_tags.push_back("imp");
             rock->kind = brennic::characters::CharacterKind::object;
             rock->recompute_stats(nullptr, true);
             Character* untagged = m.cat("Other", {8, 6}, 1);
             for (Character* x : {imp, rock, untagged}) m.a->OnSpawnCharacter(x, nullptr);
             return num(live(imp, "IgnoreTiles")) + num(live(rock, "IgnoreTiles")) + num(live(untagged, "IgnoreTiles"));
         }, "100"},
        // Whom the owner charms gets the passives while the charm holds, once.
        {"AddPassivesToCharmed", "{ IgnoreTiles 1 }", [](Marks& m, Passive*) {
             m.apply("TempCharmed", m.b, 2, "", m.a);
             m.apply("TempCharmed", m.b, 1, "", m.a);
             m.frame();
             m.b->recompute_stats(nullptr, true);
             const std::string held = num(live(m.b, "PassiveWhileCharmed")) + num(live(m.b, "IgnoreTiles")) +
                                      num(m.b->grid_object->ignores_tiles);
             m.apply("Bleed", m.b, 1, "", m.a);
             m.drop(m.b, "TempCharmed");
             m.frame();
             return held + " " + num(live(m.b, "PassiveWhileCharmed")) + num(live(m.b, "IgnoreTiles")) +
                    num(live(m.a, "PassiveWhileCharmed"));
         }, "111 000"},
        // Ranges widen to the cells around allies: the basic attack only, or all but the moves.
        {"AddAllyNeighborsToAttackRange", "1", [](Marks& m, Passive*) {
             m.arm(m.a);
             m.refresh(m.a);
             auto reaches = [&](Ability* x) { return num(ability_test::sorted(x->TargetTiles()).size() > 4); };
             return reaches(m.a->basic_attack) + reaches(m.a->spells[0]);
         }, "10"},
        {"AddAllyNeighborsToAbilityRange", "1", [](Marks& m, Passive*) {
             m.arm(m.a);
             m.refresh(m.a);
             const std::vector<iVec2D> spell = m.a->spells[0]->TargetTiles();
             const bool near_ally = std::find(spell.begin(), spell.end(), iVec2D{5, 6}) != spell.end();
             const std::vector<iVec2D> walk = m.a->basic_move->TargetTiles();
             const bool walk_near_ally = std::find(walk.begin(), walk.end(), iVec2D{7, 6}) != walk.end();
             return num(near_ally) + num(m.a->basic_attack->TargetTiles().size() > 4) + num(walk_near_ally);
         }, "110"},
        // Unspent act points come back as reloads: the stack count a point unless it attacked.
        {"Quiver", "2", [](Marks& m, Passive*) {
             m.a->act_points = 3;
             m.end_turn(m.a);
             const int idle = m.a->status_stacks("Quivered");
             m.drop(m.a, "Quivered");
             m.control->current_character = m.a;
             m.strike(m.a);
             m.a->act_points = 3;
             m.end_turn(m.a);
             return num(idle) + " " + num(m.a->status_stacks("Quivered")) + " " + num(m.popups("COMBAT_POPUP_HOLSTER"));
         }, "6 3 2"},
        {"Quiver", "2", [](Marks& m, Passive*) {
             m.a->act_points = 0;
             m.end_turn(m.a);
             return num(m.a->status_stacks("Quivered")) + " " + num(m.popups("COMBAT_POPUP_HOLSTER"));
         }, "0 0"},
        // A foe's projectile into the owner's cell is caught (its hit never lands); its own and an
        // uncatchable one are not.
        {"CatchProjectiles", "{ statuses { GainCoins 2 } }", [](Marks& m, Passive*) {
             std::vector<iVec2D> landed;
             m.fly(m.b, m.a->position(), RukObject::shared_null, landed);
             const std::string caught = num(static_cast<int>(landed.size())) + num(m.a->held_coins) +
                                        num(m.popups("COMBAT_POPUP_CATCH")) + num(m.look.count("A:catch"));
             const RukObject hard = RukObject::load_from_text("p { uncatchable true }").child("p");
             m.fly(m.b, m.a->position(), hard, landed);
             return caught + " " + num(static_cast<int>(landed.size()));
         }, "0211 1"},
        {"CatchProjectiles", "{ chance 1 ally_chance 0 statuses { GainCoins 2 } }", [](Marks& m, Passive*) {
             std::vector<iVec2D> landed;
             m.fly(m.c, m.a->position(), RukObject::shared_null, landed);
             return num(static_cast<int>(landed.size())) + num(m.a->held_coins);
         }, "10"},
        // The boomerang thrown with the item that grants the passive is caught on its way back:
        // its return never lands on the owner's cell (the outward leg lands nowhere, it turns).
        // One of another item is not.
        {"CatchBoomerang", "1", [](Marks& m, Passive* p) {
             std::string out;
             for (int64_t item : {7, 8}) {
                 p->linked_item_id = 7;
                 Ability* thrown = m.own(m.a, "Jab");
                 thrown->source_item_id = item;
                 std::vector<iVec2D> landed;
                 m.fly(m.a, {4, 1}, RukObject::shared_null, landed, thrown, true);
                 out += ability_test::text(landed) + num(m.popups("COMBAT_POPUP_CATCH")) + num(m.look.count("A:catch")) + " ";
                 delete thrown;
             }
             return out;
         }, "11 (1,1)11 "},
        // The catch is rolled with the catcher's luck: a lucky one stops most of twenty shots
        // that an unlucky one lets through.
        {"CatchProjectiles", "{ chance 0.3 }", [](Marks& m, Passive*) {
             std::string out;
             for (const int32_t luck : {105, -95}) {
                 m.a->base_stats[Character::kLck] = luck;
                 m.a->recompute_stats(nullptr, true);
                 int caught = 0;
                 for (int shot = 0; shot < 20; ++shot) {
                     m.a->health = 20;
                     std::vector<iVec2D> landed;
                     m.fly(m.b, m.a->position(), RukObject::shared_null, landed);
                     if (landed.empty()) ++caught;
                 }
                 out += std::string(caught >= 15 ? "most" : caught <= 2 ? "few" : "some") + " ";
             }
             return out;
         }, "most few "},
        // The owner's shots hop on to the nearest enemy that each has not been hit by them.
        {"BouncyProjectiles", "{ max_bounces 1 }", [](Marks& m, Passive*) { return shot_landings(m, {{4, 1}, {6, 1}}); },
         "(2,1)(4,1)"},
        {"BouncyProjectiles", "{ max_bounces 1 max_range 1 }", [](Marks& m, Passive*) { return shot_landings(m, {{4, 1}}); },
         "(2,1)"},
        // Two of one stack key add their bounces up; the first decides for both.
        {"BouncyProjectiles", "{ max_bounces 1 stack_key volley }", [](Marks& m, Passive*) {
             m.attach("BouncyProjectiles", m.a, "{ max_bounces 2 stack_key volley }");
             return shot_landings(m, {{4, 1}, {6, 1}, {8, 1}, {9, 3}});
         }, "(2,1)(4,1)(6,1)(8,1)"},
        // A first without a count of its own adds none, and still totals the others'.
        {"BouncyProjectiles", "{ stack_key volley }", [](Marks& m, Passive*) {
             m.attach("BouncyProjectiles", m.a, "{ max_bounces 2 stack_key volley }");
             return shot_landings(m, {{4, 1}, {6, 1}, {8, 1}, {9, 3}});
         }, "(2,1)(4,1)(6,1)"},
        // Tile hits (not traps') and conducted hits are scaled; 0 takes them away entirely.
        {"TileDamageMultiplier", "{ multiplier 2 ally_multiplier 3 }", [](Marks& m, Passive*) {
             auto tile_hit = [&](Character* on, brennic::battlefield::TacticsTile* from) {
                 DamageInstance d;
                 d.source = from->object;
                 d.amount = 2;
                 d.type = damage_type::physical;
                 d.cant_miss = true;
                 d.AddEffect("Bleed", 1, 1.0, false);
                 d.id = DamageInstance::NextID();
                 on->ReceiveDamage(d);
             };
             auto* ground = brennic::battlefield::create_tile_of_class(class_id::BlankTile, m.scene);
             ground->object->Move({0, 0}, true, false);
             tile_hit(m.b, ground);
             tile_hit(m.c, ground);
             auto* trap = brennic::battlefield::SpawnTileOrTrap("DamageTrap", m.scene, {0, 1});
             tile_hit(m.a, trap);
             return num(m.b->health) + "/" + num(m.b->status_stacks("Bleed")) + " " + num(m.c->health) + "/" +
                    num(m.c->status_stacks("Bleed")) + " " + num(m.a->health);
         }, "16/2 14/3 18"},
        {"TileDamageMultiplier", "{ multiplier 0 }", [](Marks& m, Passive*) {
             auto* ground = brennic::battlefield::create_tile_of_class(class_id::BlankTile, m.scene);
             ground->object->Move({0, 0}, true, false);
             DamageInstance d;
             d.source = ground->object;
             d.amount = 5;
             d.type = damage_type::physical;
             d.cant_miss = true;
             d.AddEffect("Bleed", 1, 1.0, false);
             d.id = DamageInstance::NextID();
             m.b->ReceiveDamage(d);
             return num(m.b->health) + "/" + num(m.b->status_stacks("Bleed"));
         }, "20/0"},
    };
    for (const MarksCase& k : cases) {
        SCOPED_TRACE(std::string(k.passive) + " " + k.data);
        Marks m;
        Passive* p = m.attach(k.passive, m.a, k.data);
        ASSERT_NE(p, nullptr);
        m.frame();
        EXPECT_EQ(k.play(m, p), k.expected);
    }
}

// An enemy that ends a move within the owner's reach draws one reflex shot at the next rest; an
// ally, or an enemy out of reach, draws none.
TEST(MarksmanPassives, AReflexShotAnswersAnEnemyThatStopsInReach) {
    Marks m;
    Character* friend_of_a = m.cat("D", {1, 3}, 1);
    m.control->battle_began = true;
    ASSERT_NE(m.attach("TowerDefenseReflex", m.a, "attack"), nullptr);
    m.frame();
    m.walk(m.b, {4, 1});
    m.walk(friend_of_a, {1, 2});
    m.rest();
    EXPECT_EQ(m.b->health, 20) << "out of the strike's reach";
    EXPECT_EQ(friend_of_a->health, 20) << "an ally";
    m.walk(m.b, {2, 1});
    m.rest();
    EXPECT_EQ(m.b->health, 18);
    m.rest();
    EXPECT_EQ(m.b->health, 18) << "once per move, not once per rest";
}

// The reflex's own ability is made for it, used for the shot, and taken away with it.
TEST(MarksmanPassives, AReflexWithAnAbilityOfItsOwnShootsWithItAndTakesItAway) {
    Marks m;
    m.control->battle_began = true;
    const size_t owned = m.a->abilities.size();
    Passive* p = m.attach("TowerDefenseReflex", m.a, "Jab");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(m.a->abilities.size(), owned + 1);
    m.frame();
    m.walk(m.b, {1, 2});
    EXPECT_EQ(m.b->position(), (iVec2D{1, 2}));
    m.rest();
    EXPECT_EQ(m.b->health, 19) << "the jab's one damage, not the strike's two";
    p->Remove();
    EXPECT_EQ(m.a->abilities.size(), owned);
}

// Data without the bounces it needs is named in a warning with its owner; the shots fly on plain.
TEST(MarksmanPassives, BouncesWithoutTheirCountAreWarnedOfAndNeverBounce) {
    brennic::test::WarningCapture warnings;
    Marks m;
    ASSERT_NE(m.attach("BouncyProjectiles", m.a, "{ max_range 5 }"), nullptr);
    EXPECT_EQ(warnings.count_containing("BouncyProjectiles of A has no \"max_bounces\""), 1u);
    EXPECT_EQ(shot_landings(m, {{4, 1}}), "(2,1)");
}

}  // namespace
}  // namespace marksman_test
