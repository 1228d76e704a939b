// The fixed-step main loop driven with a simulated clock: steps, catch-up, interpolation,
// frame stepping, the frame cap, resyncs and long-run drift. No window: the GL work is skipped.
#include <gtest/gtest.h>

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <string>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/Startup/ApplicationBase.h"
#include "engine/CoreComponents/ApplicationEvents.h"
#include "util/diagnostics/Logger.h"
#include "common/TempFolder.h"

namespace brennic {
namespace {

constexpr int64_t kFreq = 1000000;     // a 1 MHz counter keeps hand calculations readable
constexpr int64_t kStep = 16666;       // trunc(1/60 s)

class TestApp : public ApplicationBase {
public:
    TestApp() {
        Logger::set_error_suppression(true, true);
        std::string pattern = brennic::test::temp_name("quill_loop_XXXXXX");
        dir = mkdtemp(pattern.data());
        settings.folder = dir + "/";
        counter_frequency = kFreq;
        counter = [this] { return now; };
        sleeper = [this](int64_t ns) {
            now += ns * kFreq / 1000000000;
            slept.push_back(ns);
        };
        event_source = [this](PlatformEvent& e) {
            now += work_ticks;  // the frame's own work, taken before the events
            work_ticks = 0;
            if (events.empty())
                return false;
            e = events.front();
            events.pop_front();
            return true;
        };
    }
    ~TestApp() override { std::filesystem::remove_all(dir); }

    void OnFixedUpdate() override { ++fixed_hooks; }
    void OnPostUpdate() override { ++post_hooks; }
    void OnFrameEnd() override { swap_times.push_back(now); }

    // One loop iteration whose frame (from the previous swap to this one) lasts `ticks`.
    void frame(int64_t ticks) {
        work_ticks = ticks;
        loop_iteration();
    }

