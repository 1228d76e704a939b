// Instant statuses applied by name as hits and abilities apply them: statuses handed to the
// swallowed, swallowed and thrown characters colliding and breaking free, bodies vanishing at once,
// after their animation or once dead, black holes, a cat's class, items and captivity, a character
// grown to four cells, charmed strikes, water against the heat, the boss fights' steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/ThrowAbility.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/minds/GuiseStatuses.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/statuses/PendingStatuses.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/characters/CharacterLookFixture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace body_cat_boss_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;
using characters::DamageInstance;
using items::Equipment;

std::shared_ptr<cats::CatContent> board_content() {
    auto c = std::make_shared<cats::CatContent>();
    c->items = test::ruk(R"(
        Sword { kind weapon durability 5 }
        Keeper { kind weapon durability 5 }
        Leech { kind weapon }
        Hat { kind head }
    )");
    c->classes = test::ruk(R"(
        Fighter { }
        Mage { graphics { alt_animations { idle mage_idle attack mage_attack } } }
    )");
    return c;
}

// S applies to F, its foe beside it; M is S's ally far off, a mouse to be swallowed. S and F carry
// cat records; d is a hit of S's spell.
struct Board {
    test::InstalledContent content{board_content()};
    BoundBattle b;
    Character* s = b.cat("S", {3, 3}, 1);
    Character* f = b.cat("F", {4, 3}, 2);
    Character* m = b.cat("M", {6, 6}, 1);
    cats::CatData s_record, f_record;
    DamageInstance d;

    Board() {
        s_record.equipment[Equipment::kWeapon] = Equipment("Sword");
        s->cat = &s_record;
        f->cat = &f_record;
        d.source = s->grid_object;
        d.ability = s->spells[0];
        d.id = DamageInstance::NextID();
    }
    ~Board() {
        s->cat = nullptr;
        f->cat = nullptr;
    }
    Status* land(const char* name, int amount, const std::string& data, Character* source, bool with_hit) {
        return apply_status(name, f, amount, &b.keep(data), source, with_hit ? &d : nullptr, false, true);
    }
    void swallow(Character* eater, Character* victim) { ASSERT_NE(b.apply("Consumed", victim, 1, "", eater), nullptr); }
    const std::vector<FamiliarRecord>& familiars() { return battle_services(*b.director).adventure.familiars; }
};

int live_stacks(Character* c, const char* name) {
    int n = 0;
    for (Passive* p : c->get_passives())
        if (p && !p->removed && p->IsA(name)) n += p->stacks;
    return n;
}

struct Case {
    const char* what;
    const char* status;
    int amount;
    const char* data;
    // 's', 'm' or 0 (none) applies.
    char source;
    bool with_hit;
    std::function<void(Board&)> arrange;
    std::function<bool(Board&)> holds;
};

const auto none = [](Board&) {};

