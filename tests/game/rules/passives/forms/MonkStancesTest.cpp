// Monk stances: the stance names the basic attack, the switch statuses take their stance on the
// target or on the hitter, the other passives hear each change (a form that follows the stance),
// the stance conditions, and the battle's preview of the next stance's reach.
#include "game/rules/ai/AreaPreview.h"
#include "game/rules/passives/triggers/ConditionalPassives.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/forms/MonkStances.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace bound_test {
namespace {

const char* kMonkAbilities =
    "Shot { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 1 type ranged } "
    "  target { min_range 1 max_range 2 max_aoe 0 knockback_mode zero } } "
    "tk_MonkStyleChange { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 0 type physical } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[1 0] [2 0]] knockback_mode zero } } ";

struct MonkBattle {
    BoundBattle b{kMonkAbilities};
    Character* c = nullptr;
    Character* foe = nullptr;
    MonkStances* stances = nullptr;
    FormChanger* forms = nullptr;

    explicit MonkBattle(const std::string& list) {
        c = b.cat("M", {3, 3}, 1);
        foe = b.cat("F", {4, 3}, 2);
        b.frame();
        forms = dynamic_cast<FormChanger*>(b.attach("FormChanger", c, "{ Fist { name FIST } Bow { name BOW } }"));
        b.attach("FormChangerMatchMonkStances", c, "{ melee Fist ranged Bow }");
        stances = dynamic_cast<MonkStances*>(b.attach("MonkStances", c, list));
        // As when the monk spawns: its basic attack is asked of its stances.
        stances->OnSpawnIn();
    }
    std::string attack() const { return c->basic_attack ? c->basic_attack->name : "(none)"; }
    std::string idle() const {
        auto it = c->animation_aliases.find("idle");
        return it == c->animation_aliases.end() ? "" : it->second;
    }
};

struct StanceSwitchCase {
    const char* list;
    int start;
    const char* status;
    int stance_after;
    const char* attack_after;
    const char* idle_after;
    const char* form_after;
};

TEST(MonkStances, EachSwitchStatusTakesItsStanceAndTheStanceNamesTheBasicAttack) {
    const StanceSwitchCase cases[] = {
        {"[Hit Shot]", 0, "StanceSwitchToRanged", 1, "Shot", "MonkRangedIdle", "Bow"},
        {"[Hit Shot]", 1, "StanceSwitchToMelee", 0, "Hit", "MonkIdle", "Fist"},
        // Already there: no animation, no alias, nobody hears of it.
        {"[Hit Shot]", 1, "StanceSwitchToRanged", 1, "Shot", "", "Fist"},
        {"[Hit Shot]", 0, "MonkStanceSwitch", 1, "Shot", "MonkRangedIdle", "Bow"},
        {"[Hit Shot Bolt]", 1, "MonkStanceSwitch", 2, "Bolt", "", "Fist"},
        {"[Hit Shot Bolt]", 2, "MonkStanceSwitch", 0, "Hit", "MonkIdle", "Fist"},
        // A stored stance outside the list is brought back into it at the next recompute.
        {"[Hit Shot]", 5, "", 1, "Shot", "", "Fist"},
        {"[Hit Shot]", -1, "", 1, "Shot", "", "Fist"},
        {"Shot", 0, "MonkStanceSwitch", 0, "Shot", "", "Fist"},
    };
    for (const StanceSwitchCase& k : cases) {
        MonkBattle m(k.list);
        m.stances->stance = k.start;
        m.c->recompute_item_effects();
        ASSERT_EQ(m.forms->current_form, "Fist");
        if (*k.status) m.b.apply(k.status, m.c, 1);
        EXPECT_EQ(m.stances->stance, k.stance_after) << k.list << " from " << k.start << " by " << k.status;
        EXPECT_EQ(m.attack(), k.attack_after) << k.list << " from " << k.start << " by " << k.status;
        EXPECT_EQ(m.idle(), k.idle_after) << k.list << " from " << k.start << " by " << k.status;
        EXPECT_EQ(m.forms->current_form, k.form_after) << k.list << " from " << k.start << " by " << k.status;
    }
}

// The "on connect" switches act on the one whose hit carried them; amount 1 also gives its
// strike back.
TEST(MonkStances, AHitCarryingAnOnConnectSwitchTurnsTheHitterAndWithAmountOneGivesItsStrikeBack) {
    for (int amount : {1, 2}) {
        MonkBattle m("[Hit Shot]");
        m.b.apply("StanceSwitchToRanged", m.c, 1);
        ASSERT_EQ(m.stances->stance, 1);
        m.c->act_points = 0;
        m.c->basic_attack->charge_counter = 0;
        DamageInstance hit;
        hit.source = m.c->grid_object;
        apply_status("StanceSwitchToMeleeOnConnect", m.foe, amount, &m.b.keep(""), m.c, &hit, false, true);
        EXPECT_EQ(m.stances->stance, 0) << amount;
        EXPECT_EQ(m.attack(), "Hit") << amount;
        EXPECT_EQ(m.forms->current_form, "Fist") << amount;
        EXPECT_EQ(m.c->act_points, amount == 1 ? 1 : 0) << amount;
        EXPECT_EQ(m.c->basic_attack->charge_counter, amount == 1 ? m.c->basic_attack->cost_info.charge : 0) << amount;
        EXPECT_EQ(monk_stances_of(m.foe), nullptr) << "the one hit has no stances and gets none";
    }
    // Without a hit there is no hitter: nothing happens.
    MonkBattle m("[Hit Shot]");
    apply_status("StanceSwitchToRangedOnConnect", m.foe, 1, &m.b.keep(""), m.c, nullptr, false, true);
    EXPECT_EQ(m.stances->stance, 0);
}

TEST(MonkStances, TheStanceConditionsFollowTheStanceOrWithoutOneTheBasicAttack) {
    BoundBattle b{kMonkAbilities};
    Character* c = b.cat("M", {3, 3}, 1);
    b.frame();
    auto* melee = dynamic_cast<ConditionalPassive*>(b.attach("PassiveWhileInMonkMeleeStance", c, "{ passives { LuckUp 1 } }"));
    auto* ranged = dynamic_cast<ConditionalPassive*>(b.attach("PassiveWhileInMonkRangedStance", c, "{ passives { LuckUp 1 } }"));
    ASSERT_NE(melee, nullptr);
    ASSERT_NE(ranged, nullptr);
    b.frame();
    b.frame();
    EXPECT_TRUE(melee->active) << "a direct physical basic attack counts as melee";
    EXPECT_FALSE(ranged->active);
    delete c->basic_attack;
    c->basic_attack = b.own(c, "Shot");
    b.frame();
    EXPECT_FALSE(melee->active);
    EXPECT_TRUE(ranged->active) << "a ranged basic attack counts as ranged";

    auto* stances = dynamic_cast<MonkStances*>(b.attach("MonkStances", c, "[Hit Shot]"));
    ASSERT_NE(stances, nullptr);
    b.frame();
    EXPECT_TRUE(melee->active) << "with stances, the stance decides: 0 is melee whatever the attack";
    EXPECT_FALSE(ranged->active);
    b.apply("StanceSwitchToRanged", c, 1);
    b.frame();
    EXPECT_FALSE(melee->active);
    EXPECT_TRUE(ranged->active);
}

// The stance change's range preview shows the next stance's reach, measured while the passives of
// the previewed stance are on (a heal that each switching on brings shows it), and leaves them off.
TEST(MonkStances, TheStanceChangePreviewShowsTheNextStancesReach) {
    MonkBattle m("[Hit Shot]");
    auto* ranged_preview = dynamic_cast<ConditionalPassive*>(
        m.b.attach("PassiveWhilePreviewingMonkRangedStance", m.c, "{ passives { HealthGain 1 } }"));
    auto* melee_preview = dynamic_cast<ConditionalPassive*>(
        m.b.attach("PassiveWhilePreviewingMonkMeleeStance", m.c, "{ passives { HealthGain 5 } }"));
    ASSERT_NE(ranged_preview, nullptr);
    ASSERT_NE(melee_preview, nullptr);
    m.b.frame();
    ASSERT_FALSE(ranged_preview->active);
    ASSERT_FALSE(melee_preview->active);
    m.c->health = 10;
    Ability* change = m.b.own(m.c, "tk_MonkStyleChange");
    m.c->spells.push_back(change);
    const iVec2D at = m.c->position();
    auto has = [](const std::vector<iVec2D>& cells, iVec2D p) { return std::find(cells.begin(), cells.end(), p) != cells.end(); };

    // From melee the next stance is the ranged one: the shot's range (a diagonal cell, which the
    // change's own straight area never holds).
    const ai::AbilityPreview to_ranged = ai::range_preview(change);
    ASSERT_EQ(to_ranged.outlines.size(), 2u);
    EXPECT_TRUE(has(to_ranged.outlines[0].cells, {at.x + 1, at.y + 1}));
    EXPECT_EQ(m.c->health, 11) << "only the ranged stance's previewing passives were on";
    EXPECT_FALSE(ranged_preview->active) << "and they are off again";
    EXPECT_EQ(m.stances->stance, 0) << "a preview changes no stance";

    // From ranged the next stance is melee: the strike's one cell ahead in every direction.
    m.b.apply("StanceSwitchToRanged", m.c, 1);
    const ai::AbilityPreview to_melee = ai::range_preview(change);
    ASSERT_EQ(to_melee.outlines.size(), 2u);
    std::vector<iVec2D> cells = to_melee.outlines[1].cells;
    std::sort(cells.begin(), cells.end());
    std::vector<iVec2D> expected{{at.x - 1, at.y}, {at.x, at.y - 1}, {at.x, at.y + 1}, {at.x + 1, at.y}};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(cells, expected);
    EXPECT_EQ(m.c->health, 16);
    EXPECT_FALSE(melee_preview->active);

    // Any other ability, or a character without stances, shows its own reach.
    m.b.apply("StanceSwitchToMelee", m.c, 1);
    const ai::AbilityPreview own = ai::range_preview(m.c->basic_attack);
    ASSERT_EQ(own.outlines.size(), 2u);
    EXPECT_FALSE(has(own.outlines[0].cells, {at.x + 1, at.y + 1}));
    EXPECT_EQ(m.c->health, 16);
}

}  // namespace
}  // namespace bound_test
