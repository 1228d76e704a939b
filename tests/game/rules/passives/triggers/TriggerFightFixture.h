// The fight of the stat shapers' and the hit triggers' tests.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/FixedStepper.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/passives/PassiveByName.h"
#include "tests/game/rules/passives/PassiveFixture.h"
#include "util/ruk/RukObject.h"

namespace hit_triggers_test {

using namespace brennic;
using passive_test::Battle;

// The fixture's fight, with blows that may come from an ability or be critical.
struct Fight : passive_test::Fight {
    DamageInstance blow(Character* from, int amount, bool with_ability = false, bool crit = false) {
        DamageInstance d;
        d.source = from ? from->grid_object : nullptr;
        d.amount = amount;
        d.type = damage_type::physical;
        d.cant_miss = true;
        d.can_backstab = false;
        d.crit = crit;
        // Any ability will do: the hooks only ask whether the hit came from one.
        if (with_ability) d.ability = reinterpret_cast<Ability*>(&ability_stand_in);
        d.id = DamageInstance::NextID();
        return d;
    }
    void hit(Character* from, Character* to, int amount, bool with_ability = false, bool crit = false) {
        to->ReceiveDamage(blow(from, amount, with_ability, crit));
    }
    // A's move of one cell comes to its end.
    void walk_a() {
        a->grid_object->cell = {1, 2};
        a->EndMove(false);
    }
    // An ally of A of the cat kind, with health to lose.
    Character* ally_cat() {
        Character* c = add_character("C", {3, 3}, 1);
        c->grid_object->character = c;
        c->kind = CharacterKind::cat;
        c->base_health = 20;
        c->recompute_stats(nullptr, true);
        c->health = c->max_health;
        return c;
    }
    int stacks(Character* c) const { return c->status_stacks("StrengthUp"); }
    int ability_stand_in = 0;
};

}  // namespace hit_triggers_test
