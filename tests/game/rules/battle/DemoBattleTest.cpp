#include <gtest/gtest.h>

#include <iostream>

#include "tests/game/rules/battle/DemoBattle.h"

namespace brennic::demo_battle {
namespace {

Script alley_script() {
    return {
        {"Marigold", {{cast("Fireball", "Pigeon(6,3)")}}},
        {"Soot", {{walk({3, 3}), cast("Volley", "Crow(7,2)")}}},
        {"Bramble", {{walk({5, 4}), cast("Slash", "Raccoon(7,4)")}}},
        {"Pickle", {{walk({6, 2}), cast("Scratch", "Pigeon(6,3)")}}},
    };
}

TEST(DemoBattleExplore, Trace) {
    DemoBattle b({}, alley_script());
    for (const std::string& e : demo_content().errors) std::cout << "ERR " << e << "\n";
    for (const std::string& e : b.services.refusals) std::cout << "REFUSED " << e << "\n";
    for (Character* c : b.characters())
        std::cout << b.label(*c) << " hp " << c->health << "/" << c->max_health << " init " << c->initiative << " at "
                  << ScriptedServices::cell_text(c->position()) << " atk " << (c->basic_attack ? c->basic_attack->name : "-")
                  << "\n";
    b.run_until([&] { return b.control->round >= 3; }, 20000);
    for (const std::string& l : b.services.trace) std::cout << l << "\n";
    std::cout << "steps " << b.steps_run << " round " << b.control->round << " action " << int(b.control->current_action.kind())
              << " queued " << b.control->actions.size() << " busy " << b.control->IsBusy() << " current "
              << (b.control->current_character ? b.label(*b.control->current_character) : "-") << "\n";
    for (Character* c : b.characters())
        std::cout << b.label(*c) << " casting " << (c->casting ? c->casting->name : "-") << " anim " << c->IsAnimationBusy()
                  << " ap " << c->act_points << " mp " << c->move_points << "\n";
}

}  // namespace
}  // namespace brennic::demo_battle
