// Reading a definition, the checks before a cast (each refusal names its reason), payment, and
// the hits of a cast: knockback directions, pull distances, splash choice and the range bonus.
#include "tests/game/rules/abilities/AbilityFixture.h"

namespace ability_test {
namespace {

TEST(AbilityDefinition, CostAndTargetKeysTakeTheirDefaultsAndOverrides) {
    AbilityBattle b(R"(
        Plain { }
        Cantrip { cost { act_points 2 cantrip true } }
        Infinite { cost { infcantrip true } }
        Once { cost { uses_per_fight 4 once_per_fight true } }
        Multi { target { multihit_min 1 multihit_max 5 multihit 3 max_aoe 40 range_symmetry sideways } }
        Bare { target { } }
        Level12 { }
        Formula { cost { mana "str + 2" act_points "50%" } target { max_range "level * 2" } }
        Water { target { target_requires_element water } }
    )");
    Character* c = b.add_character("C", {1, 1}, 1);
    c->stats[Character::kStr] = 7;
    Ability* plain = b.give(c, "Plain");
    EXPECT_EQ(plain->cost_info.act_points, 1);
    EXPECT_EQ(plain->cost_info.charge, 0);
    EXPECT_EQ(plain->cost_info.durability, 0);
    EXPECT_EQ(plain->level, 1);
    EXPECT_EQ(plain->ai_ability, plain);
    Ability* cantrip = b.give(c, "Cantrip");
    EXPECT_EQ(cantrip->cost_info.act_points, 0);
    EXPECT_EQ(cantrip->cost_info.charge, 1);
    EXPECT_EQ(b.give(c, "Infinite")->cost_info.charge, 0);
    EXPECT_EQ(b.give(c, "Once")->cost_info.uses_per_fight, 1);
    Ability* multi = b.give(c, "Multi");
    EXPECT_EQ(multi->target_info.multihit_min, 3);
    EXPECT_EQ(multi->target_info.multihit_max, 3);
    EXPECT_EQ(multi->target_info.max_aoe, 30);
    EXPECT_EQ(multi->target_info.range_symmetry, SymmetryMode::eight_way) << "an unknown word";
    EXPECT_EQ(b.give(c, "Bare")->target_info.range_symmetry, SymmetryMode::none) << "a missing key";
    EXPECT_EQ(b.give(c, "Level12")->level, 12);
    Ability* formula = b.give(c, "Formula");
    EXPECT_EQ(formula->cost_info.mana, 9);
    EXPECT_EQ(formula->cost_info.act_points, 0) << "50% is 0.5, floored";
    EXPECT_EQ(formula->target_info.max_range, 2);
    Ability* water = b.give(c, "Water");
    EXPECT_TRUE(water->target_info.target_requires_element.has(Element::water));
    EXPECT_TRUE(water->target_info.target_requires_element.has(Element::greater_water));
    EXPECT_TRUE(water->target_info.target_requires_element.has(Element::lesser_water));
}

// The data may name any of the 36 weight functions of the AI, the last two included; a name
// outside the list keeps the function chosen before.
TEST(AbilityDefinition, EveryNamedAIWeightIsChosenAndAnUnknownNameKeepsThePrevious) {
    for (std::string_view name : kAIWeightNames) {
        AbilityBattle b(std::string("A { damage_instance { amount 1 custom_additional_ai_weight ") + std::string(name) + " } }");
        Ability* a = b.give(b.add_character("C", {1, 1}, 1), "A");
        EXPECT_TRUE(a->custom_ai_weight) << name;
        EXPECT_EQ(a->custom_ai_weight_name, name);
    }
    AbilityBattle b("Far { damage_instance { amount 1 custom_additional_ai_weight target_farthest } }");
    Character* c = b.add_character("C", {1, 1}, 1);
    Ability* a = b.give(c, "Far");
    EXPECT_EQ(a->custom_ai_weight(a->damage_instance, {0, 0}, {3, 4}, false), 7.0);
    b.definitions = RukObject::load_from_text("Far { damage_instance { amount 1 custom_additional_ai_weight pet_the_cat } }");
    a->data = &b.definitions.child("Far");
    a->refresh_data();
    EXPECT_EQ(a->custom_ai_weight_name, "target_farthest");
    EXPECT_TRUE(a->custom_ai_weight);
}

TEST(AbilityDefinitionDeathTest, AnUnknownRestrictionStopsTheProgramNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            AbilityBattle b("Bad { target { restrictions [must_have_enemy must_fly] } }");
            b.give(b.add_character("C", {1, 1}, 1), "Bad");
        },
        "unknown restriction: must_fly");
}

