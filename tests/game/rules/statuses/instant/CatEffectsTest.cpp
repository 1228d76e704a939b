// A cat's class change at its level, and a random elite buff it may still take; the statuses of an
// elite's buffs stay through its death.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/rules/battlefield/Level.h"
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

// A status an elite's buff gives is not removed when the elite dies, whether the elite rolled the
// buff at its start or took it from the random elite buff effect.
TEST(BodyCatAndBossEffects, AStatusFromAnEliteBuffStaysThroughItsOwnersDeath) {
    for (const bool rolled : {true, false}) {
        SCOPED_TRACE(rolled ? "rolled at the start" : "given by the effect");
        auto content = std::make_shared<characters::CharacterContent>();
        content->elite_buffs = test::ruk("Lucky { passives { DoubleLoot 1 } }");
        characters::set_character_content(content);
        {
            BoundBattle b;
            b.scene->AddComponent<battlefield::Level>(b.scene->create_entity())->difficulty.elite_buffs = 1;
            Character* c = b.cat("C", {3, 3}, 2);
            Character* d = b.cat("D", {6, 6}, 1);
            const RukObject& definition = b.keep("{ properties { } }");
            c->definition = &definition;
            c->is_elite = c->champion_or_elite = true;
            if (rolled)
                c->RollAndApplyEliteBuffs();
            else
                apply_status("AddRandomEliteBuff", c, 1, nullptr, c, nullptr, false, true);
            ASSERT_EQ(c->elite_buffs, std::vector<std::string>{"Lucky"});
            ASSERT_EQ(bound_test::live(c, "DoubleLoot"), 1);
            b.hit(c, 100, d);
            ASSERT_TRUE(c->dead);
            // A dead owner's list leaves out what rests while it is dead: the entity still holds it.
            const auto kept = std::count_if(c->entity->components.begin(), c->entity->components.end(), [](Component* k) {
                return k && !k->destroyed && k->has_type(Passive::kTypeId) && static_cast<Passive*>(k)->IsA("DoubleLoot") &&
                       !static_cast<Passive*>(k)->removed;
            });
            EXPECT_EQ(kept, 1);
        }
        characters::set_character_content(nullptr);
    }
}

}  // namespace
}  // namespace body_cat_boss_test
