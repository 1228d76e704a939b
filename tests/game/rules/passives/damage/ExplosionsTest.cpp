// Explosions: laid by the hit effects where a hit lands on the board and by the instant statuses
// that blow a character up, applied by name; the source's passives widen and strengthen them.
#include <string>
#include <string_view>
#include <vector>

#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TileFamily.h"
#include "game/rules/battlefield/TileKinds.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/damage/Explosions.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace explosions_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;
using battlefield::Element;
using characters::DamageInstance;
namespace damage_type = characters::damage_type;

// S, the source, at (1, 1); ground under every cell so a hit on a cell reaches its ground.
struct Board {
    BoundBattle b;
    Character* s = b.cat("S", {1, 1}, 1);

    Board() { b.lay_bare_ground(); }
    Character* foe(const char* name, iVec2D cell) { return b.cat(name, cell, 2); }
    int lost(const Character* c) const { return c->max_health - c->health; }
    DamageInstance hit(int amount) {
        DamageInstance d;
        d.amount = amount;
        d.type = damage_type::spell;
        d.source = s->grid_object;
        d.id = DamageInstance::NextID();
        return d;
    }
    void land(DamageInstance& d, const char* effect, int stacks, iVec2D cell) {
        d.effects.push_back(DamageInstance::StatusApplication{characters::intern_status_name(effect), stacks, 1.0,
                                                              &RukObject::shared_null});
        d.target_cell = cell;
        b.grid->damage_tile(d, cell);
    }
};

// The hit's own explosion strikes the diamond around the hit cell, sparing whom the hit struck.
TEST(Explosions, AHitExplosionStrikesTheCellsAroundWhereTheHitLandedOnce) {
    Board w;
    Character* centre = w.foe("C", {6, 4});
    Character* beside = w.foe("B", {6, 5});
    Character* corner = w.foe("K", {7, 5});
    DamageInstance d = w.hit(1);
    w.land(d, "HitExplosion", 3, {6, 4});
    EXPECT_EQ(w.lost(centre), 1) << "the hit's own id keeps its explosion off whom it struck";
    EXPECT_EQ(w.lost(beside), 3);
    EXPECT_EQ(w.lost(corner), 0) << "the corner lies two steps away";
}

TEST(Explosions, TheSourcesPassivesHearOfTheBlastBeforeItIsLaid) {
    Board w;
    w.b.attach("IncreaseExplosionSize", w.s)->stacks = 2;
    w.b.attach("IncreaseExplosionDamage", w.s)->stacks = 4;
    Character* far = w.foe("F", {6, 7});
    Character* beyond = w.foe("G", {6, 8});
    DamageInstance d = w.hit(0);
    w.land(d, "SmallHitExplosion", 2, {6, 4});
    EXPECT_EQ(w.lost(far), 6) << "three steps away, with 2 + 4 damage";
    EXPECT_EQ(w.lost(beyond), 0);
}

// What shapes the blast is every passive still on the source, one switched off included.
TEST(Explosions, ASwitchedOffPassiveOfTheSourceStillWidensItsBlasts) {
    Board w;
    Passive* wider = w.b.attach("IncreaseExplosionSize", w.s);
    ASSERT_NE(wider, nullptr);
    wider->stacks = 1;
    wider->enabled = false;
    Character* two_away = w.foe("T", {6, 6});
    DamageInstance d = w.hit(0);
    w.land(d, "HitExplosion", 3, {6, 4});
    EXPECT_EQ(w.lost(two_away), 3);
}

// A mine that nobody laid has no character behind its hit; its burst still strikes the cells
// around it, on the board the mine lies on.
TEST(Explosions, AHitOfNoCharacterStillBurstsAroundWhereItLanded) {
    Board w;
    // The mine's own object: on the board, no character's.
    Entity* e = w.b.scene->create_entity();
    auto* mine = w.b.scene->AddComponent<battlefield::TacticsObject>(e);
    Character* beside = w.foe("B", {6, 5});
    Character* away = w.foe("A", {6, 6});
    DamageInstance d = w.hit(0);
    d.source = mine;
    w.land(d, "HitExplosion", 3, {6, 4});
    EXPECT_EQ(w.lost(beside), 3);
    EXPECT_EQ(w.lost(away), 0);
}

