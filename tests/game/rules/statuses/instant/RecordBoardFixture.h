// What the cat record's and the field's effect tests share.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/rules/cats/CatData.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/DisplacementManager.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/minds/HitGovernedAggro.h"
#include "game/rules/statuses/BattleLookHooks.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "util/core/Random.h"

namespace record_and_field_effects_test {

using bound_test::BoundBattle;
using bound_test::live;
using namespace brennic;
using namespace brennic::passives;
using items::Equipment;
using Wear = std::array<int32_t, 5>;

// Takes the front of the battle's queue, which must be a deferred step, and runs it.
inline void run_front_step(BoundBattle& b) {
    ASSERT_FALSE(b.control->actions.empty());
    TurnAction step = b.control->actions.front();
    b.control->actions.pop_front();
    ASSERT_EQ(step.kind(), TurnActionKind::Callback);
    step.callback();
}

// Hears the statuses that reach its owner, keeping them from landing so that each draw is heard on
// its own, and the points its owner spends. (The debug class of the component table is the one
// passive no content makes.)
class DebugWTF : public DeriveComponentWithBoilerplate<DebugWTF, Passive, 692> {
public:
    void OnReceiveStatus(Character*, std::string& status_name, int& amount, const RukObject*, DamageInstance*) override {
        heard.emplace_back(status_name, amount);
        if (keep_draws_off && status_name != "RandomNegativeStatus") status_name = "None";
    }
    void OnSpendActionPoint(Ability* ability, int& points) override {
        spent.push_back("act " + std::to_string(points) + (ability ? " by an ability" : ""));
    }
    void OnSpendMovePoint(Ability* ability, int& points) override {
        spent.push_back("move " + std::to_string(points) + (ability ? " by an ability" : ""));
    }
    bool keep_draws_off = false;
    std::vector<std::pair<std::string, int>> heard;
    std::vector<std::string> spent;
};

inline DebugWTF* ear_on(BoundBattle& b, Character* c) {
    DebugWTF* ear = b.scene->AddComponent<DebugWTF>(c->entity);
    ear->owner = c;
    c->mark_passives_dirty();
    return ear;
}

}  // namespace record_and_field_effects_test
