// A cat's mood, its voice timer, its holds and its singing phases.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/characters/CatVoiceEmotions.h"
#include "util/core/Random.h"
#include "tests/game/rules/characters/CharacterLookFixture.h"
#include "tests/game/rules/passives/PassiveFixture.h"

using namespace brennic::battlefield;
using namespace brennic::characters;

namespace brennic {
namespace {

// Stands in for the cat art: the voice looks for a component of this class id.
class CatParts : public DeriveComponentWithBoilerplate<CatParts, Component, 458> {};

struct Voice : passive_test::Battle {
    test::RecordingLook look;
    CombatCatVoice_Emotions* voice = nullptr;

    explicit Voice(bool with_art = true) {
        set_character_look(*director, &look);
        if (with_art) scene->AddComponent<CatParts>(a->entity);
        voice = scene->AddComponent<CombatCatVoice_Emotions>(a->entity);
        a->health = a->max_health = 10;
    }
    ~Voice() { set_character_look(*director, nullptr); }
    double dt() const { return voice->scaled_dt(); }
};

TEST(CatVoiceMoods, TimersAreDrawnAtCreationAndLinksFound) {
    Voice v;
    EXPECT_GE(v.voice->voice_timer, 30.0);
    EXPECT_LT(v.voice->voice_timer, 90.0);
    EXPECT_GE(v.voice->sing_timer, 20.0);
    EXPECT_LT(v.voice->sing_timer, 1000.0);
    EXPECT_EQ(v.voice->character, v.a);
    EXPECT_NE(v.voice->cat_parts, nullptr);
}

// Creation takes exactly two draws from the director's rules stream, voice first: a cat added in
// the middle of a set-up must shift what follows it by the same two draws whether it is drawn or not.
TEST(CatVoiceMoods, EachCreationDrawsTheVoiceThenTheSingTimer) {
    Voice v;
    Random expected = v.director->random;
    auto* first = v.scene->AddComponent<CombatCatVoice_Emotions>(v.scene->create_entity());
    auto* second = v.scene->AddComponent<CombatCatVoice_Emotions>(v.scene->create_entity());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->voice_timer, 30.0 + 60.0 * random_unit(expected));
    EXPECT_EQ(first->sing_timer, 20.0 + 980.0 * random_unit(expected));
    EXPECT_EQ(second->voice_timer, 30.0 + 60.0 * random_unit(expected));
    EXPECT_EQ(second->sing_timer, 20.0 + 980.0 * random_unit(expected));
    EXPECT_NE(first->voice_timer, second->voice_timer);
    EXPECT_EQ(v.director->random.s0, expected.s0);
    EXPECT_EQ(v.director->random.s3, expected.s3);
    // Without art or a character the links stay empty and the mood starts Normal and still.
    EXPECT_EQ(first->cat_parts, nullptr);
    EXPECT_EQ(first->character, nullptr);
    EXPECT_EQ(first->house_cat, nullptr);
    EXPECT_EQ(first->emotion, CombatCatVoice_Emotions::Normal);
    EXPECT_FALSE(first->singing_phase);
}

TEST(CatVoiceMoods, MoodFollowsHealthAndTheWeakState) {
    struct Case {
        int32_t health;
        int32_t animator_state;
        int32_t mood;
    };
    const Case cases[] = {
        {10, kAnimIdle, CombatCatVoice_Emotions::Happy},
        {12, kAnimIdle, CombatCatVoice_Emotions::Happy},
        {9, kAnimIdle, CombatCatVoice_Emotions::Normal},
        {10, kAnimWeak, CombatCatVoice_Emotions::Sad},
    };
    for (const Case& c : cases) {
        Voice v;
        v.a->health = c.health;
        v.look.animator_state = c.animator_state;
        v.voice->late_update();
        EXPECT_EQ(v.voice->emotion, c.mood) << c.health << " " << c.animator_state;
    }
}

TEST(CatVoiceMoods, ASadCatFacingAwaySpeaksANormalOneStaysSilent) {
    struct Case {
        int32_t animator_state;
        int32_t health;
        const char* facing;
        bool speaks;
        double low, high;
    };
    const Case cases[] = {
        {kAnimWeak, 10, "B", true, 10.0, 40.0},
        {kAnimIdle, 9, "B", false, 30.0, 90.0},
        {kAnimIdle, 9, "F", true, 30.0, 90.0},
        {kAnimIdle, 9, "LF", false, 30.0, 90.0},
    };
    for (const Case& c : cases) {
        Voice v;
        v.look.animator_state = c.animator_state;
        v.a->health = c.health;
        v.a->facing_suffix = c.facing;
        v.voice->late_update();  // enters the mood
        v.voice->voice_timer = v.dt() / 2;
        v.look.voices.clear();
        v.voice->late_update();
        EXPECT_EQ(v.look.voices.size(), c.speaks ? 1u : 0u) << c.facing;
        if (c.speaks) { EXPECT_EQ(v.look.voices[0], std::string(CombatCatVoice_Emotions::kMoods[v.voice->emotion].name)) << c.facing; }
        EXPECT_GE(v.voice->voice_timer, c.low) << "the timer restarts either way";
        EXPECT_LT(v.voice->voice_timer, c.high);
    }
}

TEST(CatVoiceMoods, BecomingSadSpeaksSoonAndBecomingNormalKeepsTheTimer) {
    Voice v;
    v.a->health = 9;
    v.voice->late_update();
    v.voice->voice_timer = 50.0;
    v.look.animator_state = kAnimWeak;
    v.voice->late_update();
    EXPECT_GE(v.voice->voice_timer, 5.0 - v.dt());
    EXPECT_LT(v.voice->voice_timer, 10.0);
    const double before = v.voice->voice_timer;
    v.look.animator_state = kAnimIdle;
    v.voice->late_update();
    EXPECT_DOUBLE_EQ(v.voice->voice_timer, before - v.dt());
}

TEST(CatVoiceMoods, HoldsKeepTheCatQuietForAtLeastFiveSeconds) {
    const std::function<void(Voice&, bool)> holds[] = {
        [](Voice& v, bool on) { v.look.tutorial = on; },
        [](Voice& v, bool on) { v.a->dead = on; },
        [](Voice& v, bool on) {
            ElementList e;
            if (on) e.add(Element::stunned);
            v.a->set_elements(e);
        },
        [](Voice& v, bool on) {
            if (on)
                v.a->combat_animation_queue->QueueDelay(10.0, nullptr);
            else
                v.a->combat_animation_queue->steps.clear();
        },
    };
    int n = 0;
    for (const auto& hold : holds) {
        Voice v;
        v.a->health = 9;
        v.voice->late_update();
        v.voice->voice_timer = 0.001;
        hold(v, true);
        v.look.animator_state = kAnimWeak;  // the mood would change, but a hold leaves it
        v.voice->late_update();
        EXPECT_EQ(v.voice->voice_timer, 5.0) << n;
        EXPECT_EQ(v.voice->emotion, CombatCatVoice_Emotions::Normal) << n;
        EXPECT_TRUE(v.look.voices.empty()) << n;
        hold(v, false);
        v.look.animator_state = -1;
        v.voice->late_update();
        EXPECT_TRUE(v.look.voices.empty()) << n;
        ++n;
    }
}

TEST(CatVoiceMoods, AHappyCatFacingFrontSingsUntilItSaysSomethingElse) {
    Voice v;
    v.voice->sing_timer = v.dt() / 2;
    v.voice->late_update();
    ASSERT_TRUE(v.voice->singing_phase);
    EXPECT_GE(v.voice->sing_timer, 5.0);
    EXPECT_LT(v.voice->sing_timer, 120.0);
    v.voice->voice_timer = 0.0;
    v.voice->late_update();
    EXPECT_TRUE(v.look.singing);
    EXPECT_TRUE(v.look.voices.empty()) << "no voice while singing";
    v.look.block = 1.0;  // it said "Jingle"
    v.voice->late_update();
    EXPECT_FALSE(v.voice->singing_phase);
    EXPECT_GE(v.voice->sing_timer, 20.0);
    EXPECT_LE(v.voice->sing_timer, 1200.0);
    EXPECT_TRUE(v.look.voices.empty()) << "nor on the frame it ends";
    v.voice->late_update();
    EXPECT_FALSE(v.look.singing) << "switched off by the next frame";
}

TEST(CatVoiceMoods, AFourWayCatNeverSings) {
    Voice v;
    v.a->facing_suffix = "RF";
    for (int i = 0; i < 3; ++i) {
        v.voice->sing_timer = v.dt() / 2;
        v.voice->late_update();
        EXPECT_FALSE(v.voice->singing_phase);
        EXPECT_GT(v.voice->sing_timer, 19.0) << "the pause restarts while it faces away";
    }
}

TEST(CatVoiceMoods, WithoutCatArtNothingHappens) {
    Voice v(false);
    EXPECT_EQ(v.voice->cat_parts, nullptr);
    const double timer = v.voice->voice_timer;
    v.voice->late_update();
    EXPECT_EQ(v.voice->voice_timer, timer);
}

// The voice only makes sounds: whatever it does after its creation, through mood changes, voices
// and singing phases, the battle's rules stream stays where it was, so a cat that speaks when
// drawn (a headless cat has no art and stays silent) cannot change the turns of its battle.
TEST(CatVoiceMoods, TheVoiceNeverDrawsFromTheRulesStream) {
    Voice v;
    auto streams = v.director->use_streams();
    const Random rules_before = thread_random;
    const Random visual_before = thread_visual_random;
    for (int frame = 0; frame < 20000; ++frame) {
        // Through all three moods, facing front and away.
        v.a->health = frame % 3000 < 1000 ? 10 : 9;
        v.look.animator_state = frame % 3000 >= 2000 ? kAnimWeak : -1;
        v.a->facing_suffix = frame % 700 < 500 ? "F" : "B";
        v.voice->late_update();
    }
    ASSERT_FALSE(v.look.voices.empty());
    const Random& rules = thread_random;
    EXPECT_TRUE(rules.s0 == rules_before.s0 && rules.s1 == rules_before.s1 && rules.s2 == rules_before.s2 &&
                rules.s3 == rules_before.s3);
    const Random& visual = thread_visual_random;
    EXPECT_FALSE(visual.s0 == visual_before.s0 && visual.s1 == visual_before.s1) << "the draws went somewhere";
}

// A character's voice is its cat art's: a hit cat says "Hit" through it, a dying one "Death", and
// neither goes out as a plain sound event; a creature without cat art keeps its own sound events.
TEST(CatVoiceMoods, AHitOrDyingCatSpeaksThroughItsCatArt) {
    Voice v;
    v.a->PlayVoice("Hit");
    v.a->PlayVoice("Death");
    EXPECT_EQ(v.look.voices, (std::vector<std::string>{"Hit", "Death"}));
    EXPECT_EQ(std::count(v.sounds.events.begin(), v.sounds.events.end(), "Voice_Hit"), 0);
    v.b->PlayVoice("Hit");
    EXPECT_EQ(v.look.voices.size(), 2u);
    EXPECT_EQ(std::count(v.sounds.events.begin(), v.sounds.events.end(), "Voice_Hit"), 1);
}

}  // namespace
}  // namespace brennic