// The passives that change what an explosion does to whom: the source's spare its allies or add
// statuses; a target's own leaves it whole.
TEST(Explosions, ThePassivesOfSourceAndTargetChangeWhatTheBlastDoes) {
    struct Case {
        const char* passive;
        const char* data;
        bool on_source;
        int ally_lost, foe_lost, foe_strength;
    };
    const Case cases[] = {
        {"", "", true, 3, 3, 0},
        {"SafeExplosions", "", true, 0, 3, 0},
        {"ExplosionImmunity", "", false, 3, 0, 0},
        {"AddStatusToExplosions", "{ StrengthUp 2 }", true, 3, 3, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.passive);
        Board w;
        Character* centre = w.foe("C", {6, 4});
        Character* ally = w.b.cat("A", {6, 5}, 1);
        Character* foe = w.foe("F", {6, 3});
        if (*k.passive) { ASSERT_NE(w.b.attach(k.passive, k.on_source ? w.s : foe, k.data), nullptr); }
        DamageInstance d = w.hit(1);
        w.land(d, "HitExplosion", 3, {6, 4});
        EXPECT_EQ(w.lost(centre), 1);
        EXPECT_EQ(w.lost(ally), k.ally_lost);
        EXPECT_EQ(w.lost(foe), k.foe_lost);
        EXPECT_EQ(foe->status_stacks("StrengthUp"), k.foe_strength);
    }
}

