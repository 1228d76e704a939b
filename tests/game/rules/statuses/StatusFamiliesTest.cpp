// What the status families do to a small battle: turns lost and bent, damage over time at its
// moment and of its element, sides changed and given back, hits avoided, blunted and sharpened,
// ice and stone, and the delayed callbacks that hold the battle while they wait.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/battlefield/TurnOrder.h"
#include "game/rules/passives/damage/DamageOverTimeStatuses.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/PassiveDispatch.h"
#include "game/rules/passives/turns/TurnBlockingStatuses.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "tests/game/rules/passives/PassiveFixture.h"

using namespace brennic::ai;
using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::passives;

namespace {

using namespace brennic;
using passive_test::Battle;

struct StatusField : Battle {
    StatusField() {
        // The tests play the turns themselves; the controller only answers whether it is held.
        control->enabled = false;
        for (Character* c : {a, b}) {
            c->grid_object->character = c;
            c->base_health = 10;  // 30 with the constitution of 5
            c->recompute_stats(nullptr, true);
            c->health = c->max_health;
            Brain* brain = scene->AddComponent<Brain>(c->entity);
            brain->owner = c;
            c->brain = brain;
        }
    }
    Status* give(const char* name, Character* to, int stacks, Character* from, const RukObject* data = nullptr) {
        return apply_status(name, to, stacks, data, from, nullptr, false, true);
    }
    // The owner's whole turn: its begin, the brain's choice, its end; answers the choice.
    TurnAction turn(Character* c) {
        c->BeginTurn(TurnKind::Main);
        TurnAction choice = c->brain->GetChoice();
        c->EndTurn();
        settle();
        return choice;
    }
    // Steps until both animation queues have played what the hooks left in them.
    void settle() {
        for (int i = 0; i < 600 && (a->IsAnimationBusy() || b->IsAnimationBusy()); ++i) FixedStepper(*director).step(1);
        FixedStepper(*director).step(1);
    }
    int popups(const std::string& text) const {
        return static_cast<int>(std::count(sounds.events.begin(), sounds.events.end(), "TextPopup_" + text));
    }
    DamageInstance blow(Character* from, int amount, int32_t type = damage_type::physical) {
        DamageInstance d;
        d.source = from ? from->grid_object : nullptr;
        d.amount = amount;
        d.type = type;
        d.cant_miss = true;
        d.can_backstab = false;
        d.id = DamageInstance::NextID();
        return d;
    }
};

// --- Turns lost -----------------------------------------------------------------------------

// A status applied by B during A's own turn, then A's turns one after the other: what A's brain
// answers each turn (forced end or its own choice) and the stacks left after it.
struct StatusBlockingCase {
    const char* status;
    int stacks;
    const char* data;
    std::vector<bool> forced;        // per later turn of the owner: its action request was taken over
    std::vector<int> stacks_after;   // after the applying turn, then after each later turn
};

TEST(TurnBlockingStatuses, EachTakesTheTurnsItsCountSays) {
    const StatusBlockingCase cases[] = {
        // Applied in the owner's turn, a guarded count first counts the owner's next turn.
        {"Stun", 1, "", {true, false}, {1, 0, 0}},
        {"Stun", 2, "", {true, true, false}, {2, 1, 0, 0}},
        {"Stun", 1, "tickdown_this_turn true", {false}, {0, 0}},
        {"Sleep", 2, "", {true, true, false}, {2, 1, 0, 0}},
        // Exerted: the applying turn goes on; the next is lost.
        {"SkipNextTurn", 1, "", {true, false}, {1, 0, 0}},
        // Ended with the turn it lands in.
        {"EndTurn", 1, "", {false}, {0, 0}},
        // Immobile loses its count but never the turn.
        {"Immobile", 2, "", {false, false, false}, {2, 1, 0, 0}},
        // A negative count never runs out.
        {"Stun", -1, "", {true, true}, {-1, -1, -1}},
    };
    for (const StatusBlockingCase& k : cases) {
        StatusField f;
        const RukObject data = RukObject::load_from_text(k.data);
        f.a->BeginTurn(TurnKind::Main);
        ASSERT_NE(f.give(k.status, f.a, k.stacks, f.b, &data), nullptr) << k.status;
        EXPECT_EQ(f.a->brain->GetChoice().ai_chosen, std::string(k.status) == "Stun" || std::string(k.status) == "Sleep" || std::string(k.status) == "EndTurn" ? 2 : 0)
            << k.status << ": a stun takes the rest of the turn it lands in";
        f.a->EndTurn();
        f.settle();
        EXPECT_EQ(f.a->status_stacks(k.status), k.stacks_after[0]) << k.status << " " << k.stacks << " " << k.data;
        for (size_t i = 0; i < k.forced.size(); ++i) {
            TurnAction choice = f.turn(f.a);
            EXPECT_EQ(choice.ai_chosen == 2 && choice.kind() == TurnActionKind::EndTurn, k.forced[i])
                << k.status << " " << k.stacks << " turn " << i + 1;
            EXPECT_EQ(f.a->status_stacks(k.status), k.stacks_after[i + 1]) << k.status << " " << k.stacks << " turn " << i + 1;
        }
    }
}

TEST(TurnBlockingStatuses, AStunnedCharacterIsImmobileAndStunnedToEveryFlagQuery) {
    StatusField f;
    EXPECT_FALSE(f.a->has_flag(21));
    Status* stun = f.give("Stun", f.a, 1, f.b);
    EXPECT_EQ(stun->priority, -999);
    EXPECT_TRUE(f.a->has_flag(20));
    EXPECT_TRUE(f.a->has_flag(21));
    f.a->BeginTurn(TurnKind::Main);
    EXPECT_EQ(f.popups("COMBAT_POPUP_STUNNED"), 1);
    f.a->EndTurn();
    EXPECT_FALSE(f.a->has_flag(21)) << "gone with the stun";
}

TEST(TurnBlockingStatuses, DrowsinessFallsAsleepAtTheEndOfTheSameTurnAndEnrageGivesExtraTurns) {
    StatusField f;
    f.a->BeginTurn(TurnKind::Main);
    f.give("Drowsy", f.a, 3, f.b);
    f.a->EndTurn();
    f.settle();
    EXPECT_EQ(f.a->status_stacks("Drowsy"), 0);
    EXPECT_EQ(f.a->status_stacks("Sleep"), 3);
    EXPECT_EQ(f.popups("COMBAT_POPUP_FALLASLEEP"), 1);

    f.give("Enrage", f.b, 2, f.b);
    f.turn(f.b);
    EXPECT_EQ(f.b->status_stacks("Enrage"), 1);
    EXPECT_EQ(f.popups("COMBAT_POPUP_MAD"), 1);
}

TEST(TurnBlockingStatuses, ASleeperIsNeverMissedAndTwoHundredAndFiftyStacksWakeByRollsAndASum) {
    StatusField f;
    f.give("Sleep", f.a, 3, f.b);
    DamageInstance hit = f.blow(f.b, 5);
    hit.cant_miss = false;
    hit.accuracy = 0.2;
    receive_damage_passives(hit, DamageHookContext{f.b, f.a, {}, false});
    EXPECT_TRUE(hit.cant_miss);
    EXPECT_DOUBLE_EQ(hit.accuracy, 1.0);
    // 150 stacks past the rolled hundred at luck 0: 150 x 0.25 = 37.5, rounded away from zero.
    int over_many = 0;
    for (int i = 0; i < 20; ++i) over_many += Sleep::stacks_woken(250, 0.0) - Sleep::stacks_woken(100, 0.0);
    EXPECT_GT(over_many, 20 * 38 - 200);
    EXPECT_LT(over_many, 20 * 38 + 200);
    EXPECT_EQ(Sleep::stacks_woken(0, 0.0), 0);
}

// --- Damage over time -----------------------------------------------------------------------

TEST(DamageOverTimeStatuses, BurnPoisonAndBleedHurtAtTheirMoments) {
    struct Case {
        const char* status;
        int stacks;
        const char* moment;  // "turn": the owner's turn; "round": a round's upkeep
        std::vector<int> health_lost;
        std::vector<int> stacks_after;
    };
    const Case cases[] = {
        {"Burn", 3, "turn", {3, 2, 1, 0}, {2, 1, 0, 0}},
        {"Poison", 2, "turn", {2, 2, 2, 2, 2}, {2, 2, 2, 2, 2}},
        {"Bleed", 1, "round", {1, 2, 3}, {2, 3, 4}},
        {"Doomed", 2, "turn", {0, 30}, {1, 0}},  // the whole health goes with the count
    };
    for (const Case& k : cases) {
        StatusField f;
        ASSERT_NE(f.give(k.status, f.a, k.stacks, f.b), nullptr) << k.status;
        for (size_t i = 0; i < k.health_lost.size(); ++i) {
            const int before = f.a->health;
            if (std::string(k.moment) == "turn")
                f.turn(f.a);
            else
                f.a->RoundUpkeep(), f.settle();
            EXPECT_EQ(before - f.a->health, k.health_lost[i]) << k.status << " step " << i;
            EXPECT_EQ(f.a->status_stacks(k.status), k.stacks_after[i]) << k.status << " step " << i;
        }
    }
}

TEST(DamageOverTimeStatuses, AFireImmuneCharacterRefusesABurnAndWaterPutsOneOut) {
    StatusField f;
    f.a->element_immunity.add(Element::fire);
    EXPECT_EQ(f.give("Burn", f.a, 3, f.b), nullptr) << "refused by the immunity to its element";
    EXPECT_EQ(f.a->status_stacks("Burn"), 0);

    Status* burn = f.give("Burn", f.b, 3, f.a);
    ASSERT_NE(burn, nullptr);
    EXPECT_TRUE(f.b->has_flag(static_cast<int>(Element::fire)));
    f.b->OnElementInfluence(ElementList(Element::wind));
    EXPECT_EQ(burn->stacks, 4) << "wind feeds it";
    f.b->OnElementInfluence(ElementList(Element::water));
    EXPECT_TRUE(burn->removed) << "water puts it out";
    EXPECT_NE(std::find(f.sounds.events.begin(), f.sounds.events.end(), "FireExtinguish"), f.sounds.events.end());
    ASSERT_EQ(f.sounds.particles.size(), 1u) << "its steam rises";
    EXPECT_EQ(f.sounds.particles[0].first, "FireExtinguish");
    EXPECT_EQ(f.sounds.particles[0].second, f.b) << "where the owner stands";
}

// A cat a damage tick kills takes the injury of its cause (the fire's burn, the poison's, the
// bleeding's); one kept from injury stays kept, and the cause lasts only as long as the tick's hit.
TEST(DamageOverTimeStatuses, ACatATickKillsTakesTheInjuryOfItsCauseUnlessItWasKeptFromInjury) {
    struct Case {
        const char* status;
        const char* cause_before;
        int health;
        const char* injury;      // the cat record's last injury after the tick ("none": none taken)
        const char* cause_after;
    };
    const Case cases[] = {
        {"Burn", "", 1, "burned", ""},
        {"Burn", "no_injury", 1, "none", "no_injury"},
        // Survived: nothing is taken and the cause is cleared again.
        {"Burn", "", 20, "none", ""},
        {"Poison", "", 1, "poisoned", ""},
        {"Poison", "no_injury", 1, "none", "no_injury"},
        {"Bleed", "", 1, "bleeding", ""},
        {"Bleed", "", 20, "none", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.status) + " " + k.cause_before + " " + std::to_string(k.health));
        StatusField f;
        cats::CatData kept;
        f.a->cat = &kept;
        f.a->is_player_cat = true;
        f.a->death_injury = k.cause_before;
        ASSERT_NE(f.give(k.status, f.a, 2, f.b), nullptr);
        f.a->health = k.health;
        if (std::string(k.status) == "Bleed")
            f.a->RoundUpkeep();
        else
            f.a->BeginTurn(TurnKind::Main);
        f.settle();
        EXPECT_EQ(f.a->dead, k.health <= 2);
        EXPECT_EQ(kept.last_injury, k.injury);
        EXPECT_EQ(f.a->death_injury, k.cause_after);
        f.a->cat = nullptr;
    }
}

