// Disorders in battle: forced actions through the brain's own choice, cost and number rules
// through the abilities' refresh, health rules through the recompute, statuses for what the owner
// did not do through its turns, enrage through real hits, and the catching and curing of diseases
// on a cat's record, which a save keeps.
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatRecord.h"
#include "game/rules/passives/disorders/Disorders.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/game/rules/passives/PlayedAnimations.h"
#include "util/files/ByteStream.h"

namespace bound_test {
namespace {

using brennic::cats::CatData;

Ability* refreshed(BoundBattle& b, Character* c, Ability* a) {
    b.refresh(c);
    return a;
}

TEST(Disorders, TheirActionsTakeOverTheBrainsChoice) {
    BoundBattle b;
    ai::install_brains();
    Character* c = b.cat("C", {3, 3}, 1);
    Character* foe = b.cat("F", {8, 3}, 2);
    c->brain = ai::make_brain("GenericBrain", c, RukObject{});
    b.frame();
    // Without a tag to walk to, greed leaves the brain its choice.
    b.attach("TagGreed", c, "shiny");
    TurnAction own = c->brain->GetChoice();
    EXPECT_TRUE(own.kind() != TurnActionKind::UseAbility || own.plain.ability != c->basic_move || own.ai_chosen != 1);
    foe->tags.push_back("shiny");
    TurnAction greedy = c->brain->GetChoice();
    ASSERT_EQ(greedy.kind(), TurnActionKind::UseAbility);
    EXPECT_EQ(greedy.plain.ability, c->basic_move);
    EXPECT_EQ(greedy.ai_chosen, 1);
    EXPECT_GT(greedy.plain.target.x, 3) << "toward the tagged character";

    BoundBattle r;
    Character* d = r.cat("D", {3, 3}, 1);
    d->brain = ai::make_brain("GenericBrain", d, RukObject{});
    r.frame();
    r.attach("MoveRandomly", d, "1");
    const std::vector<iVec2D> reach = d->basic_move->TargetTiles();
    for (int i = 0; i < 5; ++i) {
        TurnAction walk = d->brain->GetChoice();
        ASSERT_EQ(walk.kind(), TurnActionKind::UseAbility);
        EXPECT_EQ(walk.plain.ability, d->basic_move);
        EXPECT_NE(std::find(reach.begin(), reach.end(), walk.plain.target), reach.end());
        EXPECT_EQ(std::abs(walk.plain.facing.x) + std::abs(walk.plain.facing.y), 1);
    }
}

// An uncontrollable cat of the player's is played by the AI's best choice; an enemy's own brain
// decides as it would without it.
TEST(Disorders, AnUncontrollableCatOfThePlayersIsPlayedByTheAI) {
    BoundBattle b;
    ai::install_brains();
    Character* cat = b.cat("C", {3, 3}, 1);
    Character* enemy = b.cat("E", {8, 3}, 2);
    cat->brain = ai::make_brain("PlayerBrain", cat, RukObject{});
    enemy->brain = ai::make_brain("GenericBrain", enemy, RukObject{});
    ASSERT_NE(cat->brain, nullptr);
    b.frame();
    EXPECT_NE(cat->brain->GetChoice().ai_chosen, 1) << "the player chooses";
    const TurnAction enemy_alone = enemy->brain->GetChoice();
    b.attach("Uncontrollable", cat, "1");
    b.attach("Uncontrollable", enemy, "1");
    const TurnAction taken = cat->brain->GetChoice();
    EXPECT_EQ(taken.ai_chosen, 1);
    EXPECT_EQ(taken.kind(), TurnActionKind::UseAbility);
    const TurnAction enemy_with = enemy->brain->GetChoice();
    EXPECT_EQ(enemy_with.kind(), enemy_alone.kind());
    EXPECT_EQ(enemy_with.ai_chosen, enemy_alone.ai_chosen);
}

struct CostCase {
    const char* passive;
    const char* data;
    int disorders;
    const char* ability;  // "move", "attack", "spell" or "teleport"
    const char* field;    // "mana", "act", "damage", "cant_cast", "max_range"
    int expected;
};

TEST(Disorders, CostAndNumberRulesHoldAtEveryRefresh) {
    const CostCase cases[] = {
        {"ReduceSpellCostsPerDisorder", "2", 2, "spell", "mana", 1},
        {"ReduceSpellCostsPerDisorder", "1", 1, "spell", "mana", 1},
        {"ReduceSpellCostsPerDisorder", "2", 0, "spell", "mana", 2},
        {"AllSpellsCostActPoints", "1", 0, "spell", "act", 1},
        {"AllSpellsCostActPoints", "1", 0, "attack", "act", 0},
        {"Dyslexia", "[2 3]", 0, "spell", "mana", 3},
        {"Dyslexia", "[2 3]", 0, "spell", "damage", 2},
        {"Dyslexia", "[2 3]", 0, "move", "act", 0},
        {"DisableAbilities", "basic_attack", 0, "attack", "cant_cast", 1},
        {"DisableAbilities", "basic_attack", 0, "spell", "cant_cast", 0},
        {"DisableAbilities", "all_spells", 0, "spell", "cant_cast", 1},
        {"DisableAbilities", "basic_move", 0, "move", "cant_cast", 1},
        {"CapMovementAbilityRange", "1", 0, "move", "max_range", 1},
        {"CapMovementAbilityRange", "1", 0, "spell", "max_range", 3},
        {"CapMovementAbilityRange", "1", 0, "teleport", "max_range", 4},
    };
    for (const CostCase& k : cases) {
        BoundBattle b("Blink { class TeleportAbility cost { act_points 0 } target { min_range 1 max_range 4 } } ");
        Character* c = b.cat("C", {3, 3}, 1);
        c->spells.push_back(b.own(c, "Blink"));
        CatData cat;
        if (k.disorders > 0) cat.abilities.passive_slots[2].name = "Clumsy";
        if (k.disorders > 1) cat.abilities.passive_slots[3].name = "Sleepy";
        c->cat = &cat;
        b.frame();
        ASSERT_NE(b.attach(k.passive, c, k.data), nullptr) << k.passive;
        const std::string kind = k.ability;
        Ability* a = kind == "move" ? c->basic_move : kind == "attack" ? c->basic_attack : kind == "teleport" ? c->spells[1] : c->spells[0];
        refreshed(b, c, a);
        const std::string f = k.field;
        const int got = f == "mana" ? a->cost_info.mana
                        : f == "act" ? a->cost_info.act_points
                        : f == "damage" ? a->damage_instance.amount
                        : f == "cant_cast" ? int(a->cost_info.cant_cast)
                                           : a->target_info.max_range;
        EXPECT_EQ(got, k.expected) << k.passive << " " << k.data << " on " << k.ability << " " << k.field;
        // Once more: the rule is applied to the ability's own numbers, not on top of its last change.
        refreshed(b, c, a);
        const int again = f == "mana" ? a->cost_info.mana : f == "damage" ? a->damage_instance.amount : got;
        EXPECT_EQ(again, got) << k.passive << " refreshed twice";
        c->cat = nullptr;
    }
}

TEST(Disorders, SwappedDigitsReadBackWithTheirBase) {
    struct Case { int value, a, b, expected; };
    const Case cases[] = {{10, 1, 0, 1}, {105, 1, 0, 13}, {108, 1, 0, 108}, {-12, 1, 2, -21}, {7, 1, 2, 7}, {22, 2, 3, 33}};
    for (const Case& k : cases) EXPECT_EQ(swap_digits(k.value, k.a, k.b), k.expected) << k.value;
}

TEST(Disorders, HealthRulesHoldAtEveryRecompute) {
    BoundBattle b;
    Character* c = b.cat("C", {3, 3}, 1);
    Character* foe = b.cat("F", {4, 3}, 2);
    b.frame();
    c->base_health = 20;
    c->recompute_stats(nullptr, true);
    const int max = c->max_health;
    ASSERT_GT(max, 1);
    b.attach("Scleroderma", c);
    c->recompute_stats(nullptr, true);
    EXPECT_EQ(c->max_health, 1);
    EXPECT_EQ(c->shield, max - 1);
    c->recompute_stats(nullptr, true);
    EXPECT_EQ(c->shield, max - 1) << "the lost health becomes shield once";
    EXPECT_EQ(c->max_health, 1);

    CatData cat;
    cat.abilities.passive_slots[2].name = "Clumsy";
    cat.abilities.passive_slots[3].name = "Sleepy";
    foe->cat = &cat;
    foe->recompute_stats(nullptr, true);
    const int regen = foe->health_regen;
    b.attach("BonusHealthRegenPerDisorder", foe, "2");
    foe->recompute_stats(nullptr, true);
    EXPECT_EQ(foe->health_regen, regen + 8) << "2 x 2 x 2 disorders";
    b.attach("HPGainBlock", foe);
    foe->recompute_stats(nullptr, true);
    EXPECT_EQ(foe->health_regen, 0);
    foe->health = 5;
    b.hit(foe, -4, c, damage_type::heal);
    EXPECT_EQ(foe->health, 5) << "a blocked heal heals nothing";
    b.attach("OverrideMaxHealth", foe, "7");
    foe->recompute_stats(nullptr, true);
    EXPECT_EQ(foe->max_health, 7);
    foe->cat = nullptr;
}

TEST(Disorders, StatusesComeForATurnWithoutWhatTheOwnerOwed) {
    struct Case { const char* passive; const char* deed; };
    const Case cases[] = {{"TheHunger", "strike"}, {"StatusOnTurnEndIfDidntCastSpells", "bolt"}};
    for (const Case& k : cases) {
        BoundBattle b;
        Character* c = b.cat("C", {3, 3}, 1);
        Character* foe = b.cat("F", {4, 3}, 2);
        b.frame();
        Passive* p = b.attach(k.passive, c, "{ statuses { StrengthUp 1 } }");
        ASSERT_NE(p, nullptr);
        b.begin_turn(c);
        EXPECT_TRUE(p->IsActive());
        b.end_turn(c);
        EXPECT_EQ(c->status_stacks("StrengthUp"), 1) << k.passive << ": an idle turn";
        b.begin_turn(c);
        if (std::string(k.deed) == "strike")
            b.strike(c);
        else
            b.cast(c, c->spells[0], foe->position());
        EXPECT_FALSE(p->IsActive()) << k.passive;
        b.end_turn(c);
        EXPECT_EQ(c->status_stacks("StrengthUp"), 1) << k.passive << ": after " << k.deed;
    }
}

// A cat muddled by its disorder shows its thought with its art's "thinking" animation, or waits
// a second without one; struck by its own confusion it plays "punchSelf" where the art has it, and
// no hit reaction over it. Its luck is so low that every confused roll strikes.
TEST(Disorders, AMuddledCatShowsItsThoughtAndItsBlowWithItsArtsAnimations) {
    struct Case {
        const char* what;
        const char* passive;
        const char* data;
        std::set<std::string> clips;
        std::vector<std::string> played;
        bool struck;
    };
    const Case cases[] = {
        {"confused, art with both", "ConfusionEffectOnTaggedAbilities", "arcane", {"thinking", "punchSelf"}, {"thinking", "punchSelf"}, true},
        {"confused, bare art", "ConfusionEffectOnTaggedAbilities", "arcane", {}, {"hit"}, true},
        {"deja vu, art with thinking", "DejaVu", "1", {"thinking"}, {"thinking"}, false},
        {"deja vu, bare art", "DejaVu", "1", {}, {}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        brennic::test::ArtLook look;
        brennic::test::PlayedLog view;
        look.clips = k.clips;
        BoundBattle b("Arcane { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 3 type spell } "
                      "  target { min_range 1 max_range 3 max_aoe 0 knockback_mode zero } tags [arcane] } ");
        characters::set_character_look(*b.director, &look);
        characters::set_character_view(*b.director, &view);
        Character* c = b.cat("C", {3, 3}, 1);
        Character* foe = b.cat("F", {5, 3}, 2);
        c->base_stats[Character::kLck] = c->stats[Character::kLck] = -1000;
        c->luck_bonus = -100.0;
        view.who = c;
        view.noted = {"thinking", "punchSelf", "hit"};
        Ability* arcane = b.give(c, "Arcane");
        ASSERT_NE(b.attach(k.passive, c, k.data), nullptr);
        b.frame();
        const int before = c->health;
        b.cast(c, arcane, foe->position());
        b.settle();
        EXPECT_EQ(view.played, k.played);
        EXPECT_EQ(c->health, k.struck ? before - std::max(1, c->stats[Character::kStr]) : before);
        characters::set_character_view(*b.director, nullptr);
        characters::set_character_look(*b.director, nullptr);
    }
}

TEST(EnrageOnDamage, OnlyABlowFromAnotherCharacterEnragesAndOnlyOnce) {
    struct Case { const char* what; int expected; };
    const Case cases[] = {{"blow 3", 2}, {"blow 0", 0}, {"heal", 0}, {"own blow", 0}, {"status tick", 0},
                          {"spell cost", 0}, {"no source", 0}, {"already enraging", 1}};
    for (const Case& k : cases) {
        BoundBattle b;
        Character* c = b.cat("C", {3, 3}, 1);
        Character* foe = b.cat("F", {4, 3}, 2);
        b.frame();
        b.attach("EnrageOnDamage", c, "2");
        DamageInstance d;
        d.type = damage_type::physical;
        d.amount = 3;
        d.source = foe->grid_object;
        d.id = DamageInstance::NextID();
        const std::string w = k.what;
        if (w == "blow 0") d.amount = 0;
        if (w == "heal") d.amount = -3;
        if (w == "own blow") d.source = c->grid_object;
        if (w == "status tick") d.type = damage_type::status;
        if (w == "spell cost") d.type = damage_type::spell_cost;
        if (w == "no source") d.source = nullptr;
        if (w == "already enraging") d.AddEffect("Enrage", 1, 1.0, false);
        c->ReceiveDamage(d);
        EXPECT_EQ(c->status_stacks("Enrage"), k.expected) << k.what;
    }
}

// An estimate flagged for the ally check shows the enrage only for a blow from a character that
// counts the owner as an ally; unflagged estimates and real hits are not held back.
TEST(EnrageOnDamage, AnAllyCheckedEstimateEnragesOnlyForABlowFromOneWhoCountsTheOwnerAnAlly) {
    struct Case {
        const char* what;
        bool speculative;
        bool ally_check;
        bool from_ally;
        int enrages;
    };
    const Case cases[] = {{"checked estimate, enemy blow", true, true, false, 0},
                          {"checked estimate, ally blow", true, true, true, 1},
                          {"unchecked estimate, enemy blow", true, false, false, 1},
                          {"real hit, enemy blow", false, true, false, 1}};
    for (const Case& k : cases) {
        BoundBattle b;
        Character* c = b.cat("C", {3, 3}, 1);
        Character* foe = b.cat("F", {4, 3}, 2);
        Character* friend_ = b.cat("A", {2, 3}, 1);
        b.frame();
        b.attach("EnrageOnDamage", c, "2");
        Character* from = k.from_ally ? friend_ : foe;
        DamageInstance d;
        d.type = damage_type::physical;
        d.amount = 3;
        d.source = from->grid_object;
        d.collateral = k.ally_check;
        d.id = DamageInstance::NextID();
        DamageHookContext hit;
        hit.source = from;
        hit.target = c;
        hit.speculative = k.speculative;
        receive_damage_passives(d, hit);
        int enrages = 0;
        for (size_t i = 0; i < d.effects.size(); ++i) enrages += std::string(d.effects[i].name) == "Enrage" ? 1 : 0;
        EXPECT_EQ(enrages, k.enrages) << k.what;
    }
}

// The collision hits of a knockback preview are the ones flagged for the ally check: a pushed
// character whose guard turns every blow away shows the crash into an enemy as harmful in the
// preview, and into an ally as harmless.
TEST(AllyCheck, AKnockbackPreviewFlagsItsCollisionHits) {
    for (const bool obstacle_is_ally : {false, true}) {
        SCOPED_TRACE(obstacle_is_ally ? "into an ally" : "into an enemy");
        BoundBattle b;
        Character* pusher = b.cat("P", {2, 3}, 2);
        Character* pushed = b.cat("C", {3, 3}, 1);
        Character* wall = b.cat("W", {4, 3}, obstacle_is_ally ? 1 : 2);
        b.frame();
        ASSERT_NE(b.attach("AllDamageImmune", pushed, "1"), nullptr);
        DamageInstance d;
        d.source = pusher->grid_object;
        d.amount = 1;
        d.knockback = 1;
        d.direction = {1, 0};
        d.type = damage_type::physical;
        d.cant_miss = true;
        d.id = DamageInstance::NextID();
        double own = 0.0;
        int crashes = 0;
        for (const SpeculatedHit& r : pushed->SpeculateDamage(d, true, false))
            if (r.target == pushed) {
                own += r.health_change;
                ++crashes;
            }
        ASSERT_GE(crashes, 2) << "the blow and the crash into the wall";
        EXPECT_EQ(own < 0.0, !obstacle_is_ally) << "only an enemy's wall gets past the guard in a preview";
        (void)wall;
    }
}

// A cat that catches a disease in battle carries it in its record: the slot, the passive the
// character now has, and the record a save writes.
TEST(DisorderCatching, ADiseaseCaughtInBattleIsTheCatsAndSurvivesASaveAndALoad) {
    BoundBattle b;
    Character* c = b.cat("C", {3, 3}, 1);
    Character* foe = b.cat("F", {4, 3}, 2);
    CatData cat;
    cat.abilities.passive_slots[2] = {"MoveSpeedMultiplier", 1};
    c->cat = &cat;
    c->has_cat_data = true;
    for (auto& slot : cat.abilities.passive_slots) c->ApplyPassiveEntry(&slot);
    b.frame();
    b.apply("SpreadDisease", c, 1, "{ disease DejaVu }", foe);
    EXPECT_EQ(cat.abilities.passive_slots[3].name, "DejaVu");
    EXPECT_TRUE(c->HasPassiveOfType(class_id::DejaVu));
    // The same disease again: nothing.
    b.apply("SpreadDisease", c, 1, "DejaVu", foe);
    EXPECT_EQ(cat.abilities.passive_slots[2].name, "MoveSpeedMultiplier");

    // Two disorders: a new one takes the place of one of them.
    b.apply("GainDisorder", c, 1, "{ disorder Hypomania }", foe);
    int hypomania = 0;
    for (int s : {2, 3}) hypomania += cat.abilities.passive_slots[size_t(s)].name == "Hypomania";
    EXPECT_EQ(hypomania, 1);

    ByteStream out;
    ASSERT_TRUE(SerializeCatData(cat, out, false));
    CatData loaded;
    ByteStream in(out.data(), out.size());
    ASSERT_TRUE(SerializeCatData(loaded, in, false));
    EXPECT_EQ(loaded.abilities.passive_slots, cat.abilities.passive_slots);

    // Cured: the slot is empty again and the disease's passive goes.
    const std::string kept = cat.abilities.passive_slots[2].name == "Hypomania" ? cat.abilities.passive_slots[3].name
                                                                               : cat.abilities.passive_slots[2].name;
    b.apply("CureDisease", c, 1, "Hypomania", foe);
    for (int s : {2, 3}) EXPECT_NE(cat.abilities.passive_slots[size_t(s)].name, "Hypomania");
    int empty = 0;
    for (int s : {2, 3}) empty += cat.abilities.passive_slots[size_t(s)] == brennic::cats::CatPassiveSlot{"None", 1};
    EXPECT_EQ(empty, 1);
    EXPECT_FALSE(c->HasPassiveOfType(class_id::Hypomania) &&
                 [&] {
                     for (Passive* p : c->get_passives())
                         if (p->type_id() == class_id::Hypomania) return true;
                     return false;
                 }());
    (void)kept;

    // An enemy without a cat catches only when the data says so, and never twice.
    b.apply("SpreadDisease", foe, 1, "DejaVu", c);
    EXPECT_FALSE(foe->HasPassiveOfType(class_id::DejaVu));
    b.apply("SpreadDisease", foe, 1, "{ disease DejaVu can_apply_to_anything true }", c);
    b.apply("SpreadDisease", foe, 1, "{ disease DejaVu can_apply_to_anything true }", c);
    int entries = 0;
    for (const auto& r : foe->passive_entries) entries += r.entry && r.entry->name == "DejaVu";
    EXPECT_EQ(entries, 1);
    c->cat = nullptr;
}

// A disease spread by a blow passes neither from a source that cannot spread one nor to a
// target that cannot catch one; a mark on the other side changes nothing.
TEST(DisorderCatching, ThoseWhoCannotSpreadOrCatchADiseaseLetNoneThrough) {
    struct Case {
        const char* what;
        const char* on_source;
        const char* on_target;
        bool caught;
    };
    const Case cases[] = {
        {"no mark", nullptr, nullptr, true},
        {"the source cannot spread", "CantSpreadDiseases", nullptr, false},
        {"the target cannot catch", nullptr, "CantCatchDiseases", false},
        {"the source cannot catch", "CantCatchDiseases", nullptr, true},
        {"the target cannot spread", nullptr, "CantSpreadDiseases", true},
    };
    for (const Case& k : cases) {
        BoundBattle b;
        Character* c = b.cat("C", {3, 3}, 1);
        Character* foe = b.cat("F", {4, 3}, 2);
        CatData cat;
        c->cat = &cat;
        c->has_cat_data = true;
        if (k.on_source) { ASSERT_NE(b.attach(k.on_source, foe), nullptr) << k.what; }
        if (k.on_target) { ASSERT_NE(b.attach(k.on_target, c), nullptr) << k.what; }
        b.frame();
        b.apply("SpreadDisease", c, 1, "{ disease DejaVu }", foe);
        EXPECT_EQ(cat.abilities.passive_slots[2].name == "DejaVu", k.caught) << k.what;
        EXPECT_EQ(c->HasPassiveOfType(class_id::DejaVu), k.caught) << k.what;
        c->cat = nullptr;
    }
}

// A disorder of the cast's making waits for the cast to end.
TEST(DisorderCatching, ADisorderFromAPoolAfterTheCastArrivesWhenTheCastCompletes) {
    BoundBattle b;
    Character* c = b.cat("C", {3, 3}, 1);
    CatData cat;
    c->cat = &cat;
    for (auto& slot : cat.abilities.passive_slots) c->ApplyPassiveEntry(&slot);
    b.frame();
    ASSERT_NE(b.apply("GainDisorderFromPool_PostCast", c, 1, "{ pool NoSuchPool }"), nullptr);
    c->idle_upkeep();
    EXPECT_EQ(cat.abilities.passive_slots[2].name, "None") << "an unknown pool gives nothing";
    EXPECT_EQ(c->status_stacks("GainDisorderFromPool_PostCast"), 0) << "and the status has ended";
    c->cat = nullptr;
}

}  // namespace
}  // namespace bound_test

namespace bound_test {
namespace {

// The countdown exposes its owner to mutation at the end of its last turn (here a form that
// answers to the element shows it), and not before.
TEST(Mutation, TheCountdownExposesItsOwnerAtTheEndOfItsLastTurn) {
    BoundBattle b;
    Character* c = b.cat("C", {3, 3}, 1);
    b.frame();
    auto* f = dynamic_cast<FormChanger*>(b.attach("FormChanger", c, "{ A { } B { } }"));
    ASSERT_NE(f, nullptr);
    ASSERT_NE(b.attach("FormChangeOnElementInfluence", c, "{ element mutate form B }"), nullptr);
    ASSERT_NE(b.apply("MutateAfterXTurns", c, 2), nullptr);
    for (int turn = 1; turn <= 2; ++turn) {
        b.begin_turn(c);
        b.end_turn(c);
        EXPECT_EQ(f->current_form, turn == 2 ? "B" : "A") << "turn " << turn;
    }
    EXPECT_EQ(c->status_stacks("MutateAfterXTurns"), 0);
}

}  // namespace
}  // namespace bound_test