const Case kCases[] = {
    {"the swallowed take the list", "ApplyToConsumed", 1, "{ Bleed 2 }", 's', false, [](Board& w) { w.swallow(w.f, w.m); },
     [](Board& w) { return live_stacks(w.m, "Bleed") == 2 && live_stacks(w.f, "Bleed") == 0; }},
    {"nobody swallowed, nobody takes it", "ApplyToConsumed", 1, "{ Bleed 2 }", 's', false, none,
     [](Board& w) { return live_stacks(w.m, "Bleed") + live_stacks(w.f, "Bleed") + live_stacks(w.s, "Bleed") == 0; }},
    {"an object takes the list from the attacker", "CanApplyToInanimate", 1, "{ Bleed 2 }", 0, true, none,
     [](Board& w) { return live_stacks(w.f, "Bleed") == 2; }},
    {"no hit, no attacker", "CanApplyToInanimate", 1, "{ Bleed 2 }", 's', false, none,
     [](Board& w) { return live_stacks(w.f, "Bleed") == 0; }},
    {"a familiar is caught", "CaptureFamiliar", 1, "", 's', false, none,
     [](Board& w) {
         return w.f->familiar_index == 0 && w.familiars().size() == 1 && live_stacks(w.f, "CapturedFamiliarIcon") == 1;
     }},
    {"the uncapturable stays free", "CaptureFamiliar", 1, "", 's', false, [](Board& w) { w.f->uncapturable = true; },
     [](Board& w) { return w.f->familiar_index == -1 && w.familiars().empty(); }},
    {"a sure chance breaks free", "ChanceToBreakFree", 100, "", 'm', false, [](Board& w) { w.swallow(w.f, w.m); },
     [](Board& w) { return swallowed_characters(w.f).empty() && w.m->grid_object->is_on_grid(); }},
    {"no chance holds", "ChanceToBreakFree", 0, "", 'm', false, [](Board& w) { w.swallow(w.f, w.m); },
     [](Board& w) { return swallowed_characters(w.f) == std::vector<Character*>{w.m}; }},
    {"only the swallowed one breaks free", "ChanceToBreakFree", 100, "", 's', false, [](Board& w) { w.swallow(w.f, w.m); },
     [](Board& w) { return swallowed_characters(w.f) == std::vector<Character*>{w.m}; }},
    {"a tile of another kind", "ChangeTilesUnder", 1, "{ tile [BlankTile GrassTile] }", 's', false,
     [](Board& w) { w.b.lay_bare_ground(); },
     [](Board& w) {
         return w.b.grid->tile_at({4, 3}, TacticsLayer::Tiles)->type_name() == "GrassTile" &&
                w.b.grid->tile_at({3, 3}, TacticsLayer::Tiles)->type_name() == "BlankTile";
     }},
    {"a weapon copied for the day", "CloneWeaponTemp", 1, "", 's', false, none,
     [](Board& w) {
         const Equipment& copy = w.f_record.equipment[Equipment::kWeapon];
         const Equipment& own = w.s_record.equipment[Equipment::kWeapon];
         return copy.name == "Sword" && (copy.flags & Equipment::kTemporary) && copy.id != own.id && own.name == "Sword";
     }},
    {"a held weapon slot takes no copy", "CloneWeaponTemp", 1, "", 's', false,
     [](Board& w) { w.f_record.equipment[Equipment::kWeapon] = Equipment("Keeper"); },
     [](Board& w) { return w.f_record.equipment[Equipment::kWeapon].name == "Keeper"; }},
    {"the living only wait to vanish", "CorpseVaporizer", 1, "", 's', false, none,
     [](Board& w) { return !w.f->dead && w.f->grid_object->is_on_grid() && w.f->vaporize_pending; }},
    {"a dead body vanishes", "CorpseVaporizer", 1, "", 's', false, [](Board& w) { w.f->Die(true, nullptr, false); },
     [](Board& w) { return w.f->corpse_popped && !w.f->grid_object->is_on_grid(); }},
    {"an indestructible corpse stays", "CorpseVaporizer", 1, "", 's', false,
     [](Board& w) {
         w.f->base_corpse_health = 999999;
         w.f->indestructible_corpse = true;
         w.f->Die(true, nullptr, false);
     },
     [](Board& w) { return !w.f->corpse_popped && w.f->grid_object->is_on_grid(); }},
    {"dead at once, without coins, credited to the source", "DeferVaporize", 1, "", 's', false,
     [](Board& w) { w.f->held_coins = 12; },
     [](Board& w) {
         return w.f->dead && w.f->held_coins == 0 && w.f->last_damage_source.get() == w.s->grid_object &&
                w.f->grid_object->is_on_grid();
     }},
    {"a parasite takes the slot, cursed", "DestroyEquipmentAndAttachParasite", 1, "{ pool [Leech] }", 's', false,
     [](Board& w) { w.f_record.equipment[Equipment::kWeapon] = Equipment("Sword"); },
     [](Board& w) {
         const Equipment& worn = w.f_record.equipment[Equipment::kWeapon];
         return worn.name == "Leech" && worn.IsCursed();
     }},
    {"no parasite onto its own kind", "DestroyEquipmentAndAttachParasite", 1, "{ pool [Sword] }", 's', false,
     [](Board& w) { w.f_record.equipment[Equipment::kWeapon] = Equipment("Sword"); },
     [](Board& w) {
         const Equipment& worn = w.f_record.equipment[Equipment::kWeapon];
         return worn.name == "Sword" && !worn.IsCursed();
     }},
    {"water drunk", "DrinkWater", 1, "", 's', false, none, [](Board& w) { return w.f->drank_water && !w.s->drank_water; }},
    {"twice the size", "Enlarge", 2, "", 's', false, none,
     [](Board& w) {
         return live_stacks(w.f, "Trample") == 2 && w.f->grid_object->occupied_tiles().size() == 4 &&
                w.f->grid_object->cell == iVec2D{4, 3} && w.f->base_scale == 2.0 && w.f->shadow_size == 2.0;
     }},
    {"a disguise of the target's side", "FactionDisguiseSource", 1, "", 's', false, none,
     [](Board& w) {
         for (Passive* p : w.s->get_passives())
             if (!p->removed && p->has_type(FactionDisguise::kTypeId))
                 return static_cast<FactionDisguise*>(p)->faction == 2 && live_stacks(w.f, "FactionDisguise") == 0;
         return false;
     }},
};

