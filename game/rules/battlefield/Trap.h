// Traps: tiles on the traps layer that lie armed on a cell, spring when a character steps on it
// or ends a move there, play their trigger animation and then hit every occupant of their cells
// before they disappear. Hostile traps fade out of sight unless the player's side sees hidden
// things. The named types differ only in their set-up (TrapClasses.inc); the web also burns and
// tears.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/characters/DamageInstance.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::battlefield {

class Trap : public DeriveComponentWithBoilerplate<Trap, TacticsTile, 2104> {
public:
    // Every trap's set-up; a trap without a graphic is a fatal error.
    void init(std::string graphic);
    void start() override;
    void update() override;
    void CharacterOnTileEndMove(Character* c) override { spring_check(c); }
    void OnSteppedOn(Character* c) override { spring_check(c); }
    TilePathCost GetPathCost(const Character* c) const override;
    bool IsAllyOf(const Character* c, bool strict) const override;
    bool IsEnemyOf(const Character* c, bool strict) const override;
    bool IsNeutralTo(const Character* c, bool strict) const override;

    // The trap's effect: hits every occupant of its cells with its damage.
    virtual void OnTrigger();
    // Whether the character sets the trap off.
    virtual bool CanTrigger(const Character* c) const;

    // Springs the trap: sound, full visibility, the "trigger" animation; it fires at the clip's
    // "castpoint" (the view calls castpoint()) or when the animation ends.
    void Trigger();
    void castpoint();

    bool triggered = false;
    bool fired = false;
    double visibility = 1.0;
    PooledHandle<Character> owner;
    DamageInstance damage;
    PooledHandle<Character> victim;
    iVec2D saved_knockback{0, 0};
    std::string graphic;

protected:
    void spring_check(Character* c);

private:
    void trigger_ended();
    bool flies_over_but_triggers(const TacticsObject* o) const;
    bool trigger_playing_ = false;
};

#define QUILL_TRAP_CLASS(name, ...) \
    class name : public DeriveComponentWithBoilerplate<name, Trap, class_id::name> { \
    public:                                                                           \
        void init();                                                                  \
    };
#define QUILL_TRAP_CLASS_WITH_REACTIONS(name, ...)
#include "game/rules/battlefield/TrapClasses.inc"
#undef QUILL_TRAP_CLASS
#undef QUILL_TRAP_CLASS_WITH_REACTIONS

class WebTrap : public DeriveComponentWithBoilerplate<WebTrap, Trap, 2193> {
public:
    void init();
    void OnReceiveDamage(const DamageInstance& hit) override;
    void OnElements(const ElementList& set) override;
    bool CanTrigger(const Character* c) const override;
};

// Creates a trap of the class id on a new entity of the scene, set up but not placed; null for
// an id that is no trap type, or while the scene shuts down. A plain Trap takes its graphic.
TacticsTile* create_trap_of_class(int32_t class_id, Scene* scene, std::string_view graphic = {});

// SpawnTile for every class of the tile family, traps included: the tile or trap of that class
// name on a new entity, placed on the cell, with SpawnTile's warnings and nulls.
TacticsTile* SpawnTileOrTrap(std::string_view name, Scene* scene, iVec2D cell);

// The faction a trap's damage is dealt for while it hits its cells (-1: none); the damage code
// reads it. One per thread, as every battle runs on one thread.
int32_t current_damage_faction();
// The same, taken by the one status that sides with it: the rest of the hit deals for none.
int32_t take_damage_faction();

}  // namespace brennic::battlefield
