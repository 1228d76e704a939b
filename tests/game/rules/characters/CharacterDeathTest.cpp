// Death, corpses, revival, running away and capture of battle characters, headless.
#include <functional>

#include "game/rules/battlefield/Level.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/passives/spawns/CorpseCounter.h"
#include "tests/game/rules/passives/PassiveFixture.h"

using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::passives;

namespace passive_test {
namespace {

// A dies to B; C watches; a fight-wide passive hears every death.
struct DeathBattle : Battle {
    Character* c = nullptr;
    AddLuck* a_pass = nullptr;
    AddSpeed* a_dead_too = nullptr;
    AddLuck* b_pass = nullptr;
    AddLuck* c_pass = nullptr;
    AddLuck* global = nullptr;

    DeathBattle() {
        c = add_character("C", {4, 2}, 1);
        a_pass = add<AddLuck>(a, "a");
        a_dead_too = add<AddSpeed>(a, "a_dead", 1);
        a_dead_too->active_while_dead = true;
        b_pass = add<AddLuck>(b, "b");
        c_pass = add<AddLuck>(c, "c");
        global = add<AddLuck>(nullptr, "g");
        global->RegisterGlobal();
        for (Character* x : {a, b, c}) {
            x->max_health = 10;
            x->health = 5;
        }
        for (Character* x : {a, b, c}) control->AddCharacter(x, TurnControl::SpawnIn::end_of_round, nullptr);
        // A death rebuilds the ability slots; those hooks are told elsewhere.
        log.ignored.insert({"OverrideBasicAbilities", "OverrideBonusAbility", "OverrideSpells",
                            "CharacterInAuraOverrideBasicAbilities", "CharacterInAuraOverrideBonusAbility",
                            "CharacterInAuraOverrideSpells"});
        take();
    }
    void struck_by(Character* victim, Character* killer) { victim->last_damage_source = PooledHandle<TacticsObject>(killer->grid_object); }
    bool in_turn_list(Character* x) const {
        for (const TurnEntry& e : control->turns)
            if (e.character.pointer == x) return true;
        return false;
    }
};

TEST(CharacterDeath, DeathHooksRunInTheirOrderAndTheCorpseLeavesTheTurnOrder) {
    DeathBattle t;
    t.struck_by(t.a, t.b);
    t.a->shield = 3;
    t.a->Die(false, nullptr, false);
    EXPECT_TRUE(t.a->dead);
    EXPECT_EQ(t.a->health, 0);
    EXPECT_EQ(t.a->shield, 0);
    EXPECT_FALSE(t.in_turn_list(t.a));
    // The dying character's own passives first (a dead one's too), the killer's, every character's
    // in scene order (the dead one's own included, as far as they work while dead), the
    // fight-wide ones, and last the death rattle.
    EXPECT_EQ(t.take(), (std::vector<std::string>{
                            "a:OnDeath(B,null)", "a_dead:OnDeath(B,null)", "b:OnKill(A)", "b:OnKillAny(A)",
                            "a_dead:OnCharacterDies(A,B,null)", "b:OnCharacterDies(A,B,null)", "c:OnCharacterDies(A,B,null)", "g:OnCharacterDies(A,B,null)",
                            "a:OnDeathRattle(B,null)", "a_dead:OnDeathRattle(B,null)"}));
    // A dead character only hears the walks that include the dead; a second death changes
    // nothing but health and shields.
    t.a->health = 4;
    t.a->Die(false, nullptr, false);
    EXPECT_EQ(t.a->health, 0);
    EXPECT_TRUE(t.take().empty());
    t.a->for_each_passive([](Passive* p) { p->OnMove(); });
    EXPECT_EQ(t.take(), std::vector<std::string>{"a_dead:OnMove()"});
}

TEST(CharacterDeath, KillersObjectsSilenceAndAStaleSourceChangeWhoHears) {
    struct Case {
        const char* what;
        CharacterKind kind;
        bool silent;
        bool stale_source;
        std::vector<std::string> heard;
    };
    const std::vector<Case> cases = {
        {"an object is no kill, but any kill", CharacterKind::object, false, false,
         {"a:OnDeath(B,null)", "a_dead:OnDeath(B,null)", "b:OnKillAny(A)", "a_dead:OnCharacterDies(A,B,null)",
          "b:OnCharacterDies(A,B,null)",
          "c:OnCharacterDies(A,B,null)", "g:OnCharacterDies(A,B,null)", "a:OnDeathRattle(B,null)",
          "a_dead:OnDeathRattle(B,null)"}},
        {"silent: no hooks at all", CharacterKind::normal, true, false, {}},
        {"a source that is gone: no killer", CharacterKind::normal, false, true,
         {"a:OnDeath(null,null)", "a_dead:OnDeath(null,null)", "a_dead:OnCharacterDies(A,null,null)",
          "b:OnCharacterDies(A,null,null)",
          "c:OnCharacterDies(A,null,null)", "g:OnCharacterDies(A,null,null)", "a:OnDeathRattle(null,null)",
          "a_dead:OnDeathRattle(null,null)"}},
    };
    for (const Case& k : cases) {
        DeathBattle t;
        t.a->kind = k.kind;
        t.struck_by(t.a, t.b);
        if (k.stale_source) t.scene->destroy_component(t.b->grid_object, true);
        t.a->Die(false, nullptr, k.silent);
        EXPECT_TRUE(t.a->dead) << k.what;
        EXPECT_EQ(t.take(), k.heard) << k.what;
    }
}

TEST(CharacterDeath, ReviveBringsBackOnlyWhatMayComeBack) {
    struct Case {
        const char* what;
        bool dead;
        bool unrevivable;
        bool overheal;
        int32_t health_before;
        int32_t revive_with;
        int32_t health_after;
        bool dead_after;
    };
    const std::vector<Case> cases = {
        {"0 keeps the health, at least 1", true, false, false, 0, 0, 1, false},
        {"an amount sets it", true, false, false, 0, 7, 7, false},
        {"capped at the maximum", true, false, false, 0, 30, 10, false},
        {"overheal lifts the cap", true, false, true, 0, 30, 30, false},
        {"unrevivable stays dead at 0", true, true, false, 3, 7, 0, true},
        {"the living only get health", false, true, false, 4, 6, 6, false},
    };
    for (const Case& k : cases) {
        DeathBattle t;
        if (k.dead) t.a->Die(true, nullptr, true);
        t.a->health = k.health_before;
        t.a->unrevivable = k.unrevivable;
        t.a->overheal_allowed = k.overheal;
        t.a->Revive(k.revive_with);
        EXPECT_EQ(t.a->health, k.health_after) << k.what;
        EXPECT_EQ(t.a->dead, k.dead_after) << k.what;
    }
}

TEST(CharacterDeath, ARevivedCharacterHearsEverythingAgainAndLosesItsCorpseCounter) {
    DeathBattle t;
    t.a->corpse_health = 2;
    t.a->Die(true, nullptr, true);
    t.a->RefreshCorpseCounter();
    EXPECT_EQ(t.a->status_stacks("CorpseCounter"), 2);
    t.a->death_animation_started = true;
    t.a->Revive(0);
    EXPECT_FALSE(t.a->HasStatus("CorpseCounter"));
    EXPECT_FALSE(t.a->death_animation_started);
    t.take();
    t.a->for_each_passive([](Passive* p) { p->OnMove(); });
    EXPECT_EQ(t.take(), (std::vector<std::string>{"a:OnMove()", "a_dead:OnMove()"}));
}

TEST(CharacterDeath, TheCorpseCounterShowsPopsOrIgnoresTheCount) {
    struct Case {
        int32_t corpse_health;
        int32_t shown;
        bool popped;
    };
    for (const Case& k : std::vector<Case>{{0, 0, true}, {99, 99, false}, {100, 0, false}, {1, 1, false}}) {
        DeathBattle t;
        t.a->corpse_health = k.corpse_health;
        t.a->Die(true, nullptr, true);
        t.a->RefreshCorpseCounter();
        // Refreshing again shows the same count, not twice the count.
        t.a->RefreshCorpseCounter();
        EXPECT_EQ(t.a->status_stacks("CorpseCounter"), k.shown) << k.corpse_health;
        EXPECT_EQ(t.a->corpse_popped, k.popped) << k.corpse_health;
        EXPECT_EQ(t.a->grid_object->removed != 0, k.popped) << k.corpse_health;
    }
}

TEST(CharacterDeath, HitsOnTheCorpseCountDownUntilItPopsUnlessIndestructible) {
    for (bool indestructible : {false, true}) {
        DeathBattle t;
        t.a->corpse_health = 2;
        t.a->indestructible_corpse = indestructible;
        t.struck_by(t.a, t.b);
        t.a->Die(true, nullptr, true);
        // The body has fallen: only then does it count.
        t.a->death_animation_started = true;
        t.a->RefreshCorpseCounter();
        t.take();
        // B's blows count; so does a heal, the other way. B's object carries B, as once started.
        t.b->grid_object->character = t.b;
        DamageInstance hit;
        hit.amount = 3;
        hit.type = damage_type::physical;
        hit.source = t.b->grid_object;
        auto hit_corpse = [&] {
            DamageInstance each = hit;
            t.a->for_each_passive([&](Passive* p) { p->OnReceivedDamage(each, false); });
        };
        DamageInstance heal;
        heal.amount = -3;
        t.a->for_each_passive([&](Passive* p) { p->OnReceivedDamage(heal, false); });
        EXPECT_EQ(t.a->status_stacks("CorpseCounter"), 3) << "a heal takes one hit back";
        hit_corpse();
        hit_corpse();
        EXPECT_EQ(t.a->status_stacks("CorpseCounter"), 1);
        EXPECT_FALSE(t.a->corpse_popped);
        hit_corpse();
        EXPECT_EQ(t.a->corpse_popped, !indestructible);
        EXPECT_EQ(t.a->grid_object->removed != 0, !indestructible);
        if (!indestructible) {
            // Each counted hit is heard by the corpse's live passives; the corpse's own passives
            // hear the pop, then the killer's.
            std::vector<std::string> heard = t.take();
            heard.erase(std::remove_if(heard.begin(), heard.end(),
                                       [](const std::string& l) { return l.find("OnReceivedDamage") != std::string::npos; }),
                        heard.end());
            EXPECT_EQ(heard, (std::vector<std::string>{"a_dead:OnCorpseHit()", "a_dead:OnCorpseHit()", "a_dead:OnCorpseHit()", "a:OnOwnCorpsePop()",
                                                       "a_dead:OnOwnCorpsePop()", "b:OnCorpsePop(A)"}));
        }
    }
}

// Art with a "splat" animation: the popped corpse plays it and leaves its picture on the ground,
// once; without it (and headless) the corpse goes in a poof.
class SplatView : public CharacterView {
public:
    bool has_splat = true;
    std::vector<int32_t> states;
    int splats = 0;
    bool has_animation(const Character&, const std::string& name) const override { return has_splat && name == "splat"; }
    void set_state(Character&, int32_t state, const std::string&) override { states.push_back(state); }
    void lay_splat(Character&) override { ++splats; }
};

TEST(CharacterDeath, APoppedCorpseWhoseArtSplatsLeavesItsPictureOnceElseItGoesInAPoof) {
    for (bool has_splat : {true, false}) {
        DeathBattle t;
        SplatView view;
        view.has_splat = has_splat;
        set_character_view(*t.director, &view);
        t.a->Die(true, nullptr, true);
        t.sounds.events.clear();
        t.a->PopCorpse(true);
        EXPECT_EQ(view.splats, has_splat ? 1 : 0);
        EXPECT_EQ(view.states, has_splat ? std::vector<int32_t>{kAnimSplat} : std::vector<int32_t>{});
        const bool poof = std::any_of(t.sounds.events.begin(), t.sounds.events.end(),
                                      [](const std::string& e) { return e.starts_with("DeathPoof"); });
        EXPECT_EQ(poof, !has_splat);
        // A gib of the popped corpse asks again: the splat is played once.
        t.a->gib_handled = true;
        t.a->OnCorpsePop(false);
        EXPECT_EQ(view.splats, has_splat ? 1 : 0);
        set_character_view(*t.director, nullptr);
    }
}

// What a pop asks the view to show besides the splat: the poof and ground splat sized for the
// character when its art has no splat, the gibs of its tags or else the default ones (none for an
// object), nothing at all with no_splatter; a gib's poof does not take the corpse's picture.
class PopArtView : public SplatView {
public:
    std::vector<CorpsePopArt> shown;
    void show_corpse_pop(Character&, const CorpsePopArt& art) override { shown.push_back(art); }
};

TEST(CharacterDeath, APoppedCorpseAsksForThePoofSplatAndGibsItsDataCallsFor) {
    const struct Row {
        const char* name;
        bool has_splat;
        std::function<void(Character&)> setup;
        bool shown;
        int splats;
        const char* poof;
        const char* ground_splat;
        std::vector<std::string> gibs;
        const char* fallback;
        int32_t gib_count;
    } rows[] = {
        {"splat art", true, [](Character&) {}, true, 1, "", "", {}, "Gibs_default", 9},
        {"no splat art", false, [](Character&) {}, true, 0, "DeathPoof3", "DeathSplat3", {}, "Gibs_default", 9},
        {"no_splatter", false, [](Character& c) { c.no_splatter = true; }, false, 0, "", "", {}, "", 0},
        {"no_splatter with splat art", true, [](Character& c) { c.no_splatter = true; }, false, 0, "", "", {}, "", 0},
        {"object without tags", false, [](Character& c) { c.kind = CharacterKind::object; }, true, 0, "DeathPoof3",
         "DeathSplat3", {}, "", 9},
        {"tags in order", false, [](Character& c) { c.tags = {"bird", "vermin"}; }, true, 0, "DeathPoof3", "DeathSplat3",
         {"Gibs_bird", "Gibs_vermin"}, "Gibs_default", 9},
        {"object with a tag", false,
         [](Character& c) {
             c.kind = CharacterKind::object;
             c.tags = {"crate"};
         },
         true, 0, "DeathPoof3", "DeathSplat3", {"Gibs_crate"}, "", 9},
        {"big and tough", false,
         [](Character& c) {
             c.deathpoof_size = 5;
             c.max_health = 100;
         },
         true, 0, "DeathPoof5", "DeathSplat5", {}, "Gibs_default", 15},
        {"shield only", false,
         [](Character& c) {
             c.max_health = 0;
             c.no_health_only_shield = true;
         },
         true, 0, "DeathPoof3", "DeathSplat3", {}, "Gibs_default", 9},
    };
    for (const Row& r : rows) {
        DeathBattle t;
        PopArtView view;
        view.has_splat = r.has_splat;
        set_character_view(*t.director, &view);
        r.setup(*t.a);
        t.a->Die(true, nullptr, true);
        t.a->PopCorpse(true);
        EXPECT_EQ(view.splats, r.splats) << r.name;
        ASSERT_EQ(view.shown.size(), r.shown ? 1u : 0u) << r.name;
        if (r.shown) {
            const CorpsePopArt& art = view.shown.front();
            EXPECT_EQ(art.poof, r.poof) << r.name;
            EXPECT_EQ(art.ground_splat, r.ground_splat) << r.name;
            EXPECT_TRUE(art.poof_follows) << r.name;
            EXPECT_EQ(art.picture_under_living, r.has_splat) << r.name;
            EXPECT_EQ(art.gibs, r.gibs) << r.name;
            EXPECT_EQ(art.fallback_gibs, r.fallback) << r.name;
            EXPECT_EQ(art.gib_count, r.gib_count) << r.name;
            EXPECT_EQ(art.size, 1.0) << r.name;
        }
        set_character_view(*t.director, nullptr);
    }

    // Popped by its own gib, the corpse's animation plays on: the poof leaves its picture alone
    // and splat art is not started over it.
    for (bool has_splat : {false, true}) {
        DeathBattle t;
        PopArtView view;
        view.has_splat = has_splat;
        set_character_view(*t.director, &view);
        t.a->corpse_health = 0;
        t.a->Die(true, nullptr, true);
        ASSERT_FALSE(t.a->corpse_popped) << has_splat;
        t.a->gibbed = true;
        t.a->late_unlocked_update();
        ASSERT_TRUE(t.a->corpse_popped) << has_splat;
        ASSERT_EQ(view.shown.size(), 1u) << has_splat;
        EXPECT_FALSE(view.shown.front().poof_follows);
        EXPECT_EQ(view.shown.front().picture_under_living, has_splat);
        EXPECT_EQ(view.splats, 0);
        set_character_view(*t.director, nullptr);
    }
}

// A killing blow whose health loss beyond the health it found reaches the maximum health bursts
// the corpse within the same hit, when both the character and the blow allow it.
TEST(CharacterDeath, AnOverkillingBlowPopsTheCorpseWithinTheHit) {
    const struct Row {
        const char* name;
        int32_t amount;
        bool overkillable, instapop, indestructible, no_splatter;
        bool popped;
    } rows[] = {
        // 5 health, maximum 10: 15 takes 10 beyond the 5 it found.
        {"overkill", 15, true, true, false, false, true},
        {"one short", 14, true, true, false, false, false},
        {"not overkillable", 15, false, true, false, false, false},
        {"blow without instapop", 15, true, false, false, false, false},
        {"indestructible corpse", 15, true, true, true, false, false},
        {"no splatter", 15, true, true, false, true, true},
    };
    for (const Row& r : rows) {
        DeathBattle t;
        PopArtView view;
        set_character_view(*t.director, &view);
        t.a->corpse_health = 3;
        // Dying recomputes the stats: the maximum stays 10.
        t.a->base_health = 10;
        t.a->can_be_overkilled = r.overkillable;
        t.a->indestructible_corpse = r.indestructible;
        t.a->no_splatter = r.no_splatter;
        DamageInstance blow;
        blow.source = t.b->grid_object;
        blow.amount = r.amount;
        blow.type = damage_type::physical;
        blow.cant_miss = true;
        blow.can_instapop = r.instapop;
        blow.can_backstab = false;
        t.a->ReceiveDamage(blow);
        EXPECT_TRUE(t.a->dead) << r.name;
        EXPECT_EQ(t.a->corpse_popped, r.popped) << r.name;
        EXPECT_EQ(t.a->grid_object->removed != 0, r.popped) << r.name;
        // The burst shows its effects even for a character spared the splatter of a plain pop.
        EXPECT_EQ(view.shown.size(), r.popped ? 1u : 0u) << r.name;
        EXPECT_EQ(t.a->no_splatter, r.no_splatter) << r.name;
        EXPECT_FALSE(t.a->pop_corpse_now) << r.name;
        set_character_view(*t.director, nullptr);
    }
}

TEST(CharacterDeath, AGibRequestPopsAnUsedUpCorpseOnceWithItsOffsetsKept) {
    DeathBattle t;
    t.a->corpse_health = 0;
    t.a->Die(true, nullptr, true);
    t.a->gibbed = true;
    t.a->late_unlocked_update();
    EXPECT_TRUE(t.a->corpse_popped);
    EXPECT_TRUE(t.a->grid_object->removed);
    EXPECT_FALSE(t.a->gibbed);
    EXPECT_FALSE(t.a->keep_corpse_offset);

    DeathBattle u;
    u.a->corpse_health = 2;
    u.a->Die(true, nullptr, true);
    u.a->gibbed = true;
    u.a->late_unlocked_update();
    EXPECT_EQ(u.a->status_stacks("CorpseCounter"), 2);
    u.a->corpse_health = 0;
    // A second request is only cleared.
    u.a->gibbed = true;
    u.a->late_unlocked_update();
    EXPECT_FALSE(u.a->gibbed);
    EXPECT_FALSE(u.a->corpse_popped);
}

// Brings its owner back when its corpse pops.
class SpawnCatCloneOnCorpsePopped
    : public Recording<DeriveComponentWithBoilerplate<SpawnCatCloneOnCorpsePopped, Passive, 1754>> {
public:
    void OnOwnCorpsePop() override {
        Recording::OnOwnCorpsePop();
        owner->corpse_popped = false;
        owner->Revive(3);
    }
};

TEST(CharacterDeath, APassiveThatBringsTheCorpseBackStopsAnUnforcedPopOnly) {
    for (bool force : {false, true}) {
        DeathBattle t;
        t.struck_by(t.a, t.b);
        t.a->held_coins = 5;
        auto* back = t.add<SpawnCatCloneOnCorpsePopped>(t.a, "back");
        back->active_while_dead = true;
        // Acting while dead keeps its turn entry through the death; the pop takes it away.
        t.a->can_act_while_dead = true;
        t.a->Die(true, nullptr, true);
        ASSERT_TRUE(t.in_turn_list(t.a));
        t.take();
        t.a->PopCorpse(force);
        const std::vector<std::string> heard = t.take();
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "b:OnCorpsePop(A)"), force ? 1 : 0) << force;
        EXPECT_EQ(t.in_turn_list(t.a), !force) << force;
        EXPECT_EQ(t.a->grid_object->removed != 0, force) << force;
        EXPECT_EQ(t.a->held_coins, force ? 0 : 5) << force;
    }
}

