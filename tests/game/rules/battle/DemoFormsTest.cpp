// The demo's rat king has two forms and rats are paranoid: in the headless alley the king, once
// its health drops to 10, turns cornered (and stronger on entering the form, and drawn to every
// blow struck on the field), and a cat that ends its move right behind a rat is bitten for it. The
// rooftop's hedgehog rolls itself up when struck and unrolls as its turn begins.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/rules/passives/disorders/Disorders.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/forms/MonkStances.h"
#include "game/rules/passives/PassiveDispatch.h"
#include "game/rules/passives/PassiveByName.h"
#include "tests/game/rules/battle/DemoBattle.h"

using namespace brennic::characters;

namespace brennic::demo_battle {
namespace {

TEST(DemoForms, TheRatKingTurnsCorneredWhenItsHealthIsLow) {
    PassivesByName installed;
    DemoBattle b({.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells}, alley_script());
    Character* king = spawn_near(b, "RatKing", {7, 6});
    ASSERT_NE(king, nullptr);
    FormChanger* forms = form_changer_of(king);
    ASSERT_NE(forms, nullptr) << "the king's data names its forms";
    b.step();
    EXPECT_EQ(forms->current_form, "Crowned");
    EXPECT_EQ(king->status_stacks("StrengthUp"), 0);
    DamageInstance blow;
    king->health = 12;
    blow.amount = 3;
    blow.type = damage_type::physical;
    blow.id = DamageInstance::NextID();
    king->ReceiveDamage(blow);
    ASSERT_LE(king->health, 10);
    b.step();
    EXPECT_EQ(forms->current_form, "Cornered");
    EXPECT_EQ(king->status_stacks("StrengthUp"), 1) << "entering the form";
    bool paranoid = false;
    king->for_each_passive([&](Passive* p) { paranoid = paranoid || dynamic_cast<Paranoia*>(p); });
    EXPECT_TRUE(paranoid) << "the cornered form's own passive hears the battle";
    EXPECT_GT(king->status_stacks("SmellBlood"), 0) << "cornered, it smells blood";

    // A blow struck on a cat anywhere on the field draws the cornered king's attack.
    Character* cat = b.find("Pickle");
    ASSERT_NE(cat, nullptr);
    Character* rat = spawn_near(b, "Rat", {1, 1});
    ASSERT_NE(rat, nullptr);
    b.step();
    const size_t queued = b.control->actions.size();
    DamageInstance bite;
    bite.amount = 1;
    bite.type = damage_type::physical;
    bite.cant_miss = true;
    bite.source = rat->grid_object;
    bite.id = DamageInstance::NextID();
    cat->ReceiveDamage(bite);
    EXPECT_EQ(b.control->actions.size(), queued + 1) << "the king's answer waits in the turn queue";
}

TEST(DemoForms, ACatThatEndsItsMoveBehindAParanoidRatIsBitten) {
    PassivesByName installed;
    DemoBattle b({.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells}, alley_script());
    Character* rat = spawn_near(b, "Rat", {6, 6});
    ASSERT_NE(rat, nullptr);
    b.step();
    Paranoia* paranoia = nullptr;
    rat->for_each_passive([&](Passive* p) {
        if (auto* q = dynamic_cast<Paranoia*>(p)) paranoia = q;
    });
    ASSERT_NE(paranoia, nullptr) << "the rat's data names the disorder";
    Character* cat = b.find("Pickle");
    ASSERT_NE(cat, nullptr);
    const iVec2D behind = rat->position() - rat->facing;
    ASSERT_FALSE(b.grid->has_character_at(behind, TacticsLayer::Characters)) << "the cell behind the rat is free";
    const size_t queued = b.control->actions.size();
    cat->grid_object->Move(behind, true, true);
    cat->EndMove(true);
    EXPECT_GT(b.control->actions.size(), queued) << "the rat's bite waits in the turn queue";
}

// A hurt character with droppings leaves one on a free cell behind it (the hit turns it toward
// its attacker first); a blow it deals itself leaves nothing.
TEST(DemoForms, AHurtRatDropsWhatItsDataNamesBehindIt) {
    PassivesByName installed;
    DemoBattle b({.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells}, alley_script());
    Character* rat = spawn_near(b, "Rat", {6, 6});
    ASSERT_NE(rat, nullptr);
    b.step();
    static const RukObject drops = RukObject::load_from_text("v { object Rat }").child("v");
    ASSERT_NE(attach_passive("PoopWhenHit", rat, drops, false), nullptr);
    b.step();
    auto blow = [&](Character* from) {
        DamageInstance d;
        d.amount = 1;
        d.type = damage_type::physical;
        d.cant_miss = true;
        d.source = from->grid_object;
        d.id = DamageInstance::NextID();
        const std::vector<Character*> before = b.characters();
        rat->ReceiveDamage(d);
        const iVec2D at = rat->position(), facing = rat->facing;
        b.step(30);
        std::vector<Character*> made;
        for (Character* c : b.characters())
            if (std::find(before.begin(), before.end(), c) == before.end()) made.push_back(c);
        if (made.size() == 1) { EXPECT_EQ(made[0]->position(), at - facing) << "it lies behind the rat"; }
        return made.size();
    };
    EXPECT_EQ(blow(rat), 0u) << "its own blow drops nothing";
    Character* cat = b.find("Pickle");
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(blow(cat), 1u);
}


// The developer's board holds the demo's raccoon monk: its jab that lands turns it to its sling
// stance and form, harder to hit, and a pebble that lands brings it back to its fists.
TEST(DemoForms, TheRaccoonMonksLandedBlowsTurnItBetweenItsStancesAndForms) {
    PassivesByName installed;
    DemoBattle b({.level = "blank"});
    ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
    Character* monk = b.find("RaccoonMonk(8,3)");
    ASSERT_NE(monk, nullptr) << "the level places it";
    b.step();
    MonkStances* stances = monk_stances_of(monk);
    FormChanger* forms = form_changer_of(monk);
    ASSERT_NE(stances, nullptr);
    ASSERT_NE(forms, nullptr);
    auto dodges = [&] {
        bool on = false;
        monk->for_each_passive([&](Passive* p) { on = on || (p->has_type(class_id::DodgeChance) && p->enabled); });
        return on;
    };
    EXPECT_EQ(forms->current_form, "Fists");
    ASSERT_NE(monk->basic_attack, nullptr);
    EXPECT_EQ(monk->basic_attack->name, "MonkJab");
    EXPECT_FALSE(dodges());

    Character* cat = b.find("Pickle");
    ASSERT_NE(cat, nullptr);
    struct Blow {
        iVec2D cat_at;
        const char* attack;
        int32_t stance;
        const char* form;
        const char* next_attack;
        bool dodging;
    };
    const Blow blows[] = {{monk->position() + iVec2D{-1, 0}, "MonkJab", 1, "Sling", "MonkPebble", true},
                          {monk->position() + iVec2D{-3, 0}, "MonkPebble", 0, "Fists", "MonkJab", false}};
    for (const Blow& k : blows) {
        cat->grid_object->Move(k.cat_at, true, true);
        ASSERT_EQ(monk->basic_attack->name, k.attack);
        const int before = cat->health;
        monk->act_points = 1;
        monk->DoAction(TurnAction::use_ability(monk->basic_attack, k.cat_at, k.cat_at - monk->position(), monk));
        b.finish_casts();
        b.step(5);
        ASSERT_LT(cat->health, before) << k.attack << " lands";
        EXPECT_EQ(stances->stance, k.stance) << k.attack;
        EXPECT_EQ(forms->current_form, k.form) << k.attack;
        EXPECT_EQ(monk->basic_attack->name, k.next_attack) << k.attack;
        EXPECT_EQ(dodges(), k.dodging) << k.attack;
    }
}

std::vector<Character*> named_on_board(DemoBattle& b, const std::string& name) {
    std::vector<Character*> out;
    for (Character* c : b.characters())
        if (c->name == name && !c->dead && c->grid_object && !c->grid_object->removed) out.push_back(c);
    return out;
}

// The developer's board's twitching rat arrives with its three-turn countdown (once: the level
// starts what it places before the scene would), is enraged by a blow, mutates into a champion
// rat at its third turn end, and its bite leaves a wound that rots and breeds a fly.
TEST(DemoForms, TheTwitchingRatMutatesAtItsThirdTurnEndRagesAtBlowsAndItsBiteRotsAndBreedsAFly) {
    PassivesByName installed;
    DemoBattle b({.level = "blank"});
    ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
    Character* rat = b.find("MutantRat(8,7)");
    ASSERT_NE(rat, nullptr) << "the level places it";
    b.step();
    EXPECT_EQ(rat->status_stacks("MutateAfterXTurns"), 3) << "one countdown, not one per start";

    Character* cat = b.find("Pickle");
    ASSERT_NE(cat, nullptr);
    const iVec2D next_to = rat->position() + iVec2D{-1, 0};
    cat->grid_object->Move(next_to, true, true);
    Ability* bite = rat->FindAbility("RottenBite", false);
    ASSERT_NE(bite, nullptr);
    rat->act_points = 1;
    rat->DoAction(TurnAction::use_ability(bite, next_to, next_to - rat->position(), rat));
    b.finish_casts();
    b.step(30);
    EXPECT_EQ(cat->status_stacks("Rot"), 2);
    passives::run_turn_end_hooks(cat);
    b.step(30);
    EXPECT_EQ(named_on_board(b, "RotFly").size(), 1u) << "the rot breeds a fly at the turn end";
    EXPECT_EQ(cat->status_stacks("Rot"), 1);

    // A blow the cat lands enrages it.
    EXPECT_EQ(rat->status_stacks("Enrage"), 0);
    DamageInstance blow;
    blow.amount = 1;
    blow.type = damage_type::physical;
    blow.cant_miss = true;
    blow.source = cat->grid_object;
    blow.id = DamageInstance::NextID();
    rat->ReceiveDamage(blow);
    b.step(5);
    EXPECT_EQ(rat->status_stacks("Enrage"), 1) << "the blow enrages it";

    const iVec2D at = rat->position();
    const PooledHandle<Character> before(rat);
    for (int turn = 1; turn <= 3; ++turn) {
        ASSERT_EQ(b.grid->character_at(at, battlefield::TacticsLayer::Characters), rat) << "turn " << turn;
        passives::run_turn_end_hooks(rat);
        b.step(5);
    }
    Character* mutated = b.grid->character_at(at, battlefield::TacticsLayer::Characters);
    ASSERT_NE(mutated, nullptr);
    ASSERT_FALSE(before.valid() && mutated == before.get()) << "the third turn end mutates it";
    EXPECT_EQ(mutated->name, "Rat");
    EXPECT_TRUE(mutated->is_champion) << "a champion rat";
}

// The monk's mirror image fights for no side but spares the monk that conjured it, and the
// monk's nightmare holds a cat in a sleep that a demon stalks.
TEST(DemoForms, TheMonksMirrorImageSparesItAndItsNightmareBringsTheDemon) {
    PassivesByName installed;
    DemoBattle b({.level = "blank"});
    Character* monk = b.find("RaccoonMonk(8,3)");
    ASSERT_NE(monk, nullptr);
    b.step();
    Character* cat = b.find("Pickle");
    ASSERT_NE(cat, nullptr);

    Ability* image = monk->FindAbility("MirrorImage", false);
    ASSERT_NE(image, nullptr);
    const iVec2D beside = monk->position() + iVec2D{0, -1};
    monk->act_points = 1;
    monk->DoAction(TurnAction::use_ability(image, beside, beside - monk->position(), monk));
    b.finish_casts();
    b.step(30);
    const std::vector<Character*> images = named_on_board(b, "RaccoonIllusion");
    ASSERT_EQ(images.size(), 1u);
    Character* illusion = images[0];
    EXPECT_EQ(illusion->illusion_link.get(), monk) << "the one who conjured it";
    EXPECT_TRUE(illusion->IsAlly(monk));
    EXPECT_FALSE(illusion->IsEnemy(monk));
    EXPECT_TRUE(illusion->IsEnemy(cat));
    EXPECT_EQ(illusion->TauntPriority(monk), -10) << "the monk leaves it alone";
    EXPECT_EQ(illusion->TauntPriority(cat), 0);

    const iVec2D near = monk->position() + iVec2D{-2, 0};
    cat->grid_object->Move(near, true, true);
    Ability* nightmare = monk->FindAbility("Nightmare", false);
    ASSERT_NE(nightmare, nullptr);
    monk->act_points = 1;
    monk->DoAction(TurnAction::use_ability(nightmare, near, near - monk->position(), monk));
    b.finish_casts();
    b.step(30);
    EXPECT_GT(cat->status_stacks("SleepParalysis"), 0);
    EXPECT_EQ(named_on_board(b, "SleepParalysisDemon").size(), 1u) << "the demon stalks the sleeper";
}

// The rooftop's second wave brings a hedgehog that rolls itself up when a cat strikes it: the next
// blow before its turn hurts it 1 less and its spines prick the striker, while its name and tooltip
// say it is rolled up; as its own turn begins it unrolls, and the next blow hurts it in full again.
TEST(DemoForms, TheRooftopsHedgehogRollsUpWhenStruckAndUnrollsAsItsTurnBegins) {
    PassivesByName installed;
    DemoBattle b({.level = "rooftop", .placed = kRooftopTeamCells});
    ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
    Character* bramble = b.find("Bramble");
    ASSERT_NE(bramble, nullptr);
    Character* hog = nullptr;
    // Until the cats have something to strike, nobody acts.
    std::function<TurnAction(Character&)> plan;
    b.services.choose = [&](Character& c) { return plan ? plan(c) : TurnAction(TurnActionKind::BrainEndTurn); };
    for (Character* c : b.characters())
        if (!c->is_player_cat && c->kill_required_now && !c->dead) c->Die(true, nullptr, false);
    ASSERT_TRUE(b.run_until(
        [&] {
            const std::vector<Character*> hogs = b.level->current_wave >= 1 ? named_on_board(b, "Hedgehog") : std::vector<Character*>();
            hog = hogs.empty() ? nullptr : hogs.front();
            return hog != nullptr;
        },
        3000))
        << "the second wave brought no hedgehog";
    FormChanger* forms = form_changer_of(hog);
    ASSERT_NE(forms, nullptr);
    const iVec2D beside = free_cell_beside(*b.grid, *hog);
    ASSERT_TRUE(b.grid->in_bounds(beside)) << "no free cell beside the hedgehog";
    bramble->grid_object->Move(beside, true, true);
    ASSERT_EQ(bramble->position(), beside);
    // Tougher than it is, so that three blows leave it standing.
    hog->base_health = hog->max_health = hog->health = 30;

    struct Seen {
        int hog_health;
        int cat_health;
        std::string form;
        std::string name;
        std::string tooltip;
    };
    const auto seen = [&] { return Seen{hog->health, bramble->health, forms->current_form, hog->display_name, hog->tooltip}; };
    const Seen start = seen();
    // Bramble strikes twice in its first turn and once in its next; nobody else acts.
    std::vector<Seen> before_blows;
    std::vector<Seen> hog_turns;
    int bramble_turns = 0;
    plan = [&](Character& c) {
        if (&c != bramble || hog->dead) return TurnAction(TurnActionKind::BrainEndTurn);
        const size_t wanted = bramble_turns == 0 ? 2 : 3;
        if (before_blows.size() >= wanted) return TurnAction(TurnActionKind::BrainEndTurn);
        before_blows.push_back(seen());
        bramble->act_points = std::max(bramble->act_points, 1);
        return TurnAction::use_ability(bramble->basic_attack, hog->position(), bramble->GetFacingTowards(hog->position()), bramble);
    };
    Seen after_third;
    b.services.after_turn = [&] {
        Character* now = b.control->current_character;
        if (now == bramble && ++bramble_turns == 2) after_third = seen();
        if (now == hog && !before_blows.empty()) hog_turns.push_back(seen());
    };
    ASSERT_TRUE(b.run_until([&] { return bramble_turns >= 2; }, 8000)) << before_blows.size() << " blows";

    EXPECT_EQ(start.form, "Open");
    EXPECT_EQ(start.name, "CHARACTER_HEDGEHOG_NAME");
    EXPECT_EQ(start.tooltip, "CHARACTER_HEDGEHOG_TOOLTIP");
    ASSERT_EQ(before_blows.size(), 3u);
    ASSERT_GE(hog_turns.size(), 1u);
    const int first = before_blows[0].hog_health - before_blows[1].hog_health;
    const int second = before_blows[1].hog_health - hog_turns[0].hog_health;
    const int third = before_blows[2].hog_health - after_third.hog_health;
    ASSERT_GT(first, 1) << "the first blow lands in full";
    EXPECT_EQ(before_blows[1].cat_health, before_blows[0].cat_health) << "no spines yet";
    EXPECT_EQ(before_blows[1].form, "Curled") << "struck, it rolled up";
    EXPECT_EQ(before_blows[1].name, "CHARACTER_HEDGEHOG_CURLED_NAME");
    EXPECT_EQ(before_blows[1].tooltip, "CHARACTER_HEDGEHOG_CURLED_TOOLTIP");
    EXPECT_EQ(second, first - 1) << "rolled up, a blow hurts it 1 less";
    EXPECT_EQ(hog_turns[0].cat_health, before_blows[1].cat_health - 1) << "its spines prick the striker";
    EXPECT_EQ(hog_turns[0].form, "Open") << "its turn unrolled it";
    EXPECT_EQ(hog_turns[0].name, "CHARACTER_HEDGEHOG_NAME");
    EXPECT_EQ(before_blows[2].form, "Open");
    EXPECT_EQ(third, first) << "unrolled, the blow hurts in full again";
    EXPECT_EQ(after_third.form, "Curled") << "and it rolls up again";
}

}  // namespace
}  // namespace brennic::demo_battle
