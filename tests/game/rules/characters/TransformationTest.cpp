// One character turned into another: what the new one takes over (cell, facing, side, damage,
// shield, turns, a push under way), what hears of it, and the calls that change nothing; the
// mutation that turns a character at the turn end its countdown runs out, or at a mutating hit.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/Trap.h"
#include "game/rules/battlefield/WaterKittenTrap.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/characters/Transformation.h"
#include "game/rules/passives/enemies/PartnerPassives.h"
#include "game/rules/passives/PassiveDispatch.h"
#include "tests/game/rules/characters/InstalledCharacters.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace bound_test {
namespace {

using battlefield::Element;
using characters::TransformCharacter;

const char* kForms =
    "Moth { properties { health 12 shield 1 } } "
    "Moth_Champion { properties { health 15 } } "
    "BigMoth { properties { health 30 } }";

std::vector<Character*> on_board(BoundBattle& b, const std::string& name) {
    std::vector<Character*> out;
    for (Character* c : battlefield::scene_characters(*b.grid))
        if (c->name == name && c->grid_object && !c->grid_object->removed) out.push_back(c);
    return out;
}

TEST(Transformation, TheNewCharacterTakesTheOldOnesPlaceSideAndDamageAndTheOldLeavesTheBoard) {
    struct Case {
        bool keep_damage;
        int health;
        int shield;
    };
    // The old one has 8 of its 20; the moth's maximum is 12, 8 below: no rise to add.
    for (const Case k : {Case{true, 8, 4}, Case{false, 12, 1}}) {
        test::InstalledCharacters content(kForms);
        BoundBattle b;
        Character* c = b.cat("Larva", {4, 4}, 2);
        Character* other = b.cat("Other", {1, 1}, 1);
        b.frame();
        // Another character's lock that follows the larva as its minion hears of the change.
        auto* lock = dynamic_cast<SpecialFriendsLockAbility*>(b.attach("SpecialFriendsLockAbility", other));
        ASSERT_NE(lock, nullptr);
        lock->minion = PooledHandle<Character>(c);
        b.frame();
        c->health = 8;
        c->shield = 3;
        c->faction = c->native_faction = c->base_faction = 5;
        c->facing = {0, -1};
        c->grid_object->received_damage_ids = {41, 42};
        Character* moth = TransformCharacter(c, "Moth", false, k.keep_damage, false);
        ASSERT_NE(moth, nullptr);
        b.frame();
        EXPECT_EQ(moth->name, "Moth");
        EXPECT_EQ(moth->position(), (iVec2D{4, 4}));
        EXPECT_EQ(moth->facing, (iVec2D{0, -1}));
        EXPECT_EQ(moth->faction, 5);
        EXPECT_EQ(moth->base_faction, 5);
        EXPECT_EQ(moth->health, k.health) << k.keep_damage;
        EXPECT_EQ(moth->shield, k.shield) << k.keep_damage;
        EXPECT_EQ(moth->grid_object->received_damage_ids, (std::vector<int64_t>{41, 42})) << "hits already taken";
        EXPECT_TRUE(c->grid_object->removed);
        EXPECT_TRUE(on_board(b, "Larva").empty());
        EXPECT_EQ(b.grid->character_at({4, 4}, battlefield::TacticsLayer::Characters), moth);
        EXPECT_EQ(lock->minion.get(), moth) << "the others hear of the change";
        EXPECT_EQ(TransformCharacter(c, "Moth", false, k.keep_damage, false), nullptr) << "the old one is gone already";
        EXPECT_EQ(on_board(b, "Moth").size(), 1u);
    }
}

TEST(Transformation, AKeptDamageRiseOfTheMaximumIsGainedAndAChampionStaysAChampion) {
    test::InstalledCharacters content(kForms);
    BoundBattle b;
    Character* c = b.cat("Larva", {4, 4}, 2);
    b.frame();
    c->health = 14;  // 6 lost of 20
    Character* big = TransformCharacter(c, "BigMoth", false, true, false);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->health, 24) << "14 and the 10 the maximum rose by";

