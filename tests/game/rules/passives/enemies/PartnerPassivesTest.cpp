// Buddies, familiars and summons on the ability board: the buddy is chosen in the scene's own
// frames, deaths and hits come through the characters' own routines, and spawns are named
// through the spawner's pre-spawn routine as the spawning code names them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/PendingAnimationTag.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/BuddyCatDisplayBubble.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/passives/enemies/PartnerPassives.h"
#include "game/rules/passives/PassiveMarks.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace partner_test {

using namespace bound_test;

Buddy* buddy_of(Character* c) { return c->entity->GetComponent<Buddy>(); }

// The buddy is looked for every frame until one qualifies: by name among the owner's allies (any
// side with "allies_only" false), its spawner, or a living cat of the party drawn at random.
TEST(Buddy, IsChosenInTheFirstFrameSomeoneQualifies) {
    BoundBattle b;
    Character* owner = b.cat("Owner", {1, 1}, 1);
    Character* foe_pal = b.cat("Pal", {8, 8}, 2);
    b.attach("Buddy", owner, "{ obj Pal }");
    b.frame();
    EXPECT_FALSE(buddy_of(owner)->has_buddy) << "the only Pal is no ally";
    Character* pal = b.cat("Pal", {2, 1}, 1);
    b.frame();
    EXPECT_EQ(buddy_of(owner)->buddy.get(), pal);

    BoundBattle any;
    Character* o2 = any.cat("Owner", {1, 1}, 1);
    Character* enemy = any.cat("Pal", {8, 8}, 2);
    any.attach("Buddy", o2, "{ obj Pal allies_only false }");
    any.frame();
    EXPECT_EQ(buddy_of(o2)->buddy.get(), enemy);
    (void)foe_pal;

    BoundBattle s;
    Character* minion = s.cat("Minion", {1, 1}, 1);
    Character* summoner = s.cat("Summoner", {3, 3}, 1);
    s.attach("Buddy", minion, "{ obj spawner }");
    s.frame();
    EXPECT_FALSE(buddy_of(minion)->has_buddy) << "no spawner yet";
    minion->spawner = PooledHandle<Character>(summoner);
    s.frame();
    EXPECT_EQ(buddy_of(minion)->buddy.get(), summoner);

    BoundBattle c;
    Character* o3 = c.cat("Owner", {1, 1}, 1);
    c.attach("Buddy", o3, "{ obj choose_favorite_cat }");
    c.frame();
    EXPECT_FALSE(buddy_of(o3)->has_buddy) << "no cat on the board";
    Character* cat = c.cat("Whiskers", {5, 5}, 1);
    cat->is_player_cat = cat->has_cat_data = true;
    c.frame();
    EXPECT_EQ(buddy_of(o3)->buddy.get(), cat);
}

// A lost buddy is looked for again only with "reclaim_if_lost".
TEST(Buddy, ALostBuddyIsReplacedOnlyWhenReclaimed) {
    for (bool reclaim : {false, true}) {
        BoundBattle b;
        Character* owner = b.cat("Owner", {1, 1}, 1);
        Character* first = b.cat("Pal", {2, 1}, 1);
        b.attach("Buddy", owner, reclaim ? "{ obj Pal reclaim_if_lost true }" : "{ obj Pal }");
        b.frame();
        ASSERT_EQ(buddy_of(owner)->buddy.get(), first);
        Character* second = b.cat("Pal", {3, 1}, 1);
        first->destroy_entity();
        b.frame();
        b.frame();
        EXPECT_EQ(buddy_of(owner)->buddy.get(), reclaim ? second : nullptr) << reclaim;
    }
}

