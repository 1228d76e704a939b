// Swallowing on the ability board: "Consumed" applied to a victim from its eater takes it off the
// board, pairs it with a Consuming on the eater and feeds what the eater's abilities and passives
// read of the characters it holds; however the pair ends, the victim lands on the free cell
// nearest the eater, the one in front first, or dies inside when none is free.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace swallow_test {

using namespace bound_test;

Consuming* consuming_of(Character* c) {
    for (Component* x : c->entity->components)
        if (x && x->has_type(Consuming::kTypeId) && !static_cast<Consuming*>(x)->removed) return static_cast<Consuming*>(x);
    return nullptr;
}

TEST(Swallowing, TheVictimIsHeldOffTheBoardAndSpatOutInFrontHoweverThePairEnds) {
    enum class End { EaterLetsGo, VictimBreaksFree, EaterDies, NowhereToLand };
    struct Case {
        const char* name;
        End end;
        iVec2D landing;  // kOffMapCell: it died inside; kNotFound: anywhere on the board
    };
    for (const Case& c : {Case{"the eater's half removed", End::EaterLetsGo, {4, 3}},
                          Case{"the victim's half removed", End::VictimBreaksFree, {4, 3}},
                          Case{"the eater dies", End::EaterDies, battlefield::kNotFound},
                          Case{"no free cell", End::NowhereToLand, battlefield::kOffMapCell}}) {
        SCOPED_TRACE(c.name);
        BoundBattle b;
        Character* eater = b.cat("Eater", {3, 3}, 2);
        eater->facing = {1, 0};
        Character* victim = b.cat("Mouse", {5, 5}, 1);
        ASSERT_EQ(abilities::passive_links().swallowed_characters_of, &swallowed_characters) << "the game installs the reader";
        Status* held = b.apply("Consumed", victim, 1, "", eater);
        ASSERT_NE(held, nullptr);
        ASSERT_EQ(held->type_name(), "Consumed");
        EXPECT_EQ(victim->grid_object->cell, battlefield::kOffMapCell) << "taken off the board";
        Consuming* half = consuming_of(eater);
        ASSERT_NE(half, nullptr) << "the eater holds it";
        EXPECT_EQ(half->get_source(), victim);
        EXPECT_EQ(abilities::passive_links().swallowed_characters_of(eater), std::vector<Character*>{victim});
        EXPECT_TRUE(abilities::passive_links().swallowed_characters_of(victim).empty());
        victim->recompute_stats(nullptr, false);
        EXPECT_TRUE(victim->has_flag(20) && victim->has_flag(21)) << "held still and stunned inside";
        b.frame();
        ASSERT_FALSE(held->removed) << "the pair holds while both halves live";
        // Two neighbours of the eater are taken; the one in front of it and the one behind stay free.
        std::vector<Character*> crowd;
        for (iVec2D at : {iVec2D{3, 2}, iVec2D{3, 4}})
            crowd.push_back(b.cat("Crowd" + std::to_string(crowd.size()), at, 2));
        if (c.end == End::NowhereToLand)
            for (int x = 0; x < 10; ++x)
                for (int y = 0; y < 10; ++y)
                    if (b.grid->occupants({x, y}).empty()) b.cat("Wall", {x, y}, 2);
        switch (c.end) {
            case End::EaterLetsGo: half->Remove(); break;
            case End::VictimBreaksFree: held->Remove(); break;
            case End::EaterDies:
                b.hit(eater, 40, victim);
                ASSERT_TRUE(eater->dead);
                b.frame();
                break;
            case End::NowhereToLand: half->Remove(); break;
        }
        EXPECT_TRUE(held->removed);
        EXPECT_TRUE(half->removed);
        EXPECT_TRUE(abilities::passive_links().swallowed_characters_of(eater).empty()) << "nobody is held any more";
        if (c.landing == battlefield::kOffMapCell) {
            EXPECT_TRUE(victim->dead) << "nowhere to land: it died inside";
        } else {
            if (c.landing != battlefield::kNotFound) {
                EXPECT_EQ(victim->grid_object->cell, c.landing) << "in front of the eater";
            }
            EXPECT_TRUE(b.grid->in_bounds(victim->grid_object->cell)) << "back on the board";
            EXPECT_FALSE(victim->dead);
        }
    }
}

