// Idles, legs and moon heads play what the art has.
#include <gtest/gtest.h>

#include "tests/game/rules/statuses/instant/EffectBoardFixture.h"

namespace body_cat_boss_test {
namespace {

// The looks: a second idle when the art has it, the dinosaur's standing legs in their default form
// stamping, a moon head whose first crack shows on the hit.
TEST(BodyCatAndBossEffects, IdlesLegsAndMoonHeadsPlayWhatTheArtHas) {
    test::RecordingLook look;
    BoundBattle b;
    characters::set_character_look(*b.director, &look);
    Character* c = b.cat("C", {3, 3}, 1);
    // The art is listed under full names, facing suffix included, while the status is given the
    // bare name. No "snore" entry exists, so the first apply leaves no alias; "sleepy" is found
    // and stored without its suffix.
    look.animations = {"sleepy" + c->facing_suffix, "stomp" + c->facing_suffix};
    b.apply("AlternateIdleAnimation", c, 1, "snore");
    EXPECT_EQ(c->animation_aliases.count("idle"), 0u) << "the art lacks it";
    b.apply("AlternateIdleAnimation", c, 1, "sleepy");
    EXPECT_EQ(c->animation_aliases["idle"], "sleepy");

    std::vector<Character*> legs;
    for (int i = 0; i < 4; ++i) {
        Character* leg = b.cat("Leg" + std::to_string(i), {5, i}, 2);
        leg->tags = leg->base_tags = {"megadinoleg"};
        ASSERT_NE(b.attach("FormChanger", leg, "{ initial_form Default Default { } Raised { } }"), nullptr);
        legs.push_back(leg);
    }
    // Each leg has the art for its own facing, so one that stays still does so for its tag, form
    // or death.
    for (Character* leg : legs) look.animations.insert("stomp" + leg->facing_suffix);
    // Three legs each break one condition: leg 1 has no tag, leg 2 stands in Raised, leg 3 is
    // dead. That leaves leg 0, and a dropped check would show as a second entry in played.
    legs[1]->tags.clear();
    legs[1]->base_tags.clear();
    legs[2]->entity->GetComponent<FormChanger>()->ChangeForm("Raised", false);
    legs[3]->dead = true;
    look.played.clear();
    b.apply("DinoLegAnimation", c, 1, "stomp");
    EXPECT_EQ(look.played, std::vector<std::string>{"stomp"}) << "one standing leg in its default form";

    Character* moon = b.cat("Moon", {7, 7}, 2);
    auto* form = dynamic_cast<FormChanger*>(b.attach("FormChanger", moon, "{ initial_form Default Default { animation_suffix _moon } }"));
    ASSERT_NE(form, nullptr);
    // The status writes to the hit it is passed. first goes in again once the visual is attached,
    // which also shows that the earlier try did not use up the crack.
    DamageInstance first, second;
    apply_status("CrackMoonHead", moon, 1, nullptr, c, &first, false, true);
    EXPECT_EQ(first.hit_animation_alt, nullptr) << "no visual, no crack";
    ASSERT_NE(b.attach("MoonHeadCrackedVisual", moon, "_cracked"), nullptr);
    apply_status("CrackMoonHead", moon, 1, nullptr, c, &first, false, true);
    apply_status("CrackMoonHead", moon, 1, nullptr, c, &second, false, true);
    ASSERT_NE(first.hit_animation_alt, nullptr);
    EXPECT_EQ(std::string(first.hit_animation_alt), "crack");
    EXPECT_EQ(second.hit_animation_alt, nullptr) << "only the first crack shows on the hit";
    EXPECT_EQ(form->suffix_tail, "_cracked");
    characters::set_character_look(*b.director, nullptr);
}

}  // namespace
}  // namespace body_cat_boss_test
