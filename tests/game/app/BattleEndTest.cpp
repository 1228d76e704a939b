// What follows a battle's end in the running game: the end screen plays over the board and, once
// it covers it, the player is back in the developer launcher the battle was started from, or, in
// the developer's battle opened instead of the title, a new team fights its level again.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/BattleSceneRecord.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/menus/DevLauncher.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "tests/game/app/ProgramRun.h"
#include "util/memory/ComponentHandle.h"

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

// Both tests run over these rows. The array has static storage, so the references to its rows that
// the second test keeps in its cases stay valid inside the event source lambda.
const EndCase kEnds[] = {
    {"won", true, "CombatMessage_VictoryWithRewards"},
    {"lost", false, "CombatMessage_Defeat"},
};

// Gives null while the "House" scene is not live or holds no launcher. The tests look it up again
// on each poll rather than keep the pointer, because the scene goes and comes back around a
// battle.
menus::HousePlaceholder* launcher_of(Director& d) {
    Scene* house = d.GetLiveScene("House");
    return house ? static_cast<menus::HousePlaceholder*>(house->first_of_type(menus::HousePlaceholder::kTypeId)) : nullptr;
}

Level* level_of(Director& d) {
    Scene* battle = d.GetLiveScene("Battle");
    return battle ? static_cast<Level*>(battle->first_of_type(Level::kTypeId)) : nullptr;
}

// The end screen the transition layer plays now, if any.
void note_end_screen(Director& d, std::set<std::string>& screens) {
    // The names gather in a set over the whole run, since a screen that plays and goes would be
    // missed by a single look at the end. Other transitions land in it too; the tests only ask
    // whether the expected name is among them.
    if (Scene* layer = d.GetLiveScene("Transition"))
        if (auto* t = static_cast<Transition*>(layer->first_of_type(Transition::kTypeId))) screens.insert(t->name);
}

// Won at once, or lost with every cat of the team struck down.
void end_battle(Level& level, bool won) {
    // Setting the flag only requests the win, and the deaths below likewise leave the rest to the
    // game's later steps. That is why the callers go on polling after this returns.
    if (won) {
        level.forced_win = true;
        return;
    }
    for (Character* c : scene_characters(level))
        if (c->IsPlayerCatWithData()) c->Die(true, nullptr, false);
}

// The event is reset first so that nothing from an earlier poll remains in it. The caller must
// then return true, which hands the event to the program as if the platform had sent it.
void ask_to_close(PlatformEvent& e) {
    e = PlatformEvent{};
    e.type = PlatformEventType::WindowCloseRequested;
}

class BattleEnd : public ProgramRun {};

TEST_F(BattleEnd, TheEndScreenOfALaunchedBattleLeadsBackToTheLauncher) {
    const char* source_dir = std::getenv("QUILL_SOURCE_DIR");
    const std::string demo = std::string(source_dir ? source_dir : QUILL_SOURCE_DIR) + "/demo";
    for (const EndCase& end : kEnds) {
        SCOPED_TRACE(end.name);
        const std::string report = root + "/battle_end_" + end.name + ".txt";
        // The program runs in the death test's child process, so nothing it changes in memory
        // reaches this test. Results come back through the report file, and the exit code must be
        // 0 as well.
        EXPECT_EXIT(run_program(demo, xdg,
                                {"-screen_mode", "windowed", "-window__width", "640", "-window_height", "360",
                                 "-antialias", "0", "-dev_mode", "true"},
                                1 << 30,
                                [report, end](QuilApplication& app) {
                                    // The original source is kept and called at the end of the
                                    // wrapper, so real events still arrive. The wrapper holds its
                                    // progress in its own captures, which is why it is mutable and
                                    // why report and end are captured by value.
                                    auto pass = app.event_source;
                                    app.event_source = [&app, pass, report, end, stage = 0, start = int64_t{0},
                                                        screens = std::set<std::string>()](PlatformEvent& e) mutable {
                                        Director& d = app.director;
                                        note_end_screen(d, screens);
                                        Level* level = level_of(d);
                                        if (stage == 0 && launcher_of(d) != nullptr) {
                                            launcher_of(d)->StartCombatDebug();
                                            stage = 1;
                                        } else if (stage == 1 && level != nullptr && app.fixed_steps > 0) {
                                            // Until here start is 0, so the wait for the battle is
                                            // limited by the program's total steps. From here the
                                            // limit counts from the battle's end: ended at step
                                            // 50, the run gives up on the first poll beyond step
                                            // 950.
                                            start = app.fixed_steps;
                                            end_battle(*level, end.won);
                                            stage = 2;
                                        } else if (stage == 2 && level == nullptr && launcher_of(d) != nullptr) {
                                            stage = 3;
                                        }
                                        // Success and timeout share one report, told apart by the
                                        // stage. Moving to stage 4 afterwards makes both halves of
                                        // this condition false, so the report is written once and
                                        // later polls go straight to the original source.
                                        if (stage == 3 || (stage > 0 && stage < 3 && app.fixed_steps - start > kStepLimit)) {
                                            std::ofstream out(report);
                                            out << "back: " << (stage == 3 ? "launcher" : "no") << "\n";
                                            out << "shown: " << (screens.count(end.screen) ? "yes" : "no") << "\n";
                                            out << "battle: " << (d.GetLiveScene("Battle") ? "still there" : "gone") << "\n";
                                            ask_to_close(e);
                                            stage = 4;
                                            return true;
                                        }
                                        return pass(e);
                                    };
                                }),
                    ::testing::ExitedWithCode(0), "");
        std::map<std::string, std::string> found = read_report(report);
        // A key absent from the report reads as an empty string, so a run that wrote nothing fails
        // these checks instead of passing by default.
        EXPECT_EQ(found["shown"], "yes") << "the end screen " << end.screen << " never played";
        EXPECT_EQ(found["back"], "launcher");
        EXPECT_EQ(found["battle"], "gone");
    }
}