// Two swallowed at once are held in the order they went in, and each pair ends on its own.
TEST(Swallowing, AnEaterHoldsEachVictimInItsOwnPair) {
    BoundBattle b;
    Character* eater = b.cat("Eater", {3, 3}, 2);
    Character* first = b.cat("First", {6, 6}, 1);
    Character* second = b.cat("Second", {7, 7}, 1);
    Status* one = b.apply("Consumed", first, 1, "", eater);
    Status* two = b.apply("Consumed", second, 1, "", eater);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(abilities::passive_links().swallowed_characters_of(eater), (std::vector<Character*>{first, second}));
    one->Remove();
    EXPECT_EQ(abilities::passive_links().swallowed_characters_of(eater), std::vector<Character*>{second});
    EXPECT_NE(first->grid_object->cell, battlefield::kOffMapCell);
    EXPECT_EQ(second->grid_object->cell, battlefield::kOffMapCell);
}

// A swallower's clone of its meal copies the first cat it holds: the cat's name and its items as
// new items, never the swallower's own cat. Holding nobody, holding a character that is no cat,
// or having spat its meal out, it makes a plain character.
TEST(Swallowing, ACloneOfTheSwallowedCopiesTheFirstCatHeldAndNothingElse) {
    enum class Meal { OneCat, TwoCats, Nobody, NotACat, SpatOut };
    struct Case {
        const char* name;
        Meal meal;
        const char16_t* clone_of;  // null: a plain character
    };
    for (const Case& c : {Case{"one cat", Meal::OneCat, u"Whiskers"}, Case{"two cats", Meal::TwoCats, u"Whiskers"},
                          Case{"nobody", Meal::Nobody, nullptr}, Case{"a creature", Meal::NotACat, nullptr},
                          Case{"spat out", Meal::SpatOut, nullptr}}) {
        SCOPED_TRACE(c.name);
        // The cats outlive the battle that points at them.
        cats::CatData own;
        own.name = u"Eater";
        cats::CatData whiskers;
        whiskers.name = u"Whiskers";
        whiskers.equipment[items::Equipment::kWeapon].id = 500;
        whiskers.equipment[items::Equipment::kWeapon].name = "Stick";
        cats::CatData mittens;
        mittens.name = u"Mittens";
        BoundBattle b("Disgorge { class SpawnAbility spawn { object Imp catdata clone_consumed clone_items true } "
                      "target { max_range 4 min_aoe 0 max_aoe 0 } }");
        Character* eater = b.cat("Eater", {3, 3}, 2);
        eater->cat = &own;
        eater->has_cat_data = true;
        Character* first = b.cat("First", {6, 6}, 1);
        Character* second = b.cat("Second", {7, 7}, 1);
        if (c.meal != Meal::NotACat) {
            first->cat = &whiskers;
            first->has_cat_data = true;
        }
        second->cat = &mittens;
        second->has_cat_data = true;
        Status* held = nullptr;
        if (c.meal != Meal::Nobody) {
            held = b.apply("Consumed", first, 1, "", eater);
            ASSERT_NE(held, nullptr);
        }
        if (c.meal == Meal::TwoCats) { ASSERT_NE(b.apply("Consumed", second, 1, "", eater), nullptr); }
        if (c.meal == Meal::SpatOut) held->Remove();

        b.cast(eater, b.give(eater, "Disgorge"), {5, 3});
        std::vector<Character*> made;
        ComponentListRef<Character> all = b.grid->GetSceneComponents<Character>();
        for (uint32_t i = 0; i < all.size(); ++i)
            if (all[i] && !all[i]->destroyed && all[i]->name == "Imp") made.push_back(all[i]);
        ASSERT_EQ(made.size(), 1u) << "the spawn comes whatever the eater holds";
        if (c.clone_of == nullptr) {
            EXPECT_FALSE(made[0]->has_cat_data && made[0]->cat) << "a plain character, not the eater's own cat";
            continue;
        }
        ASSERT_TRUE(made[0]->has_cat_data);
        ASSERT_NE(made[0]->cat, nullptr);
        EXPECT_TRUE(made[0]->cat->name == c.clone_of);
        EXPECT_NE(made[0]->cat, first->cat) << "a copy of the cat, not the cat itself";
        EXPECT_EQ(made[0]->cat->equipment[items::Equipment::kWeapon].name, "Stick");
        EXPECT_NE(made[0]->cat->equipment[items::Equipment::kWeapon].id, 500) << "the clone's item is a new item";
        EXPECT_EQ(whiskers.equipment[items::Equipment::kWeapon].id, 500) << "the swallowed cat keeps its own";
        EXPECT_EQ(first->grid_object->cell, battlefield::kOffMapCell) << "the meal stays swallowed";
        EXPECT_NE(made[0]->cat->name, own.name);
    }
}

