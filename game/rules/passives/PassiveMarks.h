// Passives that other subsystems only read, through one value each: the AI's weights judge a cast
// by a partner, a current form, a remembered victim or a cracked head (and the coins lying on the
// map, which are pickups: Pickups.h).
// What each passive does on its own (when a buddy is chosen, how forms change, when the head
// cracks) comes with its family; until then they hold exactly the value their readers need, so
// that a battle that sets them is weighed as the AI's table says.
#pragma once

#include <string>

#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/items/Pickups.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::characters {
class Character;
}  // namespace brennic::characters

namespace brennic::passives {

// The partner of its owner (a dicer's die, a pair that fights together).
class Buddy : public DeriveComponentWithBoilerplate<Buddy, Passive, 418> {
public:
    // Looks for a buddy every frame until it has one (again, once it is gone, with
    // "reclaim_if_lost"): a living cat drawn at random, its spawner, or the first character named
    // "obj" (an ally unless "allies_only" is false).
    void start() override;
    void update() override;
    PooledHandle<Character> buddy;
    bool has_buddy = false;
};

// The die of a dicer, a battle object. Its stack count is the face it shows (0 to its size - 1).
// Data: "dice_size" (required), "knockback_damage" (5).
class DiceBehavior : public DeriveComponentWithBoilerplate<DiceBehavior, Passive, 732> {
public:
    // Reads its size and rolls its first face.
    void OnInit() override;
    // A physical blow sends the die far and makes it hit hard what it flies into. An AI's preview
    // of such a blow weighs the face: a low one is good for the striker's side, a high one bad.
    // A real blow that hurts it plays its rolling hit, and its next face is drawn then.
    void OnReceivedDamage(DamageInstance& hit, bool speculative) override;
    // Its roll is over once the battle is idle: a face still to show shows now.
    void OnIdleUpkeep() override { Roll(); }
    // Its art's child "dice" shows the face.
    void prerender() override;
    // The die's "roll" script, where its rolling animation lands: the face drawn at the blow
    // shows, and the roll is over.
    void Roll();
    // The die's "begin_rolling" script.
    void BeginRolling() { rolling = true; }
    int32_t face() const { return stacks; }
    int32_t dice_size = 0;
    bool rolling = false;
    // The face the last blow rolled, until it shows (-1: none). It is drawn from the rules' stream
    // at the blow, not when the art lands, so that a battle drawn and one played headless roll
    // the same faces.
    int32_t next_face = -1;
    // The dicer has taken it back.
    bool absorbed = false;
};

// Why a die's data gives it no size ("dice_size" missing, not a number, or under one face), or
// the empty text when it has one. Content loading names the fault by file and entry; a die made
// anyway is warned of and keeps the stack count it was given.
std::string dice_size_fault(const RukObject* data);

// The dicer's own art: the die it plans to throw, the face its forehead shows, and its colours,
// drawn from the palette rows its data lists (a single number: one row).
class DicerArt : public DeriveComponentWithBoilerplate<DicerArt, Passive, 733> {
public:
    // The art is drawn in the first row of its palette.
    void OnInit() override;
    // The forehead shows the face of the die the dicer threw while that die is on the board or
    // was taken back (1 to its size; 0: no face); without a partner, the face its brain counts.
    // While the die rolls, the colours run through the rows.
    void update() override;
    // Its art's child "dice" shows the planned face; its child "forehead" plays while the die
    // rolls, else shows the face, whose row then colours the art.
    void prerender() override;
    // The palette rows its data lists (0 for an entry that is no number).
    int32_t palette_count() const;
    int32_t palette_row(int32_t index) const;
    // The face the dicer means to throw (0-based), set by its brain; until the brain first plans
    // one, frame 6, the one past the six faces.
    int32_t face = 6;
    int32_t shown_face = 0;
    int32_t palette_index = 0;
    // The partner's die rolled in the last update.
    bool die_rolling = false;
};

// A mount: the character riding it steers it (a player's rider through the player's choices, any
// other through the AI).
class Mount : public DeriveComponentWithBoilerplate<Mount, Passive, 1311> {
public:
    // The cat climbs on: swallowed in mount mode (so it rides inside, off the board), its side
    // becomes the mount's, and when it was the cat's turn the mount takes it over at once. Only a
    // cat of the player's house can ride; anyone else leaves the mount as it is.
    void TakeRider(Character* new_rider);
    // An aura one cell round: priority -1, abilities rebuilt as characters come and go.
    void OnInit() override;
    // Unridden, it offers a cat of the player's beside it the "enter_ability" as its bonus ability.
    void CharacterInAuraOverrideBonusAbility(Character* in_aura, std::string& bonus_ability) override;
    // Ridden it fights on the rider's side, unridden on none.
    void ModifyDerivedStats() override;
    // Ridden, it does what the first of the rider's passives that answers for a mount chooses.
    TurnAction OnRequestAction() override;
    // The rider is let off once the mount no longer holds it swallowed (or the rider is gone): the
    // mount goes back to its unmounted form and to no side, and the rider's running turn is the
    // mount's no more. While unridden this holds at every step.
    void late_update() override;
    PooledHandle<Character> rider;
    // The rider whose turns go to this mount; one mount at most holds a rider's turns.
    PooledHandle<Character> turns_of;
};

// The mount whose turns the rider's turns are, or null.
Character* ridden_mount(const Character& rider);

// The first cat that brought its owner down to 1 health or less.
class Dybbuk1HPTracker : public DeriveComponentWithBoilerplate<Dybbuk1HPTracker, Passive, 808> {
public:
    // Once the owner is at 1 health or less, remembers the first of the hit's striker, its credited
    // killer and its secondary source that has cat data, unless one is remembered already.
    void OnReceivedDamageReport(const DamageReport& report) override;
    PooledHandle<Character> tracked;
};

// Whether its owner's head has cracked; false when the passive is made.
class MoonHeadCrackedVisual : public DeriveComponentWithBoilerplate<MoonHeadCrackedVisual, Passive, 1305> {
public:
    bool cracked = false;
};

}  // namespace brennic::passives