TEST(BodyCatAndBossEffects, EachDoesWhatItsNameSaysToTheCharacterItLandsOn) {
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.what);
        Board w;
        k.arrange(w);
        Character* source = k.source == 's' ? w.s : k.source == 'm' ? w.m : nullptr;
        EXPECT_EQ(w.land(k.status, k.amount, k.data, source, k.with_hit), nullptr);
        EXPECT_TRUE(k.holds(w)) << k.status << ": dead " << w.f->dead << ", popped " << w.f->corpse_popped << ", on the board "
                                << w.f->grid_object->is_on_grid();
    }
}

// A failed try to break free makes the swallower use its "fail_ability" next; breaking free with an
// "ability" makes it spit with that ability next; either waits at the front of the queue.
TEST(BodyCatAndBossEffects, BreakingFreeOrFailingQueuesTheSwallowersAbilityFirst) {
    for (int amount : {0, 100}) {
        SCOPED_TRACE(amount);
        Board w;
        w.swallow(w.f, w.m);
        w.b.control->QueueCallback([] {});
        w.land("ChanceToBreakFree", amount, "{ ability Bolt fail_ability Hit }", w.m, false);
        ASSERT_EQ(w.b.control->actions.size(), 2u);
        EXPECT_EQ(w.b.control->actions.front().kind(), TurnActionKind::Callback);
        EXPECT_EQ(swallowed_characters(w.f), std::vector<Character*>{w.m}) << "still held until the ability is used";
    }
    // Without the ability the spit is plain.
    Board w;
    w.swallow(w.f, w.m);
    w.land("ChanceToBreakFree", 100, "{ ability Nothing }", w.m, false);
    EXPECT_TRUE(swallowed_characters(w.f).empty());
    EXPECT_TRUE(w.b.control->actions.empty());
}