// The source's EMP: its blasts spark rather than burn (napalm burns and sparks), push nothing and
// stun as surely as they would have pushed hard; the blast's animation is the data's when that is
// a single value. The fire shows on an ice armour it melts, the sparks on a lightning rod.
TEST(EMP, TheSourcesBlastsSparkStunAndPushNothing) {
    struct Case {
        const char* what;
        bool emp;
        const char* data;
        bool napalm;
        bool burns, sparks, stuns;
        const char* ring_animation;
    };
    const Case cases[] = {
        {"no EMP", false, "", false, true, false, false, "Explosion"},
        {"EMP", true, "", false, false, true, true, "Explosion"},
        {"EMP on napalm", true, "", true, true, true, true, "Explosion"},
        {"EMP with its own look", true, "{ status_explosion_override Zap }", false, false, true, true, "Zap"},
        {"EMP with effects, not a look", true, "{ status_explosion_override { x 1 } }", false, false, true, true, "Explosion"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board w;
        // Pushes of 9: the stun is then sure.
        w.b.attach("AmplifyKnockback", w.s)->stacks = 8;
        if (k.emp) { ASSERT_NE(w.b.attach("EMP", w.s, k.data), nullptr); }
        Character* rod = w.foe("R", {6, 5});
        w.b.apply("IceArmor", rod, 1);
        w.b.attach("LightningRod", rod)->stacks = 1;
        Character* plain = w.foe("P", {6, 3});
        plain->facing = {0, 1};
        std::vector<std::string> asked;
        battlefield::SpellParticle::symbol_exists = [&asked](std::string_view n) {
            asked.emplace_back(n);
            return false;
        };
        if (k.napalm) {
            TinkererExplosionWith(w.s, nullptr, nullptr, {6, 4}, 3, nullptr, nullptr,
                                  battlefield::elements_of(Element::fire, Element::napalm), "Explosion", 1, 1, -1);
        } else {
            DamageInstance d = w.hit(0);
            w.land(d, "HitExplosion", 3, {6, 4});
        }
        battlefield::SpellParticle::symbol_exists = nullptr;
        EXPECT_EQ(!rod->HasStatus("IceArmor"), k.burns);
        EXPECT_EQ(rod->status_stacks("Charge") > 0, k.sparks);
        EXPECT_EQ(plain->HasStatus("Stun"), k.stuns);
        EXPECT_EQ(w.lost(plain), 3);
        ASSERT_FALSE(asked.empty());
        for (const std::string& name : asked) EXPECT_EQ(name.rfind(k.ring_animation, 0), 0u) << name;
    }
}

// The source's exploding abilities spark too, and take the data's look.
TEST(EMP, TheOwnersExplodingAbilitiesSparkAndTakeTheDatasLook) {
    BoundBattle b("Blast { class MeleeAttackAbility cost { act_points 0 } graphics { spell Boom tint red } "
                  "  damage_instance { damage 3 type spell elements [fire explosion] } "
                  "  target { min_range 1 max_range 3 max_aoe 0 knockback_mode zero } } "
                  "Flame { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 3 type spell elements [fire] } "
                  "  target { min_range 1 max_range 3 max_aoe 0 knockback_mode zero } } ");
    Character* s = b.cat("S", {1, 1}, 1);
    Ability* blast = b.own(s, "Blast");
    Ability* flame = b.own(s, "Flame");
    // The slots own their abilities: the spell they held goes.
    for (Ability* held : s->spells) delete held;
    s->spells = {blast, flame};
    b.attach("EMP", s, "{ spell_graphics_override { spell Spark } }");
    b.refresh(s);
    EXPECT_FALSE(blast->damage_instance.elements.has(Element::fire));
    EXPECT_TRUE(blast->damage_instance.elements.has(Element::electric));
    EXPECT_EQ(blast->GetGraphics().child("spell").get_string_or(""), "Spark");
    EXPECT_EQ(blast->GetGraphics().child("tint").get_string_or(""), "red");
    EXPECT_TRUE(flame->damage_instance.elements.has(Element::fire)) << "no explosion";
    EXPECT_FALSE(flame->damage_instance.elements.has(Element::electric));
    EXPECT_EQ(flame->GetGraphics().child("spell").get_string_or(""), "");
}

// A member that kills: the target bursts, its neighbours are struck, it dies and leaves the board.
// The party's blast spares the target and its source.
struct BurstCase {
    const char* status;
    const char* data;
    int source_lost;
    int target_lost;
    int neighbour_lost;
    bool target_dies;
};

const BurstCase kBurstCases[] = {
    {"ExplodeCharacter", "", 4, 4, 4, true},
    {"ExplodeCharacter_NoDie", "", 4, 4, 4, false},
    {"ExplodeCharacter_Party", "", 0, 0, 4, true},
    {"ExplodeCharacter_PartyBoss", "", 0, 0, 4, false},
    {"ExplodeCharacter_RockCrusher_PetrifyBreak", "{ radius 0 }", 0, 0, 0, false},
    {"ExplodeCharacter_DeathBloom", "{ radius 0 }", 0, 4, 0, true},
    {"ExplosionIfHitSomething", "", 4, 4, 4, false},
    {"SafeExplosionIfHitSomething", "", 0, 4, 4, false},
};

TEST(Explosions, EachBurstStrikesItsCellsOnceAndKillsItsTargetWhenItSaysSo) {
    for (const BurstCase& k : kBurstCases) {
        Board w;
        Character* t = w.foe("T", {2, 1});
        Character* n = w.foe("N", {3, 1});
        w.s->health = w.s->max_health;
        apply_status(k.status, t, 4, &w.b.keep(k.data), w.s, nullptr, false, true);
        EXPECT_EQ(w.lost(w.s), k.source_lost) << k.status;
        if (!k.target_dies) { EXPECT_EQ(w.lost(t), k.target_lost) << k.status; }
        EXPECT_EQ(w.lost(n), k.neighbour_lost) << k.status;
        EXPECT_EQ(t->dead, k.target_dies) << k.status;
        if (k.target_dies) { EXPECT_FALSE(t->grid_object->is_on_grid()) << k.status; }
    }
}

// A target whose corpse cannot be broken (every cat's) bursts like any other, and a member that
// kills pops it; a corpse that has popped already bursts no more.
TEST(Explosions, AnUnbreakableCorpseStillBurstsAndAPoppedOneDoesNot) {
    for (const BurstCase& k : kBurstCases) {
        if (std::string_view(k.status).rfind("ExplodeCharacter", 0) != 0) continue;
        for (const bool popped : {false, true}) {
            Board w;
            Character* t = w.foe("T", {2, 1});
            Character* n = w.foe("N", {3, 1});
            t->indestructible_corpse = true;
            if (popped) {
                t->dead = true;
                t->corpse_popped = true;
            }
            apply_status(k.status, t, 4, &w.b.keep(k.data), w.s, nullptr, false, true);
            EXPECT_EQ(w.lost(n), popped ? 0 : k.neighbour_lost) << k.status << " popped " << popped;
            if (!popped && k.target_dies) {
                EXPECT_TRUE(t->dead && t->corpse_popped) << k.status;
                EXPECT_FALSE(t->grid_object->is_on_grid()) << k.status;
            }
        }
    }
}

// Bursts set off in one step share an id: whoever stands in two of them is struck once.
TEST(Explosions, BurstsOfOneStepStrikeACharacterInBothOnce) {
    Board w;
    Character* left = w.foe("L", {4, 4});
    Character* right = w.foe("R", {6, 4});
    Character* between = w.foe("M", {5, 4});
    apply_status("ExplodeCharacter_NoDie", left, 2, nullptr, w.s, nullptr, false, true);
    apply_status("ExplodeCharacter_NoDie", right, 2, nullptr, w.s, nullptr, false, true);
    apply_status("ExplodeCharacter_NoDie", between, 2, nullptr, w.s, nullptr, false, true);
    EXPECT_EQ(w.lost(between), 2);
    // The director's next step.
    ++w.b.scene->tick_count;
    apply_status("ExplodeCharacter_NoDie", between, 2, nullptr, w.s, nullptr, false, true);
    EXPECT_EQ(w.lost(between), 4) << "a later step's burst strikes again";
}

}  // namespace
}  // namespace explosions_test