    Character* champion = b.cat("Champ", {2, 2}, 2);
    b.frame();
    champion->is_champion = true;
    champion->elite_buff_count = 2;
    champion->elite_buffs = {"Tough", "Quick"};
    Character* made = TransformCharacter(champion, "Moth", false, false, false);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name, "Moth_Champion");
    EXPECT_EQ(made->elite_buff_count, 2) << "as elite as before";
    EXPECT_EQ(made->elite_buffs, (std::vector<std::string>{"Tough", "Quick"}));
    // A plain one's level 0 keeps the new form from rolling buffs of its own as it starts, even
    // an elite by its data in a battle whose elites draw one.
    auto elites = std::make_shared<characters::CharacterContent>();
    elites->characters = RukObject::load_from_text(std::string(kForms) +
                                                   " EliteMoth { properties { elite true can_be_champion false } }");
    elites->elite_buffs = RukObject::load_from_text("Tough { }");
    characters::set_character_content(elites);
    Character* plain = b.cat("Plain", {6, 6}, 2);
    b.frame();
    b.scene->AddComponent<battlefield::Level>(b.grid->entity);
    Character* moth = TransformCharacter(plain, "EliteMoth", false, false, false);
    ASSERT_NE(moth, nullptr);
    ASSERT_TRUE(moth->is_elite);
    EXPECT_EQ(moth->elite_buff_count, 0);
    EXPECT_TRUE(moth->elite_buffs.empty());
}

// A familiar that turns stays the adventure's familiar, and its record names the new form, the
// one it comes back as; a character that is no familiar leaves the records alone.
TEST(Transformation, AFamiliarStaysOneAndItsRecordNamesTheNewForm) {
    test::InstalledCharacters content(kForms);
    BoundBattle b;
    std::vector<battlefield::FamiliarRecord>& familiars = battlefield::battle_services(*b.director).adventure.familiars;
    familiars.clear();
    familiars.push_back({"Rat", 5});
    familiars.push_back({"Larva", 9});
    Character* pet = b.cat("Larva", {4, 4}, 1);
    Character* wild = b.cat("Wild", {6, 6}, 2);
    b.frame();
    pet->familiar_index = 1;
    Character* moth = TransformCharacter(pet, "Moth", true, true, false);
    ASSERT_NE(moth, nullptr);
    EXPECT_EQ(moth->familiar_index, 1);
    EXPECT_EQ(familiars[1].name, "Moth");
    EXPECT_EQ(familiars[0].name, "Rat");
    Character* other = TransformCharacter(wild, "BigMoth", true, true, false);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->familiar_index, -1);
    EXPECT_EQ(familiars[0].name, "Rat");
    EXPECT_EQ(familiars[1].name, "Moth");
}

// The pictures that held the old form are told of the new one, once, after the passives heard.
TEST(Transformation, TheViewHearsWhoTookTheOldFormsPlace) {
    struct Recording : characters::CharacterView {
        void retarget_placeholders(Character& from, Character& into) override { heard.emplace_back(&from, &into); }
        std::vector<std::pair<Character*, Character*>> heard;
    } view;
    test::InstalledCharacters content(kForms);
    BoundBattle b;
    characters::set_character_view(*b.director, &view);
    Character* c = b.cat("Larva", {4, 4}, 2);
    b.frame();
    Character* moth = TransformCharacter(c, "Moth", true, true, false);
    ASSERT_NE(moth, nullptr);
    EXPECT_EQ(view.heard, (std::vector<std::pair<Character*, Character*>>{{c, moth}}));
    EXPECT_EQ(TransformCharacter(c, "Moth", true, true, false), nullptr);
    EXPECT_EQ(view.heard.size(), 1u) << "a second call changes nothing";
    characters::set_character_view(*b.director, nullptr);
}

