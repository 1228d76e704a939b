// The blank board with two cats of a team on the left, for the tests of one demo class. Nobody
// acts of their own: every turn of the battle waits, and the tests cast for whom they please.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/rules/content/SpawnContent.h"
#include "tests/game/rules/battle/DemoBattle.h"

namespace brennic::demo_battle {

struct DemoClassBoard {
    PassivesByName installed;
    std::unique_ptr<DemoBattle> b;

    DemoClassBoard(const RukObject& team, std::function<void(CatData&, size_t)> dress,
                   std::vector<std::pair<std::string, iVec2D>> placed) {
        // The demo's content is read first: reading it leaves the resource folders cleared.
        const DemoContent& content = demo_content();
        use_demo_folder();
        ContentErrors errors;
        set_spawn_content(SpawnContent::load(content.cats->items, errors));
        b = std::make_unique<DemoBattle>(
            Options{.level = "blank", .team = &team, .dress_cat = std::move(dress), .placed = std::move(placed)});
        hold_everyone();
    }
    ~DemoClassBoard() {
        b.reset();
        set_spawn_content(nullptr);
    }
    // Every character on the board that has no turns written waits through its turns.
    void hold_everyone() {
        for (Character* c : b->characters())
            if (!b->services.script.contains(b->label(*c))) b->services.script[b->label(*c)].assign(200, {});
    }
    static Ability* spell(const Character* c, const char* name) {
        for (Ability* a : c->spells)
            if (a && a->definition_name() == name) return a;
        return nullptr;
    }
    // Casts and steps on until the battle is between actions again, when what a cast used up is
    // cleared away.
    void cast(Character* who, Ability* a, iVec2D at) {
        ASSERT_NE(a, nullptr);
        who->act_points = 1;
        who->mana = std::max(who->mana, 5);
        a->refresh_data();
        ASSERT_EQ(a->CastRefusal(false), "") << a->definition_name();
        const std::vector<iVec2D> tiles = a->TargetTiles();
        ASSERT_NE(std::find(tiles.begin(), tiles.end(), at), tiles.end()) << a->definition_name() << " cannot reach the cell";
        who->DoAction(TurnAction::use_ability(a, at, at - who->position(), who));
        b->finish_casts();
        b->step(40);
        hold_everyone();
        b->run_until([&] { return !b->control->IsBusy(); }, 3000);
    }
};

// A dressing for the board's cats: every passive a class hands out at random is taken off, and
// the cat of the class named (none when empty) learns the passive named at that level, so that
// only the one under test is at work.
inline std::function<void(CatData&, size_t)> learning_only(std::string cls, std::string passive, int32_t level) {
    return [cls = std::move(cls), passive = std::move(passive), level](CatData& cat, size_t) {
        for (int slot : {CatAbilitySlots::kPassive0, CatAbilitySlots::kPassive1})
            cat.abilities.passive_slots[static_cast<size_t>(slot)] = {};
        if (cat.class_name == cls && !passive.empty())
            cat.abilities.passive_slots[static_cast<size_t>(CatAbilitySlots::kPassive0)] = {passive, level};
    };
}

}  // namespace brennic::demo_battle
