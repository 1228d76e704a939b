// The thief of demonic glyphs: a hit takes the target's shown glyphs, which come back one per idle
// moment with the rune sounds.
#include <gtest/gtest.h>

#include "game/rules/passives/triggers/ConditionalPassives.h"
#include "tests/game/rules/passives/bosses/GlyphBoardFixture.h"

namespace glyph_thief_test {
namespace {

// Looks the projectiles up through the scene's list for their type. A null list counts as none in
// flight and gives an empty result. Destroyed projectiles still in the list are not filtered out.
std::vector<std::string> projectiles_in(Scene* scene) {
    std::vector<std::string> names;
    if (ComponentTypeList* list = scene->type_list(battlefield::Projectile::kTypeId))
        for (Component* c : *list) names.push_back(static_cast<battlefield::Projectile*>(c)->name);
    return names;
}

// Names the glyphs that still count on a character. Null slots, destroyed components and passives
// already marked removed are skipped, so a stolen glyph drops out even while its component is
// still listed. Names come in component order, and the tests compare whole vectors, so the order
// in which glyphs are applied matters.
std::vector<std::string> live_glyphs(Character* c) {
    std::vector<std::string> names;
    for (Component* comp : c->entity->components)
        if (comp && !comp->destroyed && comp->has_type(DemonicGlyph::kTypeId) && !static_cast<Passive*>(comp)->removed)
            names.push_back(comp->type_name());
    return names;
}

// Keeps the sound events in the order they are played and drops everything else. It reports
// nothing as busy, so no component ever looks as if it were still animating.
struct SoundLog : Presentation {
    std::vector<std::string> events;
    void queue_animation(Component*, std::string_view) override {}
    bool is_busy(const Component*) const override { return false; }
    void show_number(Component*, double, std::string_view) override {}
    void play_sound_event(std::string_view event, Component*) override { events.emplace_back(event); }
};

// --- Stealing ---------------------------------------------------------------------------------------
TEST(StealDemonicGlyph, AHitTakesTheShownGlyphsOfTheTargetAndFliesThemToTheThief) {
    struct Case {
        const char* what;
        bool thief_can_steal;
        bool hidden_fire;    // the fire glyph's icon is hidden
        bool hit_by_itself;  // the target's own hit
        // What the boss still carries after the hit, and what the stealer's list holds in the
        // order taken. The second is compared only in rows where a stealer is attached.
        std::vector<std::string> left, stolen;
        int fireballs;
    };
    // The second row separates the two halves of a steal: with nobody to collect them, both glyphs
    // still leave the boss and two fireballs still fly. The third row shows that hiding is judged
    // glyph by glyph, since the bite goes while the hidden fire stays.
    const Case cases[] = {
        {"a thief", true, false, false, {}, {"DemonicGlyph_Bite", "DemonicGlyph_Fire"}, 2},
        {"no stealer: stripped all the same", false, false, false, {}, {}, 2},
        {"a hidden glyph stays", true, true, false, {"DemonicGlyph_Fire"}, {"DemonicGlyph_Bite"}, 1},
        {"nobody steals from itself", true, false, true, {"DemonicGlyph_Bite", "DemonicGlyph_Fire"}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoundBattle b;
        Character* boss = b.cat("Boss", {5, 5}, 1);
        Character* thief = b.cat("Thief", {2, 5}, 0);
        DemonicGlyphStealer* stealer = nullptr;
        if (c.thief_can_steal) stealer = static_cast<DemonicGlyphStealer*>(b.attach("DemonicGlyphStealer", thief));
        if (c.thief_can_steal) { ASSERT_NE(stealer, nullptr); }
        ASSERT_NE(b.apply("DemonicGlyph_Bite", boss, 1), nullptr);
        auto* fire = static_cast<DemonicGlyph*>(b.apply("DemonicGlyph_Fire", boss, 2));
        ASSERT_NE(fire, nullptr);
        b.frame();
        // Set after the frame and right before the hit, so this is the value the steal finds.
        fire->hide_icon = c.hidden_fire;
        hit_carrying(b, boss, c.hit_by_itself ? boss : thief, "StealDemonicGlyph");
        EXPECT_EQ(live_glyphs(boss), c.left);
        if (stealer) { EXPECT_EQ(stealer->stolen, c.stolen); }
        // Comparing the whole list checks the count and the names together: one fireball for each
        // glyph that left, and no other projectile in the scene.
        EXPECT_EQ(projectiles_in(b.scene), std::vector<std::string>(static_cast<size_t>(c.fireballs), "FireBallProjectile"));
        EXPECT_EQ(live_glyphs(thief), std::vector<std::string>{}) << "the glyphs come to the thief only later";
    }
}

// A mute on the boss hides its glyphs' icons every frame it is there, and a hidden glyph cannot be
// stolen; once the mute is gone the next frame shows them, and a steal takes them.
TEST(StealDemonicGlyph, AMutedBossShowsNoGlyphAndLosesNone) {
    BoundBattle b;
    Character* boss = b.cat("Boss", {5, 5}, 1);
    Character* thief = b.cat("Thief", {2, 5}, 0);
    auto* bite = static_cast<DemonicGlyph*>(b.apply("DemonicGlyph_Bite", boss, 3));
    ASSERT_NE(bite, nullptr);
    Passive* mute = b.attach("MuteDemonicGlyphDisplay", boss);
    ASSERT_NE(mute, nullptr);
    for (int i = 0; i < 2; ++i) b.frame();
    // A hidden glyph reports frame -1 and 0 stacks. Only the display is emptied: the 3 stacks
    // applied above show again below without a new application.
    EXPECT_EQ(bite->get_icon_info().frame, -1);
    EXPECT_EQ(bite->get_icon_info().stacks, 0);
    hit_carrying(b, boss, thief, "StealDemonicGlyph");
    EXPECT_EQ(live_glyphs(boss), std::vector<std::string>{"DemonicGlyph_Bite"});
    EXPECT_TRUE(projectiles_in(b.scene).empty());

    mute->Remove();
    b.frame();
    b.frame();
    EXPECT_EQ(bite->get_icon_info().stacks, 3);
    hit_carrying(b, boss, thief, "StealDemonicGlyph");
    // This thief carries no stealer, so the glyph is simply stripped.
    EXPECT_TRUE(live_glyphs(boss).empty());
}

// A glyph outlives its owner's death, yet takes no part while the owner is dead.
TEST(DemonicGlyphs, AGlyphOutlivesItsOwnersDeath) {
    BoundBattle b;
    Character* boss = b.cat("Boss", {5, 5}, 1);
    Character* foe = b.cat("Foe", {4, 5}, 2);
    Status* fire = b.apply("DemonicGlyph_Fire", boss, 2);
    ASSERT_NE(fire, nullptr);
    b.frame();
    b.hit(boss, 100, foe);
    ASSERT_TRUE(boss->dead);
    // The helper skips removed and destroyed passives, so finding the name here means the glyph is
    // still attached in earnest and not merely waiting to be cleaned up.
    EXPECT_EQ(live_glyphs(boss), std::vector<std::string>{"DemonicGlyph_Fire"});
    EXPECT_FALSE(fire->active_while_dead);
}

// As a bite or summon glyph lands, the bundles that ask after it switch at once and the owner's
// numbers follow, before any update of the frame; the other glyphs wait for the bundle's own look.
TEST(DemonicGlyphs, ABiteOrSummonGlyphSwitchesItsOwnersBundlesAsItLands) {
    struct Case {
        const char* glyph;
        bool at_once;
    };
    for (const Case& k : {Case{"DemonicGlyph_Bite", true}, Case{"DemonicGlyph_Summon", true}, Case{"DemonicGlyph_Fire", false}}) {
        SCOPED_TRACE(k.glyph);
        BoundBattle b;
        Character* boss = b.cat("Boss", {5, 5}, 1);
        // The bundle gives 3 initiative while its owner has the named status, which makes its
        // switching visible both in its own state and in a number on the character.
        auto* bundle = dynamic_cast<ConditionalPassive*>(
            b.attach("PassiveWhileHasStatus", boss, std::string("{ status ") + k.glyph + " passives { AddInitiative 3 } }"));
        ASSERT_NE(bundle, nullptr);
        b.frame();
        ASSERT_FALSE(bundle->IsActive());
        // Recomputed with the bundle off, so that the value read next is a true baseline and the
        // later difference can come only from the bundle.
        boss->recompute_stats(nullptr, true);
        const int before = boss->initiative;
        ASSERT_NE(b.apply(k.glyph, boss, 1), nullptr);
        // Starts the newly applied glyph without running a frame. A frame here would let the
        // bundle look for itself, and the fire row could no longer be told from the other two.
        b.scene->start_pending();
        EXPECT_EQ(bundle->IsActive(), k.at_once);
        EXPECT_EQ(boss->initiative, before + (k.at_once ? 3 : 0));
    }
}

TEST(StealDemonicGlyph, TheRobbedCharacterFeelsTheWindOfEachGlyph) {
    for (bool has_glyph : {false, true}) {
        SCOPED_TRACE(has_glyph ? "a glyph" : "no glyph");
        BoundBattle b;
        Character* boss = b.cat("Boss", {5, 5}, 1);
        Character* thief = b.cat("Thief", {2, 5}, 0);
        // This passive serves as the detector. The hit that carries the steal deals 0 damage, so a
        // dead boss means that wind reached it, and the round without a glyph shows that the steal
        // alone brings none.
        ASSERT_NE(b.attach("DiesToElement", boss, "{ element wind }"), nullptr);
        if (has_glyph) { ASSERT_NE(b.apply("DemonicGlyph_Movement", boss, 1), nullptr); }
        b.frame();
        hit_carrying(b, boss, thief, "StealDemonicGlyph");
        EXPECT_EQ(boss->dead, has_glyph);
    }
}

// --- The glyphs given back ------------------------------------------------------------------------
struct Thief {
    // Declared first because the characters and the stealer below are built from it, and members
    // are initialised in the order of their declaration.
    BoundBattle b;
    SoundLog sounds;
    Character* boss = b.cat("Boss", {5, 5}, 1);
    Character* thief = b.cat("Thief", {2, 5}, 0);
    DemonicGlyphStealer* stealer = static_cast<DemonicGlyphStealer*>(b.attach("DemonicGlyphStealer", thief));

    struct Seen {
        // Counted from 0 within one call of play, so frames from two calls cannot be compared with
        // each other.
        int frame;
        std::string what;
    };
    // What the battle's own frames bring, frame by frame: each rune sound, each rune shown (unlit
    // over the thief) and each glyph the thief gains.
    std::vector<Seen> seen;

    Thief() { b.director->set_presentation(&sounds); }
    // Members are destroyed in reverse order, so the sound log goes before the battle. Clearing
    // the pointer here keeps the director from holding a log that no longer exists.
    ~Thief() { b.director->set_presentation(nullptr); }
    // Counts only particles with the stealer's overlay clip that are unlit and not yet destroyed,
    // so other spell effects in the scene are not taken for runes.
    int runes_showing() {
        int n = 0;
        if (ComponentTypeList* list = b.scene->type_list(battlefield::SpellParticle::kTypeId))
            for (Component* c : *list) {
                auto* p = static_cast<battlefield::SpellParticle*>(c);
                if (p->clip == DemonicGlyphStealer::kOverlayClip && p->unlit && !p->destroyed) ++n;
            }
        return n;
    }
    // Runs the frames one at a time and compares the state before and after each. Sounds are found
    // by the growth of the log, glyphs by names that were not there a frame earlier. Glyphs the
    // thief already has at the start are not reported, nor is a second one of a name it still
    // carries.
    void play(int frames) {
        std::vector<std::string> had = live_glyphs(thief);
        for (int f = 0; f < frames; ++f) {
            const size_t heard = sounds.events.size();
            b.frame();
            for (size_t i = heard; i < sounds.events.size(); ++i)
                if (sounds.events[i].rfind("RunesAppear", 0) == 0) seen.push_back({f, sounds.events[i]});
            // One entry per frame however many runes show, so a rune that stays up for 20 frames
            // leaves 20 entries.
            if (runes_showing() > 0) seen.push_back({f, "rune"});
            std::vector<std::string> now = live_glyphs(thief);
            for (const std::string& g : now)
                if (std::find(had.begin(), had.end(), g) == had.end()) seen.push_back({f, g});
            had = now;
        }
    }
    // Picks the glyphs out of the mixed record by the prefix of their names; rfind with position 0
    // matches only at the start of the text.
    std::vector<std::string> gained() const {
        std::vector<std::string> out;
        for (const Seen& s : seen)
            if (s.what.rfind("DemonicGlyph_", 0) == 0) out.push_back(s.what);
        return out;
    }
    std::vector<std::string> sounds_heard() const {
        std::vector<std::string> out;
        for (const Seen& s : seen)
            if (s.what.rfind("RunesAppear", 0) == 0) out.push_back(s.what);
        return out;
    }
};

TEST(DemonicGlyphStealer, TheStolenGlyphsComeBackOnePerIdleMomentLastOneFirstWithTheRuneSounds) {
    Thief t;
    ASSERT_NE(t.stealer, nullptr);
    ASSERT_NE(t.b.apply("DemonicGlyph_Bite", t.boss, 1), nullptr);
    ASSERT_NE(t.b.apply("DemonicGlyph_Summon", t.boss, 1), nullptr);
    ASSERT_NE(t.b.apply("DemonicGlyph_Fire", t.boss, 1), nullptr);
    t.b.frame();
    hit_carrying(t.b, t.boss, t.thief, "StealDemonicGlyph");
    // Checked before any frame is played, so all three are known to be waiting. They were applied
    // as bite, summon, fire, and the expected return order below is the reverse.
    ASSERT_EQ(t.stealer->stolen.size(), 3u);

    // The battle's idle moments come at its own frames, 60 a second.
    t.play(300);
    EXPECT_EQ(t.gained(), (std::vector<std::string>{"DemonicGlyph_Fire", "DemonicGlyph_Summon", "DemonicGlyph_Bite"}));
    EXPECT_EQ(t.sounds_heard(), (std::vector<std::string>{"RunesAppear1", "RunesAppear2", "RunesAppear3"}));
    std::vector<int> arrivals, rune_frames;
    for (const Thief::Seen& s : t.seen) {
        if (s.what.rfind("DemonicGlyph_", 0) == 0) arrivals.push_back(s.frame);
        if (s.what == "rune") rune_frames.push_back(s.frame);
    }
    ASSERT_EQ(arrivals.size(), 3u);
    EXPECT_FALSE(rune_frames.empty()) << "each glyph shows as a rune first";
    // At 60 frames a second, 30 frames are half a second. The upper bound of 40 leaves a few
    // frames for the next idle moment to come round.
    for (size_t i = 1; i < arrivals.size(); ++i) {
        EXPECT_GE(arrivals[i] - arrivals[i - 1], 30) << "half a second between the glyphs";
        EXPECT_LE(arrivals[i] - arrivals[i - 1], 40);
    }
    EXPECT_TRUE(t.stealer->stolen.empty());
    EXPECT_EQ(live(t.thief, "DemonicGlyph_Fire"), 1);
    EXPECT_EQ(live_glyphs(t.boss), std::vector<std::string>{});
}

TEST(DemonicGlyphStealer, TheRuneSoundsGoRoundFromFiveBackToOneAndNothingComesOnceAllAreBack) {
    Thief t;
    ASSERT_NE(t.stealer, nullptr);
    // Starts the count partway so that three glyphs cross the wrap: after 3 played comes sound 4,
    // after 4 comes 5, and after 5 comes 1 again.
    t.stealer->runes_played = 3;
    // Filled directly, without a hit. Glyphs are taken from the back, so the movement glyph
    // returns first.
    t.stealer->stolen = {"DemonicGlyph_Bite", "DemonicGlyph_Bounce", "DemonicGlyph_Movement"};
    t.play(300);
    EXPECT_EQ(t.sounds_heard(), (std::vector<std::string>{"RunesAppear4", "RunesAppear5", "RunesAppear1"}));
    EXPECT_EQ(t.gained(), (std::vector<std::string>{"DemonicGlyph_Movement", "DemonicGlyph_Bounce", "DemonicGlyph_Bite"}));
    // The counter itself does not wrap: 3 plus three glyphs is 6, although the last sound was
    // number 1.
    EXPECT_EQ(t.stealer->runes_played, 6);
    // The record grows across calls of play, so the earlier arrivals must go before the silence
    // can be checked.
    t.seen.clear();
    t.play(120);
    EXPECT_TRUE(t.seen.empty()) << "nothing left to show";
}

}  // namespace
}  // namespace glyph_thief_test
