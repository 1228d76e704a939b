// Hit effects on the ground of the hit cell, played as a hit lands on a cell of the board; splashes
// carried out by the grid's next step; the hit's arithmetic and distance falloff through the
// receiver's round over the hit; the kill hooks of items through the receiver's death.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TileKinds.h"
#include "game/rules/battlefield/Trap.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "game/rules/battlefield/TileFamily.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace ground_hit_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;
using battlefield::Trap;
using characters::DamageInstance;
using items::Equipment;
namespace damage_type = characters::damage_type;

// S at (3, 3), its foe F at (4, 3), bare ground on every cell of the 10 x 10 board; every effect
// the grid plays is noted with its cell.
struct Board {
    BoundBattle b;
    Character* s = b.cat("S", {3, 3}, 1);
    Character* f = b.cat("F", {4, 3}, 2);
    std::vector<std::pair<std::string, iVec2D>> played;

    Board() {
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) lay("BlankTile", {x, y});
        b.grid->spawn_effect = [this](std::string_view clip, iVec2D cell, iVec2D, std::function<void()> on_hit,
                                      const battlefield::TacticsGrid::EffectArt&) {
            played.emplace_back(std::string(clip), cell);
            if (on_hit) on_hit();
        };
    }
    ~Board() { b.grid->spawn_effect = nullptr; }

    void lay(const char* kind, iVec2D cell) {
        if (TacticsTile* old = b.grid->tile_at(cell, TacticsLayer::Tiles)) old->object->RemoveFromGrid(true);
        TacticsTile* t = battlefield::create_tile_of_class(battlefield::find_tile_class(kind)->class_id, b.scene);
        ASSERT_NE(t, nullptr) << kind;
        t->object->Move(cell, true, false);
    }
    std::string ground(iVec2D cell) const {
        const TacticsTile* t = b.grid->tile_at(cell, TacticsLayer::Tiles);
        return t ? std::string(t->type_name()) : "none";
    }
    int count_ground(const char* kind) const {
        int n = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) n += ground({x, y}) == kind;
        return n;
    }
    Trap* trap(iVec2D cell) const { return static_cast<Trap*>(b.grid->tile_at(cell, TacticsLayer::Traps)); }
    int played_count(const char* clip) const {
        int n = 0;
        for (const auto& [c, at] : played) n += c == clip;
        return n;
    }

    DamageInstance hit(int amount) {
        DamageInstance d;
        d.amount = amount;
        d.type = damage_type::spell;
        d.source = s->grid_object;
        d.id = DamageInstance::NextID();
        return d;
    }
    void carry(DamageInstance& d, const char* name, int stacks, const char* data) {
        d.effects.push_back(DamageInstance::StatusApplication{characters::intern_status_name(name), stacks, 1.0, &b.keep(data)});
    }
    // The hit lands on the cell as a cast's hit lands on its cells.
    void land(DamageInstance& d, iVec2D cell) {
        d.target_cell = cell;
        b.grid->damage_tile(d, cell);
    }
};

struct GroundCase {
    const char* effect;
    int stacks;
    const char* data;
    iVec2D cell;
    void (*arrange)(Board&);
    bool (*holds)(Board&);
};

void bare(Board&) {}

void stalagmites(Board& w) {
    for (int y = 1; y < 6; ++y)
        for (int x = 4; x < 9; ++x) w.lay("StalagmiteTile", {x, y});
}

