// What follows a battle's end in the running game: the end screen plays over the board and, once
// it covers it, the player is back in the developer launcher the battle was started from.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/characters/Character.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/menus/DevLauncher.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "tests/game/app/ProgramRun.h"

using namespace brennic::battlefield;
using namespace brennic::characters;

namespace brennic::program_test {
namespace battle_end {

// Fifteen seconds of play; the end screens need about four.
constexpr int64_t kStepLimit = 900;

struct EndCase {
    const char* name;
    bool won;
    const char* screen;
};

const EndCase kEnds[] = {
    {"won", true, "CombatMessage_VictoryWithRewards"},
    {"lost", false, "CombatMessage_Defeat"},
};

menus::HousePlaceholder* launcher_of(Director& d) {
    Scene* house = d.GetLiveScene("House");
    return house ? static_cast<menus::HousePlaceholder*>(house->first_of_type(menus::HousePlaceholder::kTypeId)) : nullptr;
}

Level* level_of(Director& d) {
    Scene* battle = d.GetLiveScene("Battle");
    return battle ? static_cast<Level*>(battle->first_of_type(Level::kTypeId)) : nullptr;
}

class BattleEnd : public ProgramRun {};

TEST_F(BattleEnd, TheEndScreenOfALaunchedBattleLeadsBackToTheLauncher) {
    const char* source_dir = std::getenv("QUILL_SOURCE_DIR");
    const std::string demo = std::string(source_dir ? source_dir : QUILL_SOURCE_DIR) + "/demo";
    for (const EndCase& end : kEnds) {
        SCOPED_TRACE(end.name);
        const std::string report = root + "/battle_end_" + end.name + ".txt";
        EXPECT_EXIT(run_program(demo, xdg,
                                {"-screen_mode", "windowed", "-window__width", "640", "-window_height", "360",
                                 "-antialias", "0", "-dev_mode", "true"},
                                1 << 30,
                                [report, end](QuilApplication& app) {
                                    auto pass = app.event_source;
                                    app.event_source = [&app, pass, report, end, stage = 0, start = int64_t{0},
                                                        screens = std::set<std::string>()](PlatformEvent& e) mutable {
                                        Director& d = app.director;
                                        if (Scene* layer = d.GetLiveScene("Transition"))
                                            if (auto* t = static_cast<Transition*>(layer->first_of_type(Transition::kTypeId)))
                                                screens.insert(t->name);
                                        Level* level = level_of(d);
                                        if (stage == 0 && launcher_of(d) != nullptr) {
                                            launcher_of(d)->StartCombatDebug();
                                            stage = 1;
                                        } else if (stage == 1 && level != nullptr && app.fixed_steps > 0) {
                                            start = app.fixed_steps;
                                            if (end.won) {
                                                level->forced_win = true;
                                            } else {
                                                for (Character* c : scene_characters(*level))
                                                    if (c->IsPlayerCatWithData()) c->Die(true, nullptr, false);
                                            }
                                            stage = 2;
                                        } else if (stage == 2 && level == nullptr && launcher_of(d) != nullptr) {
                                            stage = 3;
                                        }
                                        if (stage == 3 || (stage > 0 && app.fixed_steps - start > kStepLimit)) {
                                            std::ofstream out(report);
                                            out << "back: " << (stage == 3 ? "launcher" : "no") << "\n";
                                            out << "shown: " << (screens.count(end.screen) ? "yes" : "no") << "\n";
                                            out << "battle: " << (d.GetLiveScene("Battle") ? "still there" : "gone") << "\n";
                                            e = PlatformEvent{};
                                            e.type = PlatformEventType::WindowCloseRequested;
                                            stage = 4;
                                            return true;
                                        }
                                        return pass(e);
                                    };
                                }),
                    ::testing::ExitedWithCode(0), "");
        std::map<std::string, std::string> found = read_report(report);
        EXPECT_EQ(found["shown"], "yes") << "the end screen " << end.screen << " never played";
        EXPECT_EQ(found["back"], "launcher");
        EXPECT_EQ(found["battle"], "gone");
    }
}

}  // namespace battle_end
}  // namespace brennic::program_test
