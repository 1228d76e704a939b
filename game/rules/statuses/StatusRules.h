// The small behaviours many status classes give one of their hooks: the two tick-downs (Status::
// TickDown), the forced end of turn, the stunned element bits, the endless count, and the kinds
// of hit the families react to. Each family names the rule in its hook; the rule lives here once.
#pragma once

#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnAction.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives::status_rules {

// The answer to an action request of a character that may not act: its turn ends at once, and
// the brain shows no decision for it.
inline TurnAction forced_end_of_turn() {
    TurnAction end(TurnActionKind::EndTurn);
    end.ai_chosen = 2;
    return end;
}

// What a stunning status adds to its owner's elements: immobile and stunned, which the owner's
// flag queries then answer for as long as the status lives.
inline ElementList stunned_elements() { return ElementList(Element::immobile, Element::stunned); }

// After stacks were added: a negative count, or one that was endless already, stays endless for
// good (-1). Answers whether it is endless.
inline bool keep_endless(Status& s, bool& permanent) {
    if (s.stacks < 0 || permanent) {
        s.stacks = -1;
        permanent = true;
    }
    return permanent;
}

// A blow: weapon, spell and body hits, traps, knocks and trampling (not statuses, heals, tiles).
inline bool is_blow(int32_t type) {
    switch (type) {
        case damage_type::physical:
        case damage_type::spell:
        case damage_type::status_spell:
        case damage_type::physical_spell:
        case damage_type::trap:
        case damage_type::knockblock:
        case damage_type::generic_physical:
        case damage_type::trample: return true;
        default: return false;
    }
}

// A blow of the body: a blow that is not a spell or a status spell.
inline bool is_body_blow(int32_t type) {
    return is_blow(type) && type != damage_type::spell && type != damage_type::status_spell;
}

// The hits a dodge or a blur can avoid: weapon hits, spells and plain physical knocks.
inline bool is_avoidable(int32_t type) {
    return type == damage_type::physical || type == damage_type::spell || type == damage_type::status_spell ||
           type == damage_type::physical_spell || type == damage_type::generic_physical;
}

// Where a hit was dealt from: the cell it recorded (a caster's cell, a projectile's start), which
// its source may have left since; the hits that record none (collisions, tiles) were dealt from
// where their source stands.
inline iVec2D source_cell_of(const DamageInstance& d) {
    if (!(d.source_cell == iVec2D{-999, -999}) || !d.source) return d.source_cell;
    return d.source->cell;
}

inline bool is_spell_hit(int32_t type) {
    return type == damage_type::spell || type == damage_type::status_spell || type == damage_type::physical_spell;
}

// The character whose action a mind status takes over: for a character the player steers, the
// answer is what its own brain would choose with its own weights, shown as the AI's decision;
// for any other the brain decides as it always does (an empty action).
TurnAction ai_takeover(Character* acting);

// Plays a popup and the default tick sound at the owner: the turn-begin notice of many statuses.
inline void announce(Passive& p, const char* popup) {
    p.ShowTextPopup(popup);
    p.PlayTick("");
}

}  // namespace brennic::passives::status_rules
