// Spell particles without a view and with one that holds their art: when their hit lands, the
// turn they hold, placeholders on empty cells and the clip variant a direction picks.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/battlefield/DetatchedCombatEffect.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "tests/game/rules/battlefield/BattlefieldFixture.h"
#include "util/ruk/RukObject.h"

using namespace brennic::battlefield;
using namespace brennic::characters;

namespace brennic::spell_particle_test {

using test::BattleField;

// Draws every clip it is asked to (busy with it) until the test says the art ended.
class HoldingView : public Presentation {
public:
    void queue_animation(Component*, std::string_view a) override { clips.emplace_back(a); }
    bool is_busy(const Component*) const override { return drawing; }
    void show_number(Component*, double, std::string_view) override {}
    void play_sound_event(std::string_view e, Component*) override { sounds.emplace_back(e); }
    bool drawing = false;
    std::vector<std::string> clips, sounds;
};

struct Field : BattleField {
    HoldingView view;
    Field() { director->set_presentation(&view); }
};

// The view is present but reports nothing as busy, which counts as no art. The hit then waits for
// the delay alone; with a delay of zero it lands inside the spawn call, which returns null because
// the particle is already gone.
TEST(SpellParticle, WithoutArtTheHitLandsWhenItShows) {
    Field f;
    int hits = 0;
    SpellParticle* now = SpawnSpellParticle(f.scene, "BoomF", {3, 3}, {0, 0}, [&](int64_t) { ++hits; }, 0.0);
    EXPECT_EQ(now, nullptr) << "gone at once: its hit has landed";
    EXPECT_EQ(hits, 1);
    // The sound is named after the clip without its facing letter: BoomF asks for SpellSpawn_Boom.
    EXPECT_EQ(f.view.sounds, std::vector<std::string>{"SpellSpawn_Boom"});

    SpellParticle* later = SpawnSpellParticle(f.scene, "Boom", {3, 3}, {0, 0}, [&](int64_t) { ++hits; }, 0.5);
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(detached_effects_hold_turn(*f.scene));
    // A delay of 0.5 has not run out after 29 steps but has after 31.
    f.step(29);
    EXPECT_EQ(hits, 1);
    f.step(2);
    EXPECT_EQ(hits, 2);
    EXPECT_FALSE(detached_effects_hold_turn(*f.scene));
}

// With art on show the passing steps do not land the hit: finish() does, or the end of the entity
// if finish() never came. Whichever comes first lands it, and only once.
TEST(SpellParticle, DrawnArtLandsTheHitAtItsCastpointAndStopsHoldingTheTurn) {
    Field f;
    f.view.drawing = true;
    int hits = 0;
    SpellParticle* p = SpawnSpellParticle(f.scene, "Boom", {2, 2}, {0, 0}, [&](int64_t) { ++hits; }, 0.0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(f.view.clips, std::vector<std::string>{"Boom"});
    f.step(5);
    EXPECT_EQ(hits, 0);
    EXPECT_TRUE(detached_effects_hold_turn(*f.scene));
    p->finish();  // the clip's "castpoint"
    EXPECT_EQ(hits, 1);
    EXPECT_FALSE(detached_effects_hold_turn(*f.scene)) << "the art plays on without holding the turn";
    p->destroy_entity();
    EXPECT_EQ(hits, 1);

    // Art without a castpoint lands its hit when it ends.
    SpellParticle* q = SpawnSpellParticle(f.scene, "Boom", {2, 2}, {0, 0}, [&](int64_t) { ++hits; }, 0.0);
    q->destroy_entity();
    EXPECT_EQ(hits, 2);
}

TEST(SpellParticle, APlaceholderOnAnEmptyCellPlaysItsMissClip) {
    Field f;
    f.view.drawing = true;
    int hits = 0;
    // No character stands on {6, 6}, so the placeholder has nobody to stand in for and plays
    // miss_particle instead.
    const RukObject miss = RukObject::load_from_text("fx_is_placeholder_animation true miss_particle Puff");
    auto* p = f.scene->AddComponent<SpellParticle>(f.scene->create_entity(), std::string("Lunge"), int32_t{-1}, iVec2D{6, 6},
                                                   0.0, miss, [&](int64_t) { ++hits; });
    EXPECT_EQ(p->clip, "Puff");
    const RukObject bare = RukObject::load_from_text("fx_is_placeholder_animation true");
    f.scene->AddComponent<SpellParticle>(f.scene->create_entity(), std::string("Lunge"), int32_t{-1}, iVec2D{6, 6}, 0.0, bare,
                                         [&](int64_t) { ++hits; });
    // Only the bare particle has landed its hit; the one playing Puff is still being drawn.
    EXPECT_EQ(hits, 1) << "no miss clip: done at once";

    Character* c = f.character({1, 1});
    auto* stand_in = f.scene->AddComponent<SpellParticle>(f.scene->create_entity(), std::string("Lunge"), int32_t{-1}, iVec2D{1, 1},
                                                          0.0, bare, [&](int64_t) { ++hits; });
    EXPECT_EQ(stand_in->character.get(), c);
    // For an ordinary particle finish() releases the turn; a placeholder bound to a character goes
    // on holding it.
    stand_in->finish();
    EXPECT_FALSE(stand_in->lets_turn_proceed()) << "it stands in for the character while that lives";
}

TEST(SpellParticle, TheDirectionPicksTheFacingVariant) {
    const std::set<std::string> symbols{"BoltF", "BoltB", "Bolt", "GlyphF"};
    // The hook is static and its lambda refers to the local set, so it is cleared at the end; left
    // in place it would outlive symbols. The loop uses EXPECT, which lets a failing row run on to
    // that reset.
    SpellParticle::symbol_exists = [&](std::string_view n) { return symbols.count(std::string(n)) > 0; };
    struct Case {
        const char* clip;
        iVec2D direction;
        const char* expected;
        double mirror;
    } cases[] = {
        {"Bolt", {0, 0}, "Bolt", 1},  {"Bolt", {1, 0}, "BoltB", 1},  {"Bolt", {-1, 0}, "BoltF", -1},
        {"Bolt", {0, -1}, "BoltF", 1}, {"Glyph", {0, 0}, "GlyphF", 1}, {"Glyph", {0, 1}, "GlyphF", -1},
        {"Nothing", {1, 0}, "Nothing", 1},
    };
    // Glyph heading {0, 1} would face B, but only GlyphF exists, so F is taken while the mirror
    // stays at -1. Without a direction the plain clip wins if there is one, as for Bolt; Glyph has
    // none and falls back to GlyphF.
    for (const Case& c : cases) {
        // Starting from 0, which no row expects, shows up a mirror that was never written.
        double mirror = 0;
        EXPECT_EQ(SpellParticle::clip_for_direction(c.clip, c.direction, mirror), c.expected) << c.clip;
        EXPECT_EQ(mirror, c.mirror) << c.clip;
    }
    SpellParticle::symbol_exists = nullptr;
}

TEST(SpellParticle, ADarkeningParticleHoldsTheTurnWhileItLives) {
    Field f;
    f.view.drawing = true;
    const RukObject dark = RukObject::load_from_text("darken_screen true");
    // The hit is an empty function, so ending this particle must work with nothing to call.
    auto* p = f.scene->AddComponent<SpellParticle>(f.scene->create_entity(), std::string("Dusk"), int32_t{-1}, iVec2D{4, 4}, 0.0,
                                                   dark, std::function<void(int64_t)>{});
    EXPECT_EQ(p->darken_screen, 1);
    EXPECT_TRUE(detached_effects_hold_turn(*f.scene));
    p->destroy_entity();
    f.step();
    EXPECT_FALSE(detached_effects_hold_turn(*f.scene));
}

}  // namespace brennic::spell_particle_test