TEST(DamageOverTimeStatuses, TarCatchesFireAsABurnOfItsCountAndWetnessDriesAtTheNextTurn) {
    StatusField f;
    f.give("Tarred", f.a, 4, f.b);
    f.a->OnElementInfluence(ElementList(Element::fire));
    EXPECT_EQ(f.a->status_stacks("Tarred"), 0);
    EXPECT_EQ(f.a->status_stacks("Burn"), 4);

    f.give("Wet", f.b, 1, f.a);
    EXPECT_TRUE(f.b->has_flag(static_cast<int>(Element::water)));
    f.turn(f.b);
    EXPECT_EQ(f.b->status_stacks("Wet"), 0) << "nothing else keeps it wet";
}

TEST(DamageOverTimeStatuses, DoomCreditsItsApplierAndDelayedPainLandsOnce) {
    StatusField f;
    f.give("SafeDoomed", f.a, 1, f.b);
    f.a->BeginTurn(TurnKind::Main);
    f.a->EndTurn();
    f.settle();
    EXPECT_TRUE(f.a->dead);
    EXPECT_EQ(f.a->Killer(), f.b);

    const int health = f.b->health;
    f.give("DelayedPain", f.b, 6, f.b);
    f.turn(f.b);
    EXPECT_EQ(f.b->health, health - 6);
    f.turn(f.b);
    EXPECT_EQ(f.b->health, health - 6);
}