TEST(CharacterDeath, APoppedCorpseDropsItsCoinsAsOneCoinOnTheNearestOpenCell) {
    DeathBattle t;
    t.a->held_coins = 12;
    t.a->Die(true, nullptr, true);
    t.a->PopCorpse(true);
    Character* coin = nullptr;
    for (Character* x : scene_characters(*t.a))
        if (x->name == "Coin") coin = x;
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->held_coins, 12);
    EXPECT_EQ(t.a->held_coins, 0);
    EXPECT_EQ(coin->grid_object->cell, t.grid->closest_open_tile({{1, 1}}, 1, TacticsLayer::Pickups, false));
}

TEST(CharacterDeath, GibCountGrowsWithTheSquareRootOfHealthWithinItsBounds) {
    struct Case {
        int32_t max_health;
        bool only_shield;
        int32_t count;
    };
    for (const Case& k : std::vector<Case>{{4, false, 6}, {100, false, 15}, {0, false, 3}, {6, true, 12}, {-5, false, 3}})
        EXPECT_EQ(Character::GibCount(k.max_health, k.only_shield), k.count) << k.max_health;
}

TEST(CharacterDeath, RunningAwayLeavesTheGridOnceAndCountsHostileEnemies) {
    struct Case {
        CharacterKind kind;
        int faction;
        int32_t penalty;
    };
    for (const Case& k : std::vector<Case>{{CharacterKind::boss, 2, 6}, {CharacterKind::small, 2, 1},
                                           {CharacterKind::normal, 2, 2}, {CharacterKind::normal, 1, 0}}) {
        DeathBattle t;
        Level* level = t.scene->AddComponent<Level>(t.field);
        t.b->kind = k.kind;
        t.b->base_faction = static_cast<int16_t>(k.faction);
        t.b->RunAway(true);
        t.b->RunAway(true);
        EXPECT_TRUE(t.b->grid_object->removed);
        EXPECT_FALSE(t.in_turn_list(t.b));
        EXPECT_EQ(level->runaway_penalty, k.penalty);
        EXPECT_EQ(level->runaway_count, k.penalty ? 1 : 0);
        EXPECT_EQ(t.take(), std::vector<std::string>{"b:OnRunAway()"});
    }
}

