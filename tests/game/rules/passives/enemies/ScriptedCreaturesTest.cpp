// The scripted creatures on the ability board: blows and spells land through the owner's
// ReceiveDamage, statuses through apply_status, casts through the ability's own routine, and the
// frame's late update shows what the creature looks like.
#include <gtest/gtest.h>

#include <string>

#include "engine/ComponentSystem/Scene.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/passives/enemies/ScriptedCreatures.h"
#include "tests/game/rules/characters/InstalledCharacters.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace scripted_creatures_test {

using namespace bound_test;
using battlefield::Element;

struct Blow {
    int amount = 2;
    int32_t type = damage_type::physical;
    bool from_ability = true;
    Element element = Element::none;
};

void land(Character* target, Character* from, const Blow& blow) {
    DamageInstance d;
    d.amount = blow.amount;
    d.type = blow.type;
    d.source = from ? from->grid_object : nullptr;
    d.ability = blow.from_ability && from ? from->basic_attack : nullptr;
    if (blow.element != Element::none) d.elements.add(blow.element);
    d.can_backstab = false;
    d.id = DamageInstance::NextID();
    target->ReceiveDamage(d);
}

TEST(MulticatHeads, RealBlowsGrowHeadsThatBasicAttacksSpend) {
    struct Case {
        const char* name;
        Blow blow;
        int times;
        int heads;
    };
    const Case cases[] = {
        {"three blows keep two", {}, 3, 2},
        {"one blow", {}, 1, 1},
        {"a heal", {-2}, 2, 0},
        {"a status tick", {2, damage_type::status}, 2, 0},
        {"a spell", {2, damage_type::spell}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoundBattle b;
        Character* o = b.cat("O", {4, 4}, 2);
        Character* e = b.cat("E", {3, 4}, 1);
        Passive* heads = b.attach("MulticatHeads", o);
        ASSERT_NE(heads, nullptr);
        for (int i = 0; i < c.times; ++i) land(o, e, c.blow);
        EXPECT_EQ(heads->stacks, c.heads);
    }
    BoundBattle b;
    Character* o = b.cat("O", {4, 4}, 2);
    Character* e = b.cat("E", {3, 4}, 1);
    auto* heads = static_cast<MulticatHeads*>(b.attach("MulticatHeads", o));
    land(o, o, {});
    EXPECT_EQ(heads->stacks, 0) << "its own blow grows nothing";
    land(o, e, {});
    land(o, e, {});
    for (int i = 0; i < 6; ++i) b.frame();
    b.settle();
    b.frame();
    EXPECT_EQ(heads->heads_shown, 2) << "each head grows with its animation";
    EXPECT_EQ(heads->variant, "3");
    for (int grant = 0; grant < 2; ++grant) {
        o->move_points = 0;
        o->act_points = 0;
        b.strike(o, {1, 0});
        EXPECT_EQ(o->move_points, 1) << grant;
        EXPECT_EQ(o->act_points, 1) << grant;
    }
    EXPECT_EQ(heads->stacks, 0);
    o->act_points = 0;
    b.strike(o, {1, 0});
    EXPECT_EQ(o->act_points, 0) << "no head left to spend";
    b.frame();
    b.frame();
    EXPECT_EQ(heads->heads_shown, 0) << "the heads go one a frame";
    b.frame();
    EXPECT_EQ(heads->variant, "1");
}

int corpses(BoundBattle& b) {
    int n = 0;
    for (Character* c : battlefield::scene_characters(*b.grid))
        if (c->name == "BloatyCorpse") ++n;
    return n;
}

TEST(Wall, ABlowThrowsABloatedCorpseOntoAFreeCell) {
    struct Case {
        const char* name;
        Blow blow;
        bool own;
        int thrown;
    };
    const Case cases[] = {
        {"a blow", {}, false, 1},
        {"a physical spell", {2, damage_type::physical_spell}, false, 1},
        {"a spell", {2, damage_type::spell}, false, 0},
        {"a blow of nothing", {0}, false, 0},
        {"its own blow", {}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::InstalledCharacters content("BloatyCorpse { properties { health 3 } }");
        BoundBattle b;
        Character* w = b.cat("W", {9, 4}, 2);
        Character* e = b.cat("E", {3, 4}, 1);
        ASSERT_NE(b.attach("Wall", w), nullptr);
        land(w, c.own ? w : e, c.blow);
        b.settle();
        EXPECT_EQ(corpses(b), c.thrown);
    }
}

// The shark S's round as the controller laid it out (A's turn running, then S's, then B's), the
// controller held in its opening wait; the scene's update phase lets the passive count the
// bleeding and place or take back its turns at the round's end.
struct SharkRound {
    BoundBattle b;
    Character* a = b.cat("A", {1, 1}, 1);
    Character* s = b.cat("S", {5, 5}, 2);
    Character* e = b.cat("B", {8, 8}, 1);
    Character* mate = b.cat("M", {6, 5}, 2);
    ai::Brain* brain = nullptr;

    SharkRound() {
        brain = b.scene->AddComponent<ai::Brain>(s->entity);
        s->brain = brain;
        b.control->start_delay = 1e9;
        EXPECT_NE(b.attach("SharkySmellsBlood", s), nullptr);
        b.frame();
        lay_out();
    }
    void lay_out() {
        b.control->turns.clear();
        b.control->extra_turns.clear();
        int64_t id = 100;
        for (Character* c : {a, s, e})
            b.control->turns.push_back(battlefield::TurnEntry{battlefield::TurnKind::Main, PooledHandle<Character>(c), id++});
        b.control->position = b.control->turns.begin();
    }
    static void bleed(Character* c, bool on) { c->flags.set(static_cast<size_t>(Element::blood), on); }
    int extra_turns() {
        b.scene->run_phase(kUpdate);
        int n = 0;
        for (const battlefield::TurnEntry& t : b.control->turns)
            if (t.character.get() == s && t.kind == battlefield::TurnKind::RoundEnd) ++n;
        return n;
    }
};

TEST(SharkySmellsBlood, ATurnAtTheRoundsEndForEachBleedingEnemyAndNoShownChoice) {
    SharkRound r;
    EXPECT_EQ(r.extra_turns(), 0);
    EXPECT_TRUE(r.brain->animate_choice);
    SharkRound::bleed(r.a, true);
    EXPECT_EQ(r.extra_turns(), 1);
    EXPECT_FALSE(r.brain->animate_choice) << "frenzied";
    SharkRound::bleed(r.e, true);
    SharkRound::bleed(r.mate, true);
    EXPECT_EQ(r.extra_turns(), 2) << "its own side's blood counts for nothing";
    EXPECT_EQ(r.extra_turns(), 2) << "once for each";
    SharkRound::bleed(r.a, false);
    EXPECT_EQ(r.extra_turns(), 1);
    r.e->dead = true;
    EXPECT_EQ(r.extra_turns(), 0);
    EXPECT_TRUE(r.brain->animate_choice) << "calm again, as it was";
    // A new round forgets the last one's turns and counts again.
    r.e->dead = false;
    r.b.control->round += 1;
    r.lay_out();
    EXPECT_EQ(r.extra_turns(), 1);
}

// What the shark's rules ask of its picture: the colour sets it takes, the aliases it sets and the
// restarts of its state's animation.
struct SharkLook : characters::CharacterLook {
    const Character* who = nullptr;
    std::string asked;
    void set_colour_set(Character& c, const std::string& name) override {
        if (&c == who) asked += "colours>" + name + " ";
    }
    void alias_changed(Character& c, const std::string& name, const std::string& target) override {
        if (&c == who) asked += name + ">" + target + " ";
    }
    void restart_state_animation(Character& c) override {
        if (&c == who) asked += "restart ";
    }
};

// A shark drawn as a cat idles as a thief, in its bloodthirsty colours, while an enemy bleeds: as
// the frenzy comes and as it goes, its colours change and its idle is aliased and started again,
// so that the picture changes at once and not only at its next change of state. One not drawn as
// a cat asks nothing of its picture.
TEST(SharkySmellsBlood, ItsIdleBecomesTheThiefsAtOnceWhileAnEnemyBleeds) {
    for (const bool drawn : {true, false}) {
        SCOPED_TRACE(drawn ? "drawn as a cat" : "not drawn as a cat");
        SharkRound r;
        SharkLook look;
        look.who = r.s;
        characters::set_character_look(*r.b.director, &look);
        // The noting look never follows the pointer: the shark only has to be drawn as a cat.
        int parts = 0;
        const auto count = [&] {
            if (drawn) r.s->cat_parts = reinterpret_cast<cats::CatParts*>(&parts);
            const int n = r.extra_turns();
            r.s->cat_parts = nullptr;
            return n;
        };
        EXPECT_EQ(count(), 0);
        EXPECT_EQ(look.asked, "") << "nothing changed";
        SharkRound::bleed(r.a, true);
        EXPECT_EQ(count(), 1);
        const std::string frenzied = "colours>bloodthirsty idle>ThiefIdle idleF>ThiefIdleF idleB>ThiefIdleB restart ";
        EXPECT_EQ(look.asked, drawn ? frenzied : "");
        EXPECT_EQ(count(), 1);
        EXPECT_EQ(look.asked, drawn ? frenzied : "") << "the count stayed";
        SharkRound::bleed(r.a, false);
        EXPECT_EQ(count(), 0);
        EXPECT_EQ(look.asked, drawn ? frenzied + "colours>default idle>idle idleF>idleF idleB>idleB restart " : "");
        characters::set_character_look(*r.b.director, nullptr);
    }
}

// A shark under the player's brain (charmed to the player's side, say) standing between two foes,
// one of them bleeding: the turn it was granted at the round's end is thought out by the AI,
// which shows its choice; its own turn stays the player's.
TEST(SharkySmellsBlood, TheGrantedTurnIsTheAIsWithItsChoiceShown) {
    for (const bool bleeder_left : {true, false}) {
        SCOPED_TRACE(bleeder_left ? "the bleeder to its left" : "the bleeder to its right");
        BoundBattle b;
        Character* s = b.cat("S", {5, 5}, 2);
        Character* left = b.cat("L", {4, 5}, 1);
        Character* right = b.cat("R", {6, 5}, 1);
        Character* bleeder = bleeder_left ? left : right;
        b.control->start_delay = 1e9;
        ASSERT_NE(b.attach("SharkySmellsBlood", s), nullptr);
        auto* player = b.scene->AddComponent<ai::PlayerBrain>(s->entity);
        ASSERT_NE(player, nullptr);
        b.frame();
        s->brain = player;
        player->owner = s;
        b.control->turns.clear();
        b.control->turns.push_back(battlefield::TurnEntry{battlefield::TurnKind::Main, PooledHandle<Character>(s), 100});
        b.control->position = b.control->turns.begin();
        SharkRound::bleed(bleeder, true);
        b.scene->run_phase(kUpdate);
        int64_t granted = -1;
        for (const battlefield::TurnEntry& t : b.control->turns)
            if (t.character.get() == s && t.kind == battlefield::TurnKind::RoundEnd) granted = t.id;
        ASSERT_NE(granted, -1);

        b.control->running_turn_id = 100;
        EXPECT_NE(s->brain->GetChoice().ai_chosen, 1) << "its own turn is the player's";

        b.control->running_turn_id = granted;
        const TurnAction choice = s->brain->GetChoice();
        ASSERT_EQ(choice.kind(), TurnActionKind::UseAbility);
        EXPECT_EQ(choice.ai_chosen, 1) << "the choice is shown";
    }
}

// The shark between two foes, the bleeding one at full health and the other one blow from
// death: left to its weights the AI would take the kill, but a bleeding foe draws the shark's
// blow first, on whichever side it stands, under the enemy's own brain and under the player's
// (whose granted turn the AI thinks out). The turn is played as the AI chooses it, walk first if
// it walks.
TEST(SharkySmellsBlood, TheBleedingFoeDrawsTheBlowOverAnEasierKill) {
    for (const bool players_brain : {false, true})
        for (const bool bleeder_left : {true, false}) {
            SCOPED_TRACE(std::string(players_brain ? "the player's brain" : "its own brain") +
                         (bleeder_left ? ", the bleeder to its left" : ", the bleeder to its right"));
            BoundBattle b;
            Character* s = b.cat("S", {5, 5}, 2);
            Character* left = b.cat("L", {4, 5}, 1);
            Character* right = b.cat("R", {6, 5}, 1);
            Character* bleeder = bleeder_left ? left : right;
            Character* weak = bleeder_left ? right : left;
            weak->health = 2;
            b.control->start_delay = 1e9;
            ASSERT_NE(b.attach("SharkySmellsBlood", s), nullptr);
            ai::Brain* brain = players_brain ? static_cast<ai::Brain*>(b.scene->AddComponent<ai::PlayerBrain>(s->entity))
                                             : b.scene->AddComponent<ai::GenericBrain>(s->entity);
            ASSERT_NE(brain, nullptr);
            b.frame();
            s->brain = brain;
            brain->owner = s;
            b.control->turns.clear();
            b.control->turns.push_back(battlefield::TurnEntry{battlefield::TurnKind::Main, PooledHandle<Character>(s), 100});
            b.control->position = b.control->turns.begin();
            ASSERT_NE(b.apply("Bleed", bleeder, 1), nullptr);
            b.scene->run_phase(kUpdate);
            for (const battlefield::TurnEntry& t : b.control->turns)
                if (t.character.get() == s && t.kind == battlefield::TurnKind::RoundEnd) b.control->running_turn_id = t.id;
            ASSERT_NE(b.control->running_turn_id, 100) << "a turn granted for the blood";

            bool struck = false;
            for (int step = 0; step < 4 && !struck; ++step) {
                const TurnAction choice = s->brain->GetChoice();
                ASSERT_EQ(choice.kind(), TurnActionKind::UseAbility) << "step " << step;
                struck = choice.plain.ability == s->basic_attack;
                b.cast(s, choice.plain.ability, choice.plain.target, choice.plain.facing);
            }
            ASSERT_TRUE(struck);
            EXPECT_EQ(bleeder->health, 18) << "the bleeder takes the blow";
            EXPECT_EQ(weak->health, 2) << "the easier kill is left";
        }
}

TEST(WispDodge, OneBlowATurnIsDodgedAndPreviewsShowItHarmless) {
    struct Case {
        const char* name;
        Blow blow;
        bool dodged;
    };
    const Case cases[] = {
        {"a blow", {}, true},
        {"a push", {2, damage_type::knockblock}, true},
        {"a spell of an ability", {2, damage_type::spell}, true},
        {"a spell without an ability", {2, damage_type::spell, false}, false},
        {"a status tick", {2, damage_type::status}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoundBattle b;
        Character* o = b.cat("O", {4, 4}, 2);
        Character* e = b.cat("E", {3, 4}, 1);
        ASSERT_NE(b.attach("WispDodge", o), nullptr);
        b.begin_turn(o);
        land(o, e, c.blow);
        EXPECT_EQ(o->health, c.dodged ? 20 : 18);
        land(o, e, {});
        // What was not dodged leaves the dodge for the next blow.
        EXPECT_EQ(o->health, 18) << "one dodge a turn";
    }
    BoundBattle b;
    Character* o = b.cat("O", {4, 4}, 2);
    Character* e = b.cat("E", {3, 4}, 1);
    ASSERT_NE(b.attach("WispDodge", o), nullptr);
    b.begin_turn(o);
    DamageInstance preview;
    preview.amount = 5;
    preview.type = damage_type::physical;
    preview.source = e->grid_object;
    preview.ability = e->basic_attack;
    preview.knockback = 2;
    preview.AddEffect("Poison", 2, 1.0, false);
    for (const SpeculatedHit& h : o->SpeculateDamage(preview, true, false)) {
        EXPECT_EQ(h.health_change, 0.0) << "the preview shows the blow harmless";
        EXPECT_EQ(h.knockback_x, 0);
    }
    EXPECT_EQ(o->health, 20);
    b.frame();
    EXPECT_EQ(o->animation_aliases.count("idle"), 0u);
    land(o, e, {});
    b.frame();
    EXPECT_EQ(o->animation_aliases["idle"], "idleSpent") << "the spent wisp idles as spent";
    b.begin_turn(o);
    b.frame();
    EXPECT_EQ(o->animation_aliases.count("idle"), 0u);
}

TEST(Plant, WaterHealsGrassIsNothingFireBurnsAndPoisonNeverLands) {
    struct Case {
        const char* name;
        Element element;
        int health;
        int burn;
    };
    const Case cases[] = {
        {"water", Element::water, 14, 0},
        {"grass", Element::grass, 10, 0},
        {"fire", Element::fire, 6, 3},
        {"plain", Element::none, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoundBattle b;
        Character* o = b.cat("O", {4, 4}, 2);
        Character* e = b.cat("E", {3, 4}, 1);
        ASSERT_NE(b.attach("Plant", o), nullptr);
        o->health = 10;
        land(o, e, {4, damage_type::physical, true, c.element});
        EXPECT_EQ(o->health, c.health);
        EXPECT_EQ(o->status_stacks("Burn") > 0 ? 3 : 0, c.burn);
    }
    BoundBattle b;
    Character* o = b.cat("O", {4, 4}, 2);
    ASSERT_NE(b.attach("Plant", o), nullptr);
    b.apply("Poison", o, 3);
    EXPECT_EQ(o->status_stacks("Poison"), 0);
    EXPECT_TRUE(o->get_elements().has(Element::grass));
}

}  // namespace scripted_creatures_test