// --- Sides ----------------------------------------------------------------------------------

TEST(MindStatuses, ACharmChangesSideForItsTurnsAndGivesItBack) {
    StatusField f;
    Level* level = f.scene->AddComponent<Level>(f.field);
    ASSERT_NE(f.give("Charmed", f.b, 1, f.a), nullptr);
    f.b->BeginTurn(TurnKind::Main);
    EXPECT_EQ(f.b->faction, 1) << "it acts for its charmer";
    EXPECT_EQ(f.b->native_faction, 2) << "others still see it where it was";
    EXPECT_TRUE(level->NoEnemiesLeft()) << "the only enemy fights for its charmer: none is left";
    f.b->EndTurn();
    f.settle();
    EXPECT_EQ(f.b->status_stacks("Charmed"), 0);
    EXPECT_EQ(f.b->faction, 2);

    // A cat charmed for a while by the enemy is still the player's side: no defeat for it.
    f.give("Charmed", f.a, 2, f.b);
    f.a->recompute_stats(nullptr, true);
    EXPECT_EQ(f.a->faction, 2);
    EXPECT_FALSE(level->PlayerSideDefeated());
}

// Fear puts the face of terror on its cat as it lands and again at each of its turns; the cat's
// own face comes back with the fear's end.
TEST(MindStatuses, FearWearsTheFaceOfTerrorWhileItLasts) {
    struct Faces : characters::CharacterLook {
        void set_face(Character&, const std::string& face) override { shown.push_back(face); }
        std::vector<std::string> shown;
    } look;
    StatusField f;
    characters::set_character_look(*f.director, &look);
    Status* fear = f.give("Fear", f.a, 2, f.b);
    ASSERT_NE(fear, nullptr);
    EXPECT_EQ(look.shown, (std::vector<std::string>{"terror"}));
    f.turn(f.a);
    EXPECT_EQ(look.shown, (std::vector<std::string>{"terror", "terror"}));
    fear->Remove();
    EXPECT_EQ(look.shown, (std::vector<std::string>{"terror", "terror", "default"}));
    characters::set_character_look(*f.director, nullptr);
}

TEST(MindStatuses, AnEndlessCharmWinsTheBattleSoItNeverHangs) {
    StatusField f;
    Level* level = f.scene->AddComponent<Level>(f.field);
    f.give("Charmed", f.b, -1, f.a);
    f.b->recompute_stats(nullptr, true);
    EXPECT_EQ(f.b->faction, 1);
    EXPECT_TRUE(level->NoEnemiesLeft());
}

TEST(MindStatuses, CharmsFollowDataBossesAndMadnessAndOstracismChangeWhoIsAnAlly) {
    struct Case {
        const char* status;
        const char* data;
        bool boss;
        int acting;    // B's acting faction after the status
        int apparent;  // the faction others see B as
    };
    const Case cases[] = {
        {"Charmed", "", false, 1, 2},
        {"Charmed", "faction third_party", false, 6, 2},
        {"Charmed", "", true, 3, 2},
        {"TempCharmed", "", true, 1, 2},
        {"Madness", "", false, 3, 2},
        {"PermanentMadness", "", false, 3, 2},
        {"Ostracized", "", false, 2, 3},
    };
    for (const Case& k : cases) {
        StatusField f;
        if (k.boss) f.b->kind = CharacterKind::boss;
        const RukObject data = RukObject::load_from_text(k.data);
        ASSERT_NE(f.give(k.status, f.b, 2, f.a, &data), nullptr) << k.status;
        f.b->recompute_stats(nullptr, true);
        EXPECT_EQ(f.b->faction, k.acting) << k.status << " " << k.data << (k.boss ? " boss" : "");
        EXPECT_EQ(f.b->native_faction, k.apparent) << k.status << " " << k.data;
    }
}

