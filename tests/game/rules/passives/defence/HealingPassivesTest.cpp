// The healing passives and the status lists handed to the owner's side, driven through the
// battle's own routines: a character's start, the end of a battle, turns begun and ended, the hits
// the owner gives, kills, deaths and coins, mana paid and gained. Every passive is attached by the
// name data gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/FixedStepper.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/passives/PassiveByName.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/characters/CharacterLookFixture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/game/rules/passives/PassiveFixture.h"
#include "util/ruk/RukObject.h"

namespace healing_test {

using namespace brennic;
using passive_test::Battle;

using passive_test::Entry;

// A (faction 1) at (1, 1), its enemy B at (2, 1), its allies C at (1, 2), next to it, and D at
// (4, 3), far off; 20 health each.
struct Ward : Battle {
    test::RecordingLook look;
    std::vector<std::unique_ptr<Entry>> entries;
    Character* c = nullptr;
    Character* d = nullptr;
    Ward() {
        set_character_look(*director, &look);
        grid->resize(6, 4);
        c = add_character("C", {1, 2}, 1);
        d = add_character("D", {4, 3}, 1);
        for (Character* x : {a, b, c, d}) {
            TacticsObject* o = x->grid_object;
            const iVec2D at = o->cell;
            o->character = x;
            o->init();
            o->solid = 1;
            o->set_footprint("1x1");
            o->cell = {-1, -1};
            o->Move(at, true, false);
            // 20 health: constitution 5 gives the other 20.
            x->base_health = 0;
            x->recompute_stats(nullptr, true);
            x->health = x->max_health;
            x->max_mana = 10;
            x->mana = 0;
            x->mana_matters = true;
        }
    }
    ~Ward() { set_character_look(*director, nullptr); }
    Passive* give(Character* to, const std::string& text) {
        entries.push_back(std::make_unique<Entry>(text));
        const RukObject& e = entries.back()->node.item(0);
        return attach_passive_of_class(e.name, to, e, false);
    }
    void settle() {
        for (int i = 0; i < 600 && (a->IsAnimationBusy() || b->IsAnimationBusy()); ++i) FixedStepper(*director).step(1);
    }
    void turn_of_a() {
        a->BeginTurn(TurnKind::Main);
        settle();
        a->EndTurn();
        settle();
    }
    // A blow of `by` that kills `victim`.
    void kill(Character* victim, Character* by) {
        DamageInstance h;
        h.source = by->grid_object;
        h.amount = 99;
        h.type = damage_type::physical;
        h.cant_miss = true;
        h.id = DamageInstance::NextID();
        victim->ReceiveDamage(h);
    }
    // A spell of A on `to` (a heal when negative), holy or not.
    void spell_of_a(Character* to, int amount, bool holy) {
        DamageInstance h;
        h.source = a->grid_object;
        h.amount = amount;
        h.type = amount < 0 ? damage_type::heal : damage_type::spell;
        h.cant_miss = true;
        h.can_backstab = false;
        if (holy) h.elements.add(Element::holy);
        h.id = DamageInstance::NextID();
        to->ReceiveDamage(h);
    }
    // A hit of the owner A on `to`; a negative amount heals.
    void hit(Character* to, int amount, int type = damage_type::heal) {
        DamageInstance h;
        h.source = a->grid_object;
        h.amount = amount;
        h.type = type;
        h.cant_miss = true;
        h.can_backstab = false;
        h.id = DamageInstance::NextID();
        to->ReceiveDamage(h);
    }
};

// A passive given to A, an event, and the StrengthUp stacks then held by A, B, C and D.
struct StrengthRow {
    const char* entry;
    std::function<void(Ward&)> event;
    std::vector<int> strength;  // A, B, C, D
};

void expect_strength_after(const std::vector<StrengthRow>& rows) {
    for (const StrengthRow& row : rows) {
        Ward w;
        ASSERT_NE(w.give(w.a, row.entry), nullptr) << row.entry;
        row.event(w);
        std::vector<int> strength;
        for (Character* x : {w.a, w.b, w.c, w.d}) strength.push_back(x->status_stacks("StrengthUp"));
        EXPECT_EQ(strength, row.strength) << row.entry;
    }
}

// The heal at a moment: the share of the missing health for "N%", else the stacks.
TEST(HealingPassives, TheHealsAtTheStartAndTheEndOfABattleComeAtTheirMomentOnly) {
    struct Row {
        const char* entry;
        int health;
        bool at_start;  // the character starts; otherwise the battle ends, lost
        int after;
    };
    const std::vector<Row> rows = {
        {"HealAtEnd \"50%\"", 10, false, 15},
        {"HealAtEnd \"50%\"", 20, false, 20},
        {"HealAtEnd \"25%\"", 7, false, 10},
        {"HealAtEnd 3", 10, false, 13},
        {"HealAtEnd 0", 10, false, 10},
        {"HealAtEnd 3", 10, true, 10},
        {"HealAtStart \"50%\"", 10, true, 15},
        {"HealAtStart 2", 10, true, 12},
        {"HealAtStart 2", 10, false, 10},
    };
    for (const Row& row : rows) {
        Ward w;
        ASSERT_NE(w.give(w.a, row.entry), nullptr) << row.entry;
        w.a->health = row.health;
        if (row.at_start)
            w.a->start();
        else
            w.a->OnBattleEnd(false);
        EXPECT_EQ(w.a->health, row.after) << row.entry << (row.at_start ? " at the start" : " at the end");
    }
}

// What the owner's turn end heals: A's neighbours, its allies on the board, or its allies by its
// regeneration; the health each of A, B, C and D has lost (5 each) after A's turn.
TEST(HealingPassives, TurnEndHealsReachTheirOwnCircleOfCharacters) {
    struct Row {
        const char* entry;
        std::vector<int> lost;  // A, B, C, D
        int c_mana;
    };
    const std::vector<Row> rows = {
        {"HealNeighborsEachTurn 2", {2, 3, 3, 5}, 0},
        {"HealNeighborsEachTurn { allies_only true }", {2, 5, 4, 5}, 0},
        {"HealAlliesEachTurn 2", {2, 5, 3, 3}, 0},
        {"HealAlliesEachTurn { mana 2 exclude_self false }", {1, 5, 4, 4}, 2},
        {"ShareHealthRegen true", {2, 5, 2, 2}, 0},
    };
    for (const Row& row : rows) {
        Ward w;
        Passive* p = w.give(w.a, row.entry);
        ASSERT_NE(p, nullptr) << row.entry;
        if (std::string(row.entry).find('{') != std::string::npos) p->stacks = 1;
        // A's own regeneration heals it by 3 as its turn ends, in every row.
        w.a->health_regen = 3;
        w.a->base_health_regen = 3;
        for (Character* x : {w.a, w.b, w.c, w.d}) x->health = 15;
        w.turn_of_a();
        std::vector<int> lost;
        for (Character* x : {w.a, w.b, w.c, w.d}) lost.push_back(20 - x->health);
        EXPECT_EQ(lost, row.lost) << row.entry;
        EXPECT_EQ(w.c->mana, row.c_mana) << row.entry;
    }
}

// Nothing to heal, no pause: the queued hook says it did nothing.
TEST(HealingPassives, AturnEndWithEveryoneWhollyHealthyHealsNothingAndAsksNoPause) {
    for (const char* entry : {"HealNeighborsEachTurn 2", "HealAlliesEachTurn 2"}) {
        Ward w;
        Passive* p = w.give(w.a, entry);
        ASSERT_NE(p, nullptr);
        w.turn_of_a();
        EXPECT_FALSE(p->queued_hook_acted) << entry;
        for (Character* x : {w.a, w.b, w.c, w.d}) EXPECT_EQ(x->health, 20) << entry;
        w.c->health = 19;
        w.turn_of_a();
        EXPECT_TRUE(p->queued_hook_acted) << entry;
        EXPECT_EQ(w.c->health, 20) << entry;
    }
}

// The heals the owner gives, bent: the row's entry on A, A heals (or hurts) one character, and
// the health and mana of A, B and C afterwards (A and C at 10 of 20, B at 20).
TEST(HealingPassives, TheHealsTheOwnerGivesAreBentByItsPassives) {
    struct Row {
        const char* entry;
        std::function<void(Ward&)> event;
        std::vector<int> health;  // A, B, C
        int c_mana;
        int a_strength;
    };
    const std::vector<Row> rows = {
        {"HealDamagesEnemies 2", [](Ward& w) { w.hit(w.b, -3); }, {10, 14, 10}, 0, 0},
        {"HealDamagesEnemies 2", [](Ward& w) { w.hit(w.c, -3); }, {10, 20, 13}, 0, 0},
        {"HealsAlsoRegenMana \"10%\"", [](Ward& w) { w.hit(w.c, -4); }, {10, 20, 14}, 1, 0},
        {"HealsAlsoRegenMana \"50%\"", [](Ward& w) { w.hit(w.c, -4); }, {10, 20, 14}, 2, 0},
        {"HealsAlsoRegenMana 3", [](Ward& w) { w.hit(w.c, -4); }, {10, 20, 14}, 3, 0},
        {"HealsAlsoRegenMana 3", [](Ward& w) { w.hit(w.b, -4); }, {10, 20, 10}, 0, 0},
        {"Empath 0.5", [](Ward& w) { w.hit(w.c, -5); }, {13, 20, 15}, 0, 0},
        {"Empath true", [](Ward& w) { w.hit(w.c, -5); }, {15, 20, 15}, 0, 0},
        {"Empath 0.5", [](Ward& w) { w.hit(w.a, -5); }, {15, 20, 10}, 0, 0},
        {"StatusOnHeal { StrengthUp 1 }", [](Ward& w) { w.hit(w.c, -2, damage_type::spell); }, {10, 20, 12}, 0, 1},
        {"StatusOnHeal { StrengthUp 1 }", [](Ward& w) { w.hit(w.c, -2); }, {10, 20, 12}, 0, 0},
        {"StatusOnHeal { StrengthUp 1 }", [](Ward& w) { w.hit(w.c, -2, damage_type::regeneration); }, {10, 20, 12}, 0, 0},
    };
    for (const Row& row : rows) {
        Ward w;
        ASSERT_NE(w.give(w.a, row.entry), nullptr) << row.entry;
        // Hears the statuses the hit hands C.
        w.add<passive_test::AddLuck>(w.c, "c");
        w.take();
        w.a->health = 10;
        w.c->health = 10;
        row.event(w);
        // The hit is A's own, so C's filters hear the one application on both redirect passes.
        std::vector<int> mana_gain;
        const std::string heard = "c:OnReceiveStatus(A,ManaGain,";
        for (const std::string& line : w.take())
            if (line.rfind(heard, 0) == 0) mana_gain.push_back(std::stoi(line.substr(heard.size())));
        EXPECT_EQ((std::vector<int>{w.a->health, w.b->health, w.c->health}), row.health) << row.entry;
        const std::vector<int> both_passes =
            row.c_mana ? std::vector<int>{row.c_mana, row.c_mana} : std::vector<int>{};
        EXPECT_EQ(mana_gain, both_passes) << row.entry << ": the stacks of ManaGain the hit gives C";
        EXPECT_EQ(w.a->status_stacks("StrengthUp"), row.a_strength) << row.entry;
    }
}

// A holy heal on an enemy becomes damage with the blessing's statuses and fire; a heal on an ally
// and a hit that is not holy are left as they are.
TEST(HealingPassives, TheBlessingTurnsHolyHealsOnEnemiesIntoDamage) {
    struct Row {
        int amount;
        bool holy;
        bool on_enemy;
        int lost;  // by the one hit
        int burn;
    };
    const Row rows[] = {{-5, true, true, 10, 1}, {5, true, true, 10, 1}, {-5, true, false, -5, 0}, {-5, false, true, -5, 0},
                        {3, false, true, 3, 0}};
    for (const Row& row : rows) {
        Ward w;
        ASSERT_NE(w.give(w.a, "HolyDamageBlessing { damage_multiplier 2 Burn 1 }"), nullptr);
        Character* to = row.on_enemy ? w.b : w.c;
        to->health = 15;
        w.spell_of_a(to, row.amount, row.holy);
        const int gained_back = row.lost < 0 ? std::min(-row.lost, 5) : 0;
        EXPECT_EQ(to->health, row.lost >= 0 ? 15 - row.lost : 15 + gained_back) << row.amount << row.holy << row.on_enemy;
        EXPECT_EQ(to->status_stacks("Burn"), row.burn) << row.amount << row.holy << row.on_enemy;
    }
}

// Two copies of 1 and 2 stacks multiply a holy hit by 4 in all, through the first of them; the
// row's hit of A on B (or on its ally C) and what that one loses.
TEST(HealingPassives, TheHolyMultipliersOfOneKeyActOnceTogether) {
    struct Row {
        const char* what;
        int amount;
        bool holy;
        bool on_ally;
        int lost;
    };
    const Row rows[] = {
        {"a holy hit", 3, true, false, 12},
        {"a hit that is not holy", 3, false, false, 3},
        {"a holy heal", -3, true, true, -3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Ward w;
        ASSERT_NE(w.give(w.a, "HolyDamageMultiplierBonus 1"), nullptr);
        ASSERT_NE(w.give(w.a, "HolyDamageMultiplierBonus 2"), nullptr);
        Character* to = row.on_ally ? w.c : w.b;
        to->health = 15;
        w.spell_of_a(to, row.amount, row.holy);
        EXPECT_EQ(to->health, 15 - row.lost);
    }
}

// A's aura of reach 1 reaches B and C beside it, not D; each heals as its own turn ends, and one
// already whole asks no pause.
TEST(HealingPassives, TheHealingAuraHealsWhoeverEndsATurnInIt) {
    struct Row {
        const char* entry;
        std::vector<int> after;  // B, C, D, each at 15 before its turn
    };
    const Row rows[] = {
        {"HealingAura 2", {17, 17, 15}},
        {"HealingAura { allies_only true }", {15, 16, 15}},
        {"HealingAura { range 5 }", {16, 16, 16}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry);
        Ward w;
        Passive* p = w.give(w.a, row.entry);
        ASSERT_NE(p, nullptr);
        if (p->stacks == 0) p->stacks = 1;
        std::vector<int> after;
        for (Character* x : {w.b, w.c, w.d}) {
            x->health = 15;
            x->BeginTurn(TurnKind::Main);
            w.settle();
            x->EndTurn();
            for (int i = 0; i < 600 && x->IsAnimationBusy(); ++i) FixedStepper(*w.director).step(1);
            after.push_back(x->health);
        }
        EXPECT_EQ(after, row.after);
        w.a->health = 15;
        w.turn_of_a();
        EXPECT_EQ(w.a->health, 15) << "not its owner";
        w.c->BeginTurn(TurnKind::Main);
        w.settle();
        w.c->EndTurn();
        for (int i = 0; i < 600 && w.c->IsAnimationBusy(); ++i) FixedStepper(*w.director).step(1);
        EXPECT_EQ(w.c->health, std::min(20, row.after[1] + (row.after[1] - 15)));
    }
}

// What each of the owner's abilities reaches once read again with 2 stacks: the heal aimed at a
// cell reaches further; the strike (aimed by a direction), the hurting spell and the walk do not.
TEST(HealingPassives, TheHealsAimedAtACellReachFurther) {
    bound_test::BoundBattle b(
        "Mend { class MeleeAttackAbility cost { act_points 0 } damage_instance { heal 3 } "
        "  target { min_range 1 max_range 3 max_aoe 0 } } ");
    Character* o = b.cat("O", {5, 5}, 1);
    Ability* mend = b.own(o, "Mend");
    o->spells.push_back(mend);
    Ability* bolt = o->spells.front();
    ASSERT_NE(b.attach("IncreaseHealingSpellRange", o, "2"), nullptr);
    b.frame();
    b.refresh(o);
    EXPECT_EQ(mend->target_info.max_range, 5);
    EXPECT_EQ(bolt->target_info.max_range, 3);
    EXPECT_EQ(o->basic_move->target_info.max_range, 3);
    const int strike_reach = o->basic_attack->target_info.max_range;
    b.refresh(o);
    EXPECT_EQ(mend->target_info.max_range, 5) << "from the data again at each refresh";
    EXPECT_EQ(o->basic_attack->target_info.max_range, strike_reach);
}

TEST(HealingPassives, OverhealShieldsTheTargetAndTheHealer) {
    Ward w;
    ASSERT_NE(w.give(w.a, "OverhealGainsBothShield 2"), nullptr);
    w.hit(w.c, -3);
    EXPECT_EQ(w.c->shield, 2);
    EXPECT_EQ(w.a->shield, 2);
    w.hit(w.a, -3);
    EXPECT_EQ(w.a->shield, 4) << "on itself, once";
    w.c->health = 10;
    w.hit(w.c, -3);
    EXPECT_EQ(w.c->shield, 2) << "no overheal, no shield";
}

TEST(HealingPassives, AHealOnACorpseRaisesItStacksTimesAsStrong) {
    Ward w;
    ASSERT_NE(w.give(w.a, "HealsCanRevive 2"), nullptr);
    w.kill(w.c, w.b);
    ASSERT_TRUE(w.c->dead);
    w.hit(w.c, -3);
    EXPECT_FALSE(w.c->dead);
    EXPECT_EQ(w.c->health, 6);

    Ward plain;
    plain.kill(plain.c, plain.b);
    ASSERT_TRUE(plain.c->dead);
    plain.hit(plain.c, -3);
    EXPECT_EQ(plain.c->health, plain.c->dead ? 0 : 3) << "without the passive the heal is as given";
}

// The owner's side gets the list: each row's entry on A, an event, then the StrengthUp stacks of
// A, B (its enemy), C and D (its allies; D is off the board in the rows that say so).
TEST(AllyStatusPassives, EachHandsTheListToTheOwnersSideAtItsMoment) {
    auto kill_b = [](Ward& w) { w.hit(w.b, 99, damage_type::physical); };
    auto a_dies = [](Ward& w) { w.kill(w.a, w.b); };
    const std::vector<StrengthRow> rows = {
        {"StatusAlliesEachTurn { StrengthUp 1 }", [](Ward& w) { w.turn_of_a(); }, {0, 0, 1, 1}},
        {"StatusAlliesEachTurn { StrengthUp 1 }", [](Ward& w) { w.d->grid_object->RemoveFromGrid(true); w.turn_of_a(); }, {0, 0, 1, 0}},
        {"StatusAlliesEachTurn { StrengthUp 2 exclude_self false }", [](Ward& w) { w.turn_of_a(); }, {2, 0, 2, 2}},
        {"StatusAlliesOnKill { StrengthUp 1 }", kill_b, {0, 0, 1, 1}},
        {"StatusAlliesOnKill { StrengthUp 1 }", [](Ward& w) { w.hit(w.b, 3, damage_type::physical); }, {0, 0, 0, 0}},
        {"StatusAlliesOnGainCoins { StrengthUp 2 }", [](Ward& w) { w.a->GainCoins(5); }, {0, 0, 2, 2}},
        {"StatusAlliesOnGainCoins { StrengthUp 2 scaled true }", [](Ward& w) { w.a->GainCoins(5); }, {0, 0, 10, 10}},
        {"StatusAlliesOnDeath { StrengthUp 1 }", a_dies, {0, 0, 1, 1}},
        {"StatusAlliesOnDeath { StrengthUp 1 triggers_limit 1 }",
         [a_dies](Ward& w) {
             Passive* p = w.a->get_passives().front();
             a_dies(w);
             EXPECT_FALSE(p->IsActive());
             w.a->Revive(10);
             a_dies(w);
         }, {0, 0, 1, 1}},
    };
    expect_strength_after(rows);
}

TEST(AllyStatusPassives, TheOwnersDeathStrengthensTheCatsOfItsSide) {
    Ward w;
    w.c->kind = CharacterKind::cat;
    ASSERT_NE(w.give(w.a, "BoostAllyStatsOnDeath 2"), nullptr);
    w.kill(w.a, w.b);
    ASSERT_TRUE(w.a->dead);
    EXPECT_EQ(w.c->status_stacks("AllStatsUp"), 2);
    EXPECT_EQ(w.d->status_stacks("AllStatsUp"), 0) << "not a cat";
    EXPECT_EQ(w.b->status_stacks("AllStatsUp"), 0);
}

// A kill anyone makes rewards the killer when it is a cat of the owner's side with its cat data.
TEST(AllyStatusPassives, AKillerCatOfTheOwnersSideIsRewarded) {
    struct Row {
        bool c_is_player_cat;
        bool killer_is_c;
        int c_strength;
    };
    const Row rows[] = {{true, true, 1}, {false, true, 0}, {true, false, 0}};
    for (const Row& row : rows) {
        Ward w;
        ASSERT_NE(w.give(w.a, "StatusAnyCatAllyWhoKills { StrengthUp 1 }"), nullptr);
        w.c->kind = row.c_is_player_cat ? CharacterKind::cat : CharacterKind::normal;
        w.c->has_cat_data = row.c_is_player_cat;
        Character* killer = row.killer_is_c ? w.c : w.d;
        w.kill(w.b, killer);
        ASSERT_TRUE(w.b->dead);
        EXPECT_EQ(w.c->status_stacks("StrengthUp"), row.c_strength) << row.c_is_player_cat << row.killer_is_c;
        EXPECT_EQ(w.a->status_stacks("StrengthUp"), 0);
    }
}

TEST(AllyStatusPassives, AKillHealsTheOwnerByAShareOfItsMaximumOrByTheStacks) {
    struct Row {
        const char* entry;
        int after;
    };
    // A at 5 of 20.
    const Row rows[] = {{"KillsHeal \"25%\"", 10}, {"KillsHeal \"12%\"", 8}, {"KillsHeal 3", 8}, {"KillsHeal 0", 5}};
    for (const Row& row : rows) {
        Ward w;
        ASSERT_NE(w.give(w.a, row.entry), nullptr) << row.entry;
        w.a->health = 5;
        w.hit(w.b, 99, damage_type::physical);
        ASSERT_TRUE(w.b->dead);
        EXPECT_EQ(w.a->health, row.after) << row.entry;
    }
}

}  // namespace healing_test

namespace mana_test {

using namespace brennic;
using healing_test::Ward;
using healing_test::StrengthRow;
using healing_test::expect_strength_after;

// `who` pays a cast of `cost` mana through its ability's own payment.
void pay(Ward& w, Character* who, int cost) {
    static std::vector<std::unique_ptr<RukObject>> defs;
    defs.push_back(std::make_unique<RukObject>(RukObject::load_from_text("cost { mana " + std::to_string(cost) + " }")));
    who->abilities.push_back(std::make_unique<Ability>(who, *defs.back(), nullptr));
    who->act_points = 5;
    who->mana = std::max(who->mana, cost);
    ASSERT_TRUE(who->abilities.back()->PayCost());
    w.settle();
}

// Mana paid, by the owner A or by its ally C, hands the list to those the class names, and only
// at the amounts it names.
TEST(ManaTriggers, PaymentsOfTheOwnerOrItsAlliesHandTheListOut) {
    const std::vector<StrengthRow> rows = {
        {"StatusWhenAllySpendsMana { StrengthUp 1 threshold 3 }", [](Ward& w) { pay(w, w.c, 2); }, {0, 0, 0, 0}},
        {"StatusWhenAllySpendsMana { StrengthUp 1 threshold 3 }", [](Ward& w) { pay(w, w.c, 3); }, {1, 0, 0, 0}},
        {"StatusWhenAllySpendsMana { StrengthUp 1 threshold 3 }", [](Ward& w) { pay(w, w.a, 5); }, {0, 0, 0, 0}},
        {"StatusWhenAllySpendsMana { StrengthUp 1 threshold 3 }", [](Ward& w) { pay(w, w.b, 5); }, {0, 0, 0, 0}},
        {"StatusWhenAllySpendsMana { StrengthUp 1 }", [](Ward& w) { pay(w, w.d, 1); }, {1, 0, 0, 0}},
        {"StatusWhenAllySpendsMana { StrengthUp 1 }", [](Ward& w) { pay(w, w.d, 0); }, {0, 0, 0, 0}},
        {"StatusAllyWhenAllySpendsMana { StrengthUp 2 threshold 3 }", [](Ward& w) { pay(w, w.c, 4); }, {0, 0, 2, 0}},
        {"StatusAllyWhenAllySpendsMana { StrengthUp 2 threshold 3 }", [](Ward& w) { pay(w, w.c, 2); }, {0, 0, 0, 0}},
        {"StatusAlliesOnSpendMana { StrengthUp 1 }", [](Ward& w) { pay(w, w.a, 4); }, {0, 0, 1, 1}},
        {"StatusAlliesOnSpendMana { StrengthUp 1 }", [](Ward& w) { pay(w, w.a, 0); }, {0, 0, 0, 0}},
        {"StatusAlliesOnSpendMana { StrengthUp 1 }", [](Ward& w) { pay(w, w.c, 4); }, {0, 0, 0, 0}},
        {"ScaledStatusAlliesOnSpendMana { StrengthUp 1 }", [](Ward& w) { pay(w, w.a, 4); }, {0, 0, 4, 4}},
        {"ScaledStatusAlliesOnSpendMana { StrengthUp 1 }",
         [](Ward& w) {
             w.d->grid_object->RemoveFromGrid(true);
             w.c->dead = true;
             pay(w, w.a, 4);
         }, {0, 0, 0, 0}},
    };
    expect_strength_after(rows);
}

// Gains through the owner's own routine: the list when a gain fills its mana, or would take it
// past the maximum (the scaled class by the mana beyond, never more than the gain).
TEST(ManaTriggers, GainsThatFillOrOverflowTheOwnersManaHandItTheList) {
    struct Row {
        const char* entry;
        int mana;  // of 10
        int gain;
        int strength;
    };
    const Row rows[] = {
        {"StatusOnFullMana { StrengthUp 1 }", 9, 1, 1},
        {"StatusOnFullMana { StrengthUp 1 }", 8, 5, 1},
        {"StatusOnFullMana { StrengthUp 1 }", 10, 2, 0},
        {"StatusOnFullMana { StrengthUp 1 }", 8, 1, 0},
        {"StatusOnFullMana { StrengthUp 1 }", 9, -1, 0},
        {"StatusOnOverMana { StrengthUp 2 }", 8, 5, 2},
        {"StatusOnOverMana { StrengthUp 2 }", 8, 2, 0},
        {"StatusOnOverMana { StrengthUp 2 }", 10, 1, 2},
        {"ScaledStatusOnOverMana { StrengthUp 2 }", 8, 5, 6},
        {"ScaledStatusOnOverMana { StrengthUp 2 }", 10, 2, 4},
        {"ScaledStatusOnOverMana { StrengthUp 2 }", 9, 1, 0},
        {"ScaledStatusOnOverMana { StrengthUp 2 }", 10, 0, 0},
    };
    for (const Row& row : rows) {
        Ward w;
        ASSERT_NE(w.give(w.a, row.entry), nullptr) << row.entry;
        w.a->mana = row.mana;
        w.a->GainMana(row.gain, false);
        EXPECT_EQ(w.a->status_stacks("StrengthUp"), row.strength) << row.entry << " at " << row.mana << " + " << row.gain;
        EXPECT_EQ(w.b->status_stacks("StrengthUp"), 0);
    }
}

TEST(ManaTriggers, AFullManaAtTheBattlesStartCounts) {
    for (int mana : {10, 9}) {
        Ward w;
        ASSERT_NE(w.give(w.a, "StatusOnFullMana { StrengthUp 1 }"), nullptr);
        w.a->mana = mana;
        battle_services(*w.director).passive_hook(*w.a, PassiveHook::BattleStart);
        EXPECT_EQ(w.a->status_stacks("StrengthUp"), mana == 10 ? 1 : 0) << mana;
    }
}

// The owner's turn ends on exactly "mana" mana; a data without the number is warned of.
TEST(ManaTriggers, ATurnEndOnTheExactManaHandsTheOwnerTheList) {
    struct Row {
        int mana;
        int strength;
    };
    for (const Row& row : {Row{0, 1}, Row{1, 0}}) {
        Ward w;
        Passive* p = w.give(w.a, "StatusOnTurnEndIfManaExact { StrengthUp 1 mana 0 }");
        ASSERT_NE(p, nullptr);
        w.a->BeginTurn(TurnKind::Main);
        w.settle();
        w.a->mana = row.mana;
        EXPECT_EQ(p->IsActive(), row.mana == 0);
        w.a->EndTurn();
        w.settle();
        EXPECT_EQ(w.a->status_stacks("StrengthUp"), row.strength) << row.mana;
    }
    test::WarningCapture warnings;
    Ward w;
    ASSERT_NE(w.give(w.a, "StatusOnTurnEndIfManaExact { StrengthUp 1 }"), nullptr);
    EXPECT_EQ(warnings.count_containing("StatusOnTurnEndIfManaExact: its data has no number under \"mana\""), 1u);
    // The amount left out reads as none: a turn that ends with no mana hands out the list.
    w.a->BeginTurn(TurnKind::Main);
    w.settle();
    w.a->mana = 0;
    w.a->EndTurn();
    w.settle();
    EXPECT_EQ(w.a->status_stacks("StrengthUp"), 1);
}

}  // namespace mana_test