const GroundCase kGroundCases[] = {
    {"SpawnCreep", 1, "", {6, 3}, bare,
     [](Board& w) { return w.ground({6, 3}) == "CreepTile" && w.count_ground("CreepTile") == 1; }},
    {"AOEPuddle", 1, "", {6, 3}, bare,
     [](Board& w) {
         return w.count_ground("WaterTile") == 5 && w.ground({7, 3}) == "WaterTile" && w.ground({7, 4}) == "BlankTile";
     }},
    {"AOEPuddle", 0, "", {6, 3}, bare, [](Board& w) { return w.count_ground("WaterTile") == 1; }},
    // Far past the cap of 20 steps, which still covers the whole board from a corner.
    {"AOEPuddle", 30, "", {0, 0}, bare, [](Board& w) { return w.count_ground("WaterTile") == 100; }},
    // A stalagmite that quakes drops its stalactite.
    {"QuakeAreaChance", 1, "{ radius 0 chance 100% }", {6, 3}, stalagmites,
     [](Board& w) { return w.played_count("StalactiteFall") == 1; }},
    {"QuakeAreaChance", 1, "{ chance 100% }", {6, 3}, stalagmites,
     [](Board& w) { return w.played_count("StalactiteFall") == 5; }},
    {"QuakeAreaChance", 1, "{ radius 2 chance 0% }", {6, 3}, stalagmites,
     [](Board& w) { return w.played_count("StalactiteFall") == 0; }},
    // The odds are read from "chance" alone: a bare value gives none, so every tile around quakes.
    {"QuakeAreaChance", 1, "0%", {6, 3}, stalagmites, [](Board& w) { return w.played_count("StalactiteFall") == 5; }},
    {"DeleteTraps", 1, "", {6, 3},
     [](Board& w) { battlefield::create_trap_of_class(class_id::BearTrap, w.b.scene)->object->Move({6, 3}, false, false); },
     [](Board& w) { return w.trap({6, 3}) == nullptr && w.ground({6, 3}) == "BlankTile"; }},
    {"SpawnBearTrap", 1, "", {6, 3}, bare,
     [](Board& w) {
         Trap* t = w.trap({6, 3});
         return t && t->type_name() == "BearTrap" && t->faction == w.s->faction && t->owner.get() == w.s;
     }},
    {"SpawnDamageTrap", 1, "", {6, 3}, bare, [](Board& w) { return w.trap({6, 3}) && w.trap({6, 3})->type_name() == "DamageTrap"; }},
    {"SpawnSnareTrap", 1, "", {6, 3}, bare, [](Board& w) { return w.trap({6, 3}) && w.trap({6, 3})->type_name() == "SnareTrap"; }},
    {"SpawnWebTrap", 1, "", {6, 3}, bare,
     [](Board& w) { return w.trap({6, 3}) && w.trap({6, 3})->type_name() == "WebTrap" && w.trap({6, 3})->owner.get() == w.s; }},
    {"SpawnNeutralWebTrap", 1, "", {6, 3}, bare,
     [](Board& w) {
         Trap* t = w.trap({6, 3});
         return t && t->type_name() == "WebTrap" && !t->owner.valid() && t->faction != w.s->faction;
     }},
    {"SpawnBearTrapOnMiss", 1, "", {6, 3}, bare, [](Board& w) { return w.trap({6, 3}) != nullptr; }},
    // F stands where the hit lands: no miss, no trap.
    {"SpawnBearTrapOnMiss", 1, "", {4, 3}, bare, [](Board& w) { return w.trap({4, 3}) == nullptr; }},
    {"SpawnNeutralWebTrapOnMiss", 1, "", {4, 3}, bare, [](Board& w) { return w.trap({4, 3}) == nullptr; }},
    {"SpawnNeutralWebTrapOnMiss", 1, "", {6, 3}, bare, [](Board& w) { return w.trap({6, 3}) != nullptr; }},
    // The plain trap passes on the hit: its amount, its other effects and its elements.
    {"SpawnCustomTrap", 1, "{ graphic Spikes }", {6, 3}, bare,
     [](Board& w) {
         Trap* t = w.trap({6, 3});
         return t && t->graphic == "Spikes" && t->damage.amount == 2 && t->damage.EffectStacks("Bleed") == 3 &&
                !t->damage.HasEffect("SpawnCustomTrap") && t->damage.elements.has(battlefield::Element::ice) &&
                t->owner.get() == w.s;
     }},
    {"SpawnCustomTrap", 1, "Thorns", {6, 3}, bare, [](Board& w) { return w.trap({6, 3}) && w.trap({6, 3})->graphic == "Thorns"; }},
};