// Counts the magic missiles sent from its character, and whether each was marked as an answer
// (it borrows a passive's class id; only its hook matters).
class AddStrength : public DeriveComponentWithBoilerplate<AddStrength, Passive, 203> {
public:
    void OnReceiveStatus(Character*, std::string& status_name, int& amount, const RukObject* status_data, DamageInstance*) override {
        if (status_name != "RandomMagicMissile") return;
        sent += amount;
        marked = marked && status_data && status_data->child("from_kinetic_spikes").get_bool_or(false);
    }
    int sent = 0;
    bool marked = true;
};

// Each hit that hurts a spiked character sends a marked missile per stack; a missile of spikes, a
// hit that does not hurt and a hit of the unanswered kind send none.
TEST(DamageOverTimeStatuses, KineticSpikesAnswerEachHurtingHitWithAMissilePerStack) {
    struct Case {
        const char* what;
        int amount;
        int32_t type;
        bool from_spikes;
        int sent;
    };
    const Case cases[] = {
        {"a blow", 2, damage_type::physical, false, 3},
        {"a spell", 2, damage_type::spell, false, 3},
        {"a spiked missile", 2, damage_type::spell, true, 0},
        {"a blow of nothing", 0, damage_type::physical, false, 0},
        {"the unanswered kind", 2, KineticSpikes::kUnansweredKind, false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        StatusField f;
        auto* count = f.scene->AddComponent<AddStrength>(f.b->entity);
        count->init(1, nullptr, true);
        ASSERT_NE(f.give("KineticSpikes", f.b, 3, f.b), nullptr);
        DamageInstance d = f.blow(f.a, k.amount, k.type);
        d.from_kinetic_spikes = k.from_spikes;
        f.b->ReceiveDamage(d);
        EXPECT_EQ(count->sent, k.sent);
        EXPECT_TRUE(count->marked) << "the spikes' missiles are not answered in turn";
    }
}

// A meaty character's corpse pops at the next update after its death and leaves food on every
// cell it covered, bigger with more stacks; a corpse nothing can pop ends the status instead.
TEST(DamageOverTimeStatuses, AMeatyCorpsePopsIntoFoodOnEveryCellItCovered) {
    struct Case {
        int stacks;
        bool two_by_two;
        bool indestructible;
        const char* food;
        int dropped;
    };
    const Case cases[] = {
        {1, false, false, "Food", 1},
        {2, false, false, "BigFood", 1},
        {3, true, false, "BiggestFood", 4},
        {3, false, true, "", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.stacks << (k.two_by_two ? " 2x2" : "") << (k.indestructible ? " indestructible" : ""));
        StatusField f;
        if (k.two_by_two) f.b->grid_object->footprint = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        ASSERT_NE(f.give("Meaty", f.b, k.stacks, f.b), nullptr);
        f.b->base_corpse_health = k.indestructible ? 999999 : 3;
        f.b->recompute_stats(nullptr, true);
        // Just enough to kill: nothing is left over to strike the corpse.
        DamageInstance kill = f.blow(f.a, static_cast<int>(f.b->health));
        f.b->ReceiveDamage(kill);
        ASSERT_TRUE(f.b->dead);
        FixedStepper(*f.director).step(2);
        std::vector<iVec2D> food_cells;
        for (Character* c : scene_characters(*f.control))
            if (c != f.a && c != f.b && !c->destroyed) {
                EXPECT_EQ(c->name, k.food);
                food_cells.push_back(c->grid_object->cell);
            }
        EXPECT_EQ(static_cast<int>(food_cells.size()), k.dropped);
        std::sort(food_cells.begin(), food_cells.end(), [](iVec2D l, iVec2D r) { return l.x != r.x ? l.x < r.x : l.y < r.y; });
        EXPECT_EQ(std::adjacent_find(food_cells.begin(), food_cells.end()), food_cells.end()) << "one cell each";
        EXPECT_EQ(f.b->status_stacks("Meaty"), k.indestructible ? 0 : k.stacks);
        EXPECT_EQ(f.b->corpse_popped, !k.indestructible);
    }
}

// The AI's preview of a mad character's hit weighs less the farther the target stands from the
// cell it casts from (2^-0.25 a cell) and the farther that cell lies from where it stands (2^-0.1
// a cell), over the target's own AI scale; the preview counts no blind side. Real hits and the
// hits of the sane are left alone.
TEST(MindStatuses, AMadCharactersPreviewPrefersTheNearAndCastingFromWhereItStands) {
    struct Case {
        const char* status;
        iVec2D target_at;
        iVec2D home;  // where A really stands; (-5000, -5000): it casts from its own cell
        double target_ai_scale;
        double weight;
    };
    const double q = std::exp2(-0.25);
    const Case cases[] = {
        {"Madness", {2, 1}, {-5000, -5000}, 1.0, q},
        {"TempMadness", {4, 1}, {-5000, -5000}, 1.0, q * q * q},
        {"PermanentMadness", {2, 1}, {-5000, -5000}, 0.5, 2 * q},
        {"Madness", {2, 1}, {1, 3}, 1.0, q * std::exp2(-0.2)},
        {"Weakness", {2, 1}, {1, 3}, 1.0, 1.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.status << " at " << k.target_at.x << "," << k.target_at.y);
        StatusField f;
        f.b->grid_object->Move(k.target_at, true, false);
        f.b->ai_scale = k.target_ai_scale;
        ASSERT_NE(f.give(k.status, f.a, 3, f.a), nullptr);
        f.a->preview_home = k.home;
        DamageInstance preview = f.blow(f.a, 2);
        preview.can_backstab = true;
        const std::vector<SpeculativeDamageResult> seen =
            f.b->grid_object->SpeculativeReceiveDamage(preview, false, false);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_NEAR(seen[0].detail.multiplier, k.weight, 1e-12);

        DamageInstance real = f.blow(f.a, 2);
        f.b->ReceiveDamage(real);
        EXPECT_EQ(real.aux_scale, 1.0) << "a real hit keeps its weight";
    }
}

// --- Hits -----------------------------------------------------------------------------------

TEST(HitStatuses, EachChangesTheHitsOnItsOwner) {
    struct Case {
        const char* status;
        int stacks;
        int32_t type;
        int amount;
        int amount_after;
        bool missed_after;
    };
    const Case cases[] = {
        {"Brace", 3, damage_type::physical, 10, 7, false},
        {"Brace", 3, damage_type::physical, 2, 1, false},
        {"Bruise", 2, damage_type::physical, 3, 5, false},
        {"Bruise", 2, damage_type::spell, 3, 3, false},
        {"Invulnerable", 1, damage_type::spell, 9, 0, false},
        {"Invulnerable", 1, damage_type::heal, -4, 0, false},
        {"BombRatTurtle", 1, damage_type::physical, 6, 0, false},
        {"BombRatTurtle", 1, damage_type::status, 6, 6, false},
        {"SpellShield", 1, damage_type::spell, 6, 6, true},
        {"SpellShield", 1, damage_type::physical, 6, 6, false},
        {"Dodge", 2, damage_type::physical, 6, 6, false},  // a sure hit is never dodged
    };
    for (const Case& k : cases) {
        StatusField f;
        f.give(k.status, f.a, k.stacks, f.a);
        DamageInstance hit = f.blow(f.b, k.amount, k.type);
        receive_damage_passives(hit, DamageHookContext{f.b, f.a, {}, false});
        EXPECT_EQ(hit.amount, k.amount_after) << k.status << " " << k.stacks << " type " << k.type << " amount " << k.amount;
        EXPECT_EQ(hit.missed, k.missed_after) << k.status << " type " << k.type;
    }
}

// The braces a character or an item carries for good blunt hits as the status does.
TEST(HitStatuses, ThePassiveBracesBluntEveryHitToNoLessThanOneAndLeaveHeals) {
    const std::pair<int, int> hits[] = {{10, 7}, {2, 1}, {1, 1}, {0, 0}, {-4, -4}};
    for (const char* name : {"PassiveBrace", "DamageReduction"}) {
        StatusField f;
        Passive* brace = attach_passive_at_level(name, f.a, 3);
        ASSERT_NE(brace, nullptr) << name;
        EXPECT_EQ(brace->type_name(), name);
        for (auto [amount, after] : hits) {
            DamageInstance hit = f.blow(f.b, amount);
            receive_damage_passives(hit, DamageHookContext{f.b, f.a, {}, false});
            EXPECT_EQ(hit.amount, after) << name << " " << amount;
        }
    }
    StatusField f;
    const StatusIconInfo icon = attach_passive_at_level("PassiveBrace", f.a, 3)->get_icon_info();
    EXPECT_EQ(icon, (StatusIconInfo{.frame = 28, .display_order = 2, .number_threshold = 2, .stacks = 3}))
        << "the passive brace shows on the bar as the status does";
}

TEST(HitStatuses, DodgeTakesAStackPerAvoidedHitBlurCostsAccuracyAndAMarkMakesMeleeSure) {
    StatusField f;
    Status* dodge = f.give("Dodge", f.a, 2, f.a);
    for (int i = 0; i < 2; ++i) {
        DamageInstance hit = f.blow(f.b, 4);
        hit.cant_miss = false;
        receive_damage_passives(hit, DamageHookContext{f.b, f.a, {}, false});
        EXPECT_TRUE(hit.missed);
    }
    EXPECT_TRUE(dodge->removed);

    f.give("Blur", f.b, 30, f.b);
    DamageInstance blurred = f.blow(f.a, 4);
    blurred.cant_miss = false;
    receive_damage_passives(blurred, DamageHookContext{f.a, f.b, {}, false});
    EXPECT_DOUBLE_EQ(blurred.accuracy, 0.7);

    f.give("Marked", f.b, 1, f.a);
    DamageInstance marked = f.blow(f.a, 4);
    receive_damage_passives(marked, DamageHookContext{f.a, f.b, {}, false});
    EXPECT_TRUE(marked.piercing);
    EXPECT_DOUBLE_EQ(marked.accuracy, 1.0) << "a mark makes melee hits sure";
}

TEST(HitStatuses, BlurIsCappedAtSeventyPercentOrNinetyForOneLargeGrant) {
    struct Case {
        std::vector<int> grants;
        int stacks;
    };
    const Case cases[] = {
        {{12}, 12},      {{100}, 90}, {{70, 5}, 70}, {{11, 11}, 22}, {{60, 20}, 80},
        {{60, 8}, 68},   {{65, 6}, 70}, {{5, 5}, 10}, {{95}, 90},
    };
    for (const Case& c : cases) {
        StatusField f;
        std::string grants;
        for (int n : c.grants) {
            f.give("Blur", f.b, n, f.b);
            grants += std::to_string(n) + " ";
        }
        EXPECT_EQ(f.b->status_stacks("Blur"), c.stacks) << grants;
        // The cap is what the hits meet: one percent of accuracy lost per stack kept.
        DamageInstance blurred = f.blow(f.a, 4);
        blurred.cant_miss = false;
        receive_damage_passives(blurred, DamageHookContext{f.a, f.b, {}, false});
        EXPECT_NEAR(blurred.accuracy, 1.0 - c.stacks * 0.01, 1e-9) << grants;
    }
}

// --- Ice and stone --------------------------------------------------------------------------

TEST(FreezeStatuses, IceBlocksShattersAndThawsIntoWater) {
    StatusField f;
    f.give("Freeze", f.b, 2, f.a);
    EXPECT_TRUE(f.b->has_flag(21));
    DamageInstance punch = f.blow(f.a, 7);
    receive_damage_passives(punch, DamageHookContext{f.a, f.b, {}, false});
    EXPECT_TRUE(punch.blocked);
    EXPECT_GE(punch.knockback, 1);
    DamageInstance pierce = f.blow(f.a, 7);
    pierce.AddElement(Element::freeze_pierce);
    receive_damage_passives(pierce, DamageHookContext{f.a, f.b, {}, false});
    EXPECT_FALSE(pierce.blocked);

    // A boss takes the shatter; anyone else is vaporized.
    f.b->kind = CharacterKind::boss;
    DamageInstance shatter = f.blow(f.a, 1);
    shatter.AddEffect("Shatter", 5, 1.0, false);
    receive_damage_passives(shatter, DamageHookContext{f.a, f.b, {}, false});
    EXPECT_EQ(shatter.amount, 5);
    EXPECT_EQ(f.b->status_stacks("Freeze"), 0);

    // Nothing else holds the turn controller: turns are asked of it no more.
    f.control->start_delay = -1.0;
    f.control->enabled = false;
    f.give("Freeze", f.a, 2, f.b);
    f.a->OnElementInfluence(ElementList(Element::fire));
    EXPECT_EQ(f.a->status_stacks("Freeze"), 0);
    EXPECT_EQ(f.a->status_stacks("Wet"), 0) << "the meltwater comes a moment later";
    EXPECT_TRUE(f.control->IsBusy()) << "and the battle waits for it";
    f.settle();
    EXPECT_EQ(f.a->status_stacks("Wet"), 1);
    EXPECT_FALSE(f.control->IsBusy());
}

// Inside ice or stone the owner holds the pose of the one encased, though it sleeps: the cube's
// update comes after the sleep's.
TEST(FreezeStatuses, TheEncasedPoseWinsOverASleepUnderTheCube) {
    for (const char* cube : {"Freeze", "Petrify"}) {
        SCOPED_TRACE(cube);
        StatusField f;
        f.give("Sleep", f.b, 3, f.a);
        f.give(cube, f.b, 2, f.a);
        f.give("Sleep", f.a, 3, f.b);
        for (int i = 0; i < 3; ++i) FixedStepper(*f.director).step(1);
        EXPECT_EQ(f.b->animation_state, characters::kAnimStunned);
        EXPECT_EQ(f.a->animation_state, characters::kAnimSleep) << "without a cube, the sleep poses its sleeper";
    }
}

TEST(FreezeStatuses, StoneTakesOneDamageFliesFarAndKeepsNoStatus) {
    StatusField f;
    f.give("Petrify", f.b, 2, f.a);
    DamageInstance hit = f.blow(f.a, 12);
    hit.AddEffect("Poison", 2, 1.0, false);
    hit.AddEffect("BonusKnockbackDamage", 3, 1.0, false);
    receive_damage_passives(hit, DamageHookContext{f.a, f.b, {}, false});
    EXPECT_EQ(hit.amount, 1);
    EXPECT_GE(hit.knockback, 10);
    EXPECT_GE(f.b->knockback.damage_override, 8);
    EXPECT_FALSE(hit.HasEffect("Poison"));
}

// The AI's preview of a blow on stone foresees the statuses that stone cannot strip ("Die" is one)
// on a blow of its own, and none at all on the crash of a push it foresees against an ally.
TEST(FreezeStatuses, AForeseenCrashIntoStoneCarriesNoStatusAtAll) {
    for (const bool crash : {false, true}) {
        SCOPED_TRACE(crash ? "a foreseen crash" : "a foreseen blow");
        StatusField f;
        f.give("Petrify", f.b, 2, f.a);
        DamageInstance hit = f.blow(f.a, 3);
        hit.AddEffect("Die", 1, 1.0, false);
        hit.collateral = crash;
        const std::vector<SpeculatedHit> foreseen = f.b->SpeculateDamage(hit, false, false);
        ASSERT_EQ(foreseen.size(), 1u);
        EXPECT_EQ(foreseen[0].amount, -1.0) << "stone takes one";
        EXPECT_EQ(foreseen[0].debuff_value, crash ? 0.0 : get_status_value("Die"));
    }
}

// --- Delayed callbacks ----------------------------------------------------------------------

TEST(CallbackDelays, RunAtTheirTimeHoldTheBattleAndSkipWhatIsGone) {
    StatusField f;
    f.control->start_delay = -1.0;
    f.control->enabled = false;
    std::vector<std::string> ran;
    schedule_callback(f.scene, 0.0, [&] { ran.push_back("now"); });
    schedule_callback(f.scene, 0.25, [&] { ran.push_back("later"); });
    CallbackDelay* dropped = schedule_callback(f.scene, 0.0, [&] { ran.push_back("dropped"); });
    dropped->destroy_entity();
    EXPECT_TRUE(ran.empty()) << "nothing runs inside the call that made it";
    EXPECT_TRUE(f.control->IsBusy());
    FixedStepper(*f.director).step(1);
    EXPECT_EQ(ran, std::vector<std::string>{"now"});
    FixedStepper(*f.director).step(14);
    EXPECT_EQ(ran.size(), 1u) << "0.25 s have not passed after 15 steps";
    FixedStepper(*f.director).step(2);
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "later"}));
    FixedStepper(*f.director).step(1);
    EXPECT_FALSE(f.control->IsBusy());

    // A freeze thawed on a character that is gone before its meltwater: nothing is soaked.
    f.give("Freeze", f.b, 1, f.a);
    f.b->OnElementInfluence(ElementList(Element::fire));
    f.b->destroy_entity();
    FixedStepper(*f.director).step(3);
    EXPECT_FALSE(f.control->IsBusy());
}