TEST(Transformation, ANameThatMakesNothingOrAnOwnerOffTheBoardChangesNothing) {
    test::InstalledCharacters content(kForms);
    BoundBattle b;
    Character* c = b.cat("Larva", {4, 4}, 2);
    Character* away = b.cat("Away", {6, 6}, 2);
    b.frame();
    EXPECT_EQ(TransformCharacter(c, "NoSuchThing", true, true, false), nullptr);
    EXPECT_EQ(c->position(), (iVec2D{4, 4})) << "it stays where it stood";
    EXPECT_FALSE(c->grid_object->removed);
    EXPECT_EQ(b.grid->character_at({4, 4}, battlefield::TacticsLayer::Characters), c);
    away->grid_object->RemoveFromGrid(true);
    EXPECT_EQ(TransformCharacter(away, "Moth", true, true, false), nullptr);
    EXPECT_TRUE(on_board(b, "Moth").empty());
}

// With its turns kept the new character holds the old one's running turn, and with end_turn
// that turn ends at once; without, it waits for a turn by its initiative.
TEST(Transformation, KeptTurnsPassToTheNewCharacterAndEndTurnEndsTheOneRunning) {
    for (bool end_turn : {false, true}) {
        test::InstalledCharacters content(kForms);
        BoundBattle b;
        Character* c = b.cat("Larva", {4, 4}, 2);
        Character* other = b.cat("Other", {1, 1}, 1);
        b.frame();
        b.control->AddCharacter(c, battlefield::TurnControl::SpawnIn::end_of_round, nullptr);
        b.control->AddCharacter(other, battlefield::TurnControl::SpawnIn::end_of_round, nullptr);
        b.control->current_character = c;
        Character* moth = TransformCharacter(c, "Moth", true, false, end_turn);
        ASSERT_NE(moth, nullptr);
        int entries_old = 0, entries_new = 0;
        for (const auto& e : b.control->turns) {
            entries_old += e.character.get() == c ? 1 : 0;
            entries_new += e.character.get() == moth ? 1 : 0;
        }
        EXPECT_EQ(entries_old, 0) << end_turn;
        EXPECT_GE(entries_new, 1) << end_turn;
        if (end_turn)
            EXPECT_NE(b.control->current_character, moth) << "its turn ended at once";
        else
            EXPECT_EQ(b.control->current_character, moth) << "it holds the running turn";
    }
}

// What the turn controller asks the characters to begin, and whether each had started by then.
struct TurnBegins : battlefield::BattleServices {
    void begin_turn(Character& c, battlefield::TurnKind kind) override {
        begun.push_back(c.name + (c.started ? " started" : " not started"));
        BattleServices::begin_turn(c, kind);
    }
    std::vector<std::string> begun;
};

// The new form takes the old one's place rather than arriving on it: it has started when the
// change returns (a turn it takes over begins with it started), and the trap under a character of
// the player's side, which goes off at the end of a move onto it, stays unsprung.
TEST(Transformation, TheNewFormIsStartedAtOnceAndDoesNotSpringTheTrapItIsPutOn) {
    for (bool keep_turn : {false, true}) {
        SCOPED_TRACE(keep_turn ? "keeping the running turn" : "a turn by initiative");
        test::InstalledCharacters content(kForms);
        TurnBegins services;
        BoundBattle b;
        battlefield::set_battle_services(*b.director, &services);
        Character* c = b.cat("Larva", {4, 4}, 1);
        b.frame();
        TacticsTile* laid = battlefield::SpawnTileOrTrap("WaterKittenTrap", b.scene, {4, 4});
        ASSERT_NE(laid, nullptr);
        ASSERT_TRUE(laid->has_type(class_id::WaterKittenTrap));
        auto* trap = static_cast<battlefield::WaterKittenTrap*>(laid);
        b.frame();
        ASSERT_FALSE(trap->triggered);
        b.control->AddCharacter(c, battlefield::TurnControl::SpawnIn::end_of_round, nullptr);
        if (keep_turn) b.control->current_character = c;
        Character* moth = TransformCharacter(c, "Moth", keep_turn, false, false);
        ASSERT_NE(moth, nullptr);
        EXPECT_TRUE(moth->started) << "started before the change returned";
        EXPECT_EQ(services.begun, keep_turn ? std::vector<std::string>{"Moth started"} : std::vector<std::string>{});
        for (int i = 0; i < 5; ++i) b.frame();
        EXPECT_FALSE(trap->triggered) << "the new form did not walk onto the trap";
        EXPECT_TRUE(b.control->actions.empty()) << "no kitten called";
        battlefield::set_battle_services(*b.director, nullptr);
    }
}

