// The meadow's stray hound, drawn (a cat is a cat of the house only with its looks): a cat that
// stands beside it is offered the ride as its bonus ability, climbs on through the ability's own
// cast, and sits inside while the hound fights on the cats' side, chosen by its brain for the
// rider; when the hound falls the cat lands beside it and takes its own turns again. A cat played
// by its brain climbs on by itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/FactionIds.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "game/view/cats/CatParts.h"
#include "game/view/characters/CharacterAnimator.h"
#include "tests/game/battle/DrawnMeadow.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/support/DemoArtShell.h"

using namespace brennic::characters;

namespace brennic::demo_battle {
namespace {

std::string bonus_of(const Character* c) { return c && c->bonus_ability ? c->bonus_ability->name : std::string("-"); }

bool mount_on_board(const Character* c) { return c && c->grid_object && !c->grid_object->removed && c->grid_object->is_on_grid(); }

passives::Mount* mount_of(Character* c) {
    for (Component* comp : c->entity->components)
        if (comp && comp->is_live() && comp->has_type(passives::Mount::kTypeId)) return static_cast<passives::Mount*>(comp);
    return nullptr;
}

bool shows_a_cat(Character* c) {
    for (Component* comp : c->entity->components)
        if (comp && comp->is_live() && comp->has_type(cats::CatParts::kTypeId)) return true;
    return false;
}

// The meadow drawn, its cats played by the brains a battle that plays itself gives them (so the
// hound's brain has a rider's brain to follow); Pickle stands beside the hound, Bramble a cell
// farther.
struct DrawnHound {
    PassivesByName installed;
    art_shell::DemoArtShell shell{{"swfs/combat.swf", "swfs/creatures.swf", "swfs/cats.swf", "swfs/battleui.swf"}, true};
    characters::AnimatorCharacterView view;
    std::unique_ptr<DemoBattle> b;