TEST(CharacterDeath, ACapturedCharacterBecomesAFamiliarRecordOnce) {
    DeathBattle t;
    AdventureState& adventure = battle_services(*t.director).adventure;
    adventure.familiars.clear();
    t.b->name = "Rat_Elite";
    t.b->is_elite = true;
    t.b->is_champion = true;
    t.b->champion_or_elite = true;
    t.b->elite_buffs = {"Tough"};
    t.b->Capture();
    t.b->Capture();
    ASSERT_EQ(adventure.familiars.size(), 1u);
    const FamiliarRecord& r = adventure.familiars[0];
    EXPECT_EQ(r.name, "Rat_Elite");
    EXPECT_EQ(r.health, 5);
    EXPECT_EQ(r.flags, 2 | 4 | 8 | 16);
    EXPECT_EQ(r.elite_buffs, std::vector<std::string>{"Tough"});
    EXPECT_EQ(t.b->familiar_index, 0);
    EXPECT_TRUE(t.b->HasStatus("CapturedFamiliarIcon"));
    EXPECT_EQ(t.take(), (std::vector<std::string>{"b:OnCaptured(familiar)",
                                                  "b:OnReceiveStatus(null,CapturedFamiliarIcon,1,ptr,null)"}));

    // A dead one comes along with no health and no elite buffs of its own.
    t.c->Die(true, nullptr, true);
    t.c->Capture();
    ASSERT_EQ(adventure.familiars.size(), 2u);
    EXPECT_EQ(adventure.familiars[1].health, 0);
    EXPECT_EQ(adventure.familiars[1].flags, 2);
    EXPECT_EQ(t.c->familiar_index, 1);

    t.a->uncapturable = true;
    t.a->Capture();
    EXPECT_EQ(adventure.familiars.size(), 2u);
    EXPECT_EQ(t.a->familiar_index, -1);
}

}  // namespace
}  // namespace passive_test