// --- Bonds ----------------------------------------------------------------------------------

TEST(BindingStatuses, TentaclesHurtWhenTornAndAnAllysBlowFreesTheBound) {
    StatusField f;
    f.give("Bound", f.a, 3, f.b);
    const int health = f.a->health;
    f.a->grid_object->Move({1, 2}, false, false);
    EXPECT_EQ(health - f.a->health, 3) << "torn loose: its count in damage";
    EXPECT_EQ(f.popups("COMBAT_POPUP_BREAKFREE"), 1);
    f.a->grid_object->Move({1, 1}, false, false);
    EXPECT_EQ(health - f.a->health, 3) << "once";

    // An enemy's blow leaves the bond; an ally's, from an ability, frees.
    Character* friend_of_a = f.add_character("C", {0, 1}, 1);
    friend_of_a->grid_object->character = friend_of_a;
    f.give("Bound", f.a, 2, f.b);
    Ability ability(f.b, "Slap");
    Ability* any_ability = &ability;
    DamageInstance from_enemy = f.blow(f.b, 2);
    from_enemy.ability = any_ability;
    receive_damage_passives(from_enemy, DamageHookContext{f.b, f.a, {}, false});
    EXPECT_EQ(f.a->status_stacks("Bound"), 2);
    DamageInstance preview = f.blow(friend_of_a, 2);
    preview.ability = any_ability;
    receive_damage_passives(preview, DamageHookContext{friend_of_a, f.a, {}, true});
    EXPECT_EQ(f.a->status_stacks("Bound"), 2) << "a preview frees nobody";
    DamageInstance from_ally = f.blow(friend_of_a, 2);
    from_ally.ability = any_ability;
    receive_damage_passives(from_ally, DamageHookContext{friend_of_a, f.a, {}, false});
    EXPECT_EQ(f.a->status_stacks("Bound"), 0);
}

