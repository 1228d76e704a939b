// Forms: a character's form changer builds every form once and switches between them; the
// triggers ask for a form from one condition each, played through the battle's hits, statuses,
// deaths, weather, elements and casts.
#include "game/rules/ai/Brains.h"
#include "game/rules/ai/PatternBrain.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/PassiveMarks.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/common/WarningCapture.h"

namespace bound_test {
namespace {

// Cat leaves out the attack, move speed and weak threshold that Bird sets, so a test can tell what
// a switch brings from what it leaves alone. Fish appears only as a target of Cat's exit
// animations and is no form itself, which makes it the tests' unknown name.
const char* kTwoForms =
    "{ initial_form Cat "
    "  Cat { name CAT_NAME passives { AddDamage 1 } exit_animations { Bird fly_up Fish swim } } "
    "  Bird { name BIRD_NAME attack Bolt move_speed_multiplier 2 weak_threshold 3 "
    "         statuses_on_enter_form { StrengthUp 1 } passives { AddDamage 3 LuckUp 2 } "
    "         turns { stacked_bonus_turns 2 takes_main_turn false } } }";

// Gives null both for an unknown form and for a form without passives. The callers follow the
// pointer unchecked, so ask only for a form that lists at least one passive.
Passive* form_passive(FormChanger* f, const std::string& form) {
    const FormChanger::Form* found = f->find_form(form);
    return found && !found->persistent_passives.empty() ? found->persistent_passives[0].get() : nullptr;
}

TEST(FormChanger, TheSetUpTakesTheInitialFormAndEachSwitchBringsThatFormsBundle) {
    BoundBattle b;
    Character* c = b.cat("C", {3, 3}, 1);
    b.frame();
    // Read before the changer is attached, so that Bird's multiplier of 2 is measured against the
    // character's own speed.
    const double base_speed = c->move_speed_multiplier;
    auto* f = dynamic_cast<FormChanger*>(b.attach("FormChanger", c, kTwoForms));
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->forms.size(), 2u);
    EXPECT_EQ(f->current_form, "Cat");
    EXPECT_EQ(c->display_name, "CAT_NAME");
    EXPECT_TRUE(form_passive(f, "Cat")->enabled);
    EXPECT_FALSE(form_passive(f, "Bird")->enabled) << "only the current form's passives hear the battle";
    EXPECT_EQ(c->status_stacks("StrengthUp"), 0) << "the set-up does not apply the statuses on entering";
    EXPECT_FALSE(c->combat_animation_queue->IsBusy());

    // Asking for the current form, or for the reserved word "no_change", is refused with false and
    // queues no exit animation.
    EXPECT_FALSE(f->ChangeForm("Cat", false));
    EXPECT_FALSE(f->ChangeForm("no_change", false));

    ASSERT_TRUE(f->ChangeForm("Bird", false));
    EXPECT_EQ(f->current_form, "Bird");
    EXPECT_FALSE(form_passive(f, "Cat")->enabled);
    EXPECT_TRUE(form_passive(f, "Bird")->enabled);
    // The two statuses come by different ways: StrengthUp from the statuses on entering, LuckUp
    // from the form's passives. That difference decides which of them survives the switch back.
    EXPECT_EQ(c->status_stacks("StrengthUp"), 1);
    EXPECT_EQ(c->status_stacks("LuckUp"), 2);
    EXPECT_EQ(c->display_name, "BIRD_NAME");
    EXPECT_EQ(c->weak_threshold, 3);
    EXPECT_DOUBLE_EQ(c->move_speed_multiplier, 2 * base_speed);
    EXPECT_EQ(c->turn_order.stacked_bonus_turns, 2);
    EXPECT_FALSE(c->turn_order.takes_main_turn);
    EXPECT_TRUE(c->combat_animation_queue->IsBusy()) << "leaving Cat for Bird plays Cat's exit animation";
    ASSERT_NE(c->basic_attack, nullptr);
    EXPECT_EQ(c->basic_attack->name, "Bolt") << "the form's attack replaces the basic attack";
    // Lets Cat's exit animation play out. Otherwise the queue could still be busy with it when the
    // switch back is checked for having no animation of its own.
    b.settle();

