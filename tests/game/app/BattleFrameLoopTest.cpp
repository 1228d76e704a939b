// The developer battle of the running game, drawn by its own frame loop at whatever frame rate the
// machine gives, against the same battle headless: the same seed gives the same turns, casts,
// hits and deaths, and the same state once it is decided.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/content/GameContent.h"
#include "game/view/battlescene/AutoPlay.h"
#include "game/view/battlescene/BattleTestScene.h"
#include "game/view/battlescene/PlayedBattle.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "tests/game/app/ProgramRun.h"
#include "tests/game/app/WatchedPlay.h"

using namespace brennic::battlefield;
using namespace brennic::battlescene;

namespace brennic::program_test {
namespace {

constexpr uint64_t kSeed = 424242;
constexpr const char* kSeedText = "424242";
// Enough for the alley to be decided drawn with its presentation's waits.
constexpr int64_t kStepLimit = 9000;

struct Played {
    std::vector<std::string> trace;
    uint64_t hash = 0;
    bool decided = false;
    int64_t steps = 0;
};

bool decided(Director& d) {
    Scene* battle = d.GetLiveScene("Battle");
    const auto* level = battle ? static_cast<Level*>(battle->first_of_type(Level::kTypeId)) : nullptr;
    return level && (level->victory || level->defeat);
}

// The trace, one line each, then the hash, whether it was decided and the fixed steps it took.
void write_played(const std::string& path, Director& d, int64_t steps) {
    std::ofstream out(path);
    if (PlayedBattleServices* s = played_battle_services(d))
        for (const std::string& line : s->trace) out << "T " << line << "\n";
    out << "H " << played_battle_hash(d) << "\nD " << decided(d) << "\nS " << steps << "\n";
}

Played read_played(const std::string& path) {
    Played p;
    std::istringstream in(read_text(path));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("T ", 0) == 0) p.trace.push_back(line.substr(2));
        if (line.rfind("H ", 0) == 0) p.hash = std::stoull(line.substr(2));
        if (line.rfind("D ", 0) == 0) p.decided = line.substr(2) == "1";
        if (line.rfind("S ", 0) == 0) p.steps = std::stoll(line.substr(2));
    }
    return p;
}

// The same battle headless, stepped by a plain stepper.
Played play_headless(const std::string& demo) {
    ResourceManager::clear();
    reset_file_cache();
    resource_layers().set_folders({demo + "/"});
    content::ContentErrors errors;
    auto content = content::load_game_content(errors);
    install_auto_play_rules();
    Played p;
    {
        Director d;
        d.context.headless = true;
        d.context.use_content(content);
        d.seed_random(kSeed);
        EXPECT_NE(start_played_battle(d, "levels/alley/easy/alley.lvl", kDeveloperTeamFile, true, false), nullptr);
        FixedStepper stepper(d);
        while (!decided(d) && p.steps < kStepLimit) {
            stepper.step(1);
            ++p.steps;
        }
        const std::string path = std::string(::testing::TempDir()) + "/headless_battle.txt";
        write_played(path, d, p.steps);
        p = read_played(path);
        set_battle_services(d, nullptr);
    }
    ResourceManager::clear();
    reset_file_cache();
    return p;
}

class BattleFrameLoop : public ProgramRun {};

TEST_F(BattleFrameLoop, TheDeveloperBattleDrawnByTheGamesLoopTakesTheSameTurnsAsHeadless) {
    const char* source_dir = std::getenv("QUILL_SOURCE_DIR");
    const std::string demo = std::string(source_dir ? source_dir : QUILL_SOURCE_DIR) + "/demo";
    const std::string report = root + "/drawn_battle.txt";
    EXPECT_EXIT(run_program(demo, xdg,
                            {"-screen_mode", "windowed", "-window__width", "640", "-window_height", "360",
                             "-antialias", "0", "-testscene", "battle", "-testseed", kSeedText, "-testautoplay", "true"},
                            1 << 30,
                            [report](QuilApplication& app) {
                                auto pass = app.event_source;
                                static Hearing hearing;
                                static std::map<std::string, std::string> heard;
                                app.event_source = [&app, pass, report, done = false, heard_at = int64_t(-1)](PlatformEvent& e) mutable {
                                    if (heard_at != app.frames_presented) {
                                        heard_at = app.frames_presented;
                                        hearing.listen(app, heard);
                                    }
                                    if (!done && (decided(app.director) || app.fixed_steps >= kStepLimit)) {
                                        done = true;
                                        write_played(report, app.director, app.fixed_steps);
                                        std::ofstream out(report + ".heard");
                                        for (const auto& [k, v] : heard) out << k << ": " << v << "\n";
                                        e = PlatformEvent{};
                                        e.type = PlatformEventType::WindowCloseRequested;
                                        return true;
                                    }
                                    return pass(e);
                                };
                            }),
                ::testing::ExitedWithCode(0), "");
    const Played drawn = read_played(report);
    // Every cast, hit, death and turn start of the battle, its bar and its ending ask for sounds
    // of the demo's sets.
    std::map<std::string, std::string> heard = read_report(report + ".heard");
    EXPECT_EQ(heard["sounds the sets lack"], "ok");
    EXPECT_GT(std::atoi(heard["sounds asked"].c_str()), 20);
    const Played headless = play_headless(demo);
    RecordProperty("drawn_steps", std::to_string(drawn.steps));
    RecordProperty("drawn_decided", drawn.decided ? "yes" : "no");
    RecordProperty("headless_steps", std::to_string(headless.steps));
    ASSERT_TRUE(headless.decided) << "the headless alley ends within " << kStepLimit << " steps";
    ASSERT_GT(drawn.trace.size(), 20u) << "the drawn battle played casts and hits";
    // Drawn, the battle waits for its clips, so it takes more steps to the same turns.
    if (drawn.decided) {
        EXPECT_EQ(drawn.trace, headless.trace);
        EXPECT_EQ(drawn.hash, headless.hash);
        EXPECT_GT(drawn.steps, headless.steps);
    } else {
        ASSERT_LE(drawn.trace.size(), headless.trace.size());
        EXPECT_EQ(drawn.trace, std::vector<std::string>(headless.trace.begin(), headless.trace.begin() + drawn.trace.size()));
    }
}

}  // namespace
}  // namespace brennic::program_test