// The buddy's death makes the owner cast its ability from its own cell, at the back of the
// battle's queue; a stunned owner casts in the first frame after the stun is gone.
TEST(Buddy, ItsDeathMakesTheOwnerCastAsSoonAsItIsNotStunned) {
    BoundBattle b;
    Character* owner = b.cat("Owner", {1, 1}, 1);
    Character* pal = b.cat("Pal", {2, 1}, 1);
    Character* foe = b.cat("Foe", {8, 8}, 2);
    b.attach("Buddy", owner, "{ obj Pal }");
    b.attach("AbilityWhenBuddyDies", owner, "Bolt");
    b.attach("AggroTargetIsBuddy", owner);
    b.frame();
    owner->recompute_stats(nullptr, false);
    EXPECT_EQ(owner->aggro_target.get(), pal);
    Status* stun = b.apply("Stun", owner, 2);
    ASSERT_NE(stun, nullptr);
    ASSERT_TRUE(owner->has_flag(21));
    b.control->actions.clear();
    b.hit(foe, 40, pal) ;
    EXPECT_TRUE(b.control->actions.empty()) << "another's death is nothing to it";
    b.hit(pal, 40, foe);
    ASSERT_TRUE(pal->dead);
    b.frame();
    EXPECT_TRUE(b.control->actions.empty()) << "stunned, it waits";
    stun->Remove();
    ASSERT_FALSE(owner->has_flag(21));
    b.frame();
    ASSERT_EQ(b.control->actions.size(), 1u);
    const TurnAction& cast = b.control->actions.back();
    EXPECT_EQ(cast.kind(), TurnActionKind::UseAbility);
    EXPECT_EQ(cast.plain.ability, owner->spells[0]);
    EXPECT_EQ(cast.plain.target, owner->position());
    EXPECT_EQ(cast.source(), owner);
    EXPECT_TRUE(cast.plain.extra);
    b.frame();
    EXPECT_EQ(b.control->actions.size(), 1u) << "once";
}

// Once the owner has its buddy, a bubble over it shows the buddy for the data's seconds of scaled
// game time, following the owner, and the battle starts no action while it shows. The passive
// shows it once and goes.
TEST(Buddy, ItsBubbleShowsTheBuddyForItsSecondsWhileTheBattleWaits) {
    struct Heard : characters::CharacterView {
        void show_buddy_bubble(characters::BuddyCatDisplayBubble& b) override { shown.push_back(b.buddy.get()); }
        std::vector<Character*> shown;
    };
    struct Case {
        const char* seconds;
        double time_scale;
        int frames_shown;  // fixed steps of 1/60 s while it lasts
    };
    // A mod's bubble of 1e11 seconds shows for a minute, the longest a wait from data may take, and the
    // battle goes on.
    for (const Case& c : {Case{"1.5", 1.0, 90}, Case{"1.5", 0.5, 180}, Case{"99999999999.0", 1.0, 3600}}) {
        SCOPED_TRACE(std::string(c.seconds) + " at " + std::to_string(c.time_scale));
        test::WarningCapture warnings;
        BoundBattle b;
        Heard view;
        characters::set_character_view(*b.director, &view);
        b.director->dt = 1.0 / 60.0;
        b.control->start_delay = -1.0;  // the battle has begun
        Character* owner = b.cat("Owner", {1, 1}, 1);
        b.attach("Buddy", owner, "{ obj Pal }");
        Passive* display = b.attach("DisplayBuddyCatOnSpawn", owner, c.seconds);
        ASSERT_NE(display, nullptr);
        ASSERT_EQ(display->type_name(), "DisplayBuddyCatOnSpawn");
        // The live bubbles of the battle.
        auto bubbles = [&] {
            std::vector<characters::BuddyCatDisplayBubble*> live;
            auto all = owner->GetSceneComponents<characters::BuddyCatDisplayBubble>();
            for (uint32_t i = 0; i < all.size(); ++i)
                if (all[i] && !all[i]->destroyed) live.push_back(all[i]);
            return live;
        };
        b.frame();
        b.frame();
        EXPECT_EQ(bubbles().size(), 0u) << "no buddy yet: it waits";
        EXPECT_FALSE(display->removed);
        EXPECT_FALSE(b.control->IsBusy());
        Character* pal = b.cat("Pal", {2, 1}, 1);
        owner->display_position = {1.0, 0.0, 1.0};
        b.frame();
        ASSERT_EQ(bubbles().size(), 1u);
        characters::BuddyCatDisplayBubble* bubble = bubbles()[0];
        bubble->entity->time_scale = c.time_scale;
        EXPECT_TRUE(display->removed) << "shown once, the passive goes";
        ASSERT_EQ(view.shown.size(), 1u);
        EXPECT_EQ(view.shown[0], pal);
        EXPECT_EQ(bubble->followed.get(), owner);
        EXPECT_NE(bubble->entity->GetComponent<PendingAnimationTag>(), nullptr);
        EXPECT_TRUE(b.control->IsBusy()) << "the battle waits for the bubble";
        owner->display_position = {4.0, 0.0, 2.0};
        for (int i = 1; i < c.frames_shown - 1; ++i) b.frame();
        ASSERT_EQ(bubbles().size(), 1u) << "still showing";
        EXPECT_EQ(bubble->position.x, 4.0);
        EXPECT_EQ(bubble->position.y, characters::BuddyCatDisplayBubble::kRise);
        EXPECT_EQ(bubble->position.z, 2.0);
        EXPECT_TRUE(b.control->IsBusy());
        b.frame();
        b.frame();
        b.frame();
        EXPECT_EQ(bubbles().size(), 0u) << "its time is up";
        EXPECT_FALSE(b.control->IsBusy()) << "the battle goes on";
        b.frame();
        EXPECT_EQ(view.shown.size(), 1u) << "never a second bubble";
        EXPECT_EQ(warnings.count_containing("Owner: DisplayBuddyCatOnSpawn: a wait of 99999999999.000000 seconds is held to 60"),
                  c.frames_shown == 3600 ? 1u : 0u);
        characters::set_character_view(*b.director, nullptr);
    }
}

