// The passives a demo cat may learn as it levels up, each on the headless blank board in the cat
// that learns it: the cat casts (or falls, and the rounds end) through the battle's own routine,
// and what the passive does is read off the board and held against the same board without it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/rules/battle/DemoClassBoard.h"

namespace brennic::demo_battle {
namespace {

const RukObject& demo_team() {
    static const RukObject team = RukObject::load_from_text(
        "Bramble { class Fighter sex 0 spells [Slash Headbutt] }\n"
        "Soot { class Hunter sex 1 spells [PinningShot Volley] }\n"
        "Marigold { class Mage sex 1 spells [Fireball Mend] }\n"
        "Pickle { class Colorless sex 0 move DefaultMove attack BasicMelee spells [Scratch] }\n");
    return team;
}

// The blank board with the four cats on the left. The cat of the class named learns the passive
// named (none: it learns nothing); the passives a class hands out at random are taken off every
// cat, so that only the one under test is at work.
struct Schoolyard : DemoClassBoard {
    Schoolyard(const std::string& cls, const std::string& passive, int32_t level = 1)
        : DemoClassBoard(demo_team(), learning_only(cls, passive, level),
                         {{"Bramble", {1, 3}}, {"Soot", {1, 5}}, {"Marigold", {2, 4}}, {"Pickle", {1, 7}}}) {
        b->step(120);
    }
    Character* cat(const char* name) { return b->find(name); }
    // A foe of the board put on the cell, facing the cats, with the health asked (0: its own).
    Character* foe_at(const char* label, iVec2D cell, int32_t health = 0) {
        Character* f = b->find(label);
        if (!f) return nullptr;
        f->grid_object->Move(cell, true, true);
        if (health > 0) f->health = health;
        return f;
    }
    int32_t foes_health() {
        int32_t sum = 0;
        for (Character* c : b->characters())
            if (!c->cat && !c->dead) sum += c->health;
        return sum;
    }
};

TEST(DemoLevelUpPassives, TheClassesOfferTheirNewPassives) {
    Schoolyard s("", "");
    const std::pair<const char*, const char*> offered[] = {
        {"Colorless", "NineLives"}, {"Fighter", "Bulldozer"}, {"Hunter", "TrophyHunter"}, {"Mage", "Spellweaver"}};
    const RukObject classes = RukObject::load_from_text([] {
        std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/demo/data/classes/classes.ruk", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }());
    for (const auto& [cls, passive] : offered) {
        bool found = false;
        for (const RukObject& p : classes.child(cls).child("passive_pool"))
            if (p.get_string() == passive) found = true;
        EXPECT_TRUE(found) << cls << " offers " << passive;
    }
}

// The battering ram's headbutt knocks the rat two cells back where a plain fighter's knocks it one
// (three at level 2).
TEST(DemoLevelUpPassives, TheBatteringRamsHeadbuttKnocksAFoeTwiceAsFar) {
    const struct {
        const char* passive;
        int32_t level;
        int32_t lands_at_x;
    } cases[] = {{"", 1, 5}, {"Bulldozer", 1, 6}, {"Bulldozer", 2, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.passive) + " level " + std::to_string(c.level));
        Schoolyard s("Fighter", c.passive, c.level);
        Character* bramble = s.cat("Bramble");
        ASSERT_NE(bramble, nullptr);
        bramble->grid_object->Move({3, 4}, true, true);
        Character* rat = s.foe_at("Rat(8,5)", {4, 4}, 30);
        ASSERT_NE(rat, nullptr);
        s.cast(bramble, Schoolyard::spell(bramble, "Headbutt"), {4, 4});
        EXPECT_FALSE(rat->dead);
        EXPECT_EQ(rat->position(), (iVec2D{c.lands_at_x, 4}));
    }
}

// The trophy hunter's shot that finishes a rat leaves it 2 shield (3 at level 2); a shot that
// does not finish it leaves none, nor does the same kill without the passive.
TEST(DemoLevelUpPassives, TheTrophyHuntersKillLeavesItShield) {
    const struct {
        const char* passive;
        int32_t level;
        int32_t rat_health;
        int32_t shield;
    } cases[] = {{"", 1, 1, 0}, {"TrophyHunter", 1, 1, 2}, {"TrophyHunter", 2, 1, 3}, {"TrophyHunter", 1, 30, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.passive) + " level " + std::to_string(c.level) + " rat " + std::to_string(c.rat_health));
        Schoolyard s("Hunter", c.passive, c.level);
        Character* soot = s.cat("Soot");
        ASSERT_NE(soot, nullptr);
        soot->grid_object->Move({2, 5}, true, true);
        Character* rat = s.foe_at("Rat(8,5)", {4, 5}, c.rat_health);
        ASSERT_NE(rat, nullptr);
        const int32_t shield_before = soot->shield;
        s.cast(soot, soot->basic_attack, {4, 5});
        EXPECT_EQ(rat->dead, c.rat_health == 1);
        EXPECT_EQ(soot->shield - shield_before, c.shield);
    }
}

// The spellweaver's third spell (second at level 2) sends a magic missile at a foe: the mage
// only mends its friends, and yet a foe loses health then and only then.
TEST(DemoLevelUpPassives, TheSpellweaversThirdSpellSendsAMagicMissileAtAFoe) {
    const struct {
        const char* passive;
        int32_t level;
        int32_t missile_after;  // 0: never
    } cases[] = {{"", 1, 0}, {"Spellweaver", 1, 3}, {"Spellweaver", 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.passive) + " level " + std::to_string(c.level));
        Schoolyard s("Mage", c.passive, c.level);
        Character* marigold = s.cat("Marigold");
        Character* bramble = s.cat("Bramble");
        ASSERT_NE(marigold, nullptr);
        ASSERT_NE(bramble, nullptr);
        bramble->grid_object->Move({3, 4}, true, true);
        Ability* mend = Schoolyard::spell(marigold, "Mend");
        int32_t first_drop = 0;
        for (int32_t cast = 1; cast <= 4 && first_drop == 0; ++cast) {
            const int32_t before = s.foes_health();
            s.cast(marigold, mend, {3, 4});
            s.b->step(120);
            if (s.foes_health() < before) first_drop = cast;
        }
        EXPECT_EQ(first_drop, c.missile_after);
    }
}

// A cat with nine lives that falls gets up again at a round's end, at half its health; without
// the passive it stays down through the same rounds.
TEST(DemoLevelUpPassives, ACatWithNineLivesGetsUpAgainAtARoundsEnd) {
    for (const char* passive : {"", "NineLives"}) {
        SCOPED_TRACE(passive);
        Schoolyard s("Colorless", passive);
        Character* pickle = s.cat("Pickle");
        Character* bramble = s.cat("Bramble");
        ASSERT_NE(pickle, nullptr);
        ASSERT_NE(bramble, nullptr);
        pickle->grid_object->Move({4, 3}, true, true);
        bramble->grid_object->Move({3, 3}, true, true);
        pickle->health = 1;
        s.cast(bramble, Schoolyard::spell(bramble, "Slash"), {4, 3});
        ASSERT_TRUE(pickle->dead) << "the slash fells it";
        const int32_t fell_in = s.b->control->round;
        // One chance in five at every round's end: fifteen rounds leave it down only by a long streak.
        const bool up = s.b->run_until([&] { return !pickle->dead || s.b->control->round > fell_in + 15; }, 200000);
        ASSERT_TRUE(up) << "the rounds stopped going on: " << fell_in << " to " << s.b->control->round;
        EXPECT_EQ(!pickle->dead, std::string(passive) == "NineLives");
        if (!pickle->dead) { EXPECT_EQ(pickle->health, pickle->max_health / 2); }
    }
}

}  // namespace
}  // namespace brennic::demo_battle