TEST(AbilityCast, EachRefusalNamesTheConditionThatFails) {
    struct Case {
        const char* definition;
        std::function<void(Character*)> set_up;
        const char* reason;
    };
    const Case cases[] = {
        {"{ }", nullptr, ""},
        {"{ cost { cant_cast true } }", nullptr, "cant_cast"},
        {"{ cost { enabled_formula 0 } }", nullptr, "enabled_formula"},
        {"{ cost { mana 3 } }", [](Character* c) { c->mana_matters = true; c->mana = 2; }, "mana"},
        {"{ cost { mana 3 } }", [](Character* c) { c->mana_matters = false; c->mana = 0; }, ""},
        {"{ cost { act_points 2 } }", nullptr, "act_points"},
        {"{ cost { move_points 2 act_points 0 } }", nullptr, "move_points"},
        {"{ cost { health 11 } }", nullptr, "health"},
        {"{ cost { health 10 } }", nullptr, ""},
        {"{ cost { minimum_int 6 } }", nullptr, "minimum_int"},
        {"{ cost { minimum_cha 5 } }", nullptr, ""},
        {"{ cost { requires_hp_threshold 5 } }", nullptr, "requires_hp_threshold"},
        {"{ cost { main_turn_only true } }", [](Character* c) { c->turn_kind = 2; }, "main_turn_only"},
        {"{ cost { must_be_first_action true } }", [](Character* c) { c->ability_state.actions_this_turn = 1; }, "must_be_first_action"},
        {"{ cost { cantrip_group paws } }", [](Character* c) { c->ability_state.used_cantrip_groups = {"paws"}; }, "cantrip_group"},
        {"{ cost { requires_weapon true } }", nullptr, "requires_weapon"},
        {"{ meta { is_move true } }", [](Character* c) { c->flags.set(20); }, "immobile"},
        {"{ }", [](Character* c) { c->dead = true; }, "dead"},
        {"{ cost { can_cast_while_dead true } }", [](Character* c) { c->dead = true; }, ""},
        {"{ cost { X_cant_be_zero true } }", nullptr, "X_cant_be_zero"},
        {"{ cost { uses_per_fight 1 } }", [](Character*) {}, ""},
    };
    for (const Case& k : cases) {
        AbilityBattle b(std::string("A ") + k.definition);
        Character* c = b.add_character("C", {1, 1}, 1);
        if (k.set_up) k.set_up(c);
        Ability* a = b.give(c, "A");
        EXPECT_EQ(a->CastRefusal(false), k.reason) << k.definition;
        EXPECT_EQ(a->CanCast(false), std::string(k.reason).empty()) << k.definition;
    }
}

TEST(AbilityCast, PayingTakesThePointsManaAndHealthAndAUseOfAOncePerFightAbility) {
    AbilityBattle b("A { cost { mana 2 health 3 once_per_fight true cantrip_group paws } }");
    Character* c = b.add_character("C", {1, 1}, 1);
    c->mana_matters = true;
    c->mana = 5;
    Ability* a = b.give(c, "A");
    ASSERT_TRUE(a->PayCost());
    EXPECT_EQ(c->act_points, 0);
    EXPECT_EQ(c->mana, 3);
    EXPECT_EQ(c->health, 7);
    EXPECT_EQ(c->ability_state.used_cantrip_groups, std::vector<std::string>{"paws"});
    EXPECT_EQ(a->uses_this_fight, 1);
    c->act_points = 1;
    c->ability_state.used_cantrip_groups.clear();
    EXPECT_EQ(a->CastRefusal(false), "uses_per_fight");
    a->Reload();
    EXPECT_EQ(a->uses_this_fight, 0);
    EXPECT_TRUE(a->CanCast(false));
}

TEST(AbilityCast, AChargedAbilityStartsReadyAndWaitsForItsChargeAfterACast) {
    AbilityBattle b("Charged { cost { charge 2 act_points 0 } }");
    Character* c = b.add_character("C", {1, 1}, 1);
    Ability* a = b.give(c, "Charged");
    ASSERT_TRUE(a->PayCost());
    EXPECT_EQ(a->CastRefusal(false), "charge");
    ++a->charge_counter;
    EXPECT_EQ(a->CastRefusal(false), "charge");
    ++a->charge_counter;
    EXPECT_TRUE(a->CanCast(false));
}