    // The form's own statuses go when it is left; the statuses on entering were the owner's own.
    ASSERT_TRUE(f->ChangeForm("Cat", false));
    EXPECT_EQ(c->status_stacks("LuckUp"), 0);
    EXPECT_EQ(c->status_stacks("StrengthUp"), 1);
    EXPECT_EQ(c->display_name, "CAT_NAME");
    EXPECT_FALSE(c->combat_animation_queue->IsBusy()) << "Bird has no exit animation toward Cat";
    EXPECT_EQ(c->weak_threshold, 3) << "a form without a weak threshold keeps the last one";

    // A name no form has: the passives of every form go quiet, the rest stays.
    EXPECT_TRUE(f->ChangeForm("Fish", false));
    // An unknown name still becomes the current form and the call returns true, so current_form
    // need not name an entry of forms.
    EXPECT_EQ(f->current_form, "Fish");
    EXPECT_FALSE(form_passive(f, "Cat")->enabled);
    EXPECT_FALSE(form_passive(f, "Bird")->enabled);
    EXPECT_EQ(c->display_name, "CAT_NAME");
    EXPECT_TRUE(c->combat_animation_queue->IsBusy()) << "Cat's exit animation toward Fish";
}

TEST(FormChanger, TheFormChangeStatusChangesOnlyTheFormOfTheOneWhoAppliesItToItself) {
    BoundBattle b;
    Character* c = b.cat("C", {3, 3}, 1);
    Character* foe = b.cat("F", {5, 3}, 2);
    b.frame();
    auto* f = dynamic_cast<FormChanger*>(b.attach("FormChanger", c, kTwoForms));
    ASSERT_NE(f, nullptr);
    // The last argument is who applies the status. The foe's attempt is ignored although its data
    // is valid; the next two show that the form may come as an object with a "form" key or as a
    // bare name.
    b.apply("FormChange", c, 1, "Bird", foe);
    EXPECT_EQ(f->current_form, "Cat");
    b.apply("FormChange", c, 1, "{ form Bird }", c);
    EXPECT_EQ(f->current_form, "Bird");
    b.apply("FormChange", c, 1, "Cat", c);
    EXPECT_EQ(f->current_form, "Cat");
}

// A brain of the form takes charge while the form is current; the default brain the rest of the time.
TEST(FormChanger, AFormsBrainTakesChargeAndTheDefaultBrainComesBack) {
    BoundBattle b;
    Character* c = b.cat("C", {3, 3}, 1);
    ai::install_brains();
    c->brain = ai::make_brain("GenericBrain", c, RukObject{});
    // The pointer is kept because the later checks compare identity: the very same brain must come
    // back, not a new one of the same type.
    ai::Brain* own = c->brain;
    b.frame();
    // No initial_form is given, so the changer starts in A, the first form listed. A has no brain
    // of its own and leaves the default one in charge.
    auto* f = dynamic_cast<FormChanger*>(b.attach("FormChanger", c, "{ A { } B { ai { brain RandomBrain } } }"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(c->brain, own);
    ASSERT_TRUE(f->ChangeForm("B", false));
    ASSERT_NE(c->brain, nullptr);
    EXPECT_NE(c->brain, own);
    EXPECT_EQ(c->brain->type_name(), "RandomBrain");
    ASSERT_TRUE(f->ChangeForm("A", false));
    EXPECT_EQ(c->brain, own);
}

// One row of the trigger table. The form named by before must hold one frame after the trigger is
// attached, the one named by after once the event has played out. An event must be a name that
// trigger_event knows, or empty for none.
struct TriggerCase {
    const char* trigger;
    const char* data;
    const char* event;
    const char* before;
    const char* after;
};

void trigger_event(BoundBattle& b, Character* c, Character* foe, const std::string& e) {
    if (e.empty()) return;
    // "hit 2" deals damage directly, while "struck" has the foe use its attack toward {-1, 0},
    // from {4, 3} onto C at {3, 3}. The ability damage trigger answers only the second, so the two
    // must stay separate events.
    if (e == "hit 2") b.hit(c, 2, foe);
    else if (e == "dies") b.hit(c, 100, foe);
    else if (e == "shield 10") c->GainShield(10, false);
    else if (e == "luck up") b.apply("LuckUp", c, 1);
    else if (e == "off map") c->grid_object->cell = battlefield::kOffMapCell;
    else if (e == "struck") b.strike(foe, {-1, 0});
    else if (e == "water") c->OnElementInfluence(battlefield::ElementList(battlefield::Element::lesser_water));
    else if (e == "water and fire")
        c->OnElementInfluence(battlefield::ElementList(battlefield::Element::water, battlefield::Element::fire));
    else if (e == "fire weather") {
        // The weather is a plain passive that contributes fire, made known to the whole battle by
        // registering it with the grid.
        auto* weather = b.scene->AddComponent<Passive>(b.grid->entity);
        weather->contributed_elements = battlefield::ElementList(battlefield::Element::fire);
        b.grid->register_global_passive(weather);
    } else if (e == "buddy dies") b.hit(foe, 100, c);
    else ADD_FAILURE() << e;
}

TEST(FormTriggers, EachTriggerAsksForItsFormWhenItsConditionChanges) {
    // Characters start with 20 health. A hit of 2 leaves 18, which is below when no threshold is
    // given but still above a threshold of 10. With threshold 25 and the shield counted, 20 starts
    // below and 20 + 10 = 30 ends above. Rows that stay at A check that a trigger keeps quiet: no
    // form named, wrong element, an excluded element present, chance 0, or a buddy merely hurt.
    const TriggerCase cases[] = {
        {"FormChangeHealthThreshold", "{ form_above A form_below B }", "hit 2", "A", "B"},
        {"FormChangeHealthThreshold", "{ threshold 10 form_above A form_below B }", "hit 2", "A", "A"},
        {"FormChangeHealthThreshold", "{ threshold 25 count_shield true form_above B form_below A }", "shield 10", "A", "B"},
        {"FormChangeHealthThreshold", "{ threshold 10 form_above A form_below B }", "dies", "A", "B"},
        {"FormChangeWhileHasStatus", "{ status LuckUp form_has B form_hasnot A }", "luck up", "A", "B"},
        {"FormChangeWhileHasStatus", "{ status LuckUp }", "luck up", "A", "A"},
        {"FormChangeOffMap", "{ form_offmap B form_onmap A }", "off map", "A", "B"},
        {"FormChangeDuringWeatherElement", "{ element fire form B }", "fire weather", "A", "B"},
        {"FormChangeDuringWeatherElement", "{ element ice form B }", "fire weather", "A", "A"},
        {"ChanceToFormChangeOnAbilityDamage", "{ form B }", "hit 2", "A", "A"},
        {"ChanceToFormChangeOnAbilityDamage", "{ form B }", "struck", "A", "B"},
        {"ChanceToFormChangeOnAbilityDamage", "{ form B chance 0 }", "struck", "A", "A"},
        {"FormChangeOnElementInfluence", "{ element water form B }", "water", "A", "B"},
        {"FormChangeOnElementInfluence", "{ element fire exclude water form B }", "water and fire", "A", "A"},
        {"SwimmingFormChange", "{ form_in B form_out A }", "", "A", "A"},
        {"FormChangeWhenBuddyDies", "B", "buddy dies", "A", "B"},
        {"FormChangeWhenBuddyDies", "B", "hit 2", "A", "A"},
    };
    // Each row gets a battle of its own, so no status, weather or death carries over into the
    // next.
    for (const TriggerCase& k : cases) {
        BoundBattle b;
        Character* c = b.cat("C", {3, 3}, 1);
        Character* foe = b.cat("F", {4, 3}, 2);
        b.frame();
        auto* f = dynamic_cast<FormChanger*>(b.attach("FormChanger", c, "{ A { name NA } B { name NB } }"));
        ASSERT_NE(f, nullptr);
        if (std::string(k.trigger) == "FormChangeWhenBuddyDies")
            b.scene->AddComponent<Buddy>(c->entity)->buddy = PooledHandle<Character>(foe);
        // The Buddy link is already in place here, so the trigger finds whose death to watch for
        // from its first frame.
        ASSERT_NE(b.attach(k.trigger, c, k.data), nullptr) << k.trigger;
        b.frame();
        EXPECT_EQ(f->current_form, k.before) << k.trigger << " " << k.data;
        trigger_event(b, c, foe, k.event);
        // Some events only alter state, such as the cell set off the map, and a trigger notices
        // that when a frame runs. The extra frames give it time to look and the switch time to
        // happen.
        b.settle();
        b.frame();
        b.frame();
        EXPECT_EQ(f->current_form, k.after) << k.trigger << " " << k.data << " after " << k.event;
        EXPECT_EQ(c->display_name, std::string("N") + k.after) << k.trigger;
    }
}

// A trigger whose data lacks a form it must name says so once, and asks for nothing.
TEST(FormTriggers, AMissingFormNameIsReportedOnceAndSwitchesNothing) {
    // Starts capturing before the battle exists, so a warning given as early as the attaching is
    // counted too.
    test::WarningCapture warnings;
    BoundBattle b;
    Character* c = b.cat("C", {3, 3}, 1);
    b.frame();
    auto* f = dynamic_cast<FormChanger*>(b.attach("FormChanger", c, "{ A { } B { } }"));
    ASSERT_NE(b.attach("FormChangeOffMap", c, "{ form_offmap B }"), nullptr);
    // Several frames pass so that a warning repeated on each frame would push the count above 1.
    for (int i = 0; i < 5; ++i) b.frame();
    EXPECT_EQ(f->current_form, "A");
    EXPECT_EQ(warnings.count_containing("FormChangeOffMap: its data has no text under \"form_onmap\""), 1u);
}

// The changer stays with a dead character, which still switches.
TEST(FormChanger, ADeadCharacterStillSwitches) {
    BoundBattle b;
    Character* c = b.cat("C", {3, 3}, 1);
    Character* foe = b.cat("F", {4, 3}, 2);
    b.frame();
    auto* f = dynamic_cast<FormChanger*>(b.attach("FormChanger", c, kTwoForms));
    ASSERT_NE(f, nullptr);
    // Goes to Bird while alive, so that asking for Cat after death is a real change and not a
    // refused request for the current form.
    b.apply("FormChange", c, 1, "Bird", c);
    EXPECT_EQ(f->current_form, "Bird");

    b.hit(c, 100, foe);
    ASSERT_TRUE(c->dead);
    b.apply("FormChange", c, 1, "Cat", c);
    EXPECT_EQ(f->current_form, "Cat") << "the changer stays with a dead character";
    EXPECT_EQ(c->display_name, "CAT_NAME");
}

}  // namespace
}  // namespace bound_test

namespace bound_test {
namespace {

// Flip hits the one cell ahead for 2 and carries FormChange in a self hit of 0 damage. The caster
// is thus both source and target, as that status requires, and the zero knockback keeps the foe in
// place.
const char* kFormCasts =
    "Flip { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 2 type physical } "
    "  self_damage { damage 0 type status effects { FormChange { form Bird } } } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } ";

// The cast that changes its caster's form (and with it the basic attack being cast) runs to its
// end: the same character on the same cell, with its statuses, and its blow lands.
TEST(FormChanger, ACastThatChangesItsCastersFormRunsToItsEnd) {
    BoundBattle b{kFormCasts};
    Character* c = b.cat("C", {3, 3}, 1);
    Character* foe = b.cat("F", {4, 3}, 2);
    b.frame();
    auto* f = dynamic_cast<FormChanger*>(b.attach("FormChanger", c, kTwoForms));
    ASSERT_NE(f, nullptr);
    b.apply("CharismaUp", c, 3);
    Entity* entity = c->entity;
    // The old attack is freed before its pointer is overwritten; the character then holds Flip as
    // its basic attack.
    delete c->basic_attack;
    c->basic_attack = b.own(c, "Flip");
    // Kept only to compare addresses at the end. The form change replaces this attack, so the
    // pointer must not be followed after the cast.
    Ability* flip = c->basic_attack;
    // The foe's health afterwards tells the order of the hits: Bird's AddDamage 3 leaves 20 - 2 -
    // 3 = 15, where Cat's AddDamage 1 would have left 17.
    b.strike(c);
    EXPECT_EQ(f->current_form, "Bird") << "the cast's own hit changed the form";
    EXPECT_EQ(c->entity, entity);
    EXPECT_EQ(c->position(), (iVec2D{3, 3}));
    EXPECT_EQ(c->status_stacks("CharismaUp"), 3) << "the owner's own statuses stay";
    EXPECT_EQ(c->status_stacks("LuckUp"), 2) << "and the new form's come";
    // The self hit lands before the blow: the blow already carries the new form's bonus damage.
    EXPECT_EQ(foe->health, 20 - 2 - 3) << "the blow in flight still landed";
    EXPECT_EQ(c->casting, nullptr) << "and the cast ended";
    ASSERT_NE(c->basic_attack, nullptr);
    EXPECT_EQ(c->basic_attack->name, "Bolt") << "the new form's attack is the basic attack from now on";
    EXPECT_NE(flip, c->basic_attack);
}

// A form change while the character is being knocked back leaves the push to end where the same
// push ends without one.
TEST(FormChanger, AFormChangeDuringAKnockbackLeavesThePushToEndWhereItWould) {
    // What one run of the push leaves behind. The luck_up field holds the stacks of CharismaUp,
    // and form stays empty in the run without a changer.
    struct Outcome {
        iVec2D cell;
        int luck_up;
        bool changed_while_pushed;
        std::string form;
    };
    // Plays the same push with or without forms. Comparing the two runs avoids fixing the landing
    // cell in the test, so it holds whatever rules decide where a push stops.
    auto push = [](bool with_forms) {
        BoundBattle b;
        Character* c = b.cat("C", {3, 3}, 1);
        Character* foe = b.cat("F", {4, 3}, 2);
        auto* knockback = b.scene->AddComponent<battlefield::KnockbackManager>(b.scene->create_entity());
        knockback->grid = b.grid;
        b.frame();
        FormChanger* f = nullptr;
        if (with_forms) {
            f = dynamic_cast<FormChanger*>(b.attach("FormChanger", foe, kTwoForms));
            // With 20 health the foe starts above 19 as Cat; the blow of 2 leaves 18 and asks for
            // Bird.
            b.attach("FormChangeHealthThreshold", foe, "{ threshold 19 form_above Cat form_below Bird }");
        }
        b.apply("CharismaUp", foe, 2);
        b.frame();
        // The blow drops it below the threshold and pushes it two cells on.
        b.hit(foe, 2, c);
        foe->grid_object->knockback = {2, 0};
        EXPECT_TRUE(knockback->QueueKnockback(foe->grid_object));
        Outcome out{{0, 0}, 0, false, ""};
        // The push is over when both lists are empty. The limit of 200 frames keeps a push that
        // never ends from hanging the test.
        for (int i = 0; i < 200 && (!knockback->starting.empty() || !knockback->moving.empty()); ++i) {
            b.frame();
            // Asked again after the frame, because that frame may have ended the push; a change
            // first seen then does not count as one made under way.
            const bool pushed = !knockback->starting.empty() || !knockback->moving.empty();
            if (f && f->current_form == "Bird" && pushed) out.changed_while_pushed = true;
        }
        b.frame();
        out.cell = foe->position();
        out.luck_up = foe->status_stacks("CharismaUp");
        out.form = f ? f->current_form : "";
        return out;
    };
    const Outcome plain = push(false);
    const Outcome changed = push(true);
    // Without this the equal cells would prove little, since the form might have changed only
    // after the push had ended.
    EXPECT_TRUE(changed.changed_while_pushed) << "the form changed while the push was under way";
    EXPECT_EQ(changed.form, "Bird");
    EXPECT_EQ(changed.cell, plain.cell);
    EXPECT_EQ(changed.luck_up, 2) << "its statuses stay";
}

}  // namespace
}  // namespace bound_test

namespace bound_test {
namespace {

// Whoever draws the character is asked to show each form entered on the portrait, set-up included.
class PortraitLabels : public characters::CharacterLook {
public:
    // Records the label whatever it answers; the answer tells the changer whether the portrait is
    // a clip.
    bool show_portrait_label(Character&, const std::string& label) override {
        labels.push_back(label);
        return clip;
    }
    std::vector<std::string> labels;
    bool clip = true;
};

TEST(FormChanger, ThePortraitShowsEachFormEntered) {
    BoundBattle b;
    PortraitLabels look;
    characters::set_character_look(*b.director, &look);
    Character* c = b.cat("C", {3, 3}, 1);
    b.frame();
    auto* f = dynamic_cast<FormChanger*>(b.attach("FormChanger", c, kTwoForms));
    ASSERT_NE(f, nullptr);
    f->ChangeForm("Bird", false);
    f->ChangeForm("Bird", false);
    f->ChangeForm("Fish", false);
    EXPECT_EQ(look.labels, (std::vector<std::string>{"Cat", "Bird"})) << "a name no form has shows nothing new";
    // The two are Cat at the set-up and Bird; the repeated Bird and the unknown Fish add nothing.
    EXPECT_EQ(c->portrait_version, 2) << "each form entered on a portrait clip makes its art new";
    look.clip = false;
    f->ChangeForm("Cat", false);
    EXPECT_EQ(c->portrait_version, 2) << "a portrait that is no clip keeps its art";
    // The look is declared after the battle and so destroyed before it. Taking it off the director
    // here keeps the battle from holding a dead pointer while it is torn down.
    characters::set_character_look(*b.director, nullptr);
}

}  // namespace
}  // namespace bound_test

namespace bound_test {
namespace {

// A form's pattern brain starts its pattern again on entering the form only when its data asks;
// with "end_turn_on_formswitch" its next choice ends the turn.
TEST(FormChanger, AFormsPatternBrainStartsAgainOnlyWhenItsDataAsks) {
    for (bool reset : {true, false}) {
        BoundBattle b;
        Character* c = b.cat("C", {3, 3}, 1);
        ai::install_brains();
        b.frame();
        const std::string brain = std::string("ai { brain PatternBrain end_turn_on_formswitch true reset_pattern_on_formswitch ") +
                                  (reset ? "true" : "false") + " pattern [attack attack attack] }";
        auto* f = dynamic_cast<FormChanger*>(b.attach("FormChanger", c, "{ A { } B { " + brain + " } }"));
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(f->ChangeForm("B", false));
        ASSERT_TRUE(c->brain && c->brain->has_type(ai::PatternBrain::kTypeId));
        // This pointer is used again after leaving B and returning, which relies on the changer
        // keeping the form's brain between switches.
        auto* pb = static_cast<ai::PatternBrain*>(c->brain);
        EXPECT_TRUE(pb->turn_done) << reset;
        // Clears the flag and moves to the last of the three pattern entries by hand, so the next
        // entry into B shows its effect: turn_done is set again either way, while the index goes
        // from 2 to 0 only with reset.
        pb->turn_done = false;
        pb->main_list.index = 2;
        ASSERT_TRUE(f->ChangeForm("A", false));
        ASSERT_TRUE(f->ChangeForm("B", false));
        EXPECT_EQ(pb->main_list.index, reset ? 0 : 2) << reset;
        EXPECT_TRUE(pb->turn_done) << reset;
    }
}

}  // namespace
}  // namespace bound_test
