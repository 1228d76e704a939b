#include "game/view/battlescene/BattleTestScene.h"

#include "engine/ComponentSystem/Director.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/view/battlescene/TacticsTest.h"
#include "util/diagnostics/Logger.h"

namespace brennic::battlescene {

namespace {

// Until brains choose, a turn waits for its choice; a battle that cannot start stays empty with
// its reasons in the log.
class DeveloperBattleServices : public BattleServices {
public:
    TurnAction get_choice(Character&) override { return TurnAction(); }
    void refuse_battle(const std::string& message) override { Logger::warning(message, "Level"); }
};

}  // namespace

TacticsTest* open_battle_test_scene(Director& director, const std::string& level) {
    static DeveloperBattleServices services;
    set_battle_services(director, &services);
    return start_battle_scene(director, level.empty() ? std::string(kDefaultTestLevel) : level);
}

}  // namespace brennic::battlescene