namespace passive_test {
namespace {

// Counts what a drawn battle would show, and claims to be busy drawing: the rules must do the
// same things in the same order as with nothing drawn.
class RecordingView : public SoundLog {
public:
    void queue_animation(Component*, std::string_view animation) override { animations.emplace_back(animation); }
    bool is_busy(const Component*) const override { return true; }
    std::vector<std::string> animations;
};

// The drawn characters' animators: every hit animation is there and plays.
class RecordingPictures : public CharacterView {
public:
    explicit RecordingPictures(std::vector<std::string>& out) : played(out) {}
    bool play(Character&, const std::string& name, std::function<void()>) override {
        played.push_back(name);
        return true;
    }
    bool has_animation(const Character&, const std::string&) const override { return true; }
    std::vector<std::string>& played;
};

// B strikes A down, hits the corpse once, A comes back and is struck again: what the passives
// hear, in order.
std::vector<std::string> strike_down_and_revive(bool drawn, std::vector<std::string>* animations) {
    DeathBattle t;
    RecordingView view;
    RecordingPictures pictures(view.animations);
    if (drawn) {
        t.director->set_presentation(&view);
        set_character_view(*t.director, &pictures);
    }
    t.a->corpse_health = 2;
    // B's object carries B, as once started: the corpse counts the blows of a character.
    t.b->grid_object->character = t.b;
    auto strike = [&](int amount) {
        DamageInstance d;
        d.amount = amount;
        d.type = damage_type::physical;
        d.cant_miss = true;
        d.source = t.b->grid_object;
        d.target_cell = t.a->position();
        t.a->ReceiveDamage(d);
    };
    strike(7);
    const bool died = t.a->dead;
    // The body falls and shows its count, as the end of its fall would.
    t.a->death_animation_started = true;
    t.a->RefreshCorpseCounter();
    strike(1);
    const int32_t left = t.a->status_stacks("CorpseCounter");
    t.a->Revive(4);
    strike(1);
    std::vector<std::string> heard;
    for (const std::string& l : t.take())
        for (const char* hook : {"OnDeath(", "OnKill(", "OnCharacterDies(", "OnDeathRattle(", "OnReceivedDamage("})
            if (l.find(hook) != std::string::npos) heard.push_back(l);
    heard.push_back(std::string("died ") + (died ? "yes" : "no"));
    heard.push_back("counter " + std::to_string(left));
    heard.push_back("alive " + std::to_string(!t.a->dead) + " health " + std::to_string(t.a->health));
    if (animations) *animations = view.animations;
    if (drawn) {
        t.director->set_presentation(&t.sounds);
        set_character_view(*t.director, nullptr);
    }
    return heard;
}

TEST(CharacterDeath, AScriptedFightToADeathAndARevivalRunsAlikeDrawnAndHeadless) {
    std::vector<std::string> animations;
    const std::vector<std::string> headless = strike_down_and_revive(false, nullptr);
    const std::vector<std::string> drawn = strike_down_and_revive(true, &animations);
    EXPECT_EQ(drawn, headless);
    // The hit lands on A's passives before it kills; the kill credits B; the corpse's counter
    // takes the next hit, which reaches the corpse's later passives as no damage; the revived A
    // takes the last one on its health again.
    EXPECT_EQ(headless, (std::vector<std::string>{
                            "a:OnReceivedDamage(dmg9,0)", "a_dead:OnReceivedDamage(dmg9,0)", "a:OnDeath(B,ptr)",
                            "a_dead:OnDeath(B,ptr)", "b:OnKill(A)", "a_dead:OnCharacterDies(A,B,ptr)",
                            "b:OnCharacterDies(A,B,ptr)", "c:OnCharacterDies(A,B,ptr)", "g:OnCharacterDies(A,B,ptr)",
                            "a:OnDeathRattle(B,ptr)", "a_dead:OnDeathRattle(B,ptr)", "a_dead:OnReceivedDamage(dmg0,0)",
                            "a:OnReceivedDamage(dmg2,0)", "a_dead:OnReceivedDamage(dmg2,0)", "died yes", "counter 1",
                            "alive 1 health 2"}));
    EXPECT_FALSE(animations.empty());
}

}  // namespace
}  // namespace passive_test