TEST(AbilityCast, AManaCostPaidOverTurnsIsLoweredByWhatWasPaid) {
    AbilityBattle b("A { cost { mana 5 can_pay_over_multiple_turns true } }");
    Character* c = b.add_character("C", {1, 1}, 1);
    c->mana_matters = true;
    c->mana = 3;
    Ability* a = b.give(c, "A");
    EXPECT_FALSE(a->PayCost()) << "a part payment does not cast";
    EXPECT_EQ(a->mana_paid, 3);
    EXPECT_EQ(c->mana, 0);
    ++c->ability_state.refresh_counter;
    a->RefreshIfStale();
    EXPECT_EQ(a->cost_info.mana, 2);
}

TEST(AbilityCast, TriggersTakeConsecutiveCastSerialsAndACastThatCannotBePaidEndsAtOnce) {
    AbilityBattle b("A { } Dear { cost { mana 9 } }");
    Character* c = b.add_character("C", {1, 1}, 1);
    c->act_points = 5;
    Ability* a = b.give(c, "A");
    TurnAction action(TurnActionKind::UseAbility);
    action.plain.ability = a;
    action.plain.target = {2, 1};
    a->trigger(action);
    const int64_t first = a->cast_serial;
    a->on_complete();
    a->trigger(action);
    EXPECT_EQ(a->cast_serial, first + 1);
    EXPECT_FALSE(a->cast_done);
    c->mana_matters = true;
    c->mana = 0;
    Ability* dear = b.give(c, "Dear");
    dear->trigger(action);
    EXPECT_TRUE(dear->cast_done);
}

// --- Hits ---------------------------------------------------------------------------------------

TEST(AbilityHits, KnockbackDirectionsFollowTheirMode) {
    struct Case {
        const char* mode;
        iVec2D source, target, cell, facing, expected;
    };
    const Case cases[] = {
        {"character_to_tile", {0, 0}, {3, 1}, {3, 1}, {1, 0}, {1, 0}},
        {"character_to_tile", {0, 0}, {2, 2}, {2, 2}, {1, 0}, {1, 1}},
        {"tile_to_character", {0, 0}, {3, 1}, {3, 1}, {1, 0}, {-1, 0}},
        {"to_map_center", {5, 5}, {0, 0}, {0, 0}, {1, 0}, {1, 1}},
        {"to_map_center", {5, 5}, {4, 0}, {4, 0}, {1, 0}, {0, 1}},
        {"to_map_center", {5, 5}, {4, 4}, {4, 4}, {1, 0}, {1, 1}},
        {"orientation", {0, 0}, {0, 0}, {5, 5}, {0, -1}, {0, -1}},
        {"back_orientation", {0, 0}, {0, 0}, {5, 5}, {0, -1}, {0, 1}},
        {"left_orientation", {0, 0}, {0, 0}, {5, 5}, {1, 0}, {0, 1}},
        {"right_orientation", {0, 0}, {0, 0}, {5, 5}, {1, 0}, {0, -1}},
        {"target_to_tile", {0, 0}, {4, 4}, {6, 4}, {1, 0}, {1, 0}},
        {"tile_to_target", {0, 0}, {4, 4}, {6, 4}, {1, 0}, {-1, 0}},
        {"perp_towards_facing", {2, 2}, {4, 2}, {4, 3}, {1, 0}, {0, -1}},
        {"perp_towards_facing_middle_pull", {2, 2}, {4, 2}, {4, 2}, {1, 0}, {-1, 0}},
        {"none", {0, 0}, {3, 1}, {3, 1}, {1, 0}, {0, 0}},
    };
    for (const Case& k : cases) {
        AbilityBattle b(std::string("K { target { knockback_mode ") + k.mode + " } }");
        Character* c = b.add_character("C", {9, 9}, 1);
        EXPECT_EQ(text({b.give(c, "K")->KnockbackDirection(k.source, k.target, k.cell, k.facing)}), text({k.expected}))
            << k.mode << " to " << text({k.cell});
    }
}

// With the size setting, the modes that push toward the caster or the target push the way their
// partners do (6 as 5, 10 as 9): the rules give no negation there.
TEST(AbilityHits, SizeAwareTowardModesPushLikeTheirPartners) {
    AbilityBattle b("A { target { knockback_mode target_to_character aoe_considers_character_size true } }"
                    "B { target { knockback_mode character_to_target aoe_considers_character_size true } }");
    Character* c = b.add_character("C", {9, 9}, 1);
    EXPECT_EQ(text({b.give(c, "A")->KnockbackDirection({0, 0}, {3, 0}, {3, 0}, {1, 0})}),
              text({b.give(c, "B")->KnockbackDirection({0, 0}, {3, 0}, {3, 0}, {1, 0})}));
}