// A summon inherits half of what its spawner's stats have above 5 (the sum truncated), and starts
// with the health and mana its new numbers give.
TEST(Summons, ASummonInheritsAShareOfItsSpawnersStats) {
    struct Case {
        const char* data;
        int spawner_strength;
        int strength;
    };
    for (const Case& c : {Case{"", 9, 7}, Case{"", 4, 4}, Case{"\"100%\"", 9, 9}, Case{"0.25", 13, 7}}) {
        BoundBattle b;
        Character* spawner = b.cat("Summoner", {1, 1}, 1);
        spawner->base_stats[Character::kStr] = c.spawner_strength;
        spawner->base_stats[Character::kCon] = 7;
        Character* minion = b.cat("Minion", {2, 1}, 1);
        minion->spawner = PooledHandle<Character>(spawner);
        b.attach("InheritSpawnerStats", minion, c.data);
        b.frame();
        EXPECT_EQ(minion->stats[Character::kStr], c.strength) << c.data << " " << c.spawner_strength;
        EXPECT_EQ(minion->health, 4 * minion->stats[Character::kCon]);
        EXPECT_EQ(minion->mana, minion->stats[Character::kCha]);
    }
}

// The minion M keeps, from its start, a copy of the cat its spawner S is; a "PopAndSpawn" of M's
// that clones the referenced cat turns its target T into a character of that cat, with or without
// the cat's items.
TEST(Summons, WhatAMinionPopsTurnsIntoTheCatItsSpawnerWas) {
    struct Case {
        const char* what;
        bool spawner_is_cat;
        bool reference;
        bool clone_items;
        bool made;
    };
    const Case cases[] = {
        {"the spawner's cat, bare of items", true, true, false, true},
        {"the spawner's cat with its items", true, true, true, true},
        {"a minion without the reference", true, false, false, false},
        {"a spawner that is no cat", false, true, false, false},
    };
    constexpr int64_t kOriginalItemId = int64_t(1) << 40;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BoundBattle b;
        Character* s = b.cat("S", {1, 1}, 1);
        Character* m = b.cat("M", {4, 4}, 1);
        Character* t = b.cat("T", {5, 4}, 2);
        cats::CatData whiskers;
        whiskers.name = u"Whiskers";
        // Far past the ids the process hands out, so a fresh one can never equal it by chance.
        whiskers.equipment[0].id = kOriginalItemId;
        whiskers.equipment[0].name = "Hat";
        if (k.spawner_is_cat) {
            s->cat = &whiskers;
            s->has_cat_data = true;
        }
        m->spawner = PooledHandle<Character>(s);
        if (k.reference) { ASSERT_NE(b.attach("SpawnerCatDataReference", m), nullptr); }
        b.frame();
        whiskers.name = u"Renamed after the minion started";
        const std::string text = std::string("{ object CatClone clone_referenced_catdata true clone_items ") +
                                 (k.clone_items ? "true" : "false") + " }";
        DamageInstance d;
        d.source = m->grid_object;
        d.id = DamageInstance::NextID();
        apply_status("PopAndSpawn", t, 1, &b.keep(text), m, &d, false, false);
        EXPECT_TRUE(t->dead) << "the target is replaced in every case";
        Character* made = nullptr;
        ComponentListRef<Character> all = b.control->GetSceneComponents<Character>();
        for (uint32_t i = 0; i < all.size(); ++i)
            if (all[i] && all[i]->name == "CatClone") made = all[i];
        ASSERT_EQ(made != nullptr, k.made);
        if (!made) continue;
        ASSERT_TRUE(made->has_cat_data && made->cat);
        EXPECT_NE(made->cat, &whiskers);
        EXPECT_TRUE(made->cat->name == u"Whiskers") << "the cat as it was when the minion started";
        EXPECT_EQ(made->position(), (iVec2D{5, 4}));
        if (k.clone_items) {
            EXPECT_EQ(made->cat->equipment[0].name, "Hat");
            EXPECT_NE(made->cat->equipment[0].id, kOriginalItemId) << "a fresh item";
        } else {
            EXPECT_TRUE(made->cat->equipment[0].empty());
        }
        s->cat = nullptr;
        s->has_cat_data = false;
    }
}