// The partner (what the source swallowed, or what its throw holds) takes a hit of the amount that
// pushes nobody and then touches the target both ways; the target's thorns answer that touch.
TEST(BodyCatAndBossEffects, ACollisionHitsThePartnerAndBothTouch) {
    struct Row {
        const char* status;
        int amount;
        bool partner_is_target;
        int partner_health;
        int target_health;
    };
    const Row rows[] = {
        {"CollideWithThrowTarget", 3, false, 15, 20},
        {"CollideWithThrowTarget", 0, false, 18, 20},
        {"CollideWithThrowTarget", 3, true, 20, 17},
        {"CollideWithConsumed", 3, false, 15, 20},
        {"CollideWithConsumed", 0, false, 18, 20},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.status) + " " + std::to_string(r.amount) + (r.partner_is_target ? " onto itself" : ""));
        BoundBattle b("Toss { class ThrowAbility cost { act_points 0 } }");
        Character* s = b.cat("S", {3, 3}, 1);
        Character* t = b.cat("T", {5, 3}, 2);
        Character* p = b.cat("P", {6, 3}, 2);
        t->contact_damage.from_data = true;
        t->contact_damage.amount = 2;
        t->can_be_backstabbed = false;
        DamageInstance d;
        d.source = s->grid_object;
        d.id = DamageInstance::NextID();
        Character* partner = r.partner_is_target ? t : p;
        std::unique_ptr<Ability> toss;
        if (std::string(r.status) == "CollideWithThrowTarget") {
            toss = abilities::create_ability(s, "Toss", nullptr);
            ASSERT_NE(dynamic_cast<abilities::ThrowAbility*>(toss.get()), nullptr);
            static_cast<abilities::ThrowAbility*>(toss.get())->toss_target = PooledHandle<Character>(partner);
            d.ability = toss.get();
        } else {
            ASSERT_NE(b.apply("Consumed", partner, 1, "", s), nullptr);
            d.ability = s->spells[0];
        }
        d.ability->current_action = TurnAction::use_ability(d.ability, {5, 3}, {1, 0}, s);
        apply_status(r.status, t, r.amount, &b.keep(""), s, &d, false, true);
        EXPECT_EQ(partner->health, r.partner_is_target ? r.target_health : r.partner_health);
        EXPECT_EQ(t->health, r.target_health);
        EXPECT_EQ(s->health, 20);
    }
}

// A mark set on the living takes the body away when it dies, at its next update; a deferred vaporize
// takes it once its animations have played.
TEST(BodyCatAndBossEffects, AMarkedBodyVanishesOnceDeadAndADeferredOneAfterItsAnimations) {
    {
        Board w;
        w.land("CorpseVaporizer", 1, "", w.s, false);
        w.b.frame();
        EXPECT_TRUE(w.f->grid_object->is_on_grid()) << "alive, it stays";
        w.b.hit(w.f, 40, w.s);
        ASSERT_TRUE(w.f->dead);
        w.b.frame();
        EXPECT_FALSE(w.f->grid_object->is_on_grid());
        EXPECT_FALSE(w.f->vaporize_pending);
    }
    {
        Board w;
        w.land("DeferVaporize", 1, "", w.s, false);
        EXPECT_TRUE(w.f->grid_object->is_on_grid());
        w.b.settle();
        EXPECT_FALSE(w.f->grid_object->is_on_grid());
        EXPECT_TRUE(w.f->no_splatter);
    }
}

// The target leaves the board at once and falls into the black hole at the end of its flight;
// a second pull while it flies adds nothing.
TEST(BodyCatAndBossEffects, ABlackHoleDrawsItsTargetInOnce) {
    Board w;
    w.land("BlackHoleSuck", 1, "", w.s, false);
    w.land("BlackHoleSuck", 1, "", w.s, false);
    EXPECT_EQ(w.f->grid_object->cell, (iVec2D{-4000, -4000}));
    EXPECT_TRUE(w.f->being_pulled_in);
    const CombatAnimationQueue* queue = w.f->combat_animation_queue;
    const size_t flights = std::count_if(queue->steps.begin(), queue->steps.end(),
                                         [](const CombatAnimation& a) { return a.kind == CombatAnimation::FallToDeath; }) +
                           (queue->current.kind == CombatAnimation::FallToDeath ? 1 : 0);
    EXPECT_EQ(flights, 1u);
    w.b.settle();
    EXPECT_TRUE(w.f->fallen_out);
}