TEST(BindingStatuses, AWebbedEnemyStrugglesFreeAndFireOrBreakingTakeTheWeb) {
    StatusField f;
    f.give("Webbed", f.b, 2, f.a);
    EXPECT_TRUE(f.b->has_flag(20));
    f.b->BeginTurn(TurnKind::Main);
    EXPECT_EQ(f.b->status_stacks("Webbed"), 1);
    f.b->EndTurn();
    f.b->BeginTurn(TurnKind::Main);
    EXPECT_EQ(f.b->status_stacks("Webbed"), 0) << "free at the begin of its second turn";
    f.b->EndTurn();

    f.give("Tangled", f.b, 5, f.a);
    f.b->OnElementInfluence(ElementList(Element::break_web));
    EXPECT_EQ(f.b->status_stacks("Tangled"), 4);
    f.b->OnElementInfluence(ElementList(Element::fire));
    EXPECT_EQ(f.b->status_stacks("Tangled"), 0) << "fire burns it away whatever its count";
}

// --- Running away --------------------------------------------------------------------------

// B carries a run-away condition; what its brain answers at each of its turns.
TEST(RunAwayConditions, EachRunsWhenItsConditionHoldsAndNeverWhileHeld) {
    struct Case {
        const char* condition;
        const char* data;
        int level;
        std::function<void(StatusField&)> before;  // what the battle looks like first
        std::vector<bool> runs;                    // per turn of B
    };
    const Case cases[] = {
        {"RunInXTurns", "", 2, {}, {false, true}},
        {"RunWhenOutOfMana", "", 1, [](StatusField& f) { f.b->mana = 0; }, {true}},
        {"RunWhenOutOfMana", "", 1, [](StatusField& f) { f.b->mana = 1; }, {false}},
        {"RunWhenHasCoins", "", 1, [](StatusField& f) { f.b->held_coins = 7; }, {false}},
        {"RunWhenHasCoins", "", 1, [](StatusField& f) { f.b->held_coins = 8; }, {true}},
        {"RunWhenHasCoins", "count 12", 1, [](StatusField& f) { f.b->held_coins = 11; }, {false}},
        {"RunWhenHasCoins", "count 12", 1, [](StatusField& f) { f.b->held_coins = 12; }, {true}},
        // Held in place, it stays whatever the condition says.
        {"RunWhenOutOfMana", "", 1, [](StatusField& f) { f.b->mana = 0; f.give("Immobile", f.b, -1, f.a); }, {false, false}},
        {"RunWhenKittensDead", "", 1, [](StatusField& f) { f.add_character("Kitten", {4, 1}, 2)->health = 3; }, {false}},
        {"RunWhenKittensDead", "", 1, [](StatusField& f) { f.add_character("Kitten", {4, 1}, 1)->health = 3; }, {true}},
        // Every player cat fights for the owner's side.
        {"RunWhenLastPlayerCatIsCharmed", "", 1,
         [](StatusField& f) {
             f.a->is_player_cat = f.a->has_cat_data = true;
             f.give("Charmed", f.a, 3, f.b);
             f.a->recompute_stats(nullptr, true);
         },
         {true}},
        {"RunWhenLastPlayerCatIsCharmed", "", 1, [](StatusField& f) { f.a->is_player_cat = f.a->has_cat_data = true; }, {false}},
        // The player's side is beaten: the winner leaves.
        {"RunWhenWonFight", "", 1, [](StatusField& f) { f.a->is_player_cat = f.a->has_cat_data = true; }, {false}},
        {"RunWhenWonFight", "", 1,
         [](StatusField& f) {
             f.a->is_player_cat = f.a->has_cat_data = true;
             f.a->Die(true, nullptr, true);
         },
         {true}},
    };
    for (const Case& k : cases) {
        StatusField f;
        const RukObject data = RukObject::load_from_text(k.data);
        Passive* p = std::string(k.data).empty() ? attach_passive_at_level(k.condition, f.b, k.level)
                                                 : attach_passive_of_class(k.condition, f.b, data, false);
        ASSERT_NE(p, nullptr) << k.condition;
        if (k.before) k.before(f);
        for (size_t i = 0; i < k.runs.size(); ++i) {
            f.b->BeginTurn(TurnKind::Main);
            const TurnAction choice = f.b->brain->GetChoice();
            f.b->EndTurn();
            EXPECT_EQ(choice.kind() == TurnActionKind::RunAway, k.runs[i]) << k.condition << " " << k.data << " turn " << i + 1;
        }
    }
}