// A larva that hatches, at the turn begin the controller gives it, into a stone that takes no
// turns of its own: the stone still takes over the larva's turn and its later entry of the round,
// the larva (off the board) keeps none, and the battle goes on into the next round, where the
// stone has no turn.
TEST(Transformation, KeptTurnsPassEvenToANewFormThatTakesNoTurns) {
    test::InstalledCharacters content(std::string(kForms) + " Stone { properties { takes_turns false } }");
    TurnBegins services;
    BoundBattle b;
    battlefield::set_battle_services(*b.director, &services);
    Character* c = b.cat("Larva", {4, 4}, 2);
    b.cat("Other", {1, 1}, 1);
    c->base_initiative = 50;
    c->turn_order.round_end_bonus_turns = 1;
    b.frame();
    ASSERT_NE(b.apply("TransformInXTurns", c, 1, "{ turns 1 object Stone }"), nullptr);
    b.frame();
    b.control->start_delay = -1.0;
    auto entries_of = [&b](const Character* who) {
        int n = 0;
        for (const battlefield::TurnEntry& e : b.control->turns) n += e.character.get() == who ? 1 : 0;
        return n;
    };
    for (int i = 0; i < 100 && b.grid->character_at({4, 4}, battlefield::TacticsLayer::Characters) == c; ++i) b.frame();
    Character* stone = b.grid->character_at({4, 4}, battlefield::TacticsLayer::Characters);
    ASSERT_NE(stone, nullptr);
    ASSERT_EQ(stone->name, "Stone");
    EXPECT_EQ(entries_of(c), 0) << "the larva keeps no turn";
    EXPECT_EQ(entries_of(stone), 2) << "its main turn and its turn at the round's end";
    EXPECT_EQ(b.control->current_character, stone) << "the stone holds the running turn";
    EXPECT_EQ(b.control->round, 1);
    for (int i = 0; i < 600 && b.control->round < 2; ++i) b.frame();
    EXPECT_EQ(b.control->round, 2) << "the battle went on";
    for (int i = 0; i < 600 && b.control->round < 3; ++i) b.frame();
    const std::vector<std::string> rounds = {"Larva started", "Stone started", "Other started", "Stone started",
                                             "Other started"};
    EXPECT_EQ(services.begun, rounds) << "two rounds, the stone only in the first";
    battlefield::set_battle_services(*b.director, nullptr);
}

// A push under way goes on with the new character, which the knockback manager now carries.
TEST(Transformation, APushUnderWayCarriesTheNewCharacter) {
    test::InstalledCharacters content(kForms);
    BoundBattle b;
    Character* c = b.cat("Larva", {4, 4}, 2);
    auto* manager = b.scene->AddComponent<battlefield::KnockbackManager>(b.scene->create_entity());
    manager->grid = b.grid;
    b.frame();
    // The blow that pushes it two cells on is queued as a hit queues it.
    c->grid_object->knockback = {2, 0};
    c->knockback.bonus_damage = 3;
    ASSERT_TRUE(manager->QueueKnockback(c->grid_object));
    Character* moth = TransformCharacter(c, "Moth", true, true, false);
    ASSERT_NE(moth, nullptr);
    EXPECT_EQ(moth->knockback.bonus_damage, 3);
    EXPECT_TRUE(manager->IsKnockedBack(moth->grid_object, true));
    for (int i = 0; i < 200 && manager->IsKnockedBack(moth->grid_object, true); ++i) b.frame();
    EXPECT_EQ(moth->position(), (iVec2D{6, 4})) << "pushed on two cells";
    EXPECT_TRUE(c->grid_object->removed);
}