// The final boss's clearing takes away whoever stands against the player's side, the dead and
// the objects; the source, the player's cats, living friends and living birds stay.
TEST(BodyCatAndBossEffects, TheFinalBattlefieldKeepsTheSourceThePlayersCatsAndLivingFriends) {
    BoundBattle b;
    Character* boss = b.cat("Boss", {1, 1}, 2);
    Character* foe = b.cat("Foe", {2, 1}, 2);
    Character* friend_ = b.cat("Friend", {3, 1}, 1);
    Character* fallen = b.cat("Fallen", {4, 1}, 1);
    Character* rock = b.cat("Rock", {5, 1}, 1);
    Character* bird = b.cat("Bird", {6, 1}, 7);
    Character* cat = b.cat("Cat", {7, 1}, 2);
    cats::CatData record;
    cat->cat = &record;
    cat->is_player_cat = true;
    cat->has_cat_data = true;
    fallen->Die(true, nullptr, false);
    rock->inanimate = true;
    apply_status("ClearFinalBossBattlefield", boss, 1, nullptr, boss, nullptr, false, true);
    for (Character* c : {boss, friend_, bird, cat}) {
        SCOPED_TRACE(c->name);
        EXPECT_TRUE(c->grid_object->is_on_grid());
        EXPECT_FALSE(c->dead);
    }
    for (Character* c : {foe, fallen, rock}) {
        SCOPED_TRACE(c->name);
        EXPECT_FALSE(c->grid_object->is_on_grid());
        EXPECT_TRUE(c->dead && c->corpse_popped && c->no_splatter);
    }
    cat->cat = nullptr;
}

// The charmed strike waits at the back of the queue; when it comes the character is charmed and
// strikes at once: where its brain aims for its new side, or along its facing.
TEST(BodyCatAndBossEffects, ACharmedStrikeWaitsItsTurnThenStrikesForTheOtherSide) {
    for (const char* status : {"CharmedForceAttack", "CharmedFacingForceAttack"}) {
        SCOPED_TRACE(status);
        BoundBattle b;
        Character* s = b.cat("S", {3, 3}, 1);
        Character* f = b.cat("F", {4, 3}, 2);
        Character* g = b.cat("G", {5, 3}, 2);
        f->brain = b.scene->AddComponent<ai::Brain>(f->entity);
        f->brain->owner = f;
        f->facing = {1, 0};
        b.frame();
        DamageInstance d;
        d.source = s->grid_object;
        d.id = DamageInstance::NextID();
        EXPECT_EQ(apply_status(status, f, 1, nullptr, s, &d, false, true), nullptr);
        ASSERT_EQ(b.control->actions.size(), 1u);
        EXPECT_EQ(live_stacks(f, "TempCharmed"), 0) << "nothing before its turn";
        TurnAction forced = b.control->actions.front();
        b.control->actions.pop_front();
        forced.callback();
        EXPECT_EQ(live_stacks(f, "TempCharmed"), 1);
        b.settle();
        EXPECT_EQ(g->health, 18) << "its old friend is struck";
        EXPECT_EQ(s->health, 20);
    }
    // A stunned character, or one without the hit to copy, queues nothing.
    for (bool stunned : {true, false}) {
        BoundBattle b;
        Character* s = b.cat("S", {3, 3}, 1);
        Character* f = b.cat("F", {4, 3}, 2);
        b.frame();
        DamageInstance d;
        d.source = s->grid_object;
        if (stunned) f->flags.set(21);
        apply_status("CharmedForceAttack", f, 1, nullptr, s, stunned ? &d : nullptr, false, true);
        EXPECT_TRUE(b.control->actions.empty());
    }
}

// A heat wave cuts a dry heal by its stacks, but not the heal of one who drank water.
TEST(BodyCatAndBossEffects, WaterDrunkSparesACharacterTheHeat) {
    for (bool drank : {false, true}) {
        SCOPED_TRACE(drank ? "drank" : "dry");
        BoundBattle b;
        Character* c = b.cat("C", {3, 3}, 1);
        c->health = 4;
        ASSERT_NE(attach_global_passive("HeatWave", b.grid, b.keep("5")), nullptr);
        if (drank) b.apply("DrinkWater", c, 1);
        DamageInstance heal;
        heal.type = damage_type::heal;
        heal.amount = -3;
        heal.cant_miss = true;
        heal.id = DamageInstance::NextID();
        c->ReceiveDamage(heal);
        EXPECT_EQ(c->health, drank ? 7 : 4);
    }
}