// While the winner stands the player is not beaten; when it runs, the fallen cats come back.
TEST(RunAwayConditions, AWinnerHoldsTheDefeatAndRevivesTheCatsWhenItRuns) {
    StatusField f;
    Level* level = f.scene->AddComponent<Level>(f.field);
    f.a->is_player_cat = f.a->has_cat_data = true;
    attach_passive_at_level("RunWhenWonFight", f.b, 1);
    f.a->Die(true, nullptr, true);
    FixedStepper(*f.director).step(1);
    EXPECT_TRUE(level->hold_defeat) << "no defeat while the winner stands";
    f.b->BeginTurn(TurnKind::Main);
    ASSERT_EQ(f.b->brain->GetChoice().kind(), TurnActionKind::RunAway);
    f.b->RunAway(false);
    EXPECT_FALSE(f.a->dead);
    EXPECT_GE(f.a->health, 1);
}

// The cats a charming enemy took leave with it, half a second after it and a quarter apart.
TEST(RunAwayConditions, TheCharmedCatsLeaveOneAfterTheOtherAfterTheirCharmer) {
    StatusField f;
    Character* second = f.add_character("Second", {0, 2}, 1);
    second->grid_object->character = second;
    for (Character* cat : {f.a, second}) {
        cat->is_player_cat = cat->has_cat_data = true;
        f.give("Charmed", cat, 3, f.b);
    }
    attach_passive_at_level("RunWhenLastPlayerCatIsCharmed", f.b, 1);
    f.b->RunAway(false);
    EXPECT_TRUE(f.control->IsBusy()) << "the battle waits for them";
    const bool a_before = f.a->off_grid(), second_before = second->off_grid();
    EXPECT_FALSE(a_before);
    EXPECT_FALSE(second_before);
    FixedStepper(*f.director).step(31);  // past 0.5 s
    EXPECT_TRUE(f.a->off_grid() || f.a->grid_object->removed);
    EXPECT_FALSE(second->off_grid() || second->grid_object->removed);
    FixedStepper(*f.director).step(16);  // past 0.75 s
    EXPECT_TRUE(second->off_grid() || second->grid_object->removed);
}