    explicit DrawnHound(Script script) {
        Options o = drawn_meadow_options(shell, view);
        o.placed = {{"Pickle", {1, 7}}, {"Bramble", {3, 8}}};
        ai::install_brains();
        Character::auto_play_brain = "GenericBrain";
        b = std::make_unique<DemoBattle>(o, std::move(script));
        Character::auto_play_brain.clear();
    }
};

TEST(DrawnMount, ACatBesideTheMeadowsHoundRidesItAndTheHoundFightsForTheCatsUntilItFalls) {
    // Bramble walks up beside the hound too, before Pickle climbs on.
    DrawnHound d({{"Bramble", {{walk({2, 8})}}}, {"Pickle", {{cast("RideHound", "StrayHound(1,8)")}}}});
    DemoBattle& b = *d.b;
    ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
    Character* hound = b.find("StrayHound(1,8)");
    Character* pickle = b.find("Pickle");
    Character* bramble = b.find("Bramble");
    Character* marigold = b.find("Marigold");
    Character* rat = b.find("Rat(7,4)");
    ASSERT_NE(hound, nullptr) << "the meadow places it";
    ASSERT_TRUE(pickle && bramble && marigold && rat);
    passives::Mount* mount = mount_of(hound);
    ASSERT_NE(mount, nullptr);
    b.step(5);

    // Unridden: of no side, offered to the cat of the house beside it only.
    EXPECT_EQ(hound->faction, 0);
    EXPECT_FALSE(rat->IsEnemy(hound));
    EXPECT_FALSE(pickle->IsEnemy(hound));
    EXPECT_FALSE(hound->kill_required_now) << "the cats need not beat it to win";
    EXPECT_EQ(bonus_of(pickle), "RideHound");
    EXPECT_EQ(bonus_of(marigold), "-") << "not beside it";
    EXPECT_EQ(bonus_of(bramble), "-");
    EXPECT_EQ(bonus_of(rat), "-");

    // The hound thinks for itself (its brain follows its rider); the others play the script.
    b.services.thinks = [hound](const Character& c) { return &c == hound; };
    std::vector<std::pair<std::string, iVec2D>> hound_casts;
    std::string bramble_offer_after_walk, bramble_offer_after_ride;
    int16_t faction_after_ride = -1;
    b.services.before_action = [&](Character& c, const TurnAction& a) {
        if (&c == hound && a.kind() == TurnActionKind::UseAbility && a.plain.ability)
            hound_casts.emplace_back(a.plain.ability->name, a.plain.target);
    };
    b.services.after_turn = [&] {
        b.note_changes();
        Character* ended = b.control->current_character;
        if (ended == bramble && bramble_offer_after_walk.empty()) bramble_offer_after_walk = bonus_of(bramble);
        if (ended == pickle && faction_after_ride == -1) {
            faction_after_ride = hound->faction;
            bramble_offer_after_ride = bonus_of(bramble);
        }
    };
    ASSERT_TRUE(b.run_until([&] { return !hound_casts.empty() && b.control->current_character != hound; }, 20000))
        << "the hound never acted";
    const std::vector<std::string> trace = b.services.trace;
    const auto rode = std::find(trace.begin(), trace.end(), "Pickle RideHound StrayHound(1,8)");
    ASSERT_NE(rode, trace.end());
    // Inside, the rider's turn is over at once.
    ASSERT_NE(rode + 1, trace.end());
    EXPECT_EQ(*(rode + 1), "Pickle loses its turn");
    EXPECT_EQ(bramble_offer_after_walk, "RideHound") << "a cat stepping up beside it is offered the ride";
    EXPECT_EQ(bramble_offer_after_ride, "-") << "a ridden hound offers no one the ride";

    // Ridden: the cat sits inside, drawn on the hound's back, and the hound is of the cats' side.
    EXPECT_EQ(faction_after_ride, faction_id::allies);
    EXPECT_EQ(mount->rider.get(), pickle);
    EXPECT_EQ(passives::ridden_mount(*pickle), hound);
    EXPECT_EQ(passives::swallowed_characters(hound), std::vector<Character*>{pickle});
    EXPECT_FALSE(mount_on_board(pickle));
    EXPECT_TRUE(shows_a_cat(hound));
    EXPECT_TRUE(hound->IsAlly(marigold));
    EXPECT_TRUE(hound->IsEnemy(rat));

    // Its brain, choosing for a rider of no player, runs at and bites the rats, never a cat.
    bool bit = false;
    for (const auto& [ability, cell] : hound_casts) {
        SCOPED_TRACE(ability + " " + ScriptedServices::cell_text(cell));
        for (Character* c : b.characters())
            if (c->position() == cell && !c->dead) { EXPECT_FALSE(c->cat) << "it turned on a cat"; }
        bit |= ability == "HoundBite";
    }
    EXPECT_TRUE(bit) << "the hound never bit";

    // Before any rat has bitten it (a hard bite may throw the rider off), a rat fells the hound:
    // the cat lands near its body, the hound is of no side again, and the cat plays on.
    DamageInstance blow = sure_blow_from(rat, hound->health + hound->shield + 5);
    const iVec2D fell_at = hound->position();
    hound->ReceiveDamage(blow);
    b.step(60);
    ASSERT_TRUE(hound->dead);
    ASSERT_TRUE(mount_on_board(pickle)) << "thrown clear of the body";
    EXPECT_FALSE(pickle->dead);
    EXPECT_FALSE(pickle->position() == fell_at) << "off the body";
    EXPECT_LE(std::abs(pickle->position().x - fell_at.x) + std::abs(pickle->position().y - fell_at.y), 3) << "near the body";
    EXPECT_EQ(hound->faction, 0);
    EXPECT_EQ(mount->rider.get(), nullptr);
    EXPECT_EQ(passives::ridden_mount(*pickle), nullptr);
    EXPECT_FALSE(shows_a_cat(hound));
    const size_t from = b.services.trace.size();
    ASSERT_TRUE(b.run_until([&] { return b.control->current_character == pickle; }, 20000));
    ASSERT_TRUE(b.run_until([&] { return b.control->current_character != pickle || b.level->victory || b.level->defeat; }, 20000));
    const std::vector<std::string> after(b.services.trace.begin() + static_cast<std::ptrdiff_t>(from), b.services.trace.end());
    EXPECT_EQ(std::find(after.begin(), after.end(), "Pickle loses its turn"), after.end()) << "Pickle acts for itself again";
}

// A cat played by its brain that stands beside the unridden hound at the start of its turn climbs
// on as its first action; the hound is then of the cats' side.
TEST(DrawnMount, ACatPlayedByItsBrainBesideTheUnriddenHoundRidesIt) {
    DrawnHound d({});
    DemoBattle& b = *d.b;
    ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
    Character* hound = b.find("StrayHound(1,8)");
    Character* pickle = b.find("Pickle");
    ASSERT_TRUE(hound && pickle);
    passives::Mount* mount = mount_of(hound);
    ASSERT_NE(mount, nullptr);
    b.step(5);
    ASSERT_EQ(bonus_of(pickle), "RideHound");

    b.services.thinks = [pickle](const Character& c) { return &c == pickle; };
    std::vector<std::pair<std::string, iVec2D>> pickle_casts;
    bool pickle_turn_over = false;
    b.services.before_action = [&](Character& c, const TurnAction& a) {
        if (&c == pickle && a.kind() == TurnActionKind::UseAbility && a.plain.ability)
            pickle_casts.emplace_back(a.plain.ability->name, a.plain.target);
    };
    b.services.after_turn = [&] {
        b.note_changes();
        if (b.control->current_character == pickle) pickle_turn_over = true;
    };
    ASSERT_TRUE(b.run_until([&] { return pickle_turn_over || !pickle_casts.empty(); }, 20000)) << "Pickle never acted";
    ASSERT_FALSE(pickle_casts.empty()) << "Pickle's brain ended its turn without acting";
    EXPECT_EQ(pickle_casts.front().first, "RideHound");
    EXPECT_EQ(pickle_casts.front().second, hound->position());
    ASSERT_TRUE(b.run_until([&] { return mount->rider.get() == pickle; }, 2000)) << "Pickle never got on";
    EXPECT_EQ(passives::ridden_mount(*pickle), hound);
    EXPECT_EQ(hound->faction, faction_id::allies);
}

}  // namespace
}  // namespace brennic::demo_battle