// Once the victim has flown in, the data's wishes are carried out on it: a soaking (and another as
// it is let go), statuses from the eater, or death inside; an "instant" swallow shows it gone at
// once. Nothing of it happens while the flight is still to play.
TEST(Swallowing, TheSwallowDoesWhatItsDataAsksOnceTheVictimHasFlownIn) {
    struct Case {
        const char* what;
        const char* data;
        bool wet, strength, dead;
    };
    const Case cases[] = {
        {"wet", "{ wet true }", true, false, false},
        {"extra statuses", "{ extra_statuses { StrengthUp 2 } }", false, true, false},
        {"killed", "{ kill_on_consume true }", false, false, true},
        {"instant and wet", "{ instant true wet true }", true, false, false},
        {"nothing asked", "{ }", false, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BoundBattle b;
        Character* eater = b.cat("Eater", {3, 3}, 2);
        Character* victim = b.cat("Mouse", {5, 5}, 1);
        ASSERT_NE(b.apply("Consumed", victim, 1, k.data, eater), nullptr);
        if (std::string(k.what).rfind("instant", 0) == 0) {
            EXPECT_EQ(victim->display_position, (Vec3D{-5000.0, 0.0, -5000.0})) << "gone at once";
        }
        EXPECT_FALSE(victim->HasStatus("Wet") || victim->HasStatus("StrengthUp") || victim->dead) << "not before the flight";
        b.settle();
        EXPECT_EQ(victim->HasStatus("Wet"), k.wet);
        EXPECT_EQ(victim->status_stacks("StrengthUp"), k.strength ? 2 : 0);
        EXPECT_EQ(victim->dead, k.dead);
        if (k.dead) continue;
        for (Passive* p : std::vector<Passive*>(victim->get_passives()))
            if (p->IsA("Wet")) p->Remove();
        ASSERT_FALSE(victim->HasStatus("Wet"));
        Consuming* half = consuming_of(eater);
        ASSERT_NE(half, nullptr);
        half->Remove();
        EXPECT_EQ(victim->HasStatus("Wet"), k.wet) << "soaked again as it is let go";
    }
}

// An eater that has fallen swallows nothing: the victim stays on its own cell, is held by nobody,
// and none of what the data would do to a swallowed character is done to it.
TEST(Swallowing, AFallenEaterSwallowsNothingAndTheVictimStaysWhereItStood) {
    struct Case {
        const char* what;
        const char* data;
    };
    const Case cases[] = {
        {"nothing asked", "{ }"},
        {"killed and fed statuses", "{ kill_on_consume true extra_statuses { StrengthUp 2 } }"},
        {"a struggle ability", "Struggle"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BoundBattle b;
        Character* eater = b.cat("Eater", {3, 3}, 2);
        Character* victim = b.cat("Mouse", {7, 6}, 1);
        victim->facing = {0, 1};
        b.hit(eater, 40, victim);
        ASSERT_TRUE(eater->dead);
        b.apply("Consumed", victim, 1, k.data, eater);
        EXPECT_FALSE(victim->HasStatus("Consumed")) << "the swallow ends at once";
        EXPECT_EQ(consuming_of(eater), nullptr) << "the fallen eater holds nobody";
        EXPECT_EQ(victim->grid_object->cell, (iVec2D{7, 6})) << "back where it stood, not at a corner of the board";
        b.settle();
        EXPECT_EQ(victim->grid_object->cell, (iVec2D{7, 6}));
        EXPECT_FALSE(victim->dead);
        EXPECT_EQ(victim->status_stacks("StrengthUp"), 0);
        victim->recompute_stats(nullptr, false);
        EXPECT_FALSE(victim->has_flag(20) || victim->has_flag(21)) << "free to move";
    }
}

// A hit from an ability may make the eater spit: a sure flat chance always does, a chance per
// point of damage as the damage says; a hit from no ability, or status damage, never does.
TEST(ChanceToSpitOnDamage, AnAbilitysHitMayMakeTheEaterSpit) {
    struct Case {
        const char* what;
        const char* data;
        bool from_ability;
        int32_t type;
        bool spat;
    };
    const Case cases[] = {
        {"a sure chance", "{ flat_chance 1 }", true, damage_type::physical, true},
        {"enough damage", "{ chance_per_damage 0.5 }", true, damage_type::physical, true},
        {"no chance", "{ chance_per_damage 0 }", true, damage_type::physical, false},
        {"no ability", "{ flat_chance 1 }", false, damage_type::physical, false},
        {"status damage", "{ flat_chance 1 }", true, damage_type::status, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BoundBattle b;
        Character* eater = b.cat("Eater", {3, 3}, 2);
        Character* victim = b.cat("Mouse", {5, 5}, 1);
        Character* foe = b.cat("Foe", {2, 3}, 1);
        ASSERT_NE(b.attach("ChanceToSpitOnDamage", eater, k.data), nullptr);
        ASSERT_NE(b.apply("Consumed", victim, 1, "", eater), nullptr);
        b.settle();
        DamageInstance d;
        d.amount = 4;
        d.type = k.type;
        d.cant_miss = true;
        d.source = foe->grid_object;
        d.ability = k.from_ability ? foe->basic_attack : nullptr;
        d.id = DamageInstance::NextID();
        eater->ReceiveDamage(d);
        b.settle();
        EXPECT_EQ(consuming_of(eater) == nullptr, k.spat);
        EXPECT_EQ(b.grid->in_bounds(victim->position()), k.spat);
    }
}

// Held with a struggle ability, the victim's attack is that ability while it is inside and its own
// again once it is out; without one its attack stays its own (it only ends its turns).
TEST(Swallowing, TheStruggleAbilityIsTheVictimsAttackOnlyWhileItIsInside) {
    BoundBattle b("Struggle { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 1 type physical } "
                  "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } ");
    for (const char* data : {"Struggle", "{ struggle_ability Struggle }", "{ }"}) {
        SCOPED_TRACE(data);
        Character* eater = b.cat("Eater", {3, 3}, 2);
        Character* victim = b.cat("Mouse", {5, 5}, 1);
        victim->recompute_item_effects();
        const std::string own_attack = victim->basic_attack ? victim->basic_attack->definition_name() : "";
        ASSERT_NE(own_attack, "Struggle");
        Status* held = b.apply("Consumed", victim, 1, data, eater);
        ASSERT_NE(held, nullptr);
        const bool struggles = std::string(data) != "{ }";
        if (struggles) {
            ASSERT_NE(victim->basic_attack, nullptr);
            EXPECT_EQ(victim->basic_attack->definition_name(), "Struggle");
        } else {
            EXPECT_EQ(victim->basic_attack ? victim->basic_attack->definition_name() : "", own_attack);
        }
        Consuming* half = consuming_of(eater);
        ASSERT_NE(half, nullptr);
        half->Remove();
        ASSERT_TRUE(held->removed);
        EXPECT_EQ(victim->basic_attack ? victim->basic_attack->definition_name() : "", own_attack) << "its own attack is back";
        eater->Die(true, nullptr, true);
        victim->Die(true, nullptr, true);
        b.frame();
    }
}

// Nothing brings back a character that died inside, and "do_not_pop_corpse" keeps its body; once
// spat out alive it may be revived again as any other.
TEST(Swallowing, TheSwallowedCannotBeRevivedAndKeepsItsBodyOnlyAsTheDataSays) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "do_not_pop_corpse" : "plain");
        BoundBattle b;
        Character* eater = b.cat("Eater", {3, 3}, 2);
        Character* victim = b.cat("Mouse", {5, 5}, 1);
        Status* held = b.apply("Consumed", victim, 1, keep ? "{ do_not_pop_corpse true }" : "{ }", eater);
        ASSERT_NE(held, nullptr);
        victim->recompute_stats(nullptr, false);
        EXPECT_TRUE(victim->unrevivable);
        EXPECT_EQ(victim->indestructible_corpse, keep);
        b.hit(victim, 40, eater);
        ASSERT_TRUE(victim->dead);
        victim->recompute_stats(nullptr, false);
        victim->Revive(10);
        EXPECT_TRUE(victim->dead);
        EXPECT_EQ(victim->health, 0) << "died inside: it stays dead";
    }
    BoundBattle b;
    Character* eater = b.cat("Eater", {3, 3}, 2);
    Character* victim = b.cat("Mouse", {5, 5}, 1);
    ASSERT_NE(b.apply("Consumed", victim, 1, "", eater), nullptr);
    victim->recompute_stats(nullptr, false);
    ASSERT_TRUE(victim->unrevivable);
    Consuming* half = consuming_of(eater);
    ASSERT_NE(half, nullptr);
    half->Remove();
    victim->recompute_stats(nullptr, false);
    EXPECT_FALSE(victim->unrevivable) << "out again, it may be brought back";
    EXPECT_FALSE(victim->indestructible_corpse);
}