// A countdown of 3 turns with a mutation into "Moth": the third turn end from now turns it, and
// the new character keeps the health it had; a dead one does not turn.
TEST(CanMutateTo, TheMutationCountdownTurnsTheOwnerAtItsThirdTurnEndUnlessItIsDead) {
    for (bool dies : {false, true}) {
        test::InstalledCharacters content(kForms);
        BoundBattle b;
        Character* c = b.cat("Larva", {4, 4}, 2);
        b.frame();
        ASSERT_NE(b.attach("CanMutateTo", c, "Moth"), nullptr);
        ASSERT_NE(b.apply("MutateAfterXTurns", c, 3), nullptr);
        b.frame();
        c->health = 8;
        b.end_turn(c);
        b.end_turn(c);
        EXPECT_TRUE(on_board(b, "Moth").empty()) << "two turn ends: not yet";
        if (dies) c->Die(true, nullptr, false);
        b.end_turn(c);
        b.frame();
        const std::vector<Character*> moths = on_board(b, "Moth");
        if (dies) {
            EXPECT_TRUE(moths.empty());
            EXPECT_FALSE(c->grid_object->removed);
            continue;
        }
        ASSERT_EQ(moths.size(), 1u);
        EXPECT_EQ(moths[0]->position(), (iVec2D{4, 4}));
        EXPECT_EQ(moths[0]->health, 8) << "the health it had, under the moth's maximum of 12";
        EXPECT_TRUE(c->grid_object->removed);
    }
}

// Only the AI's estimate of a mutating hit counts the buff, once; a real hit carries none.
TEST(CanMutateTo, AnEstimatedMutatingHitCarriesOneBuffAndARealOneNone) {
    struct Case {
        const char* what;
        bool speculative;
        bool mutating;
        bool already;
        int buffs;
    };
    const Case cases[] = {{"estimate", true, true, false, 1},
                          {"estimate with one already", true, true, true, 1},
                          {"estimate without the element", true, false, false, 0},
                          {"real hit", false, true, false, 0}};
    for (const Case& k : cases) {
        test::InstalledCharacters content(kForms);
        BoundBattle b;
        Character* c = b.cat("Larva", {4, 4}, 2);
        Character* foe = b.cat("Foe", {5, 4}, 1);
        b.frame();
        b.attach("CanMutateTo", c, "BigMoth");
        DamageInstance d;
        d.type = damage_type::physical;
        d.amount = 1;
        d.source = foe->grid_object;
        if (k.mutating) d.elements = ElementList(Element::mutate);
        if (k.already) d.AddEffect("GenericBuff", 2, 1.0, false);
        passives::DamageHookContext hit;
        hit.source = foe;
        hit.target = c;
        hit.speculative = k.speculative;
        passives::receive_damage_passives(d, hit);
        int buffs = 0;
        for (size_t i = 0; i < d.effects.size(); ++i)
            if (std::string(d.effects[i].name) == "GenericBuff") {
                ++buffs;
                EXPECT_EQ(d.effects[i].stacks, k.already ? 2 : 5) << k.what;
            }
        EXPECT_EQ(buffs, k.buffs) << k.what;
    }
}

// A list of names: each is drawn about as often as the others.
TEST(CanMutateTo, AListOfNamesDrawsEachAlike) {
    test::InstalledCharacters content(kForms);
    std::map<std::string, int> drawn;
    for (int i = 0; i < 120; ++i) {
        BoundBattle b;
        Character* c = b.cat("Larva", {4, 4}, 2);
        b.frame();
        b.attach("CanMutateTo", c, "[Moth BigMoth]");
        c->OnElementInfluence(ElementList(Element::mutate));
        for (const std::string name : {"Moth", "BigMoth"}) drawn[name] += int(on_board(b, name).size());
    }
    EXPECT_EQ(drawn["Moth"] + drawn["BigMoth"], 120);
    EXPECT_GT(drawn["Moth"], 40);
    EXPECT_GT(drawn["BigMoth"], 40);
}

}  // namespace
}  // namespace bound_test