// Grown by a cast, the character anchors at the lowest x and the lowest y of where it stood and
// the cells the cast struck.
TEST(BodyCatAndBossEffects, AGrownCharacterAnchorsAtTheLowestCornerOfTheCast) {
    BoundBattle b;
    Character* s = b.cat("S", {0, 0}, 1);
    Character* c = b.cat("C", {3, 4}, 2);
    DamageInstance d;
    d.source = s->grid_object;
    d.ability = s->spells[0];
    d.ability->hit_cells = {{4, 2}, {2, 5}};
    apply_status("Enlarge", c, 1, nullptr, s, &d, false, true);
    EXPECT_EQ(c->grid_object->cell, (iVec2D{2, 2}));
    std::vector<iVec2D> cells = c->grid_object->occupied_tiles();
    std::sort(cells.begin(), cells.end(), [](iVec2D a, iVec2D e) { return a.x != e.x ? a.x < e.x : a.y < e.y; });
    EXPECT_EQ(cells, (std::vector<iVec2D>{{2, 2}, {2, 3}, {3, 2}, {3, 3}}));
    EXPECT_EQ(b.grid->character_at({3, 3}, c->grid_object->layer), c);
    EXPECT_EQ(b.grid->character_at({3, 4}, c->grid_object->layer), nullptr) << "its old cell is free";
}

// The cat takes the new class at its old level, without the class's items, and the character its
// animations.
TEST(BodyCatAndBossEffects, ACatChangesClassAtItsLevelAndTakesTheClassAnimations) {
    Board w;
    w.f_record.class_name = "Fighter";
    w.f_record.level = 3;
    w.land("ChangeCatClass", 1, "{ class Mage }", w.s, false);
    EXPECT_EQ(w.f_record.class_name, "Mage");
    EXPECT_EQ(w.f_record.level, 3);
    EXPECT_EQ(w.f->animation_aliases["idle"], "mage_idle");
    EXPECT_EQ(w.f->animation_aliases["attackF"], "mage_attackF");
    // A character without a cat is left alone.
    apply_status("ChangeCatClass", w.m, 1, &w.b.keep("{ class Mage }"), w.s, nullptr, false, true);
    EXPECT_TRUE(w.m->animation_aliases.empty());
}

