// Instant statuses that only change what is seen and heard of their target, applied by name on the
// ability board: what they ask of the battle's presentation and the characters' look, the numbers
// and words they float up, the clips they play; and that nothing the rules decide changes.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/DamageNumber.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "util/text/StringsDatabase.h"

namespace presentation_effects_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;
using battlefield::SpellParticle;
using characters::DamageNumber;

// Keeps sounds and music requests for the tests and ignores animations and numbers. Floating
// numbers are read from the scene instead, as DamageNumber components.
struct NotingPresentation : Presentation {
    void queue_animation(Component*, std::string_view) override {}
    bool is_busy(const Component*) const override { return false; }
    void show_number(Component*, double, std::string_view) override {}
    // The name arrives as a view, so it is copied into a string that can outlive the call.
    void play_sound_event(std::string_view e, Component* at) override { sounds.emplace_back(std::string(e), at); }
    void switch_music(Component* at, std::string_view song, int layer, double speed) override {
        music.emplace_back(std::string(song), layer, speed);
        music_of = at;
    }
    std::vector<std::pair<std::string, Component*>> sounds;
    std::vector<std::tuple<std::string, int, double>> music;
    // The component of the latest music request only; `music` keeps them all.
    Component* music_of = nullptr;
};

// A clip that has the animations listed, and notes the faces it is asked to show.
struct NotingLook : characters::CharacterLook {
    // Only these two exact names exist. A name with a facing suffix, such as idle_sadF, is
    // reported as missing.
    bool has_animation(const Character&, const std::string& name) const override {
        for (const char* a : {"idle_sad", "walk_sad"})
            if (name == a) return true;
        return false;
    }
    void set_face(Character&, const std::string& face) override { faces.push_back(face); }
    std::vector<std::string> faces;
};

// S stands at (3, 3) facing +x; the board's presentation and look note what they are asked.
struct Stage {
    // Declared first and so destroyed last: the board outlives the view and the look, which its
    // director points to until the destructor unhooks them.
    BoundBattle b;
    NotingPresentation view;
    NotingLook look;
    Character* s = b.cat("S", {3, 3}, 1);
    Stage() {
        b.director->set_presentation(&view);
        characters::set_character_look(*b.director, &look);
        characters::set_damage_text_styles(*b.director, b.keep(R"({
            status_default { movieclip Plain } loud { movieclip Loud }
            health_damage { movieclip Hurt } big { scale 3 } })"));
        // The facing decides the clip when a visual effect has no hit to follow, so it is set here
        // and not left to the board.
        s->facing = {1, 0};
        b.frame();
    }
    // Both pointers lead to members of this struct that are about to go, so the director must drop
    // them before the board is torn down.
    ~Stage() {
        characters::set_character_look(*b.director, nullptr);
        b.director->set_presentation(nullptr);
    }
    // Walks the whole scene, skipping empty entity slots, and so finds numbers over any character.
    std::vector<DamageNumber*> numbers() {
        std::vector<DamageNumber*> found;
        for (Entity* e : b.scene->entities)
            if (auto* n = e ? e->GetComponent<DamageNumber>() : nullptr) found.push_back(n);
        return found;
    }
};

// A style given by name to ShowText replaces the status look, so `loud` shows the Loud clip. A
// list is laid over it: `[big]` sets only the scale, so the clip stays Plain at scale 3.
// ShowFakeDamage keeps its Hurt clip with `big` in either form, and shows the amount with a minus
// sign, 4 as -4.
TEST(PresentationEffects, WordsAndMadeUpNumbersFloatUpInTheirStylesAndHurtNobody) {
    struct Case {
        const char* status;
        int amount;
        const char* data;
        const char* text;  // empty: no number at all
        const char* clip;
        double scale;
    };
    const Case cases[] = {
        {"ShowText", 1, "{ text HELLO }", "HELLO", "Plain", 1.0},
        {"ShowText", 1, "{ text HELLO style loud }", "HELLO", "Loud", 1.0},
        {"ShowText", 1, "{ style loud }", "", "", 0.0},
        // Data that is no object is the text itself; a list of styles adds to the status look.
        {"ShowText", 1, "HELLO", "HELLO", "Plain", 1.0},
        {"ShowText", 1, "{ text HELLO style [big] }", "HELLO", "Plain", 3.0},
        {"ShowFakeDamage", 4, "", "-4", "Hurt", 1.0},
        {"ShowFakeDamage", 9, "{ style [big] }", "-9", "Hurt", 3.0},
        {"ShowFakeDamage", 9, "{ style big }", "-9", "Hurt", 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status) + " " + c.data);
        Stage w;
        w.b.apply(c.status, w.s, c.amount, c.data);
        const std::vector<DamageNumber*> shown = w.numbers();
        // 20 is the health the character starts with, so even a made-up 9 must leave it whole.
        EXPECT_EQ(w.s->health, 20) << "nobody is hurt";
        if (std::string(c.text).empty()) {
            EXPECT_TRUE(shown.empty());
            // Leaves before the checks below, which read the first number.
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(wide_to_utf8(shown[0]->text), c.text);
        EXPECT_EQ(shown[0]->style.movieclip, c.clip);
        EXPECT_DOUBLE_EQ(shown[0]->style.scale, c.scale);
        EXPECT_EQ(shown[0]->GetFollowedCharacter(), w.s);
    }
}

// The event goes out with the name given as data and with the target as the component it plays at.
TEST(PresentationEffects, ASoundPlaysOnTheCharacterItLandsOn) {
    Stage w;
    w.b.apply("SoundEventOnHit", w.s, 1, "Clang");
    // Asserted, not just expected, because the next lines index the list.
    ASSERT_EQ(w.view.sounds.size(), 1u);
    EXPECT_EQ(w.view.sounds[0].first, "Clang");
    EXPECT_EQ(w.view.sounds[0].second, w.s);
    w.b.apply("SoundEventOnHit", w.s, 1, "");
    EXPECT_EQ(w.view.sounds.size(), 1u) << "no name, no sound";
}

