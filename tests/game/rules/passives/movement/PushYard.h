// The ability board with a real push and flight manager, for statuses that act as their owner
// moves or is pushed: pushes played out cell by cell, steps taken through the grid.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/DisplacementManager.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace push_yard {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;
using battlefield::KnockbackManager;
using characters::DisplacementManager;

// O (faction 1) is pushed or walks; P (faction 2) pushes it from its left; G (faction 2) stands by.
struct Yard {
    BoundBattle b;
    DisplacementManager* flights = nullptr;
    KnockbackManager* pushes = nullptr;
    Character* o = nullptr;
    Character* p = nullptr;
    Character* g = nullptr;

    Yard() {
        Entity* e = b.scene->create_entity();
        flights = b.scene->AddComponent<DisplacementManager>(e);
        flights->grid = b.grid;
        flights->clear_reserved();
        pushes = b.scene->AddComponent<KnockbackManager>(e);
        pushes->grid = b.grid;
        o = b.cat("O", {3, 3}, 1);
        p = b.cat("P", {2, 3}, 2);
        g = b.cat("G", {8, 8}, 2);
    }

    // A blow of no damage from `from` that pushes O `cells` to the right, played out.
    void push(Character* from, int cells) {
        DamageInstance d;
        d.amount = 0;
        d.type = characters::damage_type::physical;
        d.source = from->grid_object;
        d.direction = {1, 0};
        d.knockback = cells;
        d.target_cell = o->position();
        d.id = DamageInstance::NextID();
        o->ReceiveDamage(d);
        run();
    }

    void run() {
        for (int i = 0; i < 500; ++i) {
            const bool busy = flights->busy() || !pushes->starting.empty() || !pushes->moving.empty() ||
                              !pushes->deferred.empty();
            flights->advance(0.25);
            pushes->late_update();
            if (!busy) return;
        }
        ADD_FAILURE() << "the board never came to rest";
    }

    // The characters of that name on the board, by cell.
    std::vector<iVec2D> cells_of(const std::string& name) {
        std::vector<iVec2D> cells;
        for (Character* c : scene_characters(*b.control))
            if (c->name == name && !c->destroyed) cells.push_back(c->position());
        return cells;
    }
};

}  // namespace push_yard