TEST(AbilityHits, PullsRotateAndTheRangeBonusNeverCrossesZero) {
    AbilityBattle b(R"(
        Pull { damage_instance { amount 1 } target { knockback_mode pull_to_character } }
        Pull1 { damage_instance { amount 1 } target { knockback_mode pull_to_character_plus1 } }
        Ccw { damage_instance { amount 1 } target { knockback_modifier rotate_ccw } }
        Near { damage_instance { amount 5 bonus_damage_based_on_range -3 } }
        Zero { damage_instance { amount 0 bonus_damage_based_on_range 2 } }
        ZeroDown { damage_instance { amount 0 bonus_damage_based_on_range -2 } }
        Heal { damage_instance { amount -4 bonus_damage_based_on_range 3 } }
    )");
    Character* c = b.add_character("C", {0, 0}, 1);
    DamageInstance d;
    auto build = [&](const char* name, iVec2D target) {
        return b.give(c, name)->ConstructDamage(d, {0, 0}, target, target, {1, 0}, false, -1, 255);
    };
    EXPECT_EQ(build("Pull", {3, 0}).knockback, 2);
    EXPECT_EQ(build("Pull", {1, 0}).knockback, 0);
    EXPECT_EQ(build("Pull1", {3, 0}).knockback, 3);
    EXPECT_EQ(build("Pull1", {1, 0}).knockback, 1);
    EXPECT_EQ(text({build("Ccw", {3, 0}).direction}), text({{0, 1}}));
    EXPECT_EQ(build("Near", {2, 0}).amount, 1) << "5 - 2 x 3 stops at 1";
    EXPECT_EQ(build("Near", {5, 0}).amount, 1);
    EXPECT_EQ(build("Zero", {4, 0}).amount, 0) << "no hit of nothing turns into a heal";
    EXPECT_EQ(build("ZeroDown", {4, 0}).amount, 0) << "no hit of nothing turns into damage";
    EXPECT_EQ(build("Heal", {2, 0}).amount, -1);
}

TEST(AbilityHits, SplashDamageFromTheAreaBeginOnAndTargetsCappedByMaxTargets) {
    AbilityBattle b(R"(
        Splash { damage_instance { amount 5 } splash_damage { amount 2 } target { min_aoe 0 max_aoe 2 splash_damage_aoe_begin 2 } }
        Default { damage_instance { amount 5 } splash_damage { amount 2 } target { min_aoe 0 max_aoe 1 } }
        Two { damage_instance { amount 1 } target { min_aoe 1 max_aoe 1 max_targets 2 } }
        Far { damage_instance { amount 1 } target { min_aoe 0 max_aoe 2 aoe_mode line distance_sort_targets -1 } }
    )");
    Character* c = b.add_character("C", {0, 0}, 1);
    DamageInstance d;
    Ability* splash = b.give(c, "Splash");
    EXPECT_EQ(splash->ConstructDamage(d, {0, 0}, {5, 5}, {5, 5}, {1, 0}, false, -1, 255).amount, 5);
    EXPECT_EQ(splash->ConstructDamage(d, {0, 0}, {5, 5}, {6, 5}, {1, 0}, false, -1, 255).amount, 5);
    EXPECT_EQ(splash->ConstructDamage(d, {0, 0}, {5, 5}, {6, 6}, {1, 0}, false, -1, 255).amount, 2);
    EXPECT_EQ(splash->ConstructDamage(d, {0, 0}, {5, 5}, {5, 5}, {1, 0}, false, -1, 1).amount, 2);
    EXPECT_EQ(splash->ConstructDamage(d, {0, 0}, {5, 5}, {7, 5}, {1, 0}, false, -1, 0).amount, 5);
    Ability* plain = b.give(c, "Default");
    EXPECT_EQ(plain->ConstructDamage(d, {0, 0}, {5, 5}, {6, 5}, {1, 0}, false, -1, 255).amount, 2);
    // The hit list of a splash ability is ordered by distance from the target.
    const Cells hits = plain->HitTiles({5, 5}, {1, 0});
    EXPECT_EQ(hits.front().x * 10 + hits.front().y, 55);
    Ability* two = b.give(c, "Two");
    for (int i = 0; i < 20; ++i) {
        const Cells h = two->HitTiles({5, 5}, {1, 0});
        ASSERT_EQ(h.size(), 2u);
        EXPECT_FALSE(h[0] == h[1]);
    }
    EXPECT_EQ(text(b.give(c, "Far")->HitTiles({3, 0}, {1, 0})), text({{5, 0}, {4, 0}, {3, 0}}));
}

}  // namespace
}  // namespace ability_test