// With a key in its data, the charmer leaves one of the taken cats' ids for a later part of the
// game; without one, or when no taken cat has an id, it leaves nothing.
TEST(RunAwayConditions, TheCharmerLeavesOneTakenCatsIdUnderItsKey) {
    struct Case {
        const char* data;
        bool with_ids;
        bool stored;
    };
    const Case cases[] = {
        {"x { legacy_savekey taken_by_the_cult }", true, true},
        {"x { }", true, false},
        {"x { legacy_savekey taken_by_the_cult }", false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.data) + (k.with_ids ? "" : " without ids"));
        StatusField f;
        Character* second = f.add_character("Second", {0, 2}, 1);
        second->grid_object->character = second;
        cats::CatData records[2];
        records[0].id = k.with_ids ? 7 : -1;
        records[1].id = k.with_ids ? 9 : -1;
        Character* cats_taken[] = {f.a, second};
        for (int i = 0; i < 2; ++i) {
            cats_taken[i]->is_player_cat = cats_taken[i]->has_cat_data = true;
            cats_taken[i]->cat = &records[i];
            f.give("Charmed", cats_taken[i], 3, f.b);
        }
        const RukObject data = RukObject::load_from_text(k.data).item(0);
        ASSERT_NE(attach_passive_of_class("RunWhenLastPlayerCatIsCharmed", f.b, data, false), nullptr);
        f.b->RunAway(false);
        const auto& values = battle_services(*f.director).adventure.named_values;
        const auto it = values.find("taken_by_the_cult");
        EXPECT_EQ(it != values.end(), k.stored);
        if (it != values.end()) { EXPECT_TRUE(it->second == 7 || it->second == 9) << it->second; }
        for (Character* c : cats_taken) c->cat = nullptr;
    }
}

}  // namespace


namespace {

// A kill while the owner feeds on its kills this turn: the victim's corpse goes at the next
// update, the owner heals by its constitution, and food lies where the victim lay: "count" pieces
// for a one-cell victim, one a cell and at most twice over for a larger one.
TEST(KillStatuses, AKillLeavesFoodWhereTheVictimLayAndHealsTheOwner) {
    struct Case {
        const char* data;
        bool two_by_two;
        int food;
    };
    const Case cases[] = {
        {"{ count 3 }", false, 3},
        {"{ count 3 }", true, 8},
        {"{ count 2 }", true, 8},
        {"{ count 1 }", true, 4},
        {"{ }", false, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.data << (k.two_by_two ? " 2x2" : ""));
        StatusField f;
        if (k.two_by_two) f.b->grid_object->footprint = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        f.a->base_stats[Character::kCon] = 4;
        f.a->recompute_stats(nullptr, true);
        f.a->health = 2;
        RukObject data = RukObject::load_from_text("v " + std::string(k.data)).child("v");
        ASSERT_NE(f.give("KillsToMeatAndHealthThisTurn", f.a, 1, f.a, &data), nullptr);
        DamageInstance kill = f.blow(f.a, static_cast<int>(f.b->health));
        f.b->ReceiveDamage(kill);
        ASSERT_TRUE(f.b->dead);
        EXPECT_EQ(f.a->health, 6) << "healed by its constitution";
        FixedStepper(*f.director).step(2);
        EXPECT_TRUE(f.b->corpse_popped) << "no corpse stays";
        int food = 0;
        for (Character* c : scene_characters(*f.control))
            if (c != f.a && c != f.b && !c->destroyed) {
                EXPECT_EQ(c->name, "Food");
                ++food;
            }
        EXPECT_EQ(food, k.food);
    }
}

}  // namespace
