// Melee strikes, held strikes, teleports and swaps on the 10 x 10 test board: who is hit, how
// often and for how much, where everyone ends, and what a character destroyed mid-cast leaves.
#include "engine/ComponentSystem/FixedStepper.h"
#include "game/rules/abilities/MeleeAttackAbility.h"
#include "game/rules/abilities/RangedAttackAbility.h"
#include "game/rules/abilities/TeleportAbility.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/characters/DisplacementManager.h"
#include "game/rules/characters/OverlayAnimation.h"
#include "tests/game/rules/abilities/AbilityFixture.h"

using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::characters;

namespace ability_test {
namespace {

// Target and facing have the same type, so swapping them still compiles. Strikes aimed by
// direction pass the caster's own cell as target and let the facing choose the struck cell, while
// grabs, ports and swaps name the cell they act on.
TurnAction melee_cast(Ability* a, Character* caster, iVec2D target, iVec2D facing) {
    return TurnAction::use_ability(a, target, facing, caster);
}

// Reads the queue's steps without playing them and skips every kind but Animation, so moves and
// other steps do not show up. Callers ask right after DoAction, before any time passes, and so see
// exactly what the cast queued, in playing order.
std::vector<std::string> queued_animations(Character* c) {
    std::vector<std::string> out;
    for (const CombatAnimation& s : c->combat_animation_queue->steps)
        if (s.kind == CombatAnimation::Animation) out.push_back(s.name);
    return out;
}

// The casters here are of faction 1, so a bystander of faction 1 is an ally and one of faction 2
// an enemy.
struct Bystander {
    iVec2D cell;
    int faction;
    // Health left, not damage taken. A new character has 10, so with damage 2 a value of 8 means
    // one hit, 4 means three hits and 10 means the strike missed.
    int health_after;
};

struct StrikeCase {
    const char* definition;  // of "Hit", cast from (4, 4)
    // Appended to the target block that all cases share; an empty string leaves the cast at a
    // single hit.
    const char* target_keys;
    iVec2D facing;
    std::vector<Bystander> others;
    std::vector<std::string> animations;
};

// Each hit of a cast carries a fresh cast id, so a multi-hit strikes the same character each
// time; the area decides who is struck.
TEST(MeleeAttack, EachKindStrikesItsCellsOncePerHit) {
    // In the multi-hit class the start clip belongs to the first hit, the end clip to the last and
    // the loop clip to each hit in between. Two hits therefore queue a, c with no loop, and four
    // queue a, b, b, c and take 4 x 1 from 10, which leaves 6. Where all three names are equal, a
    // single hit queues one step instead of two.
    const StrikeCase cases[] = {
        {"class MeleeAttackAbility damage_instance { damage 2 }", "", {1, 0}, {{{5, 4}, 2, 8}, {{3, 4}, 2, 10}},
         {"attack"}},
        {"class MeleeAttackAbility damage_instance { damage 2 }", "multihit 3", {1, 0}, {{{5, 4}, 2, 4}}, {"attack"}},
        {"class MeleeAttackAbility damage_instance { damage 2 } graphics { animation swipe }", "", {0, 1},
         {{{4, 5}, 2, 8}, {{5, 4}, 2, 10}}, {"swipe"}},
        // An ally in the area picks the ally animation.
        {"class MeleeAttackAbility damage_instance { damage 2 } graphics { ally_animation pat }", "", {1, 0},
         {{{5, 4}, 1, 8}}, {"pat"}},
        {"class MeleeAttackAbility damage_instance { damage 2 } graphics { ally_animation pat }", "", {1, 0},
         {{{5, 4}, 2, 8}}, {"attack"}},
        // One hit with different start and end: two steps, only the start strikes.
        {"class MultiHitMeleeAttackAbility damage_instance { damage 2 } graphics { start a loop b end c }", "", {1, 0},
         {{{5, 4}, 2, 8}}, {"a", "c"}},
        {"class MultiHitMeleeAttackAbility damage_instance { damage 2 } graphics { start a loop a end a }", "", {1, 0},
         {{{5, 4}, 2, 8}}, {"a"}},
        {"class MultiHitMeleeAttackAbility damage_instance { damage 2 } graphics { start a loop b end c }", "multihit 2",
         {1, 0}, {{{5, 4}, 2, 6}}, {"a", "c"}},
        {"class MultiHitMeleeAttackAbility damage_instance { damage 1 } graphics { start a loop b end c }", "multihit 4",
         {1, 0}, {{{5, 4}, 2, 6}}, {"a", "b", "b", "c"}},
    };
    for (const StrikeCase& k : cases) {
        // The area is one cell ahead, given for facing +x and turned with the cast: facing (0, 1)
        // from (4, 4) strikes (4, 5) and spares (5, 4). With so small an area, a character pushed
        // away between hits would be missed by the later ones, hence the zero knockback.
        AbilityBattle b(std::string("Hit { ") + k.definition +
                        " target { target_mode direction aoe_mode custom custom_aoe [[1 0]] "
                        "knockback_mode zero " +
                        k.target_keys + " } }");
        Character* caster = b.add_character("Cat", {4, 4}, 1);
        std::vector<Character*> others;
        for (const Bystander& o : k.others) {
            others.push_back(b.add_character("O", o.cell, o.faction));
            // Turns each bystander towards the caster at (4, 4) by taking the sign of the
            // difference on each axis: at (5, 4) this gives (0 - 1, 0 - 0) = (-1, 0), and at (4,
            // 5) it gives (0, -1).
            others.back()->facing = {(o.cell.x < 4) - (o.cell.x > 4), (o.cell.y < 4) - (o.cell.y > 4)};
        }
        Ability* a = b.give(caster, "Hit");
        caster->DoAction(melee_cast(a, caster, {4, 4}, k.facing));
        // The animations are compared while the steps are still waiting; health is compared only
        // after settle, because the hits land as the queue plays.
        EXPECT_EQ(queued_animations(caster), k.animations) << k.definition << " " << k.target_keys;
        b.settle();
        EXPECT_FALSE(a->casting) << k.definition;
        // Pairs characters with table rows by index, which relies on the loop above adding them in
        // table order.
        for (size_t i = 0; i < others.size(); ++i)
            EXPECT_EQ(others[i]->health, k.others[i].health_after)
                << k.definition << " " << k.target_keys << " on " << text({k.others[i].cell});
    }
}

// The held target takes every hit, the last with its bonus; while held it is on the knockback
// manager's exempt list and the displacement manager's landing list, and off both afterwards.
TEST(MeleeAttack, APlaceholderAttackHoldsItsTargetAndAddsTheFinalBonus) {
    AbilityBattle b("Grab { class PlaceholderMeleeAttackAbility damage_instance { damage 1 final_hit_bonus_damage 2 } "
                    "target { min_range 1 max_range 1 max_aoe 0 knockback_mode zero multihit 3 } }");
    // Both managers join the scene before the cast, so that the ability finds the lists on which
    // it enters the character it holds.
    auto* knockback = b.scene->AddComponent<KnockbackManager>(b.scene->create_entity());
    auto* displacement = b.scene->AddComponent<DisplacementManager>(b.scene->create_entity());
    displacement->grid = b.grid;
    Character* caster = b.add_character("Cat", {4, 4}, 1);
    Character* held = b.add_character("E", {5, 4}, 2);
    held->facing = {-1, 0};
    auto* a = dynamic_cast<PlaceholderMeleeAttackAbility*>(b.give(caster, "Grab"));
    ASSERT_NE(a, nullptr);
    caster->DoAction(melee_cast(a, caster, {5, 4}, {1, 0}));
    // The held character is fixed when the cast is queued, before any step has played.
    EXPECT_EQ(a->placeholder_target.get(), held);
    CombatAnimationQueue* q = caster->combat_animation_queue;
    // Advancing by zero starts the queue without using up any time. The castpoint is then raised
    // and consumed by hand, which stops the test exactly between the first hit and the second,
    // where the two lists can be looked at.
    q->advance(0.0);
    ASSERT_TRUE(q->running());
    // The first castpoint: the held character goes on both lists.
    q->raise_castpoint();
    q->consume_castpoints();
    // Only the plain damage so far, 10 - 1; the bonus must not show before the last hit.
    EXPECT_EQ(held->health, 9);
    // Compares the whole list, so a second entry, such as the caster's own object, would fail as
    // well.
    EXPECT_EQ(knockback->exempt, std::vector<TacticsObject*>{held->grid_object});
    EXPECT_TRUE(displacement->IsBeingDisplaced(held));
    b.settle();
    // Two plain hits of 1 and a last one of 1 + 2 take 5 in all. A bonus added to every hit would
    // take 9 and leave 1.
    EXPECT_EQ(held->health, 10 - 1 - 1 - 3);
    EXPECT_TRUE(knockback->exempt.empty());
    EXPECT_FALSE(displacement->IsBeingDisplaced(held));
    EXPECT_FALSE(a->casting);
}

// No displacement manager is added here, so the attack also has to hold and release its target
// without one. The enemy at (5, 5) is there to show that a lost target is not replaced by a
// neighbour.
TEST(MeleeAttack, APlaceholderAttackWhoseHeldCharacterIsDestroyedCountsOnAndStrikesNobody) {
    AbilityBattle b("Grab { class PlaceholderMeleeAttackAbility damage_instance { damage 1 } "
                    "target { min_range 1 max_range 1 max_aoe 0 knockback_mode zero multihit 3 } }");
    auto* knockback = b.scene->AddComponent<KnockbackManager>(b.scene->create_entity());
    Character* caster = b.add_character("Cat", {4, 4}, 1);
    Character* held = b.add_character("E", {5, 4}, 2);
    Character* beside = b.add_character("B", {5, 5}, 2);
    auto* a = dynamic_cast<PlaceholderMeleeAttackAbility*>(b.give(caster, "Grab"));
    caster->DoAction(melee_cast(a, caster, {5, 4}, {1, 0}));
    CombatAnimationQueue* q = caster->combat_animation_queue;
    q->advance(0.0);
    q->raise_castpoint();
    q->consume_castpoints();
    // An assertion that stops the test: if the list had never been filled, finding it empty at the
    // end would prove nothing.
    ASSERT_EQ(knockback->exempt.size(), 1u);
    // The target goes after one of three hits, so two castpoints still play without it. From here
    // on the raw pointer must not be used; the test goes through the ability's handle instead,
    // which then yields null.
    held->destroy_entity();
    b.scene->cleanup();
    b.settle();
    EXPECT_EQ(a->hit_counter, 3) << "every castpoint still counts";
    EXPECT_TRUE(knockback->exempt.empty()) << "no pointer to the destroyed object is kept";
    EXPECT_EQ(a->placeholder_target.get(), nullptr);
    EXPECT_EQ(beside->health, 10);
    EXPECT_FALSE(a->casting);
}

// Nobody stands on (5, 4), so no animation is queued, yet the cast must still end, or casting
// would stay set for good.
TEST(MeleeAttack, APlaceholderAttackOnAnEmptyCellOnlyCompletes) {
    AbilityBattle b("Grab { class PlaceholderMeleeAttackAbility damage_instance { damage 1 } target { max_aoe 0 } }");
    Character* caster = b.add_character("Cat", {4, 4}, 1);
    Ability* a = b.give(caster, "Grab");
    caster->DoAction(melee_cast(a, caster, {5, 4}, {1, 0}));
    EXPECT_TRUE(queued_animations(caster).empty());
    b.settle();
    EXPECT_FALSE(a->casting);
}

// --- Teleport and swap -------------------------------------------------------------------------

struct PortCase {
    const char* definition;
    iVec2D target;
    std::vector<Bystander> others;  // faction 2 face -x, others +x
    Cells blockers;
    // Equals the target for a plain port; a stalker ends beside its target cell, since the victim
    // still stands on that cell.
    iVec2D owner_end;
    int owner_health;
};

TEST(Teleport, TheOwnerLandsOnItsTargetOrBehindTheStalkedCharacter) {
    // The self damage rows expect 10 - 3 = 7 on both routes. Were the damage dealt between the
    // animations and again at the castpoint, 4 would be left.
    const PortCase cases[] = {
        {"class TeleportAbility", {7, 2}, {}, {}, {7, 2}, 10},
        // Stalking a victim at (4, 6) that faces -x: the cell behind it is (5, 6).
        {"class TeleportAbility target { adjust_target stalk }", {4, 6}, {{{4, 6}, 2, 10}}, {}, {5, 6}, 10},
        // Self damage once, whether between the animations or at the castpoint.
        {"class TeleportAbility self_damage { damage 3 } graphics { self_damage_mid_port true }", {7, 2}, {}, {}, {7, 2},
         7},
        {"class TeleportAbility self_damage { damage 3 }", {7, 2}, {}, {}, {7, 2}, 7},
    };
    for (const PortCase& k : cases) {
        AbilityBattle b(std::string("Port { ") + k.definition + " }");
        Character* caster = b.add_character("Cat", {1, 1}, 1);
        for (const Bystander& o : k.others) {
            Character* c = b.add_character("O", o.cell, o.faction);
            // Has to be set before the cast, because the stalker's landing cell is worked out from
            // the victim's facing.
            c->facing = o.faction == 2 ? iVec2D{-1, 0} : iVec2D{1, 0};
        }
        for (iVec2D cell : k.blockers) b.add_character("Rock", cell, 3);
        Ability* a = b.give(caster, "Port");
        caster->DoAction(melee_cast(a, caster, k.target, {1, 0}));
        EXPECT_EQ(caster->position(), (iVec2D{1, 1})) << k.definition << ": nothing moves before the queue plays";
        b.settle();
        EXPECT_EQ(caster->position(), k.owner_end) << k.definition;
        EXPECT_EQ(caster->health, k.owner_health) << k.definition;
        EXPECT_FALSE(a->casting) << k.definition;
    }
}

// The victim faces +x, so the cell behind it is (3, 4), where the rock stands. That leaves (5, 4),
// (4, 3) and (4, 5) at distance 1, and the test accepts whichever of them is chosen.
TEST(Teleport, AStalkerWhoseLandingIsBlockedTakesTheOpenCellNearestTheVictim) {
    AbilityBattle b("Port { class TeleportAbility target { adjust_target stalk } }");
    Character* caster = b.add_character("Cat", {1, 1}, 1);
    Character* victim = b.add_character("V", {4, 4}, 2);
    victim->facing = {1, 0};
    b.add_character("Rock", {3, 4}, 3);
    Ability* a = b.give(caster, "Port");
    caster->DoAction(melee_cast(a, caster, {4, 4}, {1, 0}));
    b.settle();
    EXPECT_EQ(manhattan(caster->position(), {4, 4}), 1) << text({caster->position()});
    EXPECT_FALSE(caster->position() == (iVec2D{3, 4}));
    // The cast itself faced +x, which is wrong for a landing on (5, 4), for example, so the facing
    // has to be worked out anew from the cell really taken.
    EXPECT_EQ(caster->facing, caster->DirectionTo(victim)) << "turned to the victim";
}

struct SwapCase {
    const char* graphics;
    bool with_manager;
};

TEST(Swapper, OwnerAndPartnerTradeCellsInEveryMode) {
    const SwapCase cases[] = {{"", false}, {"mode overlay", false}, {"mode yeet", true}, {"mode sideways", false}};
    for (const SwapCase& k : cases) {
        AbilityBattle b(std::string("Swap { class SwapperAbility damage_instance { damage 2 } graphics { ") + k.graphics +
                        " } }");
        // Stays null in the modes that run without a manager, which is why the frame loop tests
        // the pointer before asking whether it is busy. In the yeet case the loop also waits for
        // the manager, as the displacement may outlast the cast.
        DisplacementManager* manager = nullptr;
        if (k.with_manager) {
            manager = b.scene->AddComponent<DisplacementManager>(b.scene->create_entity());
            manager->grid = b.grid;
        }
        Character* caster = b.add_character("Cat", {2, 2}, 1);
        Character* partner = b.add_character("P", {6, 3}, 2);
        Ability* a = b.give(caster, "Swap");
        caster->DoAction(melee_cast(a, caster, {6, 3}, {1, 0}));
        // Battle frames: the partner's overlays end in the scene's update, not in the queue.
        for (int i = 0; i < 4000 && (a->casting || (manager && manager->busy())); ++i) FixedStepper(*b.director).step(1);
        // The loop above gives up after 4000 frames, so a swap that never ends shows up as failed
        // checks here and not as a hanging test.
        EXPECT_EQ(caster->position(), (iVec2D{6, 3})) << k.graphics;
        EXPECT_EQ(partner->position(), (iVec2D{2, 2})) << k.graphics;
        EXPECT_EQ(partner->health, 8) << k.graphics << ": the partner takes the hit";
        EXPECT_FALSE(a->casting) << k.graphics;
    }
}

// A view whose overlays play until the test ends them.
class OverlayPlayingView : public CharacterView {
public:
    // Returning true reports the overlay as playing. Nothing in this view ever ends one, so the
    // swap stands still at that point until the test sets finished.
    bool play_overlay(OverlayAnimation& o) override {
        playing.emplace_back(&o);
        clips.push_back(o.clip);
        return true;
    }
    // Handles and not plain pointers, since the overlays are pooled; the test asks get() for each
    // and checks it for null before touching it.
    std::vector<PooledHandle<OverlayAnimation>> playing;
    // Copies of the names in playing order, which can still be compared when the overlay itself is
    // gone.
    std::vector<std::string> clips;
};

TEST(Swapper, ThePartnerArrivesWhenItsSinkingEndsAndTheCastWaitsForItsRising) {
    AbilityBattle b("Swap { class SwapperAbility graphics { overlay_out Sink overlay_in Rise } }");
    OverlayPlayingView view;
    // Set before the cast, so that the first overlay already goes to this view.
    set_character_view(*b.director, &view);
    Character* caster = b.add_character("Cat", {2, 2}, 1);
    Character* partner = b.add_character("P", {6, 3}, 2);
    Ability* a = b.give(caster, "Swap");
    caster->DoAction(melee_cast(a, caster, {6, 3}, {1, 0}));
    FixedStepper(*b.director).step(1);
    ASSERT_EQ(view.clips, std::vector<std::string>{"Sink"});
    OverlayAnimation* sink = view.playing[0].get();
    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(sink->source, caster->grid_object) << "the caster's queue waits for it";
    // The sinking ends before the caster has ported out: the partner goes straight to the origin.
    sink->finished = true;
    FixedStepper(*b.director).step(1);
    EXPECT_EQ(partner->position(), (iVec2D{2, 2}));
    ASSERT_EQ(view.clips, (std::vector<std::string>{"Sink", "Rise"}));
    // The rising is left unfinished throughout, so these 300 frames cover the caster's whole port.
    // The partner must already stand on the grid in each of them, unlike in the sideways mode,
    // where it waits off the map.
    for (int i = 0; i < 300; ++i) {
        FixedStepper(*b.director).step(1);
        EXPECT_NE(partner->position(), kOffMapCell) << "never parked outside the grid, frame " << i;
    }
    EXPECT_EQ(caster->position(), (iVec2D{6, 3}));
    EXPECT_TRUE(a->casting) << "the cast waits for the rising";
    OverlayAnimation* rise = view.playing[1].get();
    ASSERT_NE(rise, nullptr);
    rise->finished = true;
    for (int i = 0; i < 10 && a->casting; ++i) FixedStepper(*b.director).step(1);
    EXPECT_FALSE(a->casting);
    EXPECT_EQ(partner->position(), (iVec2D{2, 2}));
    // The view is declared after the battle and so is destroyed first; without this the director
    // would keep a pointer to a dead view while the battle is torn down.
    set_character_view(*b.director, nullptr);
}

TEST(Swapper, APartnerDestroyedMidSwapEndsItsPartCleanly) {
    AbilityBattle b("Swap { class SwapperAbility damage_instance { damage 2 } graphics { mode sideways } }");
    Character* caster = b.add_character("Cat", {2, 2}, 1);
    Character* partner = b.add_character("P", {6, 3}, 2);
    // The cast to the concrete class gives access to partner, the handle that must read null at
    // the end.
    auto* a = dynamic_cast<SwapperAbility*>(b.give(caster, "Swap"));
    caster->DoAction(melee_cast(a, caster, {6, 3}, {1, 0}));
    CombatAnimationQueue* q = caster->combat_animation_queue;
    // Play up to the end of the port-out: the partner is parked outside the grid.
    for (int i = 0; i < 20 && !(caster->grid_object->cell == iVec2D{6, 3}); ++i) q->advance(0.5);
    // The caster's object is already on the partner's old cell while the partner has no cell at
    // all. Destroying it at this moment tests the half of the swap that would have brought it
    // back.
    ASSERT_EQ(partner->position(), kOffMapCell);
    partner->destroy_entity();
    b.scene->cleanup();
    b.settle();
    EXPECT_EQ(caster->position(), (iVec2D{6, 3}));
    EXPECT_EQ(a->partner.get(), nullptr);
    EXPECT_FALSE(a->casting);
}

// With no partner on the target cell the caster must not port either: it stays on (2, 2) instead
// of moving to the empty cell.
TEST(Swapper, ASwapOnAnEmptyCellPlaysNothingAndCompletes) {
    AbilityBattle b("Swap { class SwapperAbility }");
    Character* caster = b.add_character("Cat", {2, 2}, 1);
    Ability* a = b.give(caster, "Swap");
    caster->DoAction(melee_cast(a, caster, {6, 3}, {1, 0}));
    EXPECT_TRUE(queued_animations(caster).empty());
    b.settle();
    EXPECT_EQ(caster->position(), (iVec2D{2, 2}));
    EXPECT_FALSE(a->casting);
}

}  // namespace
}  // namespace ability_test