// Spawns are upgraded as the owner names them: every third counting from one, the next ones while
// stacks last, and none the content forbids.
TEST(Summons, SpawnsAreUpgradedAsTheirSpawnerNamesThem) {
    auto names = [](Character* owner, int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            std::string name = "Rat";
            owner->OnPreSpawnCharacter(name);
            out.push_back(name);
        }
        return out;
    };
    {
        BoundBattle b;
        Character* owner = b.cat("Owner", {1, 1}, 1);
        Passive* mega = b.attach("MegaMinions", owner, "{ cycle_start 1 }");
        mega->stacks = 3;
        EXPECT_EQ(names(owner, 6), (std::vector<std::string>{"Rat", "Rat_Champion", "Rat", "Rat", "Rat_Champion", "Rat"}));
    }
    for (const char* status : {"ChampionUpgradeNextMinion", "EliteUpgradeNextMinion"}) {
        BoundBattle b;
        Character* owner = b.cat("Owner", {1, 1}, 1);
        Status* s = b.apply(status, owner, 2);
        ASSERT_NE(s, nullptr) << status;
        const std::string up = std::string("Rat") + (status[0] == 'E' ? "_Elite" : "_Champion");
        EXPECT_EQ(names(owner, 3), (std::vector<std::string>{up, up, "Rat"})) << status;
        EXPECT_TRUE(s->removed) << "used up";
        // A spawn that may not be upgraded keeps its name and the stack.
        Status* again = b.apply(status, owner, 1);
        std::string champion = "Rat_Champion";
        owner->OnPreSpawnCharacter(champion);
        EXPECT_EQ(champion, "Rat_Champion");
        EXPECT_EQ(again->stacks, 1);
    }
}