// One buff the character may still take: never a unique one it has, never one its data bans; a
// boss draws from its own table and records the buff under "Boss".
TEST(BodyCatAndBossEffects, ARandomEliteBuffIsOneTheCharacterMayStillTake) {
    struct Row {
        const char* what;
        const char* props;
        std::vector<std::string> held;
        bool boss;
        std::vector<std::string> after;
    };
    const Row rows[] = {
        {"the unique one is held", "", {"Spiky"}, false, {"Spiky", "Tough"}},
        {"the other is banned", "{ banned_elite_buffs [Tough] }", {}, false, {"Spiky"}},
        {"a boss's own table", "", {}, true, {"BossHuge"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto content = std::make_shared<characters::CharacterContent>();
        content->elite_buffs = test::ruk("Spiky { unique true passives { Thorns 1 } } Tough { passives { HealthUp 2 } }");
        content->boss_elite_buffs = test::ruk("Huge { passives { HealthUp 5 } }");
        characters::set_character_content(content);
        {
            BoundBattle b;
            Character* c = b.cat("C", {3, 3}, 2);
            const RukObject& definition = b.keep(std::string("{ properties ") + (*r.props ? r.props : "{ }") + " }");
            c->definition = &definition;
            c->elite_buffs = r.held;
            if (r.boss) c->kind = characters::CharacterKind::boss;
            for (int i = 0; i < 5; ++i) {
                c->elite_buffs = r.held;
                apply_status("AddRandomEliteBuff", c, 1, nullptr, c, nullptr, false, true);
                EXPECT_EQ(c->elite_buffs, r.after);
            }
        }
        characters::set_character_content(nullptr);
    }
}

// The looks: a second idle when the art has it, the dinosaur's standing legs in their default form
// stamping, a moon head whose first crack shows on the hit.
TEST(BodyCatAndBossEffects, IdlesLegsAndMoonHeadsPlayWhatTheArtHas) {
    test::RecordingLook look;
    BoundBattle b;
    characters::set_character_look(*b.director, &look);
    Character* c = b.cat("C", {3, 3}, 1);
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
    for (Character* leg : legs) look.animations.insert("stomp" + leg->facing_suffix);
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

namespace body_cat_boss_test {
namespace {

// The chaos boss keeps facing its cell wherever it stands, and mid-teleport faces it as it will
// from where it lands; without the lock the teleport turns nobody.
TEST(BodyCatAndBossEffects, TheChaosBossFacesItsCellFromWhereItStandsOrWillLand) {
    BoundBattle b;
    Character* s = b.cat("S", {0, 0}, 1);
    Character* boss = b.cat("Boss", {5, 1}, 2);
    boss->facing = {-1, 0};
    ASSERT_NE(b.attach("LockOrientationFaceTile", boss, "5"), nullptr);
    EXPECT_EQ(boss->facing, (iVec2D{0, 1})) << "toward (5, 5)";
    EXPECT_EQ(boss->lock_orientation, boss->facing);
    DamageInstance d;
    d.source = s->grid_object;
    d.ability = s->spells[0];
    d.ability->current_action = TurnAction::use_ability(d.ability, {5, 8}, {1, 0}, s);
    apply_status("ChaosBossFlipMidTeleport", boss, 1, nullptr, s, &d, false, true);
    EXPECT_EQ(boss->facing, (iVec2D{0, -1})) << "from (5, 8)";
    EXPECT_EQ(boss->lock_orientation, (iVec2D{0, -1}));
    apply_status("ChaosBossFlipMidTeleport", boss, 1, nullptr, s, nullptr, false, true);
    EXPECT_EQ(boss->facing, (iVec2D{0, -1})) << "no hit, no teleport cell";

    Character* plain = b.cat("Plain", {7, 7}, 2);
    plain->facing = {1, 0};
    apply_status("ChaosBossFlipMidTeleport", plain, 1, nullptr, s, &d, false, true);
    EXPECT_EQ(plain->facing, (iVec2D{1, 0}));
    EXPECT_EQ(plain->lock_orientation, (iVec2D{0, 0}));
}

// Each form change takes an active piece not used yet; once they are all used, or the boss is worn
// down, a passive piece follows it; the last piece used never comes straight back.
TEST(BodyCatAndBossEffects, TheChaosBossWalksItsPiecesWithoutRepeats) {
    const char* forms = "{ initial_form Start Start { } A { } B { } AX { } AY { } BX { } BY { } }";
    for (bool worn : {false, true}) {
        SCOPED_TRACE(worn ? "worn down" : "at full health");
        BoundBattle b;
        Character* boss = b.cat("Boss", {5, 1}, 2);
        auto* form = dynamic_cast<FormChanger*>(b.attach("FormChanger", boss, forms));
        ASSERT_NE(form, nullptr);
        ASSERT_NE(b.attach("ChaosBossFormChangeGuide", boss, "{ active_pieces [A B] passive_pieces [X Y] }"), nullptr);
        if (worn) boss->health = 10;
        std::vector<std::string> seen;
        for (int i = 0; i < 4; ++i) {
            b.apply("ChaosBossFormChange", boss, 1);
            seen.push_back(form->current_form);
        }
        if (!worn) {
            ASSERT_EQ(seen[0].size(), 1u);
            ASSERT_EQ(seen[1].size(), 1u);
            EXPECT_NE(seen[0], seen[1]) << "both active pieces before any comes again";
        }
        for (size_t i = worn ? 0 : 2; i < seen.size(); ++i) {
            ASSERT_EQ(seen[i].size(), 2u) << seen[i];
        }
        for (size_t i = 1; i < seen.size(); ++i) EXPECT_NE(seen[i][0], seen[i - 1][0]) << "no active piece twice in a row";
    }
    // Without the guide nothing changes.
    BoundBattle b;
    Character* c = b.cat("C", {5, 1}, 2);
    auto* form = dynamic_cast<FormChanger*>(b.attach("FormChanger", c, forms));
    b.apply("ChaosBossFormChange", c, 1);
    EXPECT_EQ(form->current_form, "Start");
}

}  // namespace
}  // namespace body_cat_boss_test