TEST(GroundHitEffects, EachChangesTheGroundOrTheTrapsWhereTheHitLands) {
    for (const GroundCase& k : kGroundCases) {
        Board w;
        k.arrange(w);
        DamageInstance d = w.hit(2);
        d.AddElement(battlefield::Element::ice);
        w.carry(d, k.effect, k.stacks, k.data);
        w.carry(d, "Bleed", 3, "");
        w.land(d, k.cell);
        EXPECT_TRUE(k.holds(w)) << k.effect << " " << k.stacks << " " << k.data << " at (" << k.cell.x << ", "
                                << k.cell.y << "): ground there " << w.ground(k.cell);
    }
}

// Without a source the hit has no board to change.
TEST(GroundHitEffects, AHitWithoutASourceChangesNothing) {
    Board w;
    DamageInstance d = w.hit(2);
    d.source = nullptr;
    for (const char* name : {"SpawnCreep", "AOEPuddle", "SpawnBearTrap", "SplashDamage"}) w.carry(d, name, 2, "");
    w.land(d, {6, 3});
    EXPECT_EQ(w.count_ground("BlankTile"), 100);
    EXPECT_EQ(w.trap({6, 3}), nullptr);
    EXPECT_TRUE(w.b.grid->pending_splashes.empty());
}

// The splash waits for the grid's next step, then strikes the cells beside the hit cell with the
// hit's other effects, pushing outward.
TEST(GroundHitEffects, ASplashStrikesTheCellsAroundTheHitOnTheGridsNextStep) {
    Board w;
    Character* g = w.b.cat("G", {6, 4}, 2);
    DamageInstance d = w.hit(1);
    d.knockback = 1;
    w.carry(d, "SplashDamage", 3, "");
    w.carry(d, "Bleed", 2, "");
    w.carry(d, "AddElement", 1, "fire");
    w.land(d, {5, 4});
    const std::vector<battlefield::TacticsGrid::PendingSplash>& queued = w.b.grid->pending_splashes;
    ASSERT_EQ(queued.size(), 4u);
    const iVec2D cells[] = {{6, 4}, {4, 4}, {5, 5}, {5, 3}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(queued[i].cell, cells[i]);
        EXPECT_EQ(queued[i].hit.direction, (iVec2D{cells[i].x - 5, cells[i].y - 4}));
        EXPECT_EQ(queued[i].hit.amount, 3);
        EXPECT_EQ(queued[i].hit.knockback, 1);
        EXPECT_EQ(queued[i].hit.id, d.id);
        EXPECT_EQ(queued[i].hit.EffectStacks("Bleed"), 2);
        EXPECT_FALSE(queued[i].hit.HasEffect("SplashDamage"));
        EXPECT_FALSE(queued[i].hit.HasEffect("AddElement"));
        EXPECT_TRUE(queued[i].hit.elements.has(battlefield::Element::fire));
    }
    // A second hit beside a waiting cell adds no second splash there.
    DamageInstance next = w.hit(1);
    w.carry(next, "SplashDamage", 3, "");
    w.land(next, {7, 4});
    EXPECT_EQ(w.b.grid->pending_splashes.size(), 7u);
    const int before = g->health;
    EXPECT_EQ(w.played_count("fx_magicSplash"), 0);
    w.b.frame();
    EXPECT_TRUE(w.b.grid->pending_splashes.empty());
    EXPECT_EQ(w.played_count("fx_magicSplash"), 7);
    EXPECT_EQ(before - g->health, 3);
    EXPECT_EQ(g->status_stacks("Bleed"), 2);
}

// A hit over two cells splashes around each, and whoever it struck is not struck again by its splash.
TEST(GroundHitEffects, ASplashSparesWhomItsOwnHitStruck) {
    Board w;
    Character* g = w.b.cat("G", {6, 4}, 2);
    DamageInstance d = w.hit(1);
    w.carry(d, "SplashDamage", 3, "");
    w.land(d, {5, 4});
    w.land(d, {6, 4});
    const int struck = g->health;
    EXPECT_EQ(20 - struck, 1);
    w.b.frame();
    EXPECT_EQ(g->health, struck);
}