TEST_F(BattleEnd, TheDevelopersBattleWonOrLostIsFoughtAgainByANewTeamAsItWasPlayed) {
    const char* source_dir = std::getenv("QUILL_SOURCE_DIR");
    const std::string demo = std::string(source_dir ? source_dir : QUILL_SOURCE_DIR) + "/demo";
    struct Case {
        const EndCase& end;
        bool autoplay;
    };
    // Two runs cover both ends and both autoplay settings: a win played by hand and a loss under
    // autoplay.
    for (const Case& run : {Case{kEnds[0], false}, Case{kEnds[1], true}}) {
        SCOPED_TRACE(run.end.name);
        const std::string report = root + "/again_" + run.end.name + ".txt";
        EXPECT_EXIT(run_program(demo, xdg,
                                {"-screen_mode", "windowed", "-window__width", "640", "-window_height", "360",
                                 "-antialias", "0", "-testscene", "battle", "-testlevel", "meadow", "-testautoplay",
                                 run.autoplay ? "true" : "false"},
                                1 << 30,
                                [report, run](QuilApplication& app) {
                                    auto pass = app.event_source;
                                    app.event_source = [&app, pass, report, run, stage = 0, start = int64_t{0},
                                                        first = PooledHandle<Level>(),
                                                        screens = std::set<std::string>()](PlatformEvent& e) mutable {
                                        Director& d = app.director;
                                        note_end_screen(d, screens);
                                        Level* level = level_of(d);
                                        Scene* battle = d.GetLiveScene("Battle");
                                        auto* control =
                                            battle ? static_cast<TurnControl*>(battle->first_of_type(TurnControl::kTypeId)) : nullptr;
                                        if (stage == 0 && level != nullptr && app.fixed_steps > 0) {
                                            // The limit starts with the forced end, so it covers
                                            // the end screen and the start of the next battle
                                            // together.
                                            start = app.fixed_steps;
                                            // A handle, not the address: the new battle's level may take the old one's block.
                                            first = PooledHandle<Level>(level);
                                            end_battle(*level, run.end.won);
                                            stage = 1;
                                        } else if (stage == 1 && level != nullptr && first.get() == nullptr && control != nullptr &&
                                                   control->current_character != nullptr && control->round == 1) {
                                            // Reached once the first level is gone, another one is
                                            // live, and its first round has a character whose turn
                                            // it is. A level alone would not do, since a board can
                                            // exist before its turns run.
                                            stage = 2;
                                        }
                                        if (stage == 2 || (stage == 1 && app.fixed_steps - start > kStepLimit)) {
                                            int cats = 0;
                                            // On a timeout level may be null, so the team, the
                                            // record and the path are read only in stage 2, which
                                            // was entered in this same poll with a live level.
                                            // Otherwise the report gets 0 cats and an empty path.
                                            if (stage == 2)
                                                for (Character* c : scene_characters(*level))
                                                    if (c->IsPlayerCatWithData() && !c->dead) ++cats;
                                            const auto* record = stage == 2 ? battle_scene_record(*level) : nullptr;
                                            std::ofstream out(report);
                                            out << "again: " << (stage == 2 ? "yes" : "no") << "\n";
                                            out << "shown: " << (screens.count(run.end.screen) ? "yes" : "no") << "\n";
                                            out << "level: " << (stage == 2 ? level->level_path : "") << "\n";
                                            out << "cats: " << cats << "\n";
                                            // A timeout also writes "no" here, which equals the
                                            // expected value of the won run. The "again" entry is
                                            // what tells the two apart.
                                            out << "autoplay: " << (record && record->autoplay ? "yes" : "no") << "\n";
                                            ask_to_close(e);
                                            stage = 3;
                                            return true;
                                        }
                                        return pass(e);
                                    };
                                }),
                    ::testing::ExitedWithCode(0), "");
        std::map<std::string, std::string> found = read_report(report);
        EXPECT_EQ(found["shown"], "yes") << "the end screen " << run.end.screen << " never played";
        EXPECT_EQ(found["again"], "yes") << "no new battle began: the board stayed with its turns stopped";
        // An empty path from a timed-out run contains no "meadow", so find gives npos and this
        // fails too.
        EXPECT_NE(found["level"].find("meadow"), std::string::npos) << found["level"];
        // Dead cats are not counted, so after the lost run the old team cannot make up this
        // number; four living cats have to stand on the new board.
        EXPECT_EQ(found["cats"], "4");
        EXPECT_EQ(found["autoplay"], run.autoplay ? "yes" : "no");
    }
}

}  // namespace battle_end
}  // namespace brennic::program_test
