// The instant statuses of points, reloads, items, the turn list and revival, applied by name on
// the passive tests' small battle and in the demo's alley.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/rules/cats/CatData.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/game/rules/passives/PassiveFixture.h"

using namespace brennic;
using namespace brennic::passives;

namespace turn_effects_test {
namespace {

using passive_test::Battle;

// Applies instant statuses straight through apply_status and reads the changed characters,
// abilities, cat records and turn list. The tests of points, reloads, items and deaths set fields
// by hand on a small battle, act once and compare. Those in the demo's alley first run the battle
// until a turn is under way where the turn list matters, and let the action queue drain before
// they read a queued use. The data of a status is passed as a pointer to a string value that the
// test keeps as a local.
RukObject text_value(const char* text) {
    RukObject value;
    value.type = RukObject::Type::String;
    value.string_value = text;
    return value;
}

// The character owns its basic attack and spells; the rest are kept in its list of abilities.
Ability* give_ability(Character* c, const RukObject& def) {
    // The list holds the ability by unique_ptr, so the returned pointer stays good when later
    // abilities make the list grow.
    c->abilities.push_back(std::make_unique<Ability>(c, def, nullptr));
    return c->abilities.back().get();
}

// Returns a bare pointer that nothing owns yet: the caller must put it into basic_attack or
// spells, and into one of them only.
Ability* give_owned(Character* c, const RukObject& def) { return new Ability(c, def, nullptr); }

// A limit of 2 charges: the tests set charge_counter to 0 and take a return to 2 as the sign of a
// reload. The definition is static, so it outlives the abilities made from it.
const RukObject& charged_def() {
    static const RukObject def = RukObject::load_from_text("cost { charge 2 }");
    return def;
}

// The same limit of 2 charges, and one use per fight, so a test can tell a spent ability from an
// unspent one by uses_this_fight.
const RukObject& once_def() {
    static const RukObject def = RukObject::load_from_text("cost { charge 2 once_per_fight true }");
    return def;
}

// A refresh raises points to the amount and never lowers them: 1 leaves 2 act points at 2, while 3
// lifts 1 to 3. A removal subtracts and stops at zero, so 3 taken from 2 gives 0, and a negative
// amount adds: -1 turns 2 into 3. RefreshMovePointsIfHit changes the applier and leaves the
// target's own points alone.
TEST(PointStatuses, RaiseToAtLeastOrLowerToNoLessThanZero) {
    struct Case {
        const char* name;
        int amount;
        int act, move;
        int act_after, move_after;
        // The applier's move points after (it starts with 1).
        int applier_move_after;
        // Expected of RefreshActPoints alone, and even in the row where the act points are already
        // high enough and stay at 2.
        bool attack_recharged;
    };
    const Case cases[] = {
        {"RefreshActPoints", 1, 2, 0, 2, 0, 1, true},
        {"RefreshActPoints", 3, 1, 0, 3, 0, 1, true},
        {"RemoveActPoints", 3, 2, 1, 0, 1, 1, false},
        {"RemoveActPoints", -1, 2, 1, 3, 1, 1, false},
        {"RefreshMovePoints", 3, 0, 1, 0, 3, 1, false},
        {"RefreshMovePoints", 1, 0, 4, 0, 4, 1, false},
        {"RemoveMovePoints", 5, 0, 2, 0, 0, 1, false},
        {"RemoveMovePoints", -2, 0, 1, 0, 3, 1, false},
        {"RefreshMovePointsIfHit", 4, 0, 1, 0, 1, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.amount));
        Battle t;
        Ability* attack = give_owned(t.b, charged_def());
        t.b->basic_attack = attack;
        // Emptied, so that a counter of 2 afterwards can only come from the status.
        attack->charge_counter = 0;
        t.b->act_points = c.act;
        t.b->move_points = c.move;
        t.a->move_points = 1;
        EXPECT_EQ(apply_status(c.name, t.b, c.amount, nullptr, t.a, nullptr, false, true), nullptr);
        EXPECT_EQ(t.b->act_points, c.act_after);
        EXPECT_EQ(t.b->move_points, c.move_after);
        EXPECT_EQ(t.a->move_points, c.applier_move_after);
        EXPECT_EQ(attack->charge_counter, c.attack_recharged ? 2 : 0);
    }
    // The applier's refill without an applier: nothing.
    Battle t;
    // Starts below the amount of 4, so a refill that fell back on the target for want of an
    // applier would show.
    t.b->move_points = 1;
    apply_status("RefreshMovePointsIfHit", t.b, 4, nullptr, nullptr, nullptr, false, true);
    EXPECT_EQ(t.b->move_points, 1);
}

// Six abilities, all emptied, differ in just the traits the statuses choose by. The weapon status
// takes the weapon, the item status the weapon and the trinket, and the once-per-fight status only
// a spent ability that does not itself carry that status.
TEST(ReloadStatuses, ReloadOnlyTheAbilitiesTheirNamesPick) {
    struct Case {
        const char* name;
        // Reloaded: weapon, trinket, spent once-per-fight, unspent once-per-fight, the refresher,
        // an ability without a limit.
        std::vector<bool> reloaded;
    };
    const Case cases[] = {
        {"RefreshWeaponAbility", {true, false, false, false, false, false}},
        {"RefreshItemAbilities", {true, true, false, false, false, false}},
        {"RefreshOncePerFightAbilities", {false, false, true, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Battle t;
        Ability* weapon = give_owned(t.b, charged_def());
        weapon->is_weapon = true;
        Ability* trinket = give_owned(t.b, charged_def());
        trinket->is_trinket = true;
        Ability* spent = give_owned(t.b, once_def());
        spent->uses_this_fight = 1;
        // Its charges are empty like the others', but uses_this_fight is not raised, so the
        // once-per-fight status must pass it by although it has the same definition as the spent
        // one.
        Ability* unspent = give_owned(t.b, once_def());
        Ability* refresher = give_owned(t.b, once_def());
        refresher->uses_this_fight = 1;
        // Apart from this effect the refresher is set up just like the spent ability, so the
        // effect is what keeps it from being reloaded.
        refresher->damage_instance.AddEffect("RefreshOncePerFightAbilities", 1, 1.0, false);
        Ability* unlimited = give_owned(t.b, charged_def());
        // Must keep the order of the flags in Case::reloaded, since the check below pairs the two
        // by index.
        const std::vector<Ability*> all = {weapon, trinket, spent, unspent, refresher, unlimited};
        t.b->basic_attack = weapon;
        for (Ability* a : all) {
            a->charge_counter = 0;
            // The weapon is already the basic attack; adding it to the spells too would give one
            // ability two owners.
            if (a != weapon) t.b->spells.push_back(a);
        }
        apply_status(c.name, t.b, 1, nullptr, t.a, nullptr, false, true);
        for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i]->charge_counter == 2, c.reloaded[i]) << "ability " << i;
        if (c.reloaded[2]) { EXPECT_EQ(spent->uses_this_fight, 0) << "a spent use comes back"; }
    }
}

// The ability to reload is taken from the hit: its own ability, or the one that granted its
// passive. It must belong to the target, so of the three abilities the one given to the applier
// stays empty.
TEST(ReloadStatuses, TheHitsOwnAbilityReloadsOnlyWhenTheTargetOwnsIt) {
    Battle t;
    Ability* own = give_ability(t.b, charged_def());
    Ability* foreign = give_ability(t.a, charged_def());
    Ability* granting = give_ability(t.b, charged_def());
    for (Ability* a : {own, foreign, granting}) a->charge_counter = 0;

    // With no hit there is no ability to look up. The foreign counter is read once, after this
    // call and the next, and covers both.
    apply_status("ReloadAssociatedAbility", t.b, 1, nullptr, t.a, nullptr, false, true);
    DamageInstance by_foreign;
    by_foreign.ability = foreign;
    apply_status("ReloadAssociatedAbility", t.b, 1, nullptr, t.a, &by_foreign, false, true);
    EXPECT_EQ(foreign->charge_counter, 0) << "another character's ability is not the target's to reload";

    DamageInstance by_own;
    by_own.ability = own;
    apply_status("ReloadAssociatedAbility", t.b, 1, nullptr, t.a, &by_own, false, true);
    EXPECT_EQ(own->charge_counter, 2);

    // A hit of a passive: the ability that granted the passive.
    Status* marker = apply_status("Bleed", t.b, 1, nullptr, t.a, nullptr, false, false);
    ASSERT_NE(marker, nullptr);
    // Linked by hand, as the marker was applied by name and not by an ability. The hit below
    // leaves its ability unset, so the granting ability can be reached only through the passive.
    marker->granting_ability = granting;
    DamageInstance by_passive;
    by_passive.passive = marker;
    apply_status("ReloadAssociatedAbility", t.b, 1, nullptr, t.a, &by_passive, false, true);
    EXPECT_EQ(granting->charge_counter, 2);
}

// One call breaks one item. With a Bell on the head and another as trinket, the head's id becomes
// -1 while the trinket keeps 12 and the Collar keeps 13.
TEST(ItemStatuses, RemoveItemBreaksTheFirstWornItemOfItsNameInSlotOrder) {
    Battle t;
    const RukObject name = text_value("Bell");
    apply_status("RemoveItem", t.b, 1, &name, t.a, nullptr, false, true);  // no cat: nothing

    CatData cat;
    t.b->cat = &cat;
    cat.equipment[Equipment::kHead].id = 11;
    cat.equipment[Equipment::kHead].name = "Bell";
    cat.equipment[Equipment::kTrinket].id = 12;
    cat.equipment[Equipment::kTrinket].name = "Bell";
    cat.equipment[Equipment::kNeck].id = 13;
    cat.equipment[Equipment::kNeck].name = "Collar";
    apply_status("RemoveItem", t.b, 1, &name, t.a, nullptr, false, true);
    EXPECT_EQ(cat.equipment[Equipment::kHead].id, -1) << "the head comes first";
    EXPECT_EQ(cat.equipment[Equipment::kTrinket].id, 12);
    EXPECT_EQ(cat.equipment[Equipment::kNeck].id, 13);
    // A name that no worn item bears must leave the remaining Bell and Collar as they are.
    const RukObject other = text_value("Hat");
    apply_status("RemoveItem", t.b, 1, &other, t.a, nullptr, false, true);
    EXPECT_EQ(cat.equipment[Equipment::kTrinket].id, 12);
    EXPECT_EQ(cat.equipment[Equipment::kNeck].id, 13);
    // The record is declared after the battle and so is destroyed before it; the pointer is
    // cleared to keep the character from holding a dead record during teardown.
    t.b->cat = nullptr;
}

// The instakill searches by the tag in its data and not by its target: applied to the tail with
// "head", it kills both head bearers and spares the tail. The second half relies on this, because
// it needs C dead and t.b alive.
TEST(DeathStatuses, AMultipartInstakillTakesEveryoneOfItsTagAndACorpseMovesOffOnlyForItsOwnHit) {
    Battle t;
    Character* c = t.add_character("C", {3, 1}, 2);
    t.a->tags = {"head"};
    c->tags = {"head", "boss"};
    t.b->tags = {"tail"};
    const RukObject capitals = text_value("Head");
    apply_status("SpecialBossMultipartInstakill", t.b, 1, &capitals, t.a, nullptr, false, true);
    EXPECT_FALSE(t.a->dead || c->dead) << "tags are matched as they are kept, lower-case";
    const RukObject head = text_value("head");
    apply_status("SpecialBossMultipartInstakill", t.b, 1, &head, t.a, nullptr, false, true);
    EXPECT_TRUE(t.a->dead);
    EXPECT_TRUE(c->dead);
    EXPECT_FALSE(t.b->dead) << "the target dies only when it bears the tag";

    // Only a hit of the dead target's own moves its corpse off the board.
    DamageInstance own;
    own.source = c->grid_object;
    // Fails on two counts: t.b is alive, and the hit's source is C's grid object and not its own.
    apply_status("SpeculativeMoveSelfCorpseOffMap", t.b, 1, nullptr, t.a, &own, false, true);
    EXPECT_EQ(t.b->grid_object->cell, (iVec2D{2, 1})) << "another's hit, and a living target";
    apply_status("SpeculativeMoveSelfCorpseOffMap", c, 1, nullptr, t.a, nullptr, false, true);
    EXPECT_EQ(c->grid_object->cell, (iVec2D{3, 1})) << "no hit";
    // Here both conditions hold, a dead target and a hit whose source is that target's grid
    // object, so the corpse goes to the cell far outside the board.
    apply_status("SpeculativeMoveSelfCorpseOffMap", c, 1, nullptr, t.a, &own, false, true);
    EXPECT_EQ(c->grid_object->cell, (iVec2D{-4000, -4000}));
}

}  // namespace
}  // namespace turn_effects_test