// Divine-shield charges the owner loses in a hit go to its minions (all of them with "any", those
// with the tag otherwise), or from a minion to its spawner.
TEST(Summons, LostDivineShieldsPassBetweenSummonerAndMinions) {
    BoundBattle b;
    Character* owner = b.cat("Owner", {1, 1}, 1);
    Character* tagged = b.cat("Tagged", {2, 1}, 1);
    Character* plain = b.cat("Plain", {3, 1}, 1);
    Character* stranger = b.cat("Stranger", {4, 1}, 1);
    Character* foe = b.cat("Foe", {8, 8}, 2);
    tagged->tags = {"holy"};
    tagged->spawner = plain->spawner = PooledHandle<Character>(owner);
    b.attach("HolyShieldTransferToTaggedMinions", owner, "holy");
    owner->divine_shield = 1;
    b.hit(owner, 3, foe);
    EXPECT_EQ(owner->divine_shield, 0);
    EXPECT_EQ(tagged->divine_shield, 1);
    EXPECT_EQ(plain->divine_shield, 0);

    b.attach("HolyShieldTransferToTaggedMinions", owner, "any");
    owner->divine_shield = 1;
    b.hit(owner, 3, foe);
    EXPECT_EQ(tagged->divine_shield, 3) << "both passives give";
    EXPECT_EQ(plain->divine_shield, 1);
    EXPECT_EQ(stranger->divine_shield, 0);

    b.attach("HolyShieldTransferToSpawner", plain);
    b.hit(plain, 3, foe);
    EXPECT_EQ(plain->divine_shield, 0);
    EXPECT_EQ(owner->divine_shield, 1);
}

// Familiars of the owner take nothing from trampling and the like; a cat takes it all.
TEST(Familiars, AreSparedStrayHarmAndCheeredByTheirSummonersKills) {
    BoundBattle b;
    Character* owner = b.cat("Owner", {1, 1}, 1);
    Character* familiar = b.cat("Familiar", {2, 1}, 1);
    Character* cat = b.cat("Cat", {3, 1}, 1);
    Character* foe = b.cat("Foe", {8, 8}, 2);
    cat->is_player_cat = cat->has_cat_data = true;
    b.attach("FamiliarSecondaryDamageImmunity", owner);
    struct Case {
        int32_t type;
        bool conducted;
        int familiar_loses;
    };
    for (const Case& c : {Case{damage_type::trample, false, 0}, Case{damage_type::reflected, false, 0},
                          Case{damage_type::spell, true, 0}, Case{damage_type::knockblock, false, 0},
                          Case{damage_type::physical, false, 4}}) {
        for (Character* t : {familiar, cat}) {
            DamageInstance d;
            d.amount = 4;
            d.type = c.type;
            d.source = foe->grid_object;
            d.can_backstab = false;
            d.id = DamageInstance::NextID();
            if (c.conducted) d.elements.add(Element::conducted);
            const int before = t->health;
            t->ReceiveDamage(d);
            EXPECT_EQ(before - t->health, t == cat ? 4 : c.familiar_loses) << "type " << c.type << (t == cat ? " cat" : " familiar");
            t->health = 20;
        }
    }

    b.attach("StatusFamiliarsOnKill", owner, "{ statuses { Poison 2 } }");
    b.hit(foe, 40, owner);
    ASSERT_TRUE(foe->dead);
    EXPECT_EQ(familiar->status_stacks("Poison"), 2);
    EXPECT_EQ(cat->status_stacks("Poison"), 0) << "a cat is no familiar";
    EXPECT_EQ(owner->status_stacks("Poison"), 0);
}

