// A cat's class change at its level, and a random elite buff it may still take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/characters/CharacterAnimation.h"
#include "tests/game/rules/statuses/instant/EffectBoardFixture.h"

namespace body_cat_boss_test {
namespace {

// The cat takes the new class at its old level, without the class's items, and the character its
// animations.
TEST(BodyCatAndBossEffects, ACatChangesClassAtItsLevelAndTakesTheClassAnimations) {
    Board w;
    w.f_record.class_name = "Fighter";
    w.f_record.level = 3;
    w.land("ChangeCatClass", 1, "{ class Mage }", w.s, false);
    EXPECT_EQ(w.f_record.class_name, "Mage");
    EXPECT_EQ(w.f_record.level, 3);
    EXPECT_EQ(w.f->animation_aliases["idle"], "mage_idle");
    EXPECT_EQ(w.f->animation_aliases["attackF"], "mage_attackF");
    // A character without a cat is left alone.
    apply_status("ChangeCatClass", w.m, 1, &w.b.keep("{ class Mage }"), w.s, nullptr, false, true);
    EXPECT_TRUE(w.m->animation_aliases.empty());
}

// A class with a face of its own shows it on the cat at once; a class without one leaves the face.
TEST(BodyCatAndBossEffects, ACatThatTakesAClassWithItsOwnFaceWearsIt) {
    struct NotingLook : characters::CharacterLook {
        void set_face(Character&, const std::string& face) override { faces.push_back(face); }
        std::vector<std::string> faces;
    };
    Board w;
    NotingLook look;
    characters::set_character_look(*w.b.director, &look);
    w.f_record.class_name = "Fighter";
    w.land("ChangeCatClass", 1, "{ class Mage }", w.s, false);
    EXPECT_TRUE(look.faces.empty());
    w.land("ChangeCatClass", 1, "Witch", w.s, false);
    EXPECT_EQ(w.f_record.class_name, "Witch");
    EXPECT_EQ(look.faces, std::vector<std::string>{"smug"});
    characters::set_character_look(*w.b.director, nullptr);
}

// One buff the character may still take: never a unique one it has, never one its data bans; a
// boss draws from its own table and records the buff under "Boss".
TEST(BodyCatAndBossEffects, ARandomEliteBuffIsOneTheCharacterMayStillTake) {
    struct Row {
        const char* what;
        const char* props;
        std::vector<std::string> held;
        bool boss;
        std::vector<std::string> after;
    };
    const Row rows[] = {
        {"the unique one is held", "", {"Spiky"}, false, {"Spiky", "Tough"}},
        {"the other is banned", "{ banned_elite_buffs [Tough] }", {}, false, {"Spiky"}},
        {"a boss's own table", "", {}, true, {"BossHuge"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto content = std::make_shared<characters::CharacterContent>();
        content->elite_buffs = test::ruk("Spiky { unique true passives { Thorns 1 } } Tough { passives { HealthUp 2 } }");
        content->boss_elite_buffs = test::ruk("Huge { passives { HealthUp 5 } }");
        characters::set_character_content(content);
        {
            BoundBattle b;
            Character* c = b.cat("C", {3, 3}, 2);
            const RukObject& definition = b.keep(std::string("{ properties ") + (*r.props ? r.props : "{ }") + " }");
            c->definition = &definition;
            c->elite_buffs = r.held;
            if (r.boss) c->kind = characters::CharacterKind::boss;
            for (int i = 0; i < 5; ++i) {
                c->elite_buffs = r.held;
                apply_status("AddRandomEliteBuff", c, 1, nullptr, c, nullptr, false, true);
                EXPECT_EQ(c->elite_buffs, r.after);
            }
        }
        characters::set_character_content(nullptr);
    }
}

// A buff only for the battle's start is offered until the turn controller has begun the turns,
// and never after, even in an ambush round, which keeps the round count at 0 while it runs.
TEST(BodyCatAndBossEffects, ABuffForTheBattlesStartIsNotOfferedOnceTheTurnsHaveBegun) {
    struct Row {
        const char* what;
        bool ambush_begun;
        std::vector<std::string> after;
    };
    const Row rows[] = {
        {"before the battle starts", false, {"Early"}},
        {"in an ambush round whose turns have begun", true, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto content = std::make_shared<characters::CharacterContent>();
        content->elite_buffs = test::ruk("Early { only_at_battle_start true passives { HealthUp 1 } }");
        characters::set_character_content(content);
        {
            BoundBattle b;
            Character* c = b.cat("C", {3, 3}, 2);
            b.cat("D", {6, 6}, 1);
            if (r.ambush_begun) {
                b.control->ambush = true;
                b.control->ambush_factions[2] = true;
                for (int i = 0; i < 200 && !b.control->battle_began; ++i) b.frame();
                ASSERT_TRUE(b.control->battle_began);
                ASSERT_EQ(b.control->round, 0);
            }
            apply_status("AddRandomEliteBuff", c, 1, nullptr, c, nullptr, false, true);
            EXPECT_EQ(c->elite_buffs, r.after);
        }
        characters::set_character_content(nullptr);
    }
}

}  // namespace
}  // namespace body_cat_boss_test
