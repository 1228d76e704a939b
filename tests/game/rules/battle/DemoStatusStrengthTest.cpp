// A status that lands on a cat in its own turn changes what its abilities do at once: the cat's
// next blow of that turn already strikes with it, and strikes without it once it is gone, with no
// other cast in between to make the abilities read their data again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "tests/game/rules/battle/DemoClassBoard.h"

namespace brennic::demo_battle {
namespace {

struct Gift {
    // Put on the cat by an ally's hit just before its blow; null: no hit.
    const char* status;
    int32_t stacks;
};

// The cat strikes the rat beside it once a turn, three turns; before each blow an ally's hit may
// bring it a status. What each blow took off the rat, the rat being whole before every blow.
std::vector<int32_t> blows_after(const std::vector<Gift>& gifts) {
    std::vector<int32_t> dealt;
    const RukObject team = RukObject::load_from_text(
        "Bramble { class Fighter sex 0 spells [Slash] }\n"
        "Pickle { class Colorless sex 0 move DefaultMove attack BasicMelee spells [Scratch] }\n");
    DemoClassBoard s(team, learning_only("", "", 1), {{"Bramble", {1, 3}}, {"Pickle", {0, 9}}});
    s.b->step(120);
    Character* pickle = s.b->find("Pickle");
    Character* bramble = s.b->find("Bramble");
    Character* rat = s.b->find("Rat(8,5)");
    EXPECT_TRUE(pickle && bramble && rat && pickle->basic_attack);
    if (!pickle || !bramble || !rat || !pickle->basic_attack) return dealt;
    // Every blow lands, and none is a crit.
    strip_passives_of_class(*rat, "DodgeChance");
    pickle->base_crit_chance = -1000;
    rat->grid_object->Move({1, 9}, true, true);
    for (Character* c : s.b->characters())
        if (c != pickle) s.b->services.script[s.b->label(*c)].assign(400, {});
    const std::string blow = pickle->basic_attack->definition_name();
    s.b->services.script["Pickle"].assign(gifts.size(), {cast(blow, "Rat(8,5)")});
    size_t turn = 0;
    bool struck = false;
    // The blow is chosen (its ability read for the choice) before the hit comes.
    s.b->services.before_action = [&](Character& c, const TurnAction& a) {
        if (&c != pickle || a.kind() != TurnActionKind::UseAbility || a.plain.ability != pickle->basic_attack) return;
        rat->health = rat->max_health;
        struck = true;
        const Gift g = turn < gifts.size() ? gifts[turn] : Gift{nullptr, 0};
        ++turn;
        if (!g.status) return;
        DamageInstance hit;
        hit.source = bramble->grid_object;
        hit.type = damage_type::spell;
        hit.amount = 0;
        hit.cant_miss = true;
        hit.target_cell = pickle->position();
        hit.id = DamageInstance::NextID();
        hit.AddEffect(g.status, g.stacks, 1.0, false);
        pickle->ReceiveDamage(hit);
    };
    s.b->services.after_turn = [&] {
        if (!struck) return;
        struck = false;
        dealt.push_back(rat->max_health - rat->health);
    };
    EXPECT_TRUE(s.b->run_until([&] { return dealt.size() >= gifts.size() && !s.b->control->IsBusy(); }, 200000));
    s.b->services.before_action = nullptr;
    s.b->services.after_turn = nullptr;
    return dealt;
}

TEST(DemoStatusStrength, AStatusGivenInTheCatsTurnReachesItsNextBlowAndLeavesWithIt) {
    const std::vector<int32_t> plain = blows_after({{nullptr, 0}, {nullptr, 0}, {nullptr, 0}});
    ASSERT_EQ(plain.size(), 3u);
    ASSERT_GT(plain[0], 0);
    EXPECT_EQ(plain[1], plain[0]);
    EXPECT_EQ(plain[2], plain[0]);
    const int32_t base = plain[0];
    struct Row {
        const char* what;
        std::vector<Gift> gifts;
        // What each blow deals beyond the plain one.
        std::vector<int32_t> extra;
    };
    const Row rows[] = {
        // Gone at the end of the turn it came in.
        {"a passing boost", {{"TempDamageUp", 1}, {nullptr, 0}, {nullptr, 0}}, {1, 0, 0}},
        // A boost that stays grows with its count, and goes when its count falls to nothing.
        {"a lasting boost grows, then is taken away", {{"DamageUp", 1}, {"DamageUp", 1}, {"DamageUp", -2}}, {1, 2, 0}},
        {"a lasting boost is taken away", {{"DamageUp", 2}, {"DamageUp", -2}, {nullptr, 0}}, {2, 0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::vector<int32_t> dealt = blows_after(r.gifts);
        ASSERT_EQ(dealt.size(), r.extra.size());
        for (size_t k = 0; k < dealt.size(); ++k) EXPECT_EQ(dealt[k], base + r.extra[k]) << "blow " << k;
    }
}

}  // namespace
}  // namespace brennic::demo_battle
