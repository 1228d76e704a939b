// The battle of the flies' and the food's tests.
#pragma once

#include "game/rules/ai/Brains.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/passives/enemies/Flies.h"
#include "game/rules/passives/spawns/SpawnMeatOnMove.h"
#include "tests/game/rules/characters/InstalledCharacters.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace bound_test {

using battlefield::Faction;
using battlefield::TacticsLayer;

// The definitions the tests give their characters: flying, or not.
inline const char* kFlying = "{ properties { flying true } }";
inline const char* kWalking = "{ properties { flying false } }";

// An ability board that also knows Nudge, an attack without damage, and can make bugs, fliers and
// food. Make the characters through it, so that tags and definition are in place before the first
// frame.
struct FlyBattle : BoundBattle {
    FlyBattle()
        : BoundBattle("Nudge { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 0 type physical } "
                      "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } ") {}
    Character* creature(const std::string& name, iVec2D cell, int faction, bool bug, bool flying,
                        characters::CharacterKind kind = characters::CharacterKind::normal) {
        Character* c = cat(name, cell, faction);
        // The character keeps only a pointer, so the definition is handed to keep, which returns a
        // reference to it, rather than made as a local.
        c->definition = &keep(flying ? kFlying : kWalking);
        if (bug) c->base_tags.push_back("bug");
        // The current tags are copied after the base ones are complete; otherwise the bug tag
        // would be missing from them.
        c->tags = c->base_tags;
        c->kind = kind;
        return c;
    }
    // A fish lying on the board as a pickup, tagged as food.
    Character* food(iVec2D cell) {
        Character* c = cat("Fish", cell, 0);
        c->base_tags.push_back("food");
        c->tags = c->base_tags;
        // cat places it like any character; the layer is changed afterwards to make it a pickup.
        c->grid_object->layer = TacticsLayer::Pickups;
        return c;
    }
    // Finds the characters of this name still on the board. Corpses count until they are removed,
    // so a caller that needs a living one must check dead itself.
    std::vector<Character*> named(const std::string& name) {
        std::vector<Character*> out;
        for (Character* c : battlefield::scene_characters(*grid))
            if (c->name == name && c->grid_object && !c->grid_object->removed) out.push_back(c);
        return out;
    }
};

}  // namespace bound_test