// The victim's popups rise from where its swallower is: at the usual height, or at the swallower's
// own with "use_source_offset".
TEST(Swallowing, TheVictimsPopupsRiseFromTheSwallower) {
    for (bool source_offset : {false, true}) {
        SCOPED_TRACE(source_offset ? "use_source_offset" : "plain");
        BoundBattle b;
        Character* eater = b.cat("Eater", {3, 3}, 2);
        Character* victim = b.cat("Mouse", {5, 5}, 1);
        eater->display_position = {3.5, 0.0, 3.5};
        eater->uifloaters_offset = 2.5;
        victim->display_position = {5.5, 0.0, 5.5};
        victim->uifloaters_offset = 0.4;
        ASSERT_NE(b.apply("Consumed", victim, 1, source_offset ? "{ use_source_offset true }" : "{ }", eater), nullptr);
        const Vec3D at = victim->VirtualUIFloaterPosition(false);
        EXPECT_NEAR(at.x, 3.5, 0.01);
        EXPECT_NEAR(at.z, 3.5, 0.01);
        EXPECT_NEAR(at.y, source_offset ? 2.5 : 1.0, 0.01);
    }
}

// A character that died inside is spat out when the battle next rests: by the swallower's cast of
// "drop_body_ability" when it has that ability, plainly when it lacks it; with no such ability
// named the body stays inside, and a living victim is never spat this way.
TEST(Swallowing, ABodyInsideIsSpatByTheDropAbilityWhenTheBattleRests) {
    struct Case {
        const char* what;
        const char* data;
        bool dies;
        bool released, foe_hit;
    };
    const Case cases[] = {
        {"the eater casts it", "{ drop_body_ability Spew }", true, false, true},
        {"the eater lacks it", "{ drop_body_ability Belch }", true, true, false},
        {"none named", "{ }", true, false, false},
        {"the victim lives", "{ drop_body_ability Belch }", false, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BoundBattle b("Spew { class AOESpellAbility damage_instance { type spell damage 3 } "
                      "  target { min_range 1 max_range 3 min_aoe 0 max_aoe 0 } } ");
        Character* eater = b.cat("Eater", {3, 3}, 2);
        Character* foe = b.cat("Foe", {3, 5}, 1);
        Character* victim = b.cat("Mouse", {5, 5}, 1);
        // The spit is chosen as the swallower's best use of the ability, on the foe in its reach;
        // only the swallower that has it thinks (the others would take turns of their own).
        eater->spells.push_back(b.own(eater, "Spew"));
        if (k.foe_hit) {
            ai::install_brains();
            eater->brain = ai::make_brain("GenericBrain", eater, RukObject{});
        }
        ASSERT_NE(b.apply("Consumed", victim, 1, k.data, eater), nullptr);
        b.settle();
        if (k.dies) {
            b.hit(victim, 20, eater);
            ASSERT_TRUE(victim->dead);
        }
        b.settle();
        b.rest();

        EXPECT_EQ(foe->health < 20, k.foe_hit) << "the swallower casts the named ability";
        EXPECT_EQ(consuming_of(eater) == nullptr, k.released);
    }
}

// A swallower that falls lets go as its data says: at once by default; while its body lies on
// the board, never of its own accord with "drop_on_death" false (its art or an ability must), and
// with "deferred" once the battle rests or the body goes.
TEST(Swallowing, AFallenEaterLetsGoAsItsDataSays) {
    const struct Case {
        const char* data;
        bool held_while_body_lies, held_after_pop;
    } cases[] = {
        {"{ }", false, false},
        {"{ drop_on_death false }", true, true},
        {"{ drop_on_death deferred }", true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.data);
        BoundBattle b;
        Character* eater = b.cat("Eater", {3, 3}, 2);
        Character* victim = b.cat("Mouse", {5, 5}, 1);
        ASSERT_NE(b.apply("Consumed", victim, 1, k.data, eater), nullptr);
        b.settle();
        b.frame();
        ASSERT_NE(consuming_of(eater), nullptr);
        // Felled to the last point: its body stays on its cell.
        b.hit(eater, eater->health, victim);
        ASSERT_TRUE(eater->dead);
        for (int i = 0; i < 3; ++i) b.frame();
        ASSERT_FALSE(eater->grid_object->removed) << "the body lies there";
        EXPECT_EQ(consuming_of(eater) != nullptr, k.held_while_body_lies);
        EXPECT_EQ(victim->HasStatus("Consumed"), k.held_while_body_lies);
        EXPECT_EQ(victim->grid_object->cell == battlefield::kOffMapCell, k.held_while_body_lies);

        eater->PopCorpse(true);
        b.frame();
        EXPECT_EQ(victim->HasStatus("Consumed"), k.held_after_pop) << "the body has gone";
        EXPECT_FALSE(victim->dead);
    }
}

// A character swallowed in the middle of its cast stops it there: the cast no longer runs and
// nothing it would have chained follows.
TEST(Swallowing, ACastUnderWayStopsAsItsCasterIsSwallowed) {
    for (bool swallowed : {false, true}) {
        SCOPED_TRACE(swallowed ? "swallowed" : "left alone");
        BoundBattle b;
        Character* eater = b.cat("Eater", {3, 3}, 2);
        Character* victim = b.cat("Mouse", {5, 5}, 1);
        b.cat("Foe", {6, 5}, 2);
        victim->DoAction(TurnAction::use_ability(victim->basic_attack, victim->position(), {1, 0}, victim));
        ASSERT_EQ(victim->casting, victim->basic_attack);
        ASSERT_TRUE(victim->basic_attack->casting);
        if (swallowed) { ASSERT_NE(b.apply("Consumed", victim, 1, "", eater), nullptr); }
        EXPECT_EQ(victim->basic_attack->casting, !swallowed);
    }
}

// What a swallow asks of whoever draws the battle, written down as it is asked. The drawing of a
// mounted cat is a component of its own entity, so that it disturbs nothing else.
struct BellyView : characters::CharacterView {
    int32_t frames_to_close = 0;
    mutable std::vector<std::string> asked;
    std::vector<std::string> calls;
    PooledHandle<Component> drawing;

    int32_t frames_until_label(const Character& c, const std::string& label) const override {
        asked.push_back(c.name + " " + label);
        return frames_to_close;
    }
    Component* mount(Character& holder, Character& held) override {
        calls.push_back("mount " + held.name + " on " + holder.name);
        Component* made = holder.scene->AddComponent<CombatAnimationQueue>(holder.scene->create_entity());
        drawing = PooledHandle<Component>(made);
        return made;
    }
    void refresh_mount(Component& mounted, Character&, Character& held) override {
        calls.push_back(std::string(&mounted == drawing.get() ? "refresh " : "refresh another for ") + held.name);
    }
    void muffle_sounds(Character& holder, Character& held) override {
        calls.push_back("muffle " + held.name + " in " + holder.name);
    }
    void unmuffle_sounds(Character& held) override { calls.push_back("unmuffle " + held.name); }
};

// Installs the view on the battle's director for the test's length.
struct Drawn {
    Director& director;
    Drawn(Director& d, characters::CharacterView& v) : director(d) { characters::set_character_view(d, &v); }
    ~Drawn() { characters::set_character_view(director, nullptr); }
};

// The victim flies in at the pace that brings it into the swallower's mouth as the swallower's
// animation reaches its "suckfinish" frame: 60 frames a second, so n frames ahead is 60 / n of
// the way per second. Art without the frame leaves the step's own pace; "instant" overrides both.
TEST(Swallowing, TheVictimArrivesAsTheSwallowersMouthCloses) {
    struct Case {
        const char* what;
        int32_t frames_ahead;
        const char* data;
        double rate;
    };
    const Case cases[] = {
        {"thirty frames to go", 30, "{ }", 2.0},
        {"a quarter second", 15, "{ }", 4.0},
        {"no such frame ahead", 0, "{ }", 1.0},
        {"instant", 30, "{ instant true }", 999999999.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BoundBattle b;
        BellyView view;
        view.frames_to_close = k.frames_ahead;
        Drawn drawn(*b.director, view);
        Character* eater = b.cat("Eater", {3, 3}, 2);
        Character* victim = b.cat("Mouse", {5, 5}, 1);
        ASSERT_NE(b.apply("Consumed", victim, 1, k.data, eater), nullptr);
        EXPECT_EQ(view.asked, std::vector<std::string>{"Eater suckfinish"}) << "the swallower's art is asked";
        ASSERT_FALSE(victim->combat_animation_queue->steps.empty());
        const CombatAnimation& fly = victim->combat_animation_queue->steps.front();
        EXPECT_EQ(fly.kind, CombatAnimation::LeapOff) << "the flight comes first";
        EXPECT_DOUBLE_EQ(fly.rate, k.rate);
    }
}

// A swallowed cat with looks is drawn on its swallower, refreshed with it each step and gone with
// the swallow, while its sounds are left alone; anything else swallowed is heard muffled from
// inside until it is let out. A mount asked for outright of a character with no cat art refuses
// the swallow altogether.
TEST(Swallowing, ACatIsDrawnOnItsSwallowerOrElseItsSoundsAreMuffled) {
    struct Case {
        const char* what;
        const char* data;
        bool is_cat;
        bool mounted;
        bool refused;
    };
    const Case cases[] = {
        {"mount asked for, a cat", "{ mount_mode true }", true, true, false},
        {"mount auto, a cat", "{ mount_mode auto }", true, true, false},
        {"mount auto, no cat", "{ mount_mode auto }", false, false, false},
        {"no mount, a cat", "{ }", true, false, false},
        {"mount asked for, no cat", "{ mount_mode true }", false, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        cats::CatData record;
        // The rules only ask whether the cat has art; what the art is belongs to the view.
        char art = 0;
        BoundBattle b;
        BellyView view;
        Drawn drawn(*b.director, view);
        Character* eater = b.cat("Eater", {3, 3}, 2);
        Character* victim = b.cat("Mouse", {5, 5}, 1);
        if (k.is_cat) {
            victim->cat = &record;
            victim->cat_parts = reinterpret_cast<cats::CatParts*>(&art);
        }
        Status* held = b.apply("Consumed", victim, 1, k.data, eater);
        if (k.refused) {
            EXPECT_TRUE(held == nullptr || held->removed);
            EXPECT_EQ(consuming_of(eater), nullptr);
            EXPECT_TRUE(view.calls.empty());
            continue;
        }
        ASSERT_NE(held, nullptr);
        Consuming* half = consuming_of(eater);
        ASSERT_NE(half, nullptr);
        const std::vector<std::string> in =
            k.mounted ? std::vector<std::string>{"mount Mouse on Eater"} : std::vector<std::string>{"muffle Mouse in Eater"};
        EXPECT_EQ(view.calls, in);
        EXPECT_EQ(half->mount_parts.get() != nullptr, k.mounted);
        b.frame();
        std::vector<std::string> after = in;
        if (k.mounted) after.push_back("refresh Mouse");
        EXPECT_EQ(view.calls, after) << "a mounted cat is drawn anew as the battle steps";
        view.calls.clear();
        half->Remove();
        EXPECT_EQ(view.calls, std::vector<std::string>{"unmuffle Mouse"}) << "heard as before once out";
        if (k.mounted) {
            const Component* left = view.drawing.get();
            EXPECT_TRUE(left == nullptr || left->destroyed) << "the drawing on the swallower goes";
        }
        victim->cat = nullptr;
        victim->cat_parts = nullptr;
    }
}

}  // namespace swallow_test
