// Effects that ask the battle's picture for what their name says.
#include <gtest/gtest.h>

#include <array>

#include "game/rules/passives/field/BattleModifiers.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/statuses/instant/RecordBoardFixture.h"

namespace record_and_field_effects_test {
namespace {

// What the picture's hooks were asked, one line a call, while the object lasts.
struct PictureCalls {
    std::vector<std::string> calls;
    // The hooks are shared by the whole program and capture this, so the object must stay where it
    // was built, and two must not overlap: the later one takes over the hooks, and whichever ends
    // first clears them for both.
    PictureCalls() {
        play_battle_background = [this](Component& at, bool with_bar) {
            calls.push_back(std::string("background of ") + static_cast<Character&>(at).name + (with_bar ? " with the bar" : ""));
        };
        // std::to_string prints a double with six decimals, hence "2.500000" for 2.5 in the table.
        fade_ambient_light_back = [this](Component&, double seconds) { calls.push_back("light back over " + std::to_string(seconds)); };
        burst_particles = [this](Component& at, const std::string& definition, int count, Vec3D v) {
            calls.push_back(definition + " x" + std::to_string(count) + " from " + static_cast<Character&>(at).name + " along (" +
                            std::to_string(int(v.x)) + "," + std::to_string(int(v.y)) + "," + std::to_string(int(v.z)) + ")");
        };
    }
    ~PictureCalls() {
        play_battle_background = nullptr;
        fade_ambient_light_back = nullptr;
        burst_particles = nullptr;
    }
};

struct PictureRow {
    const char* status;
    int amount;
    const char* data;
    bool with_hit;
    const char* call;
};

TEST(BattlePicture, EachAsksThePictureForWhatItsNameSays) {
    // A PlayBackground amount of 0 leaves the bar out and 2 brings it in. The burst takes its
    // count from the data, not from the stacks, and passes -1 when none is given. Its direction
    // comes from the hit: {0, -1} on the board arrives as (0,0,-1), board y becoming z, and
    // without a hit it is zero.
    const PictureRow rows[] = {
        {"PlayBackground", 0, "", false, "background of F"},
        {"PlayBackground", 2, "", false, "background of F with the bar"},
        {"RemoveAmbientLightEffects", 1, "2.5", false, "light back over 2.500000"},
        {"ParticleBurst", 1, "{ particle_system Sparks amount 6 }", true, "Sparks x6 from F along (0,0,-1)"},
        {"ParticleBurst", 1, "Sparks", false, "Sparks x-1 from F along (0,0,0)"},
        {"ParticleBurst", 1, "{ particle_system Sparks }", false, "Sparks x-1 from F along (0,0,0)"},
    };
    for (const PictureRow& row : rows) {
        SCOPED_TRACE(std::string(row.status) + " " + row.data);
        PictureCalls picture;
        BoundBattle b;
        Character* s = b.cat("S", {4, 5}, 1);
        Character* f = b.cat("F", {4, 4}, 2);
        DamageInstance hit;
        hit.source = s->grid_object;
        hit.direction = {0, -1};
        hit.id = DamageInstance::NextID();
        // Null is the expected result here: the status does its work on landing and hands back no
        // object.
        EXPECT_EQ(apply_status(row.status, f, row.amount, &b.keep(row.data), s, row.with_hit ? &hit : nullptr, false, true),
                  nullptr);
        // Comparing the whole list also catches a second call or one to another hook.
        EXPECT_EQ(picture.calls, std::vector<std::string>{row.call});
    }
}

// Headless, nothing draws the battle, and the statuses change nothing.
TEST(BattlePicture, WithoutAPictureNothingIsAsked) {
    BoundBattle b;
    Character* f = b.cat("F", {4, 4}, 2);
    for (const char* status : {"PlayBackground", "RemoveAmbientLightEffects", "ParticleBurst"})
        EXPECT_EQ(b.apply(status, f, 1, "1"), nullptr) << status;
}

// The wall of eyes is aimed at the three "weights"; one left out counts as 0 unremarked, one that
// is no number counts as 0 and is told of, naming the target and which weight it is.
TEST(BattlePicture, EyeWeightsThatAreNoNumbersAreToldOfAndCountAsZero) {
    struct Case {
        const char* data;
        std::array<double, 3> weights;
        std::vector<const char*> told;
    };
    // A told entry counts weights from 1, so "high" in second place is "weight 2". The words yes
    // and no are not read as 1 and 0.
    const Case cases[] = {
        {"{ weights [0.5 1 2] }", {0.5, 1, 2}, {}},
        {"{ weights [0.5] }", {0.5, 0, 0}, {}},
        {"{ other 1 }", {0, 0, 0}, {}},
        {"{ weights [0.5 high 2] }", {0.5, 0, 2}, {"weight 2"}},
        {"{ weights [yes 1 no] }", {0, 1, 0}, {"weight 1", "weight 3"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.data);
        test::WarningCapture warnings;
        // Starting from 9 makes a hook that was not called fail, even in the case that expects all
        // zeros.
        std::array<double, 3> aimed{9, 9, 9};
        set_eye_weight_targets = [&aimed](Component&, double a, double b, double c) { aimed = {a, b, c}; };
        BoundBattle b;
        Character* f = b.cat("F", {4, 4}, 2);
        b.apply("SetCrazyEyeBackgroundWeights", f, 1, k.data);
        // The hook holds a reference to this round's aimed, so it is cleared before the checks,
        // where a failed ASSERT would leave the test early.
        set_eye_weight_targets = nullptr;
        EXPECT_EQ(aimed, k.weights);
        // The loop below indexes the warnings by told, so the sizes must match before it runs.
        ASSERT_EQ(warnings.texts.size(), k.told.size());
        for (size_t i = 0; i < k.told.size(); ++i) {
            EXPECT_NE(warnings.texts[i].find(k.told[i]), std::string::npos) << warnings.texts[i];
            EXPECT_NE(warnings.texts[i].find("on F"), std::string::npos) << warnings.texts[i];
        }
    }
}

}  // namespace
}  // namespace record_and_field_effects_test