// A bare word is the song. The layers battle, MAP, event and Boss come out as 0, 1, 2 and 3. An
// unknown layer falls back to 0, while a missing one or `same` gives -1, which keeps the current
// layer. A speed that is no number, such as `fast`, also gives -1.
TEST(PresentationEffects, TheMusicSwitchesToTheSongLayerAndSpeedTheDataAsksFor) {
    struct Case {
        const char* data;
        const char* song;  // empty: the one that plays
        int layer;         // -1: the one that plays
        double speed;      // -1: as it was
    };
    const Case cases[] = {
        {"{ new_song BossTheme new_layer Boss crossfade_speed 2 }", "BossTheme", 3, 2.0},
        {"Calm", "Calm", -1, -1.0},
        {"{ new_layer MAP }", "", 1, -1.0},
        {"{ new_layer event }", "", 2, -1.0},
        {"{ new_layer battle }", "", 0, -1.0},
        {"{ new_layer somewhere }", "", 0, -1.0},
        {"{ new_song same new_layer same crossfade_speed fast }", "", -1, -1.0},
        {"", "", -1, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        Stage w;
        w.b.apply("SwitchMusic", w.s, 1, c.data);
        // One request goes out in every row, even where song, layer and speed are all to stay as
        // they are.
        ASSERT_EQ(w.view.music.size(), 1u);
        EXPECT_EQ(w.view.music[0], std::make_tuple(std::string(c.song), c.layer, c.speed));
        EXPECT_EQ(w.view.music_of, w.s);
    }
}

// The data is read in pairs, an animation and then its alternative. The alternative may belong to
// another action, as hit maps to walk_sad here.
TEST(PresentationEffects, AnimationsMapToTheAlternativesTheClipHas) {
    Stage w;
    w.b.apply("SetAnimationAlts", w.s, 1, "{ idle idle_sad walk walk_gone hit walk_sad }");
    EXPECT_EQ(w.s->animation_aliases["idle"], "idle_sad");
    // The look does not list idle_sadF, so finding the plain name is enough to map both facings.
    EXPECT_EQ(w.s->animation_aliases["idleF"], "idle_sadF") << "both facings";
    EXPECT_EQ(w.s->animation_aliases["hit"], "walk_sad");
    // Counted, not indexed: indexing would itself add an entry for walk.
    EXPECT_EQ(w.s->animation_aliases.count("walk"), 0u) << "an alternative the clip lacks maps nothing";
}

// The same status is applied before and after the character gets cat parts. Only the later calls
// reach the look, in order, and `default` is passed on as a face name like any other.
TEST(PresentationEffects, OnlyACharacterDrawnAsACatChangesItsFace) {
    Stage w;
    w.b.apply("SetDefaultFace", w.s, 1, "grumpy");
    EXPECT_TRUE(w.look.faces.empty()) << "not drawn as a cat";
    // The noting look never follows the pointer: the character only has to be drawn as a cat.
    int parts = 0;
    w.s->cat_parts = reinterpret_cast<cats::CatParts*>(&parts);
    w.b.apply("SetDefaultFace", w.s, 1, "grumpy");
    w.b.apply("SetDefaultFace", w.s, 1, "default");
    // `parts` is declared after the stage and goes first, so the pointer is cleared before the
    // stage is torn down.
    w.s->cat_parts = nullptr;
    EXPECT_EQ(w.look.faces, (std::vector<std::string>{"grumpy", "default"}));
}

// The data names the clip without its facing, and the effect adds the suffix: B for +x and F for
// -x. Without a hit the character's own facing decides, here +x, hence FlashB.
TEST(PresentationEffects, AClipPlaysOnTheCharacterTurnedTowardTheHitOrItsFacing) {
    struct Case {
        // When false, no damage instance is passed and the direction in the row has no effect.
        bool with_hit;
        iVec2D hit_direction;
        const char* clip;
    };
    for (const Case& c : {Case{true, {1, 0}, "FlashB"}, Case{true, {-1, 0}, "FlashF"}, Case{false, {0, 0}, "FlashB"}}) {
        SCOPED_TRACE(c.clip);
        Stage w;
        // Stands in for the clip library: only the two suffixed names exist, so a plain Flash
        // would not be found.
        SpellParticle::symbol_exists = [](std::string_view name) { return name == "FlashF" || name == "FlashB"; };
        characters::DamageInstance d;
        d.direction = c.hit_direction;
        apply_status("VisualFX", w.s, 1, &w.b.keep("Flash"), w.s, c.with_hit ? &d : nullptr, false, true);
        // The hook is static and shared by all particles. It is reset before the assertion below,
        // which leaves the test at once on failure and would otherwise leave the hook set for
        // later tests.
        SpellParticle::symbol_exists = nullptr;
        SpellParticle* shown = nullptr;
        for (Entity* e : w.b.scene->entities)
            if (auto* p = e ? e->GetComponent<SpellParticle>() : nullptr) shown = p;
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->clip, c.clip);
        // Position is compared within 0.01 on x and z only; the height of the clip is left open.
        EXPECT_NEAR(shown->position.x, w.s->display_position.x, 0.01);
        EXPECT_NEAR(shown->position.z, w.s->display_position.z, 0.01);
        EXPECT_EQ(w.s->health, 20);
        shown->destroy_entity();
    }
}

}  // namespace
}  // namespace presentation_effects_test