    std::string dir;
    int64_t now = 1000000;
    int64_t work_ticks = 0;
    std::deque<PlatformEvent> events;
    std::vector<int64_t> slept;
    std::vector<int64_t> swap_times;
    int fixed_hooks = 0;
    int post_hooks = 0;
};

// What init_timing warns of, read where an unattended run writes its warnings.
std::string warnings_of_init_timing(TestApp& app) {
    Logger::set_unattended(true);
    testing::internal::CaptureStderr();
    app.init_timing();
    const std::string err = testing::internal::GetCapturedStderr();
    Logger::set_unattended(false);
    return err;
}

TEST(MainLoop, TimingSetUpReadsAndStoresItsSettings) {
    TestApp app;
    app.init_timing();
    EXPECT_EQ(app.perf_frequency, kFreq);
    EXPECT_EQ(app.ticks_per_step, kStep);
    EXPECT_EQ(app.cap_ticks, 0);
    EXPECT_TRUE(app.running);
    EXPECT_EQ(app.settings.values.at("update_rate"), "60");
    EXPECT_EQ(app.settings.values.at("update_multiplicity"), "1");
    EXPECT_EQ(app.settings.values.at("unlock_framerate"), "true");
    EXPECT_EQ(app.settings.values.at("framerate_cap"), "0");
}

TEST(MainLoop, FirstFrameResyncsToOneStepAndRendersWithAlphaOne) {
    TestApp app;
    app.frame_timing.reset(60.0, kFreq);
    app.init_timing();
    app.frame(0);
    EXPECT_EQ(app.fixed_steps, 0);
    EXPECT_EQ(app.unlocked_steps, 1);
    EXPECT_DOUBLE_EQ(app.unlocked_seconds, kStep / double(kFreq));
    EXPECT_EQ(app.frames_rendered, 1);
    EXPECT_DOUBLE_EQ(app.last_alpha, 1.0);
}

TEST(MainLoop, ALongStallIsDroppedInsteadOfSimulated) {
    TestApp app;
    app.frame_timing.reset(60.0, kFreq);
    app.init_timing();
    for (int i = 0; i < 10; ++i)
        app.frame(kStep);
    app.frame(200000);  // 12 refreshes at 60 Hz; the next iteration measures it
    const int64_t steps_before = app.fixed_steps;
    const int64_t unlocked_before = app.unlocked_steps;
    app.frame(kStep);
    // Eleven steps of debt are dropped; the frame runs the one step that keeps the game moving.
    EXPECT_EQ(app.fixed_steps, steps_before + 1);
    EXPECT_EQ(app.unlocked_steps, unlocked_before + 1);
    EXPECT_EQ(app.accumulator, 1);
}

TEST(MainLoop, AMachineSlowerThanEightStepsAFrameStillStepsOncePerFrame) {
    for (const bool unlocked : {true, false}) {
        TestApp app;
        app.frame_timing.reset(0.0, kFreq);
        app.settings.values["unlock_framerate"] = unlocked ? "true" : "false";
        app.init_timing();
        app.frame(0);
        const int64_t steps0 = app.fixed_steps;
        for (int i = 0; i < 20; ++i)
            app.frame(750000);  // three quarters of a second for every frame
        EXPECT_EQ(app.fixed_steps - steps0, 20) << "unlocked " << unlocked;
        // A locked frame rate renders only frames that stepped: the first one did not.
        EXPECT_EQ(app.frames_rendered, unlocked ? 21 : 20) << "unlocked " << unlocked;
    }
}

TEST(MainLoop, HighRefreshDisplayRendersEveryFrameAndStepsEveryFewFrames) {
    TestApp app;
    app.frame_timing.reset(144.0, kFreq);
    const int64_t period = kFreq / 144;  // 6944
    app.init_timing();
    app.frame(0);
    const int64_t steps0 = app.fixed_steps;
    for (int i = 0; i < 1440; ++i) {
        app.frame(period);
        EXPECT_GT(app.last_alpha, 0.0);
        EXPECT_LE(app.last_alpha, 1.0);
    }
    // Ten seconds of 144 Hz frames are 600 steps of 60 Hz, give or take the one in flight.
    EXPECT_NEAR(double(app.fixed_steps - steps0), 1440.0 * period / kStep, 1.0);
    EXPECT_EQ(app.frames_rendered, 1441);
}

TEST(MainLoop, NoDriftOverAMillionFramesOfUnevenLength) {
    TestApp app;
    app.frame_timing.reset(0.0, kFreq);  // no refresh rate known: measured times, smoothed
    app.init_timing();
    app.frame(0);
    const int64_t start = app.swap_times.back();
    const int64_t steps0 = app.fixed_steps;
    const int64_t acc0 = app.accumulator;
    for (int i = 0; i < 1000000; ++i)
        app.frame(i % 3 == 0 ? 3001 : 9002);
    const int64_t real = app.swap_times.back() - start;
    const int64_t simulated = (app.fixed_steps - steps0) * kStep + (app.accumulator - acc0);
    // The loop measures each frame one iteration later and counts its first frame as one
    // step; the smoothing filter holds back at most a frame or two. None of it grows with time.
    EXPECT_LE(std::llabs(real - simulated), 2 * kStep) << real << " vs " << simulated;
    EXPECT_FALSE(app.frame_timing.snap_to_vsync);
}

TEST(MainLoop, RefreshRateZeroNeverSnapsAndStillSteps) {
    TestApp app;
    app.frame_timing.reset(0.0, kFreq);
    EXPECT_FALSE(app.frame_timing.snap_to_vsync);
    EXPECT_EQ(app.frame_timing.nominal(), 0);
    app.init_timing();
    for (int i = 0; i < 601; ++i)
        app.frame(kStep);
    EXPECT_NEAR(double(app.fixed_steps), 600.0, 2.0);
    EXPECT_FALSE(app.frame_timing.snap_to_vsync);
}

TEST(MainLoop, MultiplicityBelowOneStillPaysTheDebt) {
    for (const char* m : {"0", "-3"}) {
        TestApp app;
        app.frame_timing.reset(60.0, kFreq);
        app.settings.values["update_multiplicity"] = m;
        app.init_timing();
        for (int i = 0; i < 61; ++i)
            app.frame(kStep);
        EXPECT_EQ(app.fixed_steps, 60) << m;
        EXPECT_LE(app.accumulator, kStep) << m;
    }
}

// The loop drops the debt of a frame that owes more than eight steps, so a batch of eight or more
// was never owed: the game stood still for good.
TEST(MainLoop, AMultiplicityPastTheLargestBatchIsNamedAndCutAndTheGameSteps) {
    for (const std::string m : {"7", "8", "1000000000"}) {
        TestApp app;
        app.frame_timing.reset(60.0, kFreq);
        app.settings.values["update_multiplicity"] = m;
        EXPECT_EQ(warnings_of_init_timing(app), m == "7" ? "" : "WARNING: The setting update_multiplicity (" + m + ") is above 7: using 7\n");
        EXPECT_EQ(app.update_multiplicity, 7) << m;
        for (int i = 0; i < 61; ++i)
            app.frame(kStep);
        EXPECT_GE(app.fixed_steps, 49) << m;
    }
}

TEST(MainLoop, MultiplicityTwoStepsInPairs) {
    TestApp app;
    app.frame_timing.reset(60.0, kFreq);
    app.settings.values["update_multiplicity"] = "2";
    app.init_timing();
    app.frame(0);
    app.frame(kStep);  // 2 steps owed: not more than 2, so no step yet
    EXPECT_EQ(app.fixed_steps, 0);
    app.frame(kStep);  // 3 steps owed: a batch of two
    EXPECT_EQ(app.fixed_steps, 2);
    EXPECT_EQ(app.accumulator, kStep);
}

TEST(MainLoop, EveryStepRunsTheHooksAndResetsTheFrameAllocator) {
    TestApp app;
    app.frame_timing.reset(60.0, kFreq);
    app.init_timing();
    app.frame(0);
    app.frame(kStep * 3);
    app.frame_allocator.alloc(100, false);
    const int64_t before = app.fixed_steps;
    app.frame(kStep);  // measures the three-refresh frame
    EXPECT_EQ(app.fixed_steps - before, 3);
    EXPECT_EQ(app.fixed_hooks, app.fixed_steps);
    EXPECT_EQ(app.post_hooks, app.fixed_steps);
    EXPECT_EQ(app.frame_allocator.offset(), 0u);
}

TEST(MainLoop, FrameStepModeHoldsTimeUntilAStepIsAskedFor) {
    TestApp app;
    app.frame_timing.reset(60.0, kFreq);
    app.init_timing();
    app.frame(0);
    app.frame_step_mode = true;
    for (int i = 0; i < 10; ++i)
        app.frame(kStep);
    EXPECT_EQ(app.fixed_steps, 0);
    EXPECT_EQ(app.frames_rendered, 11);
    EXPECT_DOUBLE_EQ(app.last_alpha, 1.0);
    app.step_once = true;
    app.frame(kStep);
    EXPECT_EQ(app.fixed_steps, 1);
    EXPECT_FALSE(app.step_once);
    app.frame(kStep);
    EXPECT_EQ(app.fixed_steps, 1);
}

TEST(MainLoop, SlowMotionAndFastForwardScaleTheFrameTime) {
    struct Case { bool slow, fast; int64_t expected_steps; };
    for (const Case c : {Case{false, false, 40}, Case{true, false, 10}, Case{false, true, 160},
                         Case{true, true, 40}}) {
        TestApp app;
        app.frame_timing.reset(60.0, kFreq);
        app.init_timing();
        app.frame(0);
        app.slow_motion = c.slow;
        app.fast_forward = c.fast;
        // One step of time per frame; 40 frames. Fast forward stays under the resync limit.
        for (int i = 0; i < 40; ++i)
            app.frame(kStep);
        EXPECT_NEAR(double(app.fixed_steps), double(c.expected_steps), 1.0) << c.slow << c.fast;
    }
}

TEST(MainLoop, TimeScaleMultipliesTheFrameTime) {
    TestApp app;
    app.frame_timing.reset(60.0, kFreq);
    app.init_timing();
    app.frame(0);
    app.time_scale = 0.5;
    for (int i = 0; i < 40; ++i)
        app.frame(kStep);
    EXPECT_NEAR(double(app.fixed_steps), 20.0, 1.0);
    EXPECT_DOUBLE_EQ(app.frame_time_scale, 0.5);
}

TEST(MainLoop, LockedFrameRateSwapsEveryFrameButRendersOnlyAfterSteps) {
    TestApp app;
    app.frame_timing.reset(60.0, kFreq);
    app.settings.values["unlock_framerate"] = "false";
    app.init_timing();
    app.frame(0);
    app.frame(0);
    const int64_t render_samples = app.profiler->records[FrameProfiler::Render].count;
    int stepping_frames = 0;
    for (int i = 0; i < 40; ++i) {
        const int64_t steps = app.fixed_steps;
        const int64_t rendered = app.frames_rendered;
        const int64_t presented = app.frames_presented;
        app.frame(i % 2 ? 2 * kStep : 1);  // alternately two refreshes and almost none
        const bool stepped = app.fixed_steps > steps;
        stepping_frames += stepped;
        EXPECT_EQ(app.frames_rendered - rendered, stepped ? 1 : 0) << i;
        EXPECT_EQ(app.frames_presented - presented, 1) << i;
    }
    EXPECT_GT(stepping_frames, 10);
    EXPECT_LT(stepping_frames, 40);
    // Render times are recorded only for frames that rendered.
    const ProfilerRecord& render = app.profiler->records[FrameProfiler::Render];
    EXPECT_EQ(render.count - render_samples, stepping_frames);
}

TEST(MainLoop, AutoplayRunsOneStepPerIterationAndRendersAtMostOncePerStepOfRealTime) {
    TestApp app;
    app.frame_timing.reset(60.0, kFreq);
    app.init_timing();
    app.autoplay_mode = true;
    app.frame(1000);
    EXPECT_EQ(app.fixed_steps, 1);
    EXPECT_EQ(app.frames_rendered, 1);  // the mark starts at 0
    app.frame(1000);
    EXPECT_EQ(app.fixed_steps, 2);
    EXPECT_EQ(app.frames_rendered, 1);
    app.frame(kStep);
    EXPECT_EQ(app.fixed_steps, 3);
    EXPECT_EQ(app.frames_rendered, 2);
}

TEST(MainLoop, FrameCapPacesFramesAndALateFrameDoesNotShortenTheNext) {
    TestApp app;
    app.frame_timing.reset(0.0, kFreq);
    app.settings.values["framerate_cap"] = "30";
    app.init_timing();
    EXPECT_EQ(app.cap_ticks, 33333);
    app.frame(5000);
    for (int i = 0; i < 5; ++i)
        app.frame(5000);
    for (size_t i = 2; i < app.swap_times.size(); ++i)
        EXPECT_EQ(app.swap_times[i] - app.swap_times[i - 1], 33333) << i;
    app.frame(50000);  // late: no sleep
    const int64_t late = app.swap_times.back();
    app.frame(5000);
    EXPECT_EQ(app.swap_times.back() - late, 33333);
}

// Rates outside 1..1000 a second overflowed the tick maths (1e-30 frames a second is 1e39 ticks
// a frame); they are clamped with a warning, and the frames are paced at the clamped rate.
TEST(MainLoop, RatesOutsideTheSaneRangeAreClampedWithAWarning) {
    struct Case {
        const char* key;
        const char* stored;
        int64_t cap_ticks;
        int64_t step_ticks;
        const char* warning;
    };
    const Case cases[] = {
        {"framerate_cap", "0.05", kFreq, kStep, "The setting framerate_cap (0.05) is outside 1..1000 a second: using 1"},
        {"framerate_cap", "1e-30", kFreq, kStep, "The setting framerate_cap (1e-30) is outside 1..1000 a second: using 1"},
        {"framerate_cap", "1e30", 1000, kStep, "The setting framerate_cap (1e+30) is outside 1..1000 a second: using 1000"},
        {"framerate_cap", "30", 33333, kStep, ""},
        {"update_rate", "1e-30", 0, kFreq, "The setting update_rate (1e-30) is outside 1..1000 a second: using 1"},
        {"update_rate", "1e9", 0, 1000, "The setting update_rate (1e+09) is outside 1..1000 a second: using 1000"},
    };
    for (const Case& c : cases) {
        TestApp app;
        app.frame_timing.reset(0.0, kFreq);
        app.settings.values[c.key] = c.stored;
        const std::string err = warnings_of_init_timing(app);
        EXPECT_EQ(err, *c.warning ? std::string("WARNING: ") + c.warning + "\n" : "") << c.stored;
        EXPECT_EQ(app.cap_ticks, c.cap_ticks) << c.stored;
        EXPECT_EQ(app.ticks_per_step, c.step_ticks) << c.stored;
        for (int i = 0; i < 4; ++i)
            app.frame(100);
        if (c.cap_ticks != 0) {
            EXPECT_EQ(app.swap_times.back() - app.swap_times[app.swap_times.size() - 2], c.cap_ticks) << c.stored;
        }
    }
}

// A picture asked for at a time that is not one is still taken, by its frame count.
TEST(MainLoop, AScreenshotTimeThatIsNoNumberOfSecondsIsRefusedWithAWarning) {
    struct Case {
        const char* stored;
        double seconds;
        const char* warning;
    };
    const Case cases[] = {
        {"4.5", 4.5, ""},
        {"soon", 0.0, "The setting screenshot_seconds (soon) is not a number of seconds: the picture is taken by its frame count"},
        {"3s", 0.0, "The setting screenshot_seconds (3s) is not a number of seconds: the picture is taken by its frame count"},
        {"-2", 0.0, "The setting screenshot_seconds (-2) is not a number of seconds: the picture is taken by its frame count"},
        {"nan", 0.0, "The setting screenshot_seconds (nan) is not a number of seconds: the picture is taken by its frame count"},
    };
    for (const Case& c : cases) {
        TestApp app;
        app.frame_timing.reset(0.0, kFreq);
        app.settings.overrides["screenshot_seconds"] = c.stored;
        app.settings.overrides["screenshot_frame"] = "7";
        const std::string err = warnings_of_init_timing(app);
        EXPECT_EQ(err, *c.warning ? std::string("WARNING: ") + c.warning + "\n" : "") << c.stored;
        EXPECT_EQ(app.screenshot_seconds, c.seconds) << c.stored;
        EXPECT_EQ(app.screenshot_frame, 7) << c.stored;
    }
}

TEST(MainLoop, SettingsAreWrittenAtTheNextStepOnlyWhenChanged) {
    TestApp app;
    app.frame_timing.reset(60.0, kFreq);
    app.init_timing();
    app.frame(0);
    app.frame(kStep);
    const std::string path = app.dir + "/settings.txt";
    ASSERT_TRUE(std::filesystem::exists(path));  // the timing defaults were new
    std::filesystem::remove(path);
    app.frame(kStep);
    EXPECT_FALSE(std::filesystem::exists(path));
    app.settings.set_int("something", 3);
    app.frame(kStep);
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(MainLoop, RestartRebuildsTheSharedSceneAndCallsOnStartAgain) {
    struct RestartApp : TestApp {
        void OnStart() override { ++starts; }
        int starts = 0;
    } app;
    app.frame_timing.reset(60.0, kFreq);
    app.init_timing();
    app.frame(0);
    app.restart_requested = true;
    app.frame(kStep);
    EXPECT_TRUE(app.restarted);
    EXPECT_FALSE(app.restart_requested);
    EXPECT_EQ(app.starts, 1);
    ASSERT_NE(app.shared_scene, nullptr);
    EXPECT_EQ(app.shared_scene, app.director.shared_scene);
    EXPECT_EQ(app.shared_scene->name, "Shared");
    EXPECT_EQ(app.fixed_steps, 0);  // the restart resyncs
}

// A component that vetoes the first quit request, as the pause menu does.
class Camera : public DeriveComponentWithBoilerplate<Camera, Component, 7> {
public:
    EventListener quit{brennic::events::OnApplicationRequestQuit, this, [this] {
                           ++quit_requests;
                           if (quit_requests == 1)
                               ApplicationBase::instance->running = true;
                       }};
    EventListener system{brennic::events::OnSystemEvent, this, [this](PlatformEvent&) { ++system_events; }};
    int quit_requests = 0;
    int system_events = 0;
};

TEST(MainLoop, CloseRequestsAskListenersWhoMayVetoOnce) {
    TestApp app;
    app.frame_timing.reset(60.0, kFreq);
    app.init_timing();
    Scene* scene = app.director.CreateScene("Base");
    Camera* cam = scene->AddComponent<Camera>(scene->create_entity());
    ASSERT_NE(cam, nullptr);
    app.frame(0);  // starts the component

    PlatformEvent close;
    close.type = PlatformEventType::WindowCloseRequested;
    app.events.push_back(close);
    app.frame(kStep);
    EXPECT_TRUE(app.running);  // vetoed
    EXPECT_EQ(cam->quit_requests, 1);

    app.events.push_back(close);
    app.frame(kStep);
    EXPECT_FALSE(app.running);
    EXPECT_EQ(cam->quit_requests, 2);

    app.events.push_back(close);
    app.frame(kStep);
    EXPECT_EQ(cam->quit_requests, 2);  // already quitting: only the system event
    EXPECT_EQ(cam->system_events, 3);
}

TEST(MainLoop, AQuitEventRightAfterACloseRequestDoesNotAskTwice) {
    TestApp app;
    app.frame_timing.reset(60.0, kFreq);
    app.init_timing();
    Scene* scene = app.director.CreateScene("Base");
    Camera* cam = scene->AddComponent<Camera>(scene->create_entity());
    app.frame(0);
    PlatformEvent close, quit;
    close.type = PlatformEventType::WindowCloseRequested;
    quit.type = PlatformEventType::Quit;
    app.events = {close, quit};
    app.frame(kStep);
    EXPECT_EQ(cam->quit_requests, 1);
    EXPECT_TRUE(app.running);
    app.events = {quit};  // a quit alone (a signal) is a close request
    app.frame(kStep);
    EXPECT_EQ(cam->quit_requests, 2);
    EXPECT_FALSE(app.running);
}

TEST(MainLoop, ResizeEventsFollowTheWindowOnlyWhileWindowed) {
    TestApp app;
    app.init_timing();
    PlatformEvent resize;
    resize.type = PlatformEventType::WindowResized;
    resize.data1 = 800;
    resize.data2 = 600;
    app.window_settings.screen_mode = 2;
    app.window_settings.width = 1920;
    app.handle_event(resize);
    EXPECT_EQ(app.window_settings.width, 1920);
    app.window_settings.screen_mode = 0;
    app.handle_event(resize);
    EXPECT_EQ(app.window_settings.width, 800);
    EXPECT_EQ(app.window_settings.height, 600);
}

}  // namespace
}  // namespace brennic