TEST(GroundHitEffects, ABigSplashQueuesTwelveSplashesPointingOutward) {
    Board w;
    DamageInstance d = w.hit(1);
    w.carry(d, "BigSplashDamage", 2, "");
    w.land(d, {5, 5});
    ASSERT_EQ(w.b.grid->pending_splashes.size(), 12u);
    for (const auto& p : w.b.grid->pending_splashes) {
        EXPECT_EQ(p.hit.amount, 2);
        EXPECT_EQ(p.hit.direction, (iVec2D{p.cell.x - 5, p.cell.y - 5}));
    }
}

// The arithmetic of the hit, through the receiver's round over the hit's effects.
struct AmountCase {
    const char* effect;
    int stacks;
    const char* data;
    int health;
    // Cells from the ability's aim to the hit cell, along x.
    int distance;
    int amount;
    int expected;
    bool refund;
};

const AmountCase kAmountCases[] = {
    {"Math", 1, "", 12, 0, 9, 6, false},
    {"Math", 1, "", 1, 0, 9, 1, false},
    {"Math", 2, "", 7, 0, 9, 2, true},
    {"Math", 1, "", 7, 0, 9, 2, false},
    {"Math", 2, "", 9, 0, 9, 3, false},
    {"DamageDistanceAOEFalloff", 1, "10", 20, 1, 11, 11, false},
    {"DamageDistanceAOEFalloff", 1, "10", 20, 2, 22, 2, false},
    {"DamageDistanceAOEFalloff", 1, "10", 20, 2, 5, 1, false},
    {"DamageDistanceAOEFalloff", 1, "10", 20, 2, -5, -1, false},
    {"DamageDistanceAOEFalloff", 1, "", 20, 3, 42, 2, false},
};

TEST(GroundHitEffects, MathAndFalloffSetTheHitsAmount) {
    for (const AmountCase& k : kAmountCases) {
        Board w;
        w.f->health = k.health;
        DamageInstance d = w.hit(k.amount);
        d.ability = w.s->spells[0];
        d.ability->current_action.plain.target = {4 - k.distance, 3};
        d.target_cell = {4, 3};
        w.carry(d, k.effect, k.stacks, k.data);
        w.f->receive_damage_passives(d, nullptr, false);
        EXPECT_EQ(d.amount, k.expected) << k.effect << " " << k.stacks << " health " << k.health;
        EXPECT_EQ(d.EffectStacks("MathRefund"), k.refund ? 2 : 0) << k.effect << " health " << k.health;
    }
}

// The refund reaches the caster once the prime hit is dealt.
TEST(GroundHitEffects, APrimeHitGivesTheSpellsManaBack) {
    Board w;
    w.f->health = 7;
    w.s->mana = 3;
    DamageInstance d = w.hit(9);
    d.ability = w.s->spells[0];
    w.carry(d, "Math", 2, "");
    w.f->ReceiveDamage(d);
    EXPECT_EQ(w.f->health, 5);
    EXPECT_EQ(w.s->mana, 5);
}

TEST(GroundHitEffects, AHitThatExplodesBurns) {
    Board w;
    DamageInstance d = w.hit(1);
    w.carry(d, "SafeExplosionIfHitSomething", 1, "");
    w.f->receive_damage_passives(d, nullptr, false);
    EXPECT_TRUE(d.elements.has(battlefield::Element::fire));
    EXPECT_TRUE(d.elements.has(battlefield::Element::explosion));
}