// The regeneration auras reach allies around the owner; the free path element goes into the
// owner's free tile elements.
TEST(Summons, AurasAndFreePathsChangeTheNumbersAtTheirRecomputation) {
    BoundBattle b;
    Character* owner = b.cat("Owner", {4, 4}, 1);
    Character* ally = b.cat("Ally", {5, 4}, 1);
    Character* foe = b.cat("Foe", {4, 5}, 2);
    Character* far = b.cat("Far", {8, 8}, 1);
    std::vector<std::pair<int, int>> before;
    for (Character* c : {ally, foe, far}) {
        c->recompute_stats(nullptr, false);
        before.emplace_back(c->health_regen, c->mana_regen);
    }
    b.attach("AllyHealthRegenAura", owner, "2");
    b.attach("AllyManaRegenAura", owner, "3");
    b.attach("FreePathfindElement", owner, "water");
    b.frame();
    for (Character* c : {owner, ally, foe, far}) c->recompute_stats(nullptr, false);
    EXPECT_EQ(ally->health_regen, before[0].first + 2);
    EXPECT_EQ(ally->mana_regen, before[0].second + 3);
    EXPECT_EQ(foe->health_regen, before[1].first);
    EXPECT_EQ(far->health_regen, before[2].first);
    EXPECT_TRUE(owner->free_tile_elements().has(Element::water));
    EXPECT_TRUE(owner->free_tile_elements().has(Element::greater_water)) << "water brings its kin";
    // The free path goes with the passive at the next recomputation.
    owner->entity->GetComponent<FreePathfindElement>()->Remove();
    b.frame();
    owner->recompute_stats(nullptr, false);
    EXPECT_FALSE(owner->free_tile_elements().has(Element::water));
    EXPECT_FALSE(owner->free_tile_elements().has(Element::greater_water));
}

}  // namespace partner_test

