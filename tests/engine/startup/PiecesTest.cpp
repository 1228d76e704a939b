// The smaller pieces of the shell: render-target size and letterboxing, screen-mode names,
// the frame profiler, the vsync detector and the local platform glue.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/Startup/FrameProfiler.h"
#include "engine/Startup/FrameTiming.h"
#include "engine/Startup/SettingsFile.h"
#include "engine/Startup/SteamAPI.h"
#include "engine/Startup/WindowSettings.h"
#include "util/diagnostics/Logger.h"
#include "common/TempFolder.h"

namespace brennic {
namespace {

// One window and what it should give: size and render scale in, render target and letterboxed
// viewport out. With fixed set, both must keep the 1280 by 720 shape the test passes in.
struct SizeCase {
    int32_t w, h;
    double scale;
    bool fixed;
    IntSize target;
    Viewport viewport;
};
// For 1920x1200 the width decides: 1920 * 720 / 1280 = 1080 rows, leaving 120, so y is 60. For
// 1000x1000 the 437 spare rows halve to 218, the odd one rounded down. The last row has the same
// window as the second but no fixed aspect, so it fills the window without bars.
const SizeCase kSizeCases[] = {
    {2560, 1440, 1.0, true, {2560, 1440}, {0, 0, 2560, 1440}},
    {1920, 1200, 1.0, true, {1920, 1080}, {0, 60, 1920, 1080}},
    {1280, 720, 2.0, true, {2560, 1440}, {0, 0, 1280, 720}},
    {1000, 1000, 1.0, true, {1000, 563}, {0, 218, 1000, 563}},   // 562.5 rounds up
    {2560, 1080, 1.0, true, {1920, 1080}, {320, 0, 1920, 1080}},  // wider: bars left and right
    {1920, 1200, 1.0, false, {1920, 1200}, {0, 0, 1920, 1200}},
};

TEST(WindowSettings, RenderTargetKeepsTheVirtualAspectAndTheViewportIsCentred) {
    for (const SizeCase& c : kSizeCases) {
        WindowSettings s;
        s.width = c.w;
        s.height = c.h;
        s.render_scale = c.scale;
        const IntSize t = render_target_size(s, c.fixed, 1280, 720);
        EXPECT_EQ(t.width, c.target.width) << c.w << "x" << c.h;
        EXPECT_EQ(t.height, c.target.height) << c.w << "x" << c.h;
        // The viewport is worked out from the window size alone. At scale 2 the 1280x720 window
        // therefore gets a 2560x1440 target but still a 1280x720 viewport.
        const Viewport v = letterbox_viewport(c.w, c.h, c.fixed, 1280, 720);
        EXPECT_EQ(v.x, c.viewport.x) << c.w << "x" << c.h;
        EXPECT_EQ(v.y, c.viewport.y) << c.w << "x" << c.h;
        EXPECT_EQ(v.width, c.viewport.width) << c.w << "x" << c.h;
        EXPECT_EQ(v.height, c.viewport.height) << c.w << "x" << c.h;
    }
}

TEST(WindowSettings, ScreenModeNames) {
    EXPECT_EQ(screen_mode_from_text("Windowed"), 0);
    EXPECT_EQ(screen_mode_from_text("BORDERLESS"), 2);
    EXPECT_EQ(screen_mode_from_text("fullscreen"), 1);
    // A name that screen_mode_text gives for none of the three modes reads as 1, the same as
    // fullscreen.
    EXPECT_EQ(screen_mode_from_text("maximised"), 1);
    EXPECT_STREQ(screen_mode_text(0), "windowed");
    EXPECT_STREQ(screen_mode_text(1), "fullscreen");
    EXPECT_STREQ(screen_mode_text(2), "borderless");
}

TEST(FrameProfiler, LabelsFormatsAndTheThreeSecondWindow) {
    // A million ticks a second, starting at tick 0, so one tick is a microsecond and 16667 ticks
    // print as 16.667ms.
    FrameProfiler p(1000000, 0);
    EXPECT_EQ(p.records[FrameProfiler::FixedUpdate].label, "   Fixed Update Time");
    // Time labels are padded on the left to 20 characters, count labels to 15, so that each group
    // lines up.
    EXPECT_EQ(p.records[FrameProfiler::Frame].label.size(), 20u);
    EXPECT_EQ(p.records[FrameProfiler::ComponentCount].label, "Component Count");
    EXPECT_EQ(p.records[FrameProfiler::DrawCalls].label.size(), 15u);
    EXPECT_EQ(p.records[FrameProfiler::Frame].format_ticks(16667), "16.667ms");
    EXPECT_FALSE(p.records[FrameProfiler::DrawCalls].format_ticks);
    EXPECT_FALSE(Logger::channel_enabled("Profiler"));

    p.records[FrameProfiler::DrawCalls].pending = 7;
    p.fold_frame(16000);
    // A reference, so the checks below see what later folds do to the record. Folding turns
    // pending into one sample and clears it, which is why the next frame adds 0 and not another 7.
    const ProfilerRecord& calls = p.records[FrameProfiler::DrawCalls];
    EXPECT_EQ(calls.count, 1);
    EXPECT_EQ(calls.min, 7);
    EXPECT_EQ(calls.max, 7);
    EXPECT_EQ(calls.pending, 0);
    p.fold_frame(32000);  // a frame that drew nothing still counts, as 0
    EXPECT_EQ(calls.count, 2);
    EXPECT_EQ(calls.total, 7);
    EXPECT_EQ(calls.min, 0);
    // Frame time is the gap between folds: 16000 from the start, then 16000 more.
    EXPECT_EQ(p.records[FrameProfiler::Frame].total, 32000);
    p.fold_frame(3000000);  // past three seconds: every record starts afresh
    EXPECT_EQ(calls.count, 0);
    EXPECT_EQ(p.records[FrameProfiler::Frame].count, 0);
    EXPECT_DOUBLE_EQ(p.elapsed, 0.0);
    // Negative on purpose: a maximum that began at 0 after the reset would stay at 0.
    p.records[FrameProfiler::FixedUpdate].add(-5);
    EXPECT_EQ(p.records[FrameProfiler::FixedUpdate].max, -5);  // the first sample sets both
}

TEST(FrameTiming, DetectorLeavesVsyncForUnevenFramesAndComesBackForEvenOnes) {
    FrameTiming t;
    t.reset(60.0, 1000000);
    ASSERT_TRUE(t.snap_to_vsync);
    int64_t now = 0;
    t.on_swap(now);
    // Frames of 1.3 refreshes: snapped and measured sums part by 5 ms once the ring is full.
    int frames = 0;
    while (t.snap_to_vsync && frames < 1000) {
        // 1.3 times the 16666 ticks of a 60 Hz refresh, so each frame runs 5000 ticks over a
        // single refresh. The cap of 1000 frames ends the loop even if the detector never
        // switches.
        now += 21666;
        t.on_swap(now);
        ++frames;
    }
    EXPECT_FALSE(t.snap_to_vsync);
    // The detector must not give up on the first uneven frames.
    EXPECT_GE(frames, 4);
    EXPECT_LT(frames, 1000);
    frames = 0;
    while (!t.snap_to_vsync && frames < 1000) {
        now += 16666;
        t.on_swap(now);
        ++frames;
    }
    EXPECT_TRUE(t.snap_to_vsync);
    EXPECT_GE(frames, 16);  // the hysteresis wants sixteen close frames in a row
    EXPECT_LT(frames, 1000);
}

// With a rate of 0 there is no refresh period to compare with, so 300 perfectly even swaps neither
// turn snapping on nor advance frame_count.
TEST(FrameTiming, NoRefreshRateMeansNoDetectorAndNoSnapping) {
    FrameTiming t;
    t.reset(0.0, 1000000);
    EXPECT_FALSE(t.snap_to_vsync);
    for (int i = 1; i <= 300; ++i)
        t.on_swap(i * 16666);
    EXPECT_FALSE(t.snap_to_vsync);
    EXPECT_EQ(t.frame_count, 0);
    // The first frame counts as one 60 Hz frame, then goes through the smoothing filter.
    EXPECT_EQ(t.next_frame_time(), 16666 / 4);
}

TEST(FrameTiming, SnappedFrameTimesAreWholeRefreshesAndKeepTheRemainder) {
    FrameTiming t;
    t.reset(144.0, 1000000);
    // 1000000 / 144 is 6944.4, cut down to whole ticks.
    const int64_t period = 6944;
    EXPECT_EQ(t.nominal(), period);
    EXPECT_EQ(t.next_frame_time(), period);  // no previous swap: one refresh
    t.last_swap = 10000;
    t.prev_swap = 1;
    // Uses up the made-up gap of 9999 ticks, so its result stays out of the sums. The loop then
    // sets just last_swap and relies on next_frame_time to move prev_swap along.
    t.next_frame_time();
    int64_t now = 10000, total_dt = 0, total_raw = 0;
    for (int i = 0; i < 1000; ++i) {
        const int64_t raw = (i % 2) ? 6900 : 6990;
        now += raw;
        t.last_swap = now;
        const int64_t dt = t.next_frame_time();
        EXPECT_EQ(dt % period, 0);
        total_dt += dt;
        total_raw += raw;
    }
    // The measured times add up to 500 * (6990 + 6900) = 6945000, a thousand single refreshes to
    // 6944000. The slack of two refreshes also covers the remainder carried in from the call
    // before the loop.
    EXPECT_LE(std::llabs(total_dt - total_raw), 2 * period);
}

// A name outside the table, even one that differs just in case, gives an empty code and not
// English; the fallback to "en" belongs to game_language_code.
TEST(SteamAPI, LanguageTableIsExactAndCaseSensitive) {
    struct LanguageCase {
        const char* name;
        const char* code;
    };
    for (const LanguageCase c :
         {LanguageCase{"latam", "es-419"}, LanguageCase{"brazilian", "pt-BR"},
          LanguageCase{"schinese", "zh-CN"}, LanguageCase{"english", "en"}, LanguageCase{"koreana", "ko"},
          LanguageCase{"English", ""}, LanguageCase{"klingon", ""}})
        EXPECT_EQ(steam_language_code(c.name), c.code) << c.name;
}

// The region counts where the table has a variant for it, as with pt_BR and zh_TW; otherwise the
// language part decides, so de_AT gives german. An unknown language gives english.
TEST(SteamAPI, SystemLocalesMapToTableNames) {
    struct LocaleCase {
        const char* locale;
        const char* name;
    };
    for (const LocaleCase c :
         {LocaleCase{"pt_BR", "brazilian"}, LocaleCase{"pt", "portuguese"}, LocaleCase{"pt_PT", "portuguese"},
          LocaleCase{"zh_CN", "schinese"}, LocaleCase{"zh_TW", "tchinese"}, LocaleCase{"de_AT", "german"},
          LocaleCase{"es", "spanish"}, LocaleCase{"es-419", "latam"}, LocaleCase{"xx", "english"}})
        EXPECT_EQ(steam_language_for_locale(c.locale), c.name) << c.locale;
}

// Fixed lists put in place of steam.locales, so the expected language does not depend on the
// machine running the test.
std::vector<std::string> german_locales() { return {"de_DE", "en_US"}; }
std::vector<std::string> no_locales() { return {}; }

TEST(SteamAPI, GameLanguageFromSettingThenEnvironmentThenLocales) {
    Logger::set_error_suppression(true, true);
    // A value inherited from the shell would outrank the locales and change the first answers.
    unsetenv("QUILL_STEAM_LANGUAGE");
    SettingsFile settings;
    SteamAPI steam;
    EXPECT_EQ(steam.game_language_code(), "en");  // not initialised
    steam.init(&settings);
    EXPECT_TRUE(steam.initialised);
    steam.locales = &german_locales;
    EXPECT_EQ(steam.game_language_code(), "de");
    steam.locales = &no_locales;
    EXPECT_EQ(steam.game_language_code(), "en");
    setenv("QUILL_STEAM_LANGUAGE", "latam", 1);
    EXPECT_EQ(steam.game_language_code(), "es-419");
    // The environment still says latam here, yet the answer is "en": a setting that is present
    // wins even when its name is unknown, and the lookup does not move on to the next source.
    settings.values["steam_language"] = "Brazilian";  // not the table's spelling
    EXPECT_EQ(steam.game_language_code(), "en");
    settings.values["steam_language"] = "brazilian";
    EXPECT_EQ(steam.game_language_code(), "pt-BR");
    // The environment belongs to the whole process, so the value would otherwise reach tests run
    // later.
    unsetenv("QUILL_STEAM_LANGUAGE");
    EXPECT_EQ(settings.values.count("steam_persona_name"), 0u);  // asking stores nothing
}

TEST(SteamAPI, IdentityFriendsAndDeck) {
    SettingsFile settings;
    SteamAPI steam;
    EXPECT_EQ(steam.get_persona_name(), "");
    EXPECT_TRUE(steam.get_friend_names().empty());
    steam.init(&settings);
    EXPECT_EQ(steam.get_steam_id_text(), "");
    EXPECT_TRUE(steam.get_friend_names().empty());
    // Set after init and still seen: the values are read from the settings at each call, so the
    // SettingsFile has to outlive the SteamAPI's use of it. Declaring it first ensures that.
    settings.values["steam_persona_name"] = "Mittens";
    EXPECT_EQ(steam.get_persona_name(), "Mittens");
    EXPECT_FALSE(steam.is_steam_deck());
    settings.values["steam_deck"] = "true";
    EXPECT_TRUE(steam.is_steam_deck());
}

TEST(SteamAPI, AchievementsAreStoredOncePerChangeAndSurviveARestart) {
    Logger::set_error_suppression(true, true);
    // mkdtemp writes the real folder name over the X's in this string, so it must be a modifiable
    // buffer, and the path is built after the call.
    std::string pattern = brennic::test::temp_name("quill_stats_XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string path = std::string(pattern) + "/steam_stats.txt";
    {
        SteamAPI steam;
        steam.stats_path = path;
        steam.set_achievement("FIRST_LITTER");  // not initialised: ignored
        EXPECT_FALSE(steam.stats_pending);
        steam.init(nullptr);
        steam.set_achievement("FIRST_LITTER");
        EXPECT_TRUE(steam.stats_pending);
        steam.store_stats_if_pending();
        // Nothing is pending any more, so this second call must not write again; store_count stays
        // at 1.
        steam.store_stats_if_pending();
        EXPECT_EQ(steam.store_count, 1);
        EXPECT_FALSE(steam.stats_pending);
    }
    {
        // A fresh object stands for the next start of the game. It never sets FIRST_LITTER itself,
        // so that name can be in the file at the end just because the first run stored it.
        SteamAPI steam;
        steam.stats_path = path;
        steam.init(nullptr);
        steam.set_achievement("NINE_LIVES");
        steam.store_stats_if_pending();
    }
    std::ifstream in(path);
    std::string a, b, extra;
    in >> a >> b;
    EXPECT_EQ(a, "FIRST_LITTER");
    EXPECT_EQ(b, "NINE_LIVES");
    // A third word would mean that the second run had written an achievement twice.
    EXPECT_FALSE(in >> extra);
    std::filesystem::remove_all(pattern);
}

}  // namespace
}  // namespace brennic
