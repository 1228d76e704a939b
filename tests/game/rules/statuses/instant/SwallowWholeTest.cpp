// Instant statuses that work on the field and the flow of the battle around their target, applied
// by name on the ability board; and a swallower spitting out what it holds where its hit strikes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ComponentSystem/PendingAnimationTag.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TileKinds.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/rules/passives/triggers/ConditionalPassives.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace field_and_turn_effects_test {
namespace {

using bound_test::BoundBattle;
using bound_test::live;
using namespace brennic;
using namespace brennic::passives;
using battlefield::TacticsLayer;
using battlefield::TacticsTile;
using characters::DamageInstance;

int pending_tags(BoundBattle& b) {
    int n = 0;
    ComponentListRef<PendingAnimationTag> tags = b.grid->GetSceneComponents<PendingAnimationTag>();
    for (uint32_t k = 0; k < tags.size(); ++k) n += tags[k] && tags[k]->is_live() && !tags[k]->destroyed;
    return n;
}

std::vector<Sandstorm*> storms(BoundBattle& b) {
    std::vector<Sandstorm*> found;
    for (Component* c : b.grid->entity->components)
        if (c && !c->destroyed && c->has_type(Sandstorm::kTypeId) && !static_cast<Passive*>(c)->removed)
            found.push_back(static_cast<Sandstorm*>(c));
    return found;
}

TEST(FieldAndTurnEffects, ASandstormStartsAtTheAmountsStrengthAndGrowsByEachAmountAfter) {
    struct Case {
        std::vector<int> amounts;
        int bonus;  // the storm strikes for one more
    };
    auto spawn = std::make_shared<content::SpawnContent>();
    spawn->weather = RukObject::load_from_text("Sandstorm { effects { Sandstorm 1 } }");
    content::set_spawn_content(spawn);
    for (const Case& c : {Case{{3}, 2}, Case{{3, 3}, 5}, Case{{1}, 0}, Case{{2, 1, 4}, 6}}) {
        BoundBattle b;
        Character* s = b.cat("S", {3, 3}, 1);
        for (int amount : c.amounts) b.apply("StackingSandstorm", s, amount);
        b.frame();
        const std::vector<Sandstorm*> blowing = storms(b);
        ASSERT_EQ(blowing.size(), 1u) << "one storm, however often it is called";
        EXPECT_EQ(blowing[0]->extra_damage, c.bonus) << c.amounts.size() << " applications";
    }
    content::set_spawn_content(nullptr);
}

TEST(FieldAndTurnEffects, CreepSpreadsOneStepBeyondTheFrontEdgeOnly) {
    struct Case {
        const char* what;
        iVec2D at, facing;
        std::vector<iVec2D> creep;
    };
    const Case cases[] = {
        {"facing +x", {3, 3}, {1, 0}, {{4, 3}}},
        {"facing -y", {3, 3}, {0, -1}, {{3, 2}}},
        {"at the edge, looking off the board", {9, 3}, {1, 0}, {}},
        {"facing nowhere", {3, 3}, {0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoundBattle b;
        b.lay_bare_ground();
        Character* s = b.cat("S", c.at, 1);
        s->facing = c.facing;
        b.apply("SpawnCreepInFront", s, 1);
        std::vector<iVec2D> creep;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                if (const TacticsTile* t = b.grid->tile_at({x, y}, TacticsLayer::Tiles); t && t->is_a(class_id::CreepTile))
                    creep.push_back({x, y});
        EXPECT_EQ(creep, c.creep);
    }
}

TEST(FieldAndTurnEffects, ASmallCharacterIsSwallowedWholeAndItsHealthHurtsOrFeedsTheSwallower) {
    struct Case {
        const char* what;
        const char* data;
        bool boss, large;
        bool swallowed;
        int swallower_health;  // starting at 10; the meal has 7
    };
    const Case cases[] = {
        {"all of it by default", "", false, false, true, 3},
        {"half of it, rounded toward zero", "50%", false, false, true, 7},
        {"a negative share feeds", "-50%", false, false, true, 13},
        {"a boss is too much", "", true, false, false, 10},
        {"so is a large one", "", false, true, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoundBattle b;
        Character* s = b.cat("S", {3, 3}, 1);
        Character* f = b.cat("F", {4, 3}, 2);
        s->health = 10;
        f->health = 7;
        if (c.boss) f->kind = characters::CharacterKind::boss;
        if (c.large) f->grid_object->large = 1;
        b.apply("SwallowSmallCharacter", f, 1, c.data, s);
        EXPECT_EQ(f->dead, c.swallowed);
        EXPECT_EQ(!f->grid_object->is_on_grid(), c.swallowed) << "no body stays on the board";
        EXPECT_EQ(s->health, c.swallower_health);
        if (c.swallowed) EXPECT_EQ(f->last_damage_source.get(), s->grid_object) << "the swallower is its killer";
    }
}

TEST(FieldAndTurnEffects, ATurnDelayHoldsTheBattleForItsSecondsOfGameTime) {
    BoundBattle b;
    Character* s = b.cat("S", {3, 3}, 1);
    b.frame();
    ASSERT_EQ(pending_tags(b), 0);
    b.apply("TurnControlDelay", s, 1, "1.5");
    ASSERT_EQ(pending_tags(b), 1) << "the turns wait";
    int frames = 0;
    while (pending_tags(b) > 0 && frames < 1000) {
        b.frame();
        ++frames;
    }
    const int expected = static_cast<int>(1.5 / b.director->dt);
    EXPECT_GE(frames, expected - 1);
    EXPECT_LE(frames, expected + 2);
}

TEST(FieldAndTurnEffects, ConditionsAreAskedAtOnceAndOnlyThoseThatChangedSwitch) {
    BoundBattle b;
    Character* c = b.cat("C", {3, 3}, 1);
    b.frame();
    auto* shielded = dynamic_cast<ConditionalPassive*>(b.attach("PassiveWhileShielded", c, "{ passives { AddDamage 1 } }"));
    auto* full = dynamic_cast<ConditionalPassive*>(b.attach("PassiveAtFullHealth", c, "{ passives { AddDamage 1 } }"));
    ASSERT_TRUE(shielded && full);
    b.frame();
    ASSERT_FALSE(shielded->IsActive());
    ASSERT_TRUE(full->IsActive());
    // Changed behind the passives' backs: they only notice when asked.
    c->shield = 2;
    EXPECT_FALSE(shielded->IsActive()) << "no frame has run";
    b.apply("UpdateConditionalPassivesNow", c, 1);
    EXPECT_TRUE(shielded->IsActive());
    EXPECT_TRUE(shielded->wrapped_passives[0].get()->enabled) << "its bundle switched on";
    EXPECT_TRUE(full->IsActive()) << "a condition that still holds stays as it was";
}

// A hit of S carrying "SpitConsumed" with the stacks, landed on the cell as a cast's hit lands.
void spit(BoundBattle& b, Character* s, int stacks, iVec2D cell, int amount) {
    DamageInstance d;
    d.amount = amount;
    d.type = characters::damage_type::spell;
    d.source = s->grid_object;
    d.id = DamageInstance::NextID();
    d.target_cell = cell;
    d.effects.push_back(DamageInstance::StatusApplication{characters::intern_status_name("SpitConsumed"), stacks, 1.0,
                                                          &b.keep("")});
    b.grid->damage_tile(d, cell);
}

TEST(FieldAndTurnEffects, ASwallowerSpitsAsManyAsItsStacksNearTheStruckCellAndTheyTakeTheHit) {
    struct Case {
        const char* what;
        int held, stacks;
        bool crowded;
        int spat;  // landed near the cell and hurt
    };
    const Case cases[] = {
        {"one of one", 1, 1, false, 1},
        {"one of two", 2, 1, false, 1},
        {"both of two", 2, 2, false, 2},
        {"no stacks still spits one", 2, 0, false, 1},
        {"nowhere to land: it dies inside", 1, 1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoundBattle b;
        b.lay_bare_ground();
        Character* s = b.cat("S", {3, 3}, 1);
        s->facing = {1, 0};
        std::vector<Character*> meals;
        for (int i = 0; i < c.held; ++i) {
            meals.push_back(b.cat("Meal" + std::to_string(i), {8, 2 * i}, 2));
            ASSERT_NE(b.apply("Consumed", meals.back(), 1, "", s), nullptr);
        }
        if (c.crowded)
            for (int x = 0; x < 10; ++x)
                for (int y = 0; y < 10; ++y)
                    if (!b.grid->character_at({x, y}, battlefield::TacticsLayer::Characters)) b.cat("Wall", {x, y}, 1);
        b.frame();
        spit(b, s, c.stacks, {6, 6}, 4);
        int spat = 0, dead_inside = 0;
        for (Character* m : meals) {
            const iVec2D at = m->grid_object->cell;
            if (m->grid_object->is_on_grid()) {
                ++spat;
                EXPECT_LE(std::abs(at.x - 6) + std::abs(at.y - 6), 1) << "lands on the struck cell or beside it";
                EXPECT_EQ(m->health, 16) << "takes the hit";
                EXPECT_EQ(live(m, "Consumed"), 0);
            } else if (m->dead) {
                ++dead_inside;
            } else {
                EXPECT_EQ(live(m, "Consumed"), 1) << "still held";
            }
        }
        EXPECT_EQ(spat, c.spat);
        EXPECT_EQ(dead_inside, c.crowded ? 1 : 0);
        EXPECT_EQ(live(s, "Consuming"), c.held - spat - dead_inside);
    }
}

TEST(FieldAndTurnEffects, AHitWithoutASourceSpitsNothing) {
    BoundBattle b;
    Character* s = b.cat("S", {3, 3}, 1);
    Character* m = b.cat("Meal", {8, 8}, 2);
    ASSERT_NE(b.apply("Consumed", m, 1, "", s), nullptr);
    DamageInstance d;
    d.amount = 1;
    d.id = DamageInstance::NextID();
    d.effects.push_back(DamageInstance::StatusApplication{characters::intern_status_name("SpitConsumed"), 1, 1.0, &b.keep("")});
    b.grid->damage_tile(d, {6, 6});
    EXPECT_EQ(m->grid_object->cell, battlefield::kOffMapCell);
    EXPECT_EQ(live(s, "Consuming"), 1);
}

}  // namespace
}  // namespace field_and_turn_effects_test