// A kill made with a worn item's ability marks the item; a kill by anything else does not.
TEST(GroundHitEffects, AKillWithAnItemsAbilityRaisesItsCountOrMendsIt) {
    struct KillCase {
        const char* effect;
        bool from_item;
        bool lethal;
        int aux;
        int durability;
    };
    const KillCase cases[] = {
        {"IncreaseItemAuxOnKill", true, true, 5, 4}, {"IncreaseItemAuxOnKill", false, true, 3, 4},
        {"IncreaseItemAuxOnKill", true, false, 3, 4}, {"RepairOnKill", true, true, 3, 6},
        {"RepairOnKill", false, true, 3, 4},
    };
    for (const KillCase& k : cases) {
        Board w;
        test::InstalledContent content;
        content->items = test::ruk("Stick { kind weapon max_durability 6 }");
        cats::CatData record;
        Equipment stick("Stick");
        stick.id = 77;
        stick.aux = 3;
        stick.durability = 4;
        record.equipment[Equipment::kWeapon] = stick;
        w.s->cat = &record;
        Ability* bolt = w.s->spells[0];
        bolt->source_item_id = k.from_item ? 77 : -1;
        w.f->health = k.lethal ? 2 : 20;
        DamageInstance d = w.hit(3);
        d.ability = bolt;
        w.carry(d, k.effect, 2, "");
        w.f->ReceiveDamage(d);
        const Equipment& after = record.equipment[Equipment::kWeapon];
        EXPECT_EQ(after.aux, k.aux) << k.effect << " item " << k.from_item << " lethal " << k.lethal;
        EXPECT_EQ(after.durability, k.durability) << k.effect << " item " << k.from_item << " lethal " << k.lethal;
        w.s->cat = nullptr;
    }
}

// A kill pops the corpse and lays the killer's bear trap where the hit landed.
TEST(GroundHitEffects, AKillLaysTheKillersBearTrap) {
    Board w;
    w.f->health = 2;
    DamageInstance d = w.hit(3);
    d.target_cell = {4, 3};
    w.carry(d, "SpawnBearTrapIfHitKills", 1, "");
    w.f->ReceiveDamage(d);
    ASSERT_TRUE(w.f->dead);
    EXPECT_TRUE(w.f->pop_corpse_now || w.f->corpse_popped);
    Trap* t = w.trap({4, 3});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->type_name(), "BearTrap");
    EXPECT_EQ(t->owner.get(), w.s);
}

}  // namespace
}  // namespace ground_hit_test

namespace ground_hit_test {
namespace {

// Only the AI's preview of a hit between two cats weighs a theft the hit could make.
TEST(GroundHitEffects, APreviewWeighsATheftAsADebuffWhenTheThiefHasTheSlotFree) {
    struct Case {
        const char* kind;
        bool speculative;
        bool thief_armed;
        int32_t flags;
        int debuff;
        // Stacks of the debuff the hit already carries, none when 0.
        int carried = 0;
    };
    const Case cases[] = {
        {"weapon", true, false, 6, 10}, {"armor", true, false, 6, 0}, {"", true, false, 6, 10},
        {"weapon", false, false, 6, 0}, {"weapon", true, true, 6, 0}, {"weapon", true, false, 6 | Equipment::kInnate, 0},
        // The weight of the theft joins the debuff already carried rather than standing apart.
        {"weapon", true, false, 6, 13, 3},
    };
    for (const Case& k : cases) {
        Board w;
        test::InstalledContent content;
        content->items = test::ruk("Stick { kind weapon } Twig { kind weapon }");
        cats::CatData thief, victim;
        victim.equipment[Equipment::kWeapon] = Equipment("Stick");
        victim.equipment[Equipment::kWeapon].flags = k.flags;
        if (k.thief_armed) thief.equipment[Equipment::kWeapon] = Equipment("Twig");
        w.s->cat = &thief;
        w.f->cat = &victim;
        DamageInstance d = w.hit(1);
        if (k.carried) w.carry(d, "GenericDebuff", k.carried, "");
        w.carry(d, "StealEquipment", 1, k.kind);
        w.f->receive_damage_passives(d, nullptr, k.speculative);
        EXPECT_EQ(d.EffectStacks("GenericDebuff"), k.debuff) << k.kind << " speculative " << k.speculative << " armed "
                                                              << k.thief_armed << " flags " << k.flags;
        const auto entries = std::count_if(d.effects.begin(), d.effects.end(),
                                           [](const DamageInstance::StatusApplication& e) { return e.is("GenericDebuff"); });
        EXPECT_EQ(entries, k.debuff ? 1 : 0) << k.kind << " carried " << k.carried;
        w.s->cat = nullptr;
        w.f->cat = nullptr;
    }
}

}  // namespace
}  // namespace ground_hit_test
