// Petting a cat figure: the stroke's cursor cycle, the annoyance of clicks that makes the cat hiss,
// and its calming down before it can be petted again.
#include "game/view/menus/CatPetting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brennic::menus {
namespace {

constexpr double kStep = 1.0 / 60.0;

// Holds select over the cat for `seconds`, releasing it at each of the clicks' times (seconds from
// the start); the meter calms every frame as the screen's update does. Answers the reaction of the
// last frame and counts the hisses.
struct Petting {
    double meter = 0.0, pet_time = 0.0;
    bool angry = false;
    int hisses = 0;
    PetReaction last = PetReaction::Refused;
    void run(double seconds, const std::vector<double>& clicks) {
        size_t next = 0;
        const int frames = static_cast<int>(seconds / kStep + 0.5);
        for (int f = 0; f < frames; ++f) {
            const double now = f * kStep;
            bool released = false;
            while (next < clicks.size() && clicks[next] <= now + 1e-9) {
                released = true;
                ++next;
            }
            last = pet_frame(meter, angry, pet_time, released, kStep);
            if (last == PetReaction::Hisses) ++hisses;
            cool_down(meter, angry, kStep);
        }
    }
};

TEST(CatPetting, SixQuickClicksMakeTheCatHissUntilItHasCalmedDown) {
    const struct {
        const char* what;
        std::vector<double> clicks;
        int hisses;
        bool angry_after;
    } cases[] = {
        {"five clicks in two seconds", {0.0, 0.4, 0.8, 1.2, 1.6}, 0, false},
        {"six clicks in under two seconds", {0.0, 0.3, 0.6, 0.9, 1.2, 1.5}, 1, true},
        {"six clicks spread over eight seconds", {0.0, 1.6, 3.2, 4.8, 6.4, 8.0}, 0, false},
        {"a click on the angry cat hisses again", {0.0, 0.3, 0.6, 0.9, 1.2, 1.5, 1.8}, 2, true},
    };
    for (const auto& c : cases) {
        Petting p;
        p.run(c.clicks.back() + kStep, c.clicks);
        EXPECT_EQ(p.hisses, c.hisses) << c.what;
        EXPECT_EQ(p.angry, c.angry_after) << c.what;
        EXPECT_EQ(p.last == PetReaction::Petted, !c.angry_after) << c.what;
        if (c.angry_after) { EXPECT_EQ(p.pet_time, 0.0) << c.what; }
    }
}

TEST(CatPetting, AnAngryCatIsPettedAgainOnceItsMeterIsBelowSix) {
    Petting p;
    p.run(1.5 + kStep, {0.0, 0.3, 0.6, 0.9, 1.2, 1.5});
    ASSERT_TRUE(p.angry);
    const double at_hiss = p.meter;
    EXPECT_GE(at_hiss, 10.0);
    // Just short of calm: the meter has not fallen below 6 yet.
    p.run(at_hiss - 6.0 - 0.1, {});
    EXPECT_TRUE(p.angry);
    EXPECT_EQ(p.last, PetReaction::Refused);
    p.run(0.3, {});
    EXPECT_FALSE(p.angry);
    EXPECT_EQ(p.last, PetReaction::Petted);
    // The meter never goes past its cap nor below 0.
    double meter = 30.0;
    bool angry = false;
    cool_down(meter, angry, 0.0);
    EXPECT_EQ(meter, 11.0);
    cool_down(meter, angry, 20.0);
    EXPECT_EQ(meter, 0.0);
}

TEST(CatPetting, TheStrokeCyclesThroughTheCursorsAtEighteenFramesASecond) {
    double meter = 0.0, pet_time = 0.0;
    bool angry = false;
    std::vector<std::string> seen;
    for (int f = 0; f < 20; ++f) {
        pet_frame(meter, angry, pet_time, false, 1.0 / 18.0);
        seen.push_back(pet_cursor(pet_time - 1e-9));
    }
    const std::vector<std::string> cycle = {"pet_frame1", "pet_frame2", "pet_frame3", "pet_frame4", "pet_frame3", "pet_frame2"};
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], cycle[i % 6]) << i;
}

}  // namespace
}  // namespace brennic::menus
