// The statuses that only put something on show ask the battle's presentation for it where they
// land: a spell clip on the struck cell, a shake of the screen, a distortion ring.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/characters/DamageInstance.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace brennic {
namespace {

using bound_test::BoundBattle;
using battlefield::SpellParticle;

// Notes what the rules ask to be shown; drawing keeps a clip alive until the test ends.
class NotingView : public Presentation {
public:
    // Clips are asked for through the same call as animations, so the names noted here are the
    // resolved clip names that the tests compare.
    void queue_animation(Component*, std::string_view a) override { clips.emplace_back(a); }
    // One answer serves whatever component asks. While drawing is false, nothing counts as still
    // playing.
    bool is_busy(const Component*) const override { return drawing; }
    void show_number(Component*, double, std::string_view) override {}
    void play_sound_event(std::string_view e, Component*) override { sounds.emplace_back(e); }
    void shake_screen(Component* in_scene_of, double time, double intensity) override {
        shakes.emplace_back(in_scene_of, time, intensity);
    }
    void distortion_ring(Component* at, double speed, double intensity, double radius) override {
        rings.emplace_back(at, speed, intensity, radius);
    }
    bool drawing = false;
    std::vector<std::string> clips, sounds;
    std::vector<std::tuple<Component*, double, double>> shakes;
    std::vector<std::tuple<Component*, double, double, double>> rings;
};

// S at (3, 3) strikes toward +x; bare ground on every cell so the hit reaches the cell's ground.
struct Stage {
    BoundBattle b;
    NotingView view;
    Character* s = b.cat("S", {3, 3}, 1);
    Character* f = b.cat("F", {5, 3}, 2);
    Stage() {
        b.lay_bare_ground();
        b.director->set_presentation(&view);
        // Blast is known only under its two suffixed names and Ring only under its bare one, so
        // the clip cases can tell a choice between F and B from a plain name. The hook is static
        // and outlives the stage, hence the reset in the destructor.
        SpellParticle::symbol_exists = [](std::string_view name) { return name == "BlastF" || name == "BlastB" || name == "Ring"; };
        b.frame();
    }
    ~Stage() {
        // Both pointers are cleared before the members go: view is destroyed before b, so the
        // director would otherwise hold a dangling presentation while the battle is torn down.
        SpellParticle::symbol_exists = nullptr;
        b.director->set_presentation(nullptr);
    }
    // A hit of the source carrying one status, landed on a cell as a cast's hit lands.
    void land(const char* status, int stacks, const std::string& data, iVec2D cell, iVec2D direction,
              bool with_source = true) {
        DamageInstance d;
        d.amount = 1;
        d.type = characters::damage_type::spell;
        // Without a source the hit still lands with its status, which is how the tests reach the
        // case where nothing may be shown.
        d.source = with_source ? s->grid_object : nullptr;
        d.direction = direction;
        d.id = DamageInstance::NextID();
        d.target_cell = cell;
        // The status carries a pointer to its data, so the string goes through the battle's keep
        // instead of pointing at a temporary.
        d.effects.push_back(DamageInstance::StatusApplication{characters::intern_status_name(status), stacks, 1.0, &b.keep(data)});
        b.grid->damage_tile(d, cell);
    }
};

TEST(ShowEffects, AClipOnACellTurnsTowardTheHitAndPlaysItsSpawnSound) {
    struct ClipCase {
        const char* data;
        iVec2D direction;
        const char* clip;
        double mirror;
    };
    // The direction alone decides the outcome: toward +x gives the B clip unmirrored, toward -x
    // the F clip mirrored to -1, toward -y the F clip unmirrored. Ring has no F or B variant, so
    // its bare name is used.
    const ClipCase cases[] = {
        {"Blast", {1, 0}, "BlastB", 1.0},
        {"Blast", {-1, 0}, "BlastF", -1.0},
        {"Blast", {0, -1}, "BlastF", 1.0},
        {"Ring", {1, 0}, "Ring", 1.0},
    };
    for (const ClipCase& k : cases) {
        SCOPED_TRACE(std::string(k.data) + " toward " + std::to_string(k.direction.x));
        Stage w;
        // This has to be set before the hit lands, as the clip is looked up in the scene
        // afterwards.
        w.view.drawing = true;
        w.land("VisualFXTile", 1, k.data, {6, 2}, k.direction);
        ASSERT_EQ(w.view.clips, std::vector<std::string>{k.clip});
        // The sound is named after the data, not the resolved clip: both BlastB and BlastF give
        // SpellSpawn_Blast.
        EXPECT_EQ(w.view.sounds, std::vector<std::string>{std::string("SpellSpawn_") + k.data});
        SpellParticle* shown = nullptr;
        for (Entity* e : w.b.scene->entities)
            if (auto* p = e->GetComponent<SpellParticle>()) shown = p;
        ASSERT_NE(shown, nullptr);
        // The clip sits at the middle of its cell: cell (6, 2) gives x 6.5 and z 2.5, the cell's
        // second coordinate running along z.
        EXPECT_NEAR(shown->position.x, 6.5, 0.01);
        EXPECT_NEAR(shown->position.z, 2.5, 0.01);
        EXPECT_EQ(shown->mirror_x, k.mirror);
        EXPECT_FALSE(shown->character.valid()) << "it stands for no one and holds no turn";
        // The view still reports itself busy, so the clip is removed by hand before the stage
        // goes.
        shown->destroy_entity();
    }
    Stage w;
    w.land("VisualFXTile", 1, "Blast", {6, 2}, {1, 0}, false);
    EXPECT_TRUE(w.view.clips.empty()) << "a hit without a source shows nothing";
}

// The shake's time is the data's "time", else the stacks; its intensity the data's, else 5.
TEST(ShowEffects, AShakeAsksForItsTimeAndIntensityInTheScenesOfWhereItLands) {
    struct ShakeCase {
        bool on_tile;
        int stacks;
        const char* data;
        double time, intensity;
    };
    // In the first row the data's 0.5 wins over 2 stacks. In the last the data names no time, so 4
    // stacks give 4.0 while the intensity of 9 still comes from the data.
    const ShakeCase cases[] = {
        {true, 2, "{ time 0.5 intensity 3 }", 0.5, 3.0},
        {true, 2, "", 2.0, 5.0},
        {false, 1, "", 1.0, 5.0},
        {false, 4, "{ intensity 9 }", 4.0, 9.0},
    };
    for (const ShakeCase& k : cases) {
        SCOPED_TRACE(std::string(k.on_tile ? "tile " : "character ") + k.data);
        Stage w;
        if (k.on_tile)
            w.land("DoScreenShake", k.stacks, k.data, {6, 2}, {1, 0});
        else
            w.b.apply("DoScreenShake", w.f, k.stacks, k.data, w.s);
        ASSERT_EQ(w.view.shakes.size(), 1u);
        const auto [at, time, intensity] = w.view.shakes[0];
        // On a tile the shake is asked for at the source's grid object, not at the struck cell; on
        // a character it is asked for at that character. This is why a tile hit without a source
        // has nowhere to shake.
        EXPECT_EQ(at, k.on_tile ? static_cast<Component*>(w.s->grid_object) : static_cast<Component*>(w.f));
        EXPECT_DOUBLE_EQ(time, k.time);
        EXPECT_DOUBLE_EQ(intensity, k.intensity);
    }
    Stage w;
    w.land("DoScreenShake", 2, "", {6, 2}, {1, 0}, false);
    EXPECT_TRUE(w.view.shakes.empty()) << "a hit without a source shakes nothing";
}

TEST(ShowEffects, ARingSpreadsFromTheCharacterItLandsOn) {
    Stage w;
    w.b.apply("DoDistortionRing", w.f, 1, "", w.s);
    w.b.apply("DoDistortionRing", w.f, 1, "{ speed 5 radius 3 }", w.s);
    // The second application to the same character must show a ring of its own and not be
    // swallowed by the first.
    ASSERT_EQ(w.view.rings.size(), 2u);
    // Empty data gives speed 20, intensity 1 and radius 10. The second ring replaces speed and
    // radius and keeps the default intensity, so the keys are read independently.
    EXPECT_EQ(w.view.rings[0], std::make_tuple(static_cast<Component*>(w.f), 20.0, 1.0, 10.0));
    EXPECT_EQ(w.view.rings[1], std::make_tuple(static_cast<Component*>(w.f), 5.0, 1.0, 3.0));
}

}  // namespace
}  // namespace brennic