namespace brennic::demo_battle {
namespace turn_effects_test {

// The helper of the same name above lies in another namespace that calls from here do not search,
// so the alley tests use this one.
RukObject text_value(const char* text) {
    RukObject value;
    value.type = RukObject::Type::String;
    value.string_value = text;
    return value;
}

// Counts over the whole list, so turns already taken and the running one are included. Compare two
// counts to see what a status added.
int entries_of(TurnControl& control, const Character* c) {
    int n = 0;
    for (const TurnEntry& e : control.turns)
        if (e.character.get() == c) ++n;
    return n;
}

// Counts only the turns still ahead: the walk starts at the running entry and leaves that one out.
// A position at the end of the list gives 0.
int waiting_entries_of(TurnControl& control, const Character* c) {
    int n = 0;
    for (auto it = control.position; it != control.turns.end(); ++it)
        if (it->character.get() == c && it != control.position) ++n;
    return n;
}

// The turn list of a round under way: a character leaves it, or is filed in again by initiative.
TEST(TurnListStatusesInTheAlley, ACharacterLeavesTheRoundOrIsFiledInAgainByInitiative) {
    DemoBattle b({.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells}, alley_script());
    // An id of -1 means that no turn is running. The wait must come first, because the code below
    // steps on from the list's position and needs a current character.
    ASSERT_TRUE(b.run_until([&] { return b.control->running_turn_id != -1; }, 2000));
    Character* current = b.control->current_character;
    ASSERT_NE(current, nullptr);
    // One who is still to act this round.
    Character* waiting = nullptr;
    // Looks past the running entry, skipping entries without a character and further turns of the
    // current one, and stops at the first match.
    for (auto it = std::next(b.control->position); it != b.control->turns.end() && !waiting; ++it)
        if (Character* c = it->character.get(); c && c != current) waiting = c;
    ASSERT_NE(waiting, nullptr);

    apply_status("RemoveTurnsThisRound", waiting, 1, nullptr, current, nullptr, false, true);
    EXPECT_EQ(entries_of(*b.control, waiting), 0);

    apply_status("RefreshTurns", waiting, 1, nullptr, current, nullptr, false, true);
    // Exactly one entry, and it lies ahead of the running turn, so the character gets to act again
    // this round.
    EXPECT_EQ(waiting_entries_of(*b.control, waiting), 1) << "back in the round by its initiative";
}

// A corpse on the grid rises as a zombie with a turn at the round's end; a living target and a
// corpse off the grid are left alone.
TEST(RevivalStatusesInTheAlley, ReanimateRaisesACorpseStillOnTheGridAsAZombie) {
    DemoBattle b({.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells}, alley_script());
    ASSERT_TRUE(b.run_until([&] { return b.control->running_turn_id != -1; }, 2000));
    Character* soot = b.find("Soot");
    Character* pigeon = b.find("Pigeon(6,3)");
    ASSERT_NE(soot, nullptr);
    ASSERT_NE(pigeon, nullptr);
    const int32_t zombie = class_id_of("Zombie");
    auto zombies = [&] {
        int n = 0;
        // Matches the exact class id and passes over empty and destroyed components, so only live
        // Zombie components are counted.
        for (Component* c : pigeon->entity->components)
            if (c && !c->destroyed && c->type_id() == zombie) ++n;
        return n;
    };
    const RukObject half = text_value("50%");
    apply_status("Reanimate", pigeon, 1, &half, soot, nullptr, false, true);
    EXPECT_EQ(zombies(), 0) << "the living are not raised";

    pigeon->Die(true, nullptr, false);
    ASSERT_TRUE(pigeon->dead);
    // Changed on the corpse before it rises; the checks below expect native_faction and
    // base_faction to match this side afterwards.
    pigeon->faction = soot->faction;
    // Taken after the death, so the check below measures only what rising adds, whatever the death
    // did to the list.
    const int before = entries_of(*b.control, pigeon);
    apply_status("Reanimate", pigeon, 1, &half, soot, nullptr, false, true);
    EXPECT_FALSE(pigeon->dead);
    // Half is rounded up: a maximum of 7 would give (7 + 1) / 2 = 4.
    EXPECT_EQ(pigeon->health, (pigeon->max_health + 1) / 2);
    EXPECT_EQ(zombies(), 1);
    EXPECT_EQ(pigeon->native_faction, soot->faction);
    EXPECT_EQ(pigeon->base_faction, soot->faction);
    EXPECT_EQ(entries_of(*b.control, pigeon), before + 1) << "a turn at the round's end";
}

// A queued use waits for what is queued, then the target uses the ability on its own cell; a
// stunned one does not.
TEST(QueuedUseInTheAlley, TheTargetUsesTheNamedAbilityOnItsOwnCellOnceTheQueueReachesIt) {
    DemoBattle b({.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells}, alley_script());
    Character* marigold = b.find("Marigold");
    ASSERT_NE(marigold, nullptr);
    // At 1 health there is room for the mending to show.
    marigold->health = 1;
    marigold->act_points = 1;
    const RukObject mend = text_value("Mend");
    bool before_ran = false;
    // Queued ahead of the use, so the status has something to wait for; together they make the two
    // actions counted below.
    b.control->QueueCallback([&] { before_ran = true; });
    apply_status("QueueUseAbility", marigold, 1, &mend, marigold, nullptr, false, true);
    ASSERT_EQ(b.control->actions.size(), 2u);
    EXPECT_EQ(marigold->health, 1) << "nothing is used before the queue reaches it";
    // An empty queue alone is not enough, since the cast may still be playing after its action has
    // left the queue.
    ASSERT_TRUE(b.run_until([&] { return before_ran && b.control->actions.empty() && !marigold->casting; }, 2000));
    EXPECT_GT(marigold->health, 1) << "Marigold mended herself";

    const int32_t mended = marigold->health;
    // Given again, so that a lack of act points cannot be why nothing happens.
    marigold->act_points = 1;
    apply_status("QueueUseAbility", marigold, 1, &mend, marigold, nullptr, false, true);
    // Set after the use was queued: the stun has to count when the queue reaches the use, not just
    // when the status is applied.
    marigold->flags.set(21);
    ASSERT_TRUE(b.run_until([&] { return b.control->actions.empty() && !marigold->casting; }, 2000));
    EXPECT_EQ(marigold->health, mended) << "a stunned character uses nothing";
    marigold->flags.reset(21);
}

// Off the board only an ability that may be cast from there goes off: at the cell its user stood
// on last when the ability reaches it, else at one of the reachable cells nearest to that cell.
// The queued use is not its user's own choice: it costs nothing.
TEST(QueuedUse, OffTheBoardItIsCastFromTheLastCellAtTheNearestCellItReaches) {
    struct Case {
        const char* what;
        const char* ability;
        bool off_board;
        bool cast;
        // Steps from the last cell to the cell aimed at.
        int steps;
    };
    // Near has a minimum range of 0, so the last cell itself will do. Far starts at 2, so {4,4} is
    // too close to itself and the aim moves to a cell two steps off, such as {6,4}. Grounded lacks
    // allow_offmap_casts and is not cast at all.
    const Case cases[] = {
        {"on the board: its own cell", "Near", false, true, 0},
        {"off the board, the last cell in reach", "Near", true, true, 0},
        {"off the board, the last cell out of reach", "Far", true, true, 2},
        {"off the board, an ability bound to the board", "Grounded", true, false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        bound_test::BoundBattle b(
            "Near { class AOESpellAbility cost { act_points 1 allow_offmap_casts true } damage_instance { damage 0 } "
            "  target { min_range 0 max_range 3 min_aoe 0 max_aoe 0 } } "
            "Far { class AOESpellAbility cost { act_points 1 allow_offmap_casts true } damage_instance { damage 0 } "
            "  target { min_range 2 max_range 3 min_aoe 0 max_aoe 0 } } "
            "Grounded { class AOESpellAbility cost { act_points 1 } damage_instance { damage 0 } "
            "  target { min_range 0 max_range 3 min_aoe 0 max_aoe 0 } } ");
        b.lay_bare_ground();
        b.control->battle_began = true;
        Character* c = b.cat("C", {4, 4}, 1);
        b.frame();
        // The abilities cost 1 act point, so a cast from 0 shows that the queued use is not paid
        // for.
        c->act_points = 0;
        // Leaves {4,4} as the last cell stood on, from which the steps are measured below.
        if (k.off_board) c->grid_object->Move({-4000, -4000}, false, false);
        const RukObject name = text_value(k.ability);
        apply_status("QueueUseAbility", c, 1, &name, c, nullptr, false, true);
        for (int i = 0; i < 60; ++i) b.frame();
        b.settle();
        Ability* a = c->FindAbility(k.ability, true);
        ASSERT_NE(a, nullptr) << "made on demand";
        // The ability keeps the action it was last used with, so its kind tells whether the cast
        // took place, even after the queue has been worked off.
        EXPECT_EQ(a->current_action.kind() == battlefield::TurnActionKind::UseAbility, k.cast);
        if (!k.cast) continue;
        EXPECT_TRUE(a->current_action.plain.extra);
        const iVec2D at = a->current_action.plain.target;
        // Distance is counted along rows and columns, so {6,4} and {5,5} both give 2 and either
        // choice passes.
        EXPECT_EQ(std::abs(at.x - 4) + std::abs(at.y - 4), k.steps);
    }
}

// A cat mutates one random piece per unit of the amount; none for 0 or less.
TEST(MutationStatusesInTheAlley, RandomMutationChangesTheCatsPiecesOnlyForAPositiveAmount) {
    DemoBattle b({.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells}, alley_script());
    Character* soot = b.find("Soot");
    ASSERT_NE(soot, nullptr);
    ASSERT_NE(soot->cat, nullptr);
    // Held by value, so it keeps the keys from before the mutations for both comparisons.
    const auto keys = soot->cat->GetMutationKeys();
    // The draws come from the thread's stream, which earlier tests of the program leave anywhere;
    // from some states three draws happen to land on the pieces the cat already has.
    random_seed(thread_random, 5);
    apply_status("RandomMutation", soot, 0, nullptr, soot, nullptr, false, true);
    apply_status("RandomMutation", soot, -2, nullptr, soot, nullptr, false, true);
    EXPECT_EQ(soot->cat->GetMutationKeys(), keys);
    // Three units of amount make three draws. The check asks only that some key differs, since a
    // draw may land on a piece the cat already has.
    apply_status("RandomMutation", soot, 3, nullptr, soot, nullptr, false, true);
    EXPECT_NE(soot->cat->GetMutationKeys(), keys);
}

}  // namespace turn_effects_test
}  // namespace brennic::demo_battle
