// The kinds that hold a character in their owner's clip (a grab, a slam, a throw drawn with the
// placeholder, the eaters) ask the view to show it there when the cast takes hold of it and to
// let it go once the holding animation is over, after its hits.
#include "game/rules/characters/CharacterView.h"
#include "game/rules/characters/DisplacementManager.h"
#include "tests/game/rules/abilities/AbilityFixture.h"

using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::characters;

namespace ability_test {
namespace {

// Writes down who is held (with the held one's health then) and when the holder lets go.
class HoldingView : public CharacterView {
public:
    void show_in_placeholder(Character& holder, Character* target, std::function<void(bool)>, bool, bool wince) override {
        if (target)
            heard.push_back(holder.name + " holds " + target->name + " at " + std::to_string(target->health) +
                            (wince ? ", wincing" : ""));
        else
            heard.push_back(holder.name + " lets go" + (watched ? " at " + std::to_string(watched->health) : ""));
    }
    std::vector<std::string> heard;
    Character* watched = nullptr;
};

struct HoldCase {
    const char* definition;  // of "Hold", cast from (4, 4) at (5, 4) toward +x
    std::vector<std::string> heard;
};

TEST(HeldCharacters, KindsThatHoldACharacterShowItInTheirClipAndLetGoAfterTheirHits) {
    const HoldCase cases[] = {
        {"class PlaceholderMeleeAttackAbility damage_instance { damage 1 } target { min_range 1 max_range 1 max_aoe 0 "
         "knockback_mode zero multihit 3 }",
         {"Cat holds E at 10, wincing", "Cat lets go at 7"}},
        {"class PlaceholderMeleeAttackAbility damage_instance { damage 1 } target { min_range 1 max_range 1 max_aoe 0 "
         "knockback_mode zero } graphics { do_not_clear_placeholder true }",
         {"Cat holds E at 10, wincing"}},
        {"class SuplexAbility damage_instance { damage 2 } target { min_range 1 max_range 1 max_aoe 0 knockback_mode "
         "zero }",
         {"Cat holds E at 10, wincing", "Cat lets go at 8"}},
        // The throw lets go as it throws; the landing hurts later.
        {"class ThrowAbility damage_instance { damage 3 } target { min_range 1 max_range 5 max_aoe 0 knockback_mode "
         "zero } graphics { use_placeholder true }",
         {"Cat holds E at 10, wincing", "Cat lets go at 10"}},
        {"class ThrowAbility damage_instance { damage 3 } target { min_range 1 max_range 5 max_aoe 0 knockback_mode "
         "zero }",
         {}},
        // Swallowed: held from the moment it is found until the eater has hit it.
        {"class MeleeEatAbility damage_instance { damage 3 } target { max_range 1 min_aoe 0 max_aoe 0 }",
         {"Cat holds E at 10, wincing", "Cat lets go at 7"}},
        {"class TeleportEatAbility damage_instance { damage 3 } target { max_range 9 }",
         {"Cat holds E at 10, wincing", "Cat lets go at 7"}},
    };
    for (const HoldCase& k : cases) {
        AbilityBattle b(std::string("Hold { ") + k.definition + " }");
        HoldingView view;
        set_character_view(*b.director, &view);
        auto* manager = b.add_displacement_manager();
        Character* caster = b.add_character("Cat", {4, 4}, 1);
        Character* held = b.add_character("E", {5, 4}, 2);
        held->facing = {-1, 0};
        view.watched = held;
        Ability* a = b.give(caster, "Hold");
        caster->DoAction(TurnAction::use_ability(a, std::string(k.definition).find("ThrowAbility") != std::string::npos ? iVec2D{4, 7} : iVec2D{5, 4}, {1, 0}, caster));
        for (int i = 0; i < 4000 && (a->casting || manager->busy()); ++i) {
            caster->combat_animation_queue->advance(0.05);
            manager->advance(0.05);
        }
        EXPECT_FALSE(a->casting) << k.definition;
        EXPECT_EQ(view.heard, k.heard) << k.definition;
        set_character_view(*b.director, nullptr);
    }
}

// A slam whose landing is blocked lets go of its victim when it strikes the obstacle, before the
// victim takes its hit; the release step after the swing then finds nobody new to let go.
TEST(HeldCharacters, ASlamIntoAnObstacleLetsGoAtOnceAndAFreeLandingAfterItsHit) {
    struct SlamCase {
        iVec2D attacker, victim;
        std::vector<std::string> heard;
    };
    const SlamCase cases[] = {
        // At the left edge the landing (-1, 4) is off the grid: blocked.
        {{0, 4}, {1, 4}, {"Cat holds E at 10, wincing", "Cat lets go at 10", "Cat lets go at 8"}},
        {{4, 4}, {5, 4}, {"Cat holds E at 10, wincing", "Cat lets go at 8"}},
    };
    for (const SlamCase& k : cases) {
        AbilityBattle b("Hold { class SuplexAbility damage_instance { damage 2 } target { min_range 1 max_range 1 "
                        "max_aoe 0 knockback_mode zero } }");
        HoldingView view;
        set_character_view(*b.director, &view);
        auto* manager = b.add_displacement_manager();
        Character* caster = b.add_character("Cat", k.attacker, 1);
        Character* held = b.add_character("E", k.victim, 2);
        view.watched = held;
        Ability* a = b.give(caster, "Hold");
        caster->DoAction(TurnAction::use_ability(a, k.victim, {1, 0}, caster));
        for (int i = 0; i < 4000 && (a->casting || manager->busy()); ++i) {
            caster->combat_animation_queue->advance(0.05);
            manager->advance(0.05);
        }
        EXPECT_FALSE(a->casting);
        EXPECT_EQ(view.heard, k.heard) << text({k.attacker});
        set_character_view(*b.director, nullptr);
    }
}

}  // namespace
}  // namespace ability_test