namespace partner_test {

const char* kCall =
    "Call { class MeleeAttackAbility tags [summon] cost { mana 1 act_points 0 } damage_instance { damage 1 type spell } "
    "  target { min_range 1 max_range 3 max_aoe 0 knockback_mode zero } } ";

// A summoning spell's minion gets the data's passives, and the spell stays locked until the minion
// is gone; a spell without the tag locks nothing.
TEST(Summons, ASummoningSpellStaysLockedWhileItsMinionLives) {
    BoundBattle b(kCall);
    Character* owner = b.cat("Owner", {1, 1}, 1);
    Character* foe = b.cat("Foe", {8, 8}, 2);
    Ability* call = b.own(owner, "Call");
    owner->spells.push_back(call);
    b.attach("SpecialFriends", owner, "{ passives { AddStrength 2 } }");
    Character* minion = b.cat("Minion", {2, 1}, 1);
    Character* other = b.cat("Other", {3, 1}, 1);
    // The spawning code names the spawn and then tells its spawner, with the ability that made it.
    owner->OnSpawnCharacter(other, owner->spells[0]);
    EXPECT_EQ(owner->status_stacks("SpecialFriendsLockAbility"), 0) << "the bolt is no summon";
    const int strength = minion->stats[Character::kStr];
    owner->OnSpawnCharacter(minion, call);
    minion->recompute_stats(nullptr, false);
    EXPECT_EQ(minion->stats[Character::kStr], strength + 2);
    EXPECT_EQ(minion->spawner.get(), owner);
    ASSERT_EQ(owner->status_stacks("SpecialFriendsLockAbility"), 1);
    b.refresh(owner);
    EXPECT_TRUE(call->cost_info.cant_cast);
    EXPECT_FALSE(owner->spells[0]->cost_info.cant_cast);
    b.hit(minion, 40, foe);
    ASSERT_TRUE(minion->dead);
    b.refresh(owner);
    EXPECT_FALSE(call->cost_info.cant_cast) << "free again once the minion is gone";
    EXPECT_EQ(owner->status_stacks("SpecialFriendsLockAbility"), 0);
}

// A crow's basic attack is refreshed by its spawner's passives as their own, and is read again
// whenever the spawner's abilities are.
TEST(Summons, ACrowsBasicAttackTakesItsSpawnersBoosts) {
    BoundBattle b;
    Character* spawner = b.cat("Spawner", {1, 1}, 1);
    Character* crow = b.cat("Crow", {2, 1}, 1);
    b.attach("AddDamageToBasicAttack", spawner, "3");
    crow->spawner = PooledHandle<Character>(spawner);
    b.attach("CrowAttackLink", crow);
    b.refresh(crow);
    EXPECT_EQ(crow->basic_attack->damage_instance.amount, 5);
    EXPECT_EQ(crow->spells[0]->damage_instance.amount, 3) << "only the basic attack";
    b.frame();
    const int64_t seen = abilities::owner_refresh_counter(crow);
    abilities::bump_refresh_counter(spawner);
    b.frame();
    EXPECT_NE(abilities::owner_refresh_counter(crow), seen);
    const int64_t after = abilities::owner_refresh_counter(crow);
    b.frame();
    EXPECT_EQ(abilities::owner_refresh_counter(crow), after);
}

// Spawns whose definition carries the data's tag (under any of the four tag keys) come as
// champions; a definition that forbids champions, or a spawn without the tag, keeps its name.
TEST(Summons, SpawnsCarryingTheTagComeAsChampions) {
    auto content = std::make_shared<characters::CharacterContent>();
    content->characters = RukObject::load_from_text(R"(
        Crow { properties { tags [bird black] } }
        Owl { properties { hidden_tag bird } }
        Rat { properties { tag rodent } }
        Stone { properties { tags [bird] can_be_champion false } }
    )");
    characters::set_character_content(content);
    struct Case {
        const char* data;
        const char* spawn;
        const char* named;
    };
    for (const Case& c : {Case{"bird", "Crow", "Crow_Champion"}, Case{"bird", "Owl", "Owl_Champion"},
                          Case{"bird", "Rat", "Rat"}, Case{"bird", "Stone", "Stone"}, Case{"rodent", "Rat", "Rat_Champion"}}) {
        BoundBattle b;
        Character* owner = b.cat("Owner", {1, 1}, 1);
        b.attach("UpgradeTaggedSpawnsToChampions", owner, c.data);
        std::string name = c.spawn;
        owner->OnPreSpawnCharacter(name);
        EXPECT_EQ(name, c.named) << c.data << " " << c.spawn;
    }
    characters::set_character_content(nullptr);
}


// A champion or elite spawner upgrades its spawns only where their content allows it: not a spawn
// that may not be a champion, not an object, not an inanimate thing, and a boss only for a boss.
TEST(Summons, AChampionSpawnerUpgradesOnlyWhatTheContentAllows) {
    auto content = std::make_shared<characters::CharacterContent>();
    content->characters = RukObject::load_from_text(R"(
        Rat { }
        Stone { properties { can_be_champion false } }
        Crate { properties { type object } }
        Statue { properties { inanimate true } }
        Tyrant { properties { type boss } }
    )");
    characters::set_character_content(content);
    struct Case {
        bool elite;
        bool boss;
        const char* spawn;
        const char* named;
    };
    for (const Case& c : {Case{false, false, "Rat", "Rat_Champion"}, Case{true, false, "Rat", "Rat_Elite"},
                          Case{false, false, "Rat_Champion", "Rat_Champion"}, Case{false, false, "Stone", "Stone"},
                          Case{true, false, "Crate", "Crate"}, Case{false, false, "Statue", "Statue"},
                          Case{false, false, "Tyrant", "Tyrant"}, Case{false, true, "Tyrant", "Tyrant_Champion"}}) {
        BoundBattle b;
        Character* owner = b.cat("Owner", {1, 1}, 1);
        (c.elite ? owner->is_elite : owner->is_champion) = true;
        if (c.boss) owner->kind = CharacterKind::boss;
        std::string name = c.spawn;
        owner->OnPreSpawnCharacter(name);
        EXPECT_EQ(name, c.named) << c.spawn << (c.elite ? " from an elite" : " from a champion")
                                 << (c.boss ? " boss" : "");
    }
    characters::set_character_content(nullptr);
}

}  // namespace partner_test