namespace ability_test {
namespace {

// Porting onto someone: the one already there is settled onto a free cell beside.
TEST(Teleport, ACharacterOnTheLandingIsPushedOffTheOwnersCell) {
    AbilityBattle b("Port { class TeleportAbility }");
    auto* manager = b.scene->AddComponent<DisplacementManager>(b.scene->create_entity());
    manager->grid = b.grid;
    // Starts with no cell reserved, so each free neighbour of (6, 6) is open to the character
    // pushed aside.
    manager->clear_reserved();
    Character* caster = b.add_character("Cat", {1, 1}, 1);
    Character* there = b.add_character("There", {6, 6}, 2);
    Ability* a = b.give(caster, "Port");
    caster->DoAction(melee_cast(a, caster, {6, 6}, {1, 0}));
    // Queue and manager are stepped by hand at the same pace, and both must come to rest, because
    // the push may go on after the cast has completed. The cap of 4000 steps of 0.05 allows 200
    // units of time.
    for (int i = 0; i < 4000 && (a->casting || manager->busy()); ++i) {
        caster->combat_animation_queue->advance(0.05);
        manager->advance(0.05);
    }
    EXPECT_FALSE(a->casting);
    EXPECT_EQ(caster->position(), (iVec2D{6, 6}));
    EXPECT_EQ(manhattan(there->position(), {6, 6}), 1) << text({there->position()});
}

// The owner's clip holds the animations named here and no others.
class NamedAnimationsView : public CharacterView {
public:
    explicit NamedAnimationsView(std::vector<std::string> names) : names_(std::move(names)) {}
    // Ignores which character is asked about, and an empty list means that no animation exists.
    // The rows that expect swipe or heavy have an empty list, so those names are used without
    // asking whether the clip has them.
    bool has_animation(const Character&, const std::string& name) const override {
        return std::find(names_.begin(), names_.end(), name) != names_.end();
    }

private:
    std::vector<std::string> names_;
};

struct AnimationChoiceCase {
    const char* definition;  // of "Act"; its damage is 5
    bool primed;
    const char* override_name;  // a passive's animation override, or empty
    std::vector<std::string> clip;
    const char* chosen;
};

// The attack and shooting animations: the data's name, the primed one only when it is text, a
// damage threshold only for an animation the attacker has (the last reached wins), a passive's
// override over both, and "Default" standing for the character's own attack.
TEST(AttackAnimations, TheChosenAnimationFollowsPrimingDamageThresholdsAndOverrides) {
    // Damage is 5, so big 3 and bigger 4 are reached and huge 9 is not, even where the clip has
    // it: bigger wins. If the clip has only big, bigger is passed over and big stays. If only huge
    // is offered, the choice falls back to the character's own slash. A threshold that is not a
    // number, as in big x, counts as reached.
    const AnimationChoiceCase cases[] = {
        {"class MeleeAttackAbility", false, "", {}, "slash"},
        {"class MeleeAttackAbility graphics { animation swipe }", false, "", {}, "swipe"},
        {"class MeleeAttackAbility graphics { animation swipe primed_alt_animation heavy }", true, "", {}, "heavy"},
        {"class MeleeAttackAbility graphics { animation swipe primed_alt_animation heavy }", false, "", {}, "swipe"},
        {"class MeleeAttackAbility graphics { animation swipe primed_alt_animation { a 1 } }", true, "", {}, "swipe"},
        {"class MeleeAttackAbility graphics { damage_threshold_altanimations { big 3 bigger 4 huge 9 } }", false, "",
         {"big", "bigger", "huge"}, "bigger"},
        {"class MeleeAttackAbility graphics { damage_threshold_altanimations { big 3 bigger 4 } }", false, "", {"big"},
         "big"},
        {"class MeleeAttackAbility graphics { damage_threshold_altanimations { huge 9 } }", false, "", {"huge"}, "slash"},
        {"class MeleeAttackAbility graphics { damage_threshold_altanimations { big x } }", false, "", {"big"}, "big"},
        {"class RangedAttackAbility", false, "", {}, "shoot"},
        {"class RangedAttackAbility graphics { animation spit primed_alt_animation aim }", true, "", {}, "aim"},
        {"class RangedAttackAbility graphics { animation spit primed_alt_animation aim }", true, "zap", {}, "zap"},
    };
    for (const AnimationChoiceCase& k : cases) {
        AbilityBattle b(std::string("Act { ") + k.definition +
                        " damage_instance { damage 5 } target { target_mode direction max_aoe 0 } }");
        NamedAnimationsView view(k.clip);
        set_character_view(*b.director, &view);
        Character* caster = b.add_character("Cat", {4, 4}, 1);
        // A name that no definition contains, so a result of slash can only have come from the
        // character's default.
        caster->default_attack_animation = "slash";
        Ability* a = b.give(caster, "Act");
        ASSERT_NE(a, nullptr) << k.definition;
        // Being primed is a matter of the caster pointing at this very ability, so it can only be
        // set once the ability has been given.
        if (k.primed) caster->primed_ability = a;
        a->animation_override = k.override_name;
        std::string chosen;
        // The choice is asked for directly and nothing is cast. An ability of neither class would
        // leave chosen empty and fail the comparison.
        if (auto* melee = dynamic_cast<MeleeAttackAbility*>(a)) chosen = melee->attack_animation();
        if (auto* ranged = dynamic_cast<RangedAttackAbility*>(a)) chosen = ranged->shooting_animation();
        EXPECT_EQ(chosen, k.chosen) << k.definition << (k.primed ? " primed" : "");
        // Taken back at the end of each round, so that neither the ability nor the view is still
        // referred to while this round's battle is torn down.
        caster->primed_ability = nullptr;
        set_character_view(*b.director, nullptr);
    }
}

}  // namespace
}  // namespace ability_test
