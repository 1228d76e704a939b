// What a landed hit shows: the hit sound by size, the voice, the blood by the health it took,
// the crit overlay with its pause and shake, and the hit, corpse-hit or primed-hit animation, or
// a white flash when none can play.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/rules/characters/CharacterView.h"
#include "tests/game/rules/passives/PassiveFixture.h"

using namespace brennic::abilities;
using namespace brennic::characters;

namespace {

using namespace brennic;
using passive_test::Battle;

// Stands in for the drawn character: it answers the questions the hit code asks and records what
// it is told to show. The completion callback handed to play is dropped, so an animation started
// here never reports its end, and whatever waits for it keeps waiting.
class HitWatch : public CharacterView {
public:
    // Both play and has_animation answer from this set, so the two cannot disagree; tests insert
    // or erase names to change what can be played.
    std::set<std::string> clips{"hit", "deadhit"};
    bool busy = false;
    std::vector<std::string> played;
    std::vector<HitEffects> effects;
    std::vector<double> flashes;

    bool play(Character&, const std::string& name, std::function<void()>) override {
        // A refused name is not recorded, so played holds only animations that really started.
        if (!clips.count(name)) return false;
        played.push_back(name);
        return true;
    }
    bool has_animation(const Character&, const std::string& name) const override { return clips.count(name) > 0; }
    bool uninterruptible(const Character&) const override { return busy; }
    // Set by the tests and independent of played: it puts the character in the middle of an
    // animation that play never started.
    std::string showing;
    std::string current_animation(const Character&) const override { return showing; }
    bool animating(const Character&) const override { return !played.empty(); }
    void show_hit(Character&, const HitEffects& e) override { effects.push_back(e); }
    void flash(Character&, double seconds) override { flashes.push_back(seconds); }
};

// A battle in which a strikes b, with the recording view installed. The view is a member and dies
// before the Battle base does, so the destructor takes it off the director first.
struct Struck : Battle {
    HitWatch view;
    Struck() {
        set_character_view(*director, &view);
        for (Character* c : {a, b}) {
            c->health = c->max_health = 20;
            c->grid_object->character = c;
        }
        // With backstabs ruled out, the way b happens to face plays no part in the hit.
        b->can_be_backstabbed = false;
    }
    ~Struck() { set_character_view(*director, nullptr); }
    // Sends one blow from a to b through ReceiveDamage. The multiplier of 1 keeps a crit at its
    // plain amount, so a crit of 7 still takes 7. A heal is passed as a negative amount.
    void hit(int amount, bool crit = false, int32_t type = damage_type::physical) {
        DamageInstance d;
        d.source = a->grid_object;
        d.amount = amount;
        d.type = type;
        d.crit = crit;
        d.crit_multiplier = 1.0;
        d.cant_miss = true;
        d.direction = {1, 0};
        d.target_cell = b->grid_object->cell;
        // Only the sounds start over with each hit, so heard speaks of the latest one; the view's
        // records pile up until a test clears them.
        sounds.events.clear();
        b->ReceiveDamage(d);
    }
    bool heard(const std::string& event) const {
        return std::find(sounds.events.begin(), sounds.events.end(), event) != sounds.events.end();
    }
};

// The expected blood is twice the health taken and its scale a tenth of it, kept between 0.5 and
// 2. So 12 gives 24 at 1.2, while 3 gives 6 at 0.5 rather than 0.3.
TEST(HitPresentation, BloodSoundAndCritEffectsFollowTheHealthTaken) {
    struct Case {
        const char* name;
        int amount;
        bool crit;
        int health, max_health, shield;
        const char* sound;  // the hit sound, or "" for none
        int blood;
        double scale;
        bool overlay;
    };
    // The large rows show the limits on the count: 200 against a maximum health of 100 counts as
    // 100 and gives 200, and 600 would give 1200 but stops at 1000.
    const Case cases[] = {
        {"12 of 50", 12, false, 50, 50, 0, "DamageHealthHigh", 24, 1.2, false},
        {"3", 3, false, 20, 20, 0, "DamageHealthLow", 6, 0.5, false},
        {"200 of 300", 200, false, 300, 300, 0, "DamageHealthHigh", 400, 2.0, false},
        {"200, maximum 100", 200, false, 250, 100, 0, "DamageHealthHigh", 200, 2.0, false},
        {"600 of 900", 600, false, 900, 900, 0, "DamageHealthHigh", 1000, 2.0, false},
        // 7 is at least 5 and the amount is below 10.
        {"crit 7", 7, true, 20, 20, 0, "DamageHealthMedCrit", 14, 0.7, true},
        // The shield takes it all: no blood, but the crit still shows.
        {"crit on shield", 4, true, 20, 20, 6, "", 0, 0.0, true},
    };
    for (const Case& k : cases) {
        Struck t;
        t.b->health = k.health;
        t.b->max_health = k.max_health;
        t.b->shield = k.shield;
        // One row starts with 250 health over a maximum of 100, which needs health above the
        // maximum to be allowed.
        t.b->overheal_allowed = true;
        t.hit(k.amount, k.crit);
        // A row without a sound skips this check; it does not assert silence.
        if (*k.sound) { EXPECT_TRUE(t.heard(k.sound)) << k.name; }
        // Even a blow the shield absorbs reports its effects once. The assertion stops the test
        // before effects[0] is read from an empty list.
        ASSERT_EQ(t.view.effects.size(), 1u) << k.name;
        const HitEffects& e = t.view.effects[0];
        EXPECT_EQ(e.blood_count, k.blood) << k.name;
        EXPECT_DOUBLE_EQ(e.blood_scale, k.scale) << k.name;
        EXPECT_EQ(e.crit_overlay, k.overlay) << k.name;
        EXPECT_EQ(e.direction_x, 1) << k.name;
        EXPECT_EQ(t.view.played, std::vector<std::string>{"hit"}) << k.name;
    }
}

// Each block builds its own battle, so a death or a recorded animation in one cannot reach the
// next.
TEST(HitPresentation, HealsKillsCorpsesAndSpellCostsShowOnlyWhatTheyShould) {
    {
        Struck t;
        t.b->health = 10;
        t.hit(-4, false, damage_type::heal);
        EXPECT_TRUE(t.heard("Heal"));
        EXPECT_TRUE(t.view.effects.empty());
        EXPECT_TRUE(t.view.played.empty());
    }
    {
        Struck t;
        // 9 damage against 5 health kills; both figures lie in the band from 5 to below 10, hence
        // the medium sound.
        t.b->health = 5;
        t.hit(9);
        EXPECT_TRUE(t.b->dead);
        EXPECT_TRUE(t.heard("DamageHealthMed"));
        EXPECT_FALSE(t.heard("Voice_Hit")) << "the dead make no hit sound of their own";
        // The second blow lands on the corpse. The animations of the first are still in the list,
        // so only the last entry is looked at.
        t.hit(2);
        EXPECT_TRUE(t.heard("DamageCorpse"));
        EXPECT_EQ(t.view.played.back(), "deadhit");
    }
    {
        Struck t;
        t.hit(3);
        EXPECT_TRUE(t.heard("Voice_Hit"));
        // Cleared by hand because hit does not do it; otherwise the first blow's animation would
        // still be there at the final check.
        t.view.played.clear();
        t.hit(3, false, damage_type::spell_cost);
        EXPECT_TRUE(t.heard("DamageHealthLow"));
        EXPECT_TRUE(t.view.played.empty()) << "paying for a spell is no blow";
    }
}

// The flash replaces an animation that is missing or may not interrupt the current one. An
// inanimate character gets no flash in either case, so a blow on it can show neither.
TEST(HitPresentation, WithoutAPlayableAnimationTheCharacterFlashesWhite) {
    struct Case {
        const char* name;
        bool busy, has_hit, inanimate;
        bool plays, flashes;
    };
    const Case cases[] = {
        {"plays", false, true, false, true, false},
        {"busy", true, true, false, false, true},
        {"no clip", false, false, false, false, true},
        {"object without clip", false, false, true, false, false},
        {"busy object", true, true, true, false, false},
    };
    for (const Case& k : cases) {
        Struck t;
        t.view.busy = k.busy;
        if (!k.has_hit) t.view.clips.erase("hit");
        t.b->inanimate = k.inanimate;
        t.hit(3);
        EXPECT_EQ(!t.view.played.empty(), k.plays) << k.name;
        EXPECT_EQ(t.view.flashes, k.flashes ? std::vector<double>{0.15} : std::vector<double>{}) << k.name;
        // A played hit holds the character's queue until it ends.
        EXPECT_EQ(t.b->combat_animation_queue->IsBusy(), k.plays) << k.name;
    }
}

// What the character may not break off: a cast that keeps its caster's state, its dying and its
// spawn-in animation (its data's, or the override). A hit then only flashes it white.
TEST(HitPresentation, AHitDuringWhatMayNotBeBrokenOffOnlyFlashes) {
    // The last two rows show that an override replaces the usual spawn-in name instead of adding
    // to it: with "rise" set, "rise" is protected and "spawnin" can be interrupted.
    struct Case {
        const char* name;
        bool keeps_state;
        const char* showing;
        const char* override_name;
        bool plays;
    };
    const Case cases[] = {
        {"idle", false, "idle", "", true},
        {"a cast that keeps the state", true, "attack", "", false},
        {"dying", false, "dying", "", false},
        {"spawning in", false, "spawnin", "", false},
        {"spawning in by another name", false, "rise", "rise", false},
        {"the usual spawn-in overridden", false, "spawnin", "rise", true},
    };
    for (const Case& k : cases) {
        Struck t;
        Ability swing(t.b, "Swing");
        swing.super_armor_active = k.keeps_state;
        // Every row has a cast under way, the idle one too, so it is super_armor_active and not
        // the cast itself that holds the hit animation back.
        t.b->casting = &swing;
        t.view.showing = k.showing;
        t.b->spawnin_animation_override = k.override_name;
        t.hit(3);
        // The ability is local to this pass and is destroyed before the battle, so the character
        // must let go of it first.
        t.b->casting = nullptr;
        EXPECT_EQ(!t.view.played.empty(), k.plays) << k.name;
        EXPECT_EQ(t.view.flashes, k.plays ? std::vector<double>{} : std::vector<double>{0.15}) << k.name;
    }
}

// Both "hit" and "hitPrimed" can be played here, and the list must hold just the primed one: it
// takes the place of the ordinary hit and is not played on top of it.
TEST(HitPresentation, APrimedCharacterRecoilsWithItsPrimedHit) {
    Struck t;
    t.view.clips.insert("hitPrimed");
    Ability held(t.b, "Held");
    t.b->primed_ability = &held;
    t.hit(2);
    t.b->primed_ability = nullptr;
    EXPECT_EQ(t.view.played, std::vector<std::string>{"hitPrimed"});
}

}  // namespace
