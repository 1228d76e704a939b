// The passives that support the owner's side, met through pickups collected, deaths, blows taken,
// turns begun and stats recomputed.
#include <functional>
#include <string>
#include <vector>

#include "game/rules/characters/Lobbing.h"
#include "game/rules/passives/auras/SupportAuras.h"
#include "game/rules/passives/items/Pickups.h"
#include "tests/game/rules/characters/InstalledCharacters.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace support_auras_test {
namespace {

using namespace bound_test;
using brennic::iVec2D;
using brennic::characters::Character;
using brennic::characters::DamageInstance;
namespace damage_type = brennic::characters::damage_type;

const char* kSupportCharacters =
    "Coin { properties { type object layer pickups takes_turns false tags [coin] } passives { CoinPickup 1 } } "
    "RandomPickup { properties { type object layer pickups takes_turns false tags [coin] } passives { CoinPickup 1 } } "
    "Charm { properties { type object layer pickups takes_turns false tags [charm] } "
    "  passives { ModularPickup { statuses { StrengthUp 2 } } } } ";

struct Side : BoundBattle {
    brennic::test::InstalledCharacters content{kSupportCharacters};
    Character* a;  // the owner, faction 1, at (3, 3)
    Character* b;  // its foe, faction 2, at (4, 3)
    Character* c;  // its ally, faction 1, at (3, 4)
    Side() {
        a = cat("A", {3, 3}, 1);
        b = cat("B", {4, 3}, 2);
        c = cat("C", {3, 4}, 1);
        frame();
    }
    Character* lay(const std::string& name, iVec2D cell) {
        Character* p = brennic::characters::SpawnCharacter(name, scene);
        EXPECT_NE(p, nullptr) << name;
        p->grid_object->Move(cell, true, true);
        frame();
        return p;
    }
    // A blow of the amount from one character on another, sure to land unless a dodge says not.
    void blow(Character* from, Character* to, int amount, Ability* with = nullptr) {
        DamageInstance d;
        d.source = from->grid_object;
        d.amount = amount;
        d.type = damage_type::physical;
        d.can_backstab = false;
        d.ability = with;
        d.direction = {1, 0};
        d.target_cell = to->position();
        d.id = DamageInstance::NextID();
        to->ReceiveDamage(d);
    }
    // The same blow carrying one stack of a status, which lands only with the blow.
    void blow_carrying(Character* from, Character* to, int amount, const char* status) {
        DamageInstance d;
        d.source = from->grid_object;
        d.amount = amount;
        d.type = damage_type::physical;
        d.can_backstab = false;
        d.direction = {1, 0};
        d.target_cell = to->position();
        d.id = DamageInstance::NextID();
        d.AddEffect(status, 1, 1.0, false);
        to->ReceiveDamage(d);
    }
    void alpha(Character* x) {
        apply("AlphaCat", x, 1);
        x->recompute_stats(nullptr, true);
    }
    int count_named(const std::string& name) {
        int n = 0;
        ComponentListRef<Character> all = a->GetSceneComponents<Character>();
        for (uint32_t i = 0; i < all.size(); ++i) n += all[i]->name == name ? 1 : 0;
        return n;
    }
};

std::string num(int v) { return std::to_string(v); }

struct SupportCase {
    const char* passive;  // attached to A by name, with the data
    const char* data;
    std::function<std::string(Side&, Passive*)> play;
    std::string expected;
};

TEST(SupportAuras, EachActsWhereTheBattleRaisesItsHook) {
    const std::vector<SupportCase> cases = {
        // What the owner collects its allies get too; coins only when the data says so.
        {"SharePickups", "1", [](Side& m, Passive*) {
             m.lay("Charm", {6, 6})->entity->GetComponent<Pickup>()->CollectBy(m.a, 1, true);
             Character* coins = m.lay("Coin", {7, 7});
             coins->entity->GetComponent<Pickup>()->stacks = 4;
             coins->entity->GetComponent<Pickup>()->CollectBy(m.a, 1, true);
             return num(m.a->status_stacks("StrengthUp")) + num(m.c->status_stacks("StrengthUp")) +
                    num(m.b->status_stacks("StrengthUp")) + " " + num(m.a->held_coins) + num(m.c->held_coins);
         }, "220 40"},
        {"SharePickups", "{ include_coins true }", [](Side& m, Passive*) {
             Character* coins = m.lay("Coin", {7, 7});
             coins->entity->GetComponent<Pickup>()->stacks = 4;
             coins->entity->GetComponent<Pickup>()->CollectBy(m.a, 1, true);
             return num(m.a->held_coins) + num(m.c->held_coins) + num(m.b->held_coins);
         }, "440"},
        // An enemy that kills is struck by the beam; an ally that kills is not, nor a killer of an object.
        {"SmiteEnemiesWhoKill", "{ damage_instance { damage 3 type physical cant_miss true } }", [](Side& m, Passive*) {
             m.blow(m.b, m.c, 100);
             for (int i = 0; i < 300; ++i) m.frame();
             const int enemy = m.b->health;
             Character* d = m.cat("D", {7, 7}, 2);
             m.blow(m.a, d, 100);
             for (int i = 0; i < 300; ++i) m.frame();
             Character* box = m.cat("Box", {8, 8}, 1);
             box->kind = brennic::characters::CharacterKind::object;
             Character* e = m.cat("E", {8, 7}, 2);
             m.blow(e, box, 100);
             for (int i = 0; i < 300; ++i) m.frame();
             return num(enemy) + " " + num(m.a->health) + " " + num(e->health);
         }, "17 20 20"},
        // The owner's side's ability blows knock the stack count of pickups out of enemies.
        {"EnemiesGetPickupsKnockedOut", "2", [](Side& m, Passive*) {
             m.blow(m.c, m.b, 1, m.c->basic_attack);
             m.blow(m.c, m.b, 1);
             m.blow(m.b, m.c, 1, m.b->basic_attack);
             for (int i = 0; i < 300; ++i) m.frame();
             return num(m.count_named("RandomPickup"));
         }, "2"},
        // Hits on allies in reach are lowered to no less than 1; heals and foes are left alone.
        {"DamageReductionAura", "{ stacks 5 range 2 }", [](Side& m, Passive* p) {
             m.blow(m.b, m.c, 3);
             const int hurt = m.c->health;
             m.c->health = 10;
             m.blow(m.b, m.c, -3);
             const int healed = m.c->health;
             m.blow(m.c, m.b, 3);
             const StatusIconInfo shown = p->get_aura_icon_info(m.c);
             const StatusIconInfo hidden = p->get_aura_icon_info(m.b);
             return num(hurt) + " " + num(healed) + " " + num(m.b->health) + " " + num(shown.frame) + "/" +
                    num(shown.stacks) + " " + num(hidden.frame);
         }, "19 13 17 28/5 -1"},
        // The lowering comes after what the ally's own passives add to the blow: 3 + 4 - 5.
        {"DamageReductionAura", "{ stacks 5 range 2 }", [](Side& m, Passive*) {
             m.attach("TakeExtraDamage", m.c, "4");
             m.blow(m.b, m.c, 3);
             return num(m.c->health);
         }, "18"},
        // An ally low on health dodges every blow by a chance above 1; at more health it does not.
        {"LowHealthAllyDodgeChanceAura", "{ chance 2 threshold 5 }", [](Side& m, Passive* p) {
             m.blow(m.b, m.c, 3);
             const int high = m.c->health;
             m.c->health = 5;
             m.blow(m.b, m.c, 3);
             const StatusIconInfo shown = p->get_aura_icon_info(m.c);
             return num(high) + " " + num(m.c->health) + " " + num(shown.frame) + "/" + num(shown.stacks) +
                    (shown.show_percent ? "%" : "");
         }, "17 5 108/200%"},
        // The dodge weighs the blow as the ally's own passives left it: a friendly blow they
        // brought to nothing is no blow to dodge, and what it carries lands.
        {"LowHealthAllyDodgeChanceAura", "{ chance 2 threshold 5 }", [](Side& m, Passive*) {
             m.c->health = 5;
             m.attach("BlockDamageUnderThreshold", m.c, "{ threshold 1 }");
             m.blow_carrying(m.a, m.c, 1, "StrengthUp");
             return num(m.c->health) + " " + num(m.c->status_stacks("StrengthUp"));
         }, "5 1"},
        {"AlphaDodgeChance", "{ chance 100% }", [](Side& m, Passive*) {
             m.alpha(m.c);
             m.attach("BlockDamageUnderThreshold", m.c, "{ threshold 1 }");
             m.blow_carrying(m.a, m.c, 1, "StrengthUp");
             return num(m.c->health) + " " + num(m.c->status_stacks("StrengthUp"));
         }, "20 1"},
        // The alphas of both sides dodge; others do not.
        {"AlphaDodgeChance", "{ chance 100% }", [](Side& m, Passive* p) {
             m.alpha(m.b);
             m.blow(m.a, m.b, 3);
             m.blow(m.b, m.c, 3);
             return num(m.b->health) + " " + num(m.c->health) + " " + num(p->get_aura_icon_info(m.b).frame) + " " +
                    num(p->get_aura_icon_info(m.c).frame);
         }, "20 17 108 -1"},
        // An alpha other than the owner gains the statuses as its turn begins.
        {"AlphaStatusOnTurnBegin", "{ statuses { GainCoins 2 } }", [](Side& m, Passive*) {
             m.alpha(m.b);
             m.alpha(m.a);
             for (Character* x : {m.a, m.b, m.c}) m.begin_turn(x);
             return num(m.a->held_coins) + num(m.b->held_coins) + num(m.c->held_coins);
         }, "020"},
        // Every alpha, the owner too, has the stack count on each base stat.
        {"AlphaAllStatsUp", "2", [](Side& m, Passive* p) {
             m.alpha(m.a);
             m.alpha(m.b);
             m.c->recompute_stats(nullptr, true);
             return num(m.a->stats[Character::kStr]) + num(m.b->stats[Character::kLck]) + num(m.c->stats[Character::kStr]) +
                    " " + num(p->get_aura_icon_info(m.b).frame) + "/" + num(p->get_aura_icon_info(m.b).negative_frame);
         }, "775 42/51"},
        // Allies, the owner too, keep health above their maximum.
        {"AllyUncappedHPAura", "1", [](Side& m, Passive*) {
             for (Character* x : {m.a, m.b, m.c}) x->recompute_stats(nullptr, true);
             return num(m.a->overheal_allowed) + num(m.c->overheal_allowed) + num(m.b->overheal_allowed);
         }, "110"},
    };
    for (const SupportCase& k : cases) {
        SCOPED_TRACE(std::string(k.passive) + " " + k.data);
        Side m;
        Passive* p = m.attach(k.passive, m.a, k.data);
        ASSERT_NE(p, nullptr);
        m.frame();
        EXPECT_EQ(k.play(m, p), k.expected);
    }
}

}  // namespace
}  // namespace support_auras_test
