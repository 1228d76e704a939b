// A character's abilities by name, its allegiance, its standing tiles, and the walks that announce
// battle events to passives while hooks change the lists under them.
#include <gtest/gtest-death-test.h>

#include <atomic>
#include <thread>

#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/QuilDirector.h"
#include "tests/game/rules/passives/PassiveFixture.h"
#include "tests/game/rules/saves/SaveTestSupport.h"
#include "util/text/StringsDatabase.h"

using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::passives;
using brennic::cats::CatData;
using brennic::items::Equipment;

namespace passive_test {
namespace {

// The abilities are put in A's slots (and its extra abilities), which own them.
struct AbilityBattle : Battle {
    Ability* make(const std::string& ability_name) { return new Ability(a, ability_name); }
};

TEST(CharacterAbilities, SlotWordsSpellSlotsAndNamesResolve) {
    AbilityBattle t;
    Ability* move = t.make("Walk");
    Ability* bite = t.make("Bite");
    Ability* fire = t.make("Fireball");
    // The bonus slot is not owned: the extra abilities own this one.
    Ability* bonus = t.make("Dash");
    t.a->extra_abilities = {bonus};
    t.a->basic_move = move;
    t.a->basic_attack = bite;
    t.a->spells = {fire, nullptr};
    t.a->bonus_ability = bonus;
    struct Case {
        const char* word;
        Ability* found;
    };
    const std::vector<Case> cases = {
        {"none", nullptr},     {"move", move},         {"attack", bite},       {"bonus", bonus},
        {"spell0", fire},      {"spell1", nullptr},    {"spell7", nullptr},    {"spellX", fire},
        {"spell-1", nullptr},  {"spell-2", nullptr},   {"Fireball", fire},     {"Walk", move},
        {"weapon", nullptr},   {"trinket", nullptr},   {"fireball", nullptr},  {"spell", fire},
    };
    for (const Case& k : cases) EXPECT_EQ(t.a->FindAbility(k.word, true), k.found) << k.word;
    EXPECT_EQ(t.a->get_abilities(true), (std::vector<Ability*>{move, bite, fire, bonus}));
    EXPECT_EQ(t.a->get_abilities(false), (std::vector<Ability*>{bite, fire, bonus}));
}

// "weapon" and "trinket" find the first ability the item in that slot brings (a sub-ability through
// the ability it was made for); with none they are read as definition names.
TEST(CharacterAbilities, WeaponAndTrinketFindTheAbilitiesTheirItemsBring) {
    AbilityBattle t;
    CatData cat;
    cat.equipment[Equipment::kWeapon].id = 41;
    cat.equipment[Equipment::kTrinket].id = 42;
    t.a->cat = &cat;
    Ability* bite = t.make("Bite");
    Ability* slash = t.make("Slash");
    slash->source_item_id = 41;
    Ability* parent = t.make("Charm");
    parent->source_item_id = 42;
    Ability* glint = t.make("Glint");
    glint->parent_ability = parent;
    t.a->basic_attack = bite;
    t.a->spells = {glint, slash};
    t.a->extra_abilities = {parent};
    EXPECT_EQ(t.a->FindAbility("weapon", true), slash);
    EXPECT_EQ(t.a->FindAbility("trinket", true), glint);
    // A flag on the ability counts as much as the item in the slot.
    cat.equipment[Equipment::kWeapon].id = 7;
    EXPECT_EQ(t.a->FindAbility("weapon", true), nullptr);
    bite->is_weapon = true;
    EXPECT_EQ(t.a->FindAbility("weapon", true), bite);
    t.a->cat = nullptr;
}

// An ability removed for good takes what it granted with it at once; one with running state is
// parked and keeps its passives for its return.
TEST(CharacterAbilities, ARemovedAbilityEndsItsBonusPassivesUnlessItIsKept) {
    for (const bool charged : {false, true}) {
        AbilityBattle t;
        Ability* zap = t.make("Zap");
        zap->cost_info.charge = charged ? 2 : 0;
        Passive* granted = t.scene->AddComponent<Passive>(t.a->entity);
        granted->granting_ability = zap;
        zap->bonus_passives.emplace_back(granted);
        t.a->spells = {zap};
        t.a->RemoveAbility(zap, -3);
        EXPECT_EQ(t.a->spells, std::vector<Ability*>{nullptr}) << charged;
        EXPECT_TRUE(t.a->abilities_changed) << charged << ": kept or not, the abilities changed";
        EXPECT_EQ(granted->removed, !charged) << charged;
        EXPECT_EQ(granted->granting_ability, charged ? zap : nullptr) << charged;
    }
}

TEST(CharacterAbilitiesDeathTest, AnUnresolvedNameIsAFatalContentErrorUnlessQuiet) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* word : {"spell-1", "spell9", "Nothing"}) {
        EXPECT_DEATH(
            {
                AbilityBattle t;
                t.a->spells = {t.make("Fireball")};
                t.a->FindAbility(word, false);
            },
            std::string("couldn't locate ability ") + word + " in FindAbility");
    }
}

TEST(CharacterAbilities, ActingWhileDeadCountsTheFlagAndTheAbilities) {
    struct Case {
        bool flag;
        bool ability_may;
        bool acts_dead;
    };
    for (const Case& k : std::vector<Case>{{false, false, false}, {true, false, true}, {false, true, true}}) {
        AbilityBattle t;
        Ability* zap = t.make("Zap");
        zap->cost_info.can_cast_while_dead = k.ability_may;
        t.a->spells = {zap};
        t.a->can_act_while_dead = k.flag;
        t.a->Die(true, nullptr, true);
        EXPECT_EQ(t.a->CanActWhileDead(), k.acts_dead);
        EXPECT_EQ(t.a->TakesTurnsNow(), k.acts_dead);
        EXPECT_EQ(t.a->acts(), k.acts_dead);
    }
}

// A slot word that finds nothing names an empty place: nothing is made for it. A definition name
// is made on demand, and the test is case-sensitive.
TEST(CharacterAbilities, FindOrCreateMakesDefinitionsButNeverSlotWords) {
    const CharacterMakers saved = character_makers();
    std::vector<std::string> made;
    character_makers().ability = [&made](Character* owner, const std::string& name) -> Ability* {
        made.push_back(name);
        return new Ability(owner, name);
    };
    const struct {
        const char* word;
        bool creates;
    } cases[] = {
        {"attack", false}, {"weapon", false}, {"move", false},     {"bonus", false},    {"trinket", false},
        {"spell3", false}, {"spellX", false}, {"None", false},     {"none", false},     {"Trinket", true},
        {"Weapon", true},  {"Fireball", true},
    };
    for (const auto& k : cases) {
        AbilityBattle t;
        made.clear();
        Ability* got = t.a->FindOrCreateAbility(k.word);
        EXPECT_EQ(got != nullptr, k.creates) << k.word;
        EXPECT_EQ(made.size(), k.creates ? 1u : 0u) << k.word;
        if (got) {
            EXPECT_EQ(t.a->FindOrCreateAbility(k.word), got) << k.word << ": found again, not made twice";
        }
    }
    character_makers() = saved;
}

// The ability being carried out learns of a transformation before the passives do.
TEST(CharacterAbilities, ATransformationReachesTheAbilityInFlightThenThePassives) {
    struct Tracking : Ability {
        using Ability::Ability;
        void ReplaceTrackedCharacter(Character* from, Character* into) override { seen.push_back({from, into}); }
        std::vector<std::pair<Character*, Character*>> seen;
    };
    AbilityBattle t;
    Tracking* lunge = new Tracking(t.a, "Lunge");
    t.a->spells = {lunge};
    t.a->casting = lunge;
    t.a->OnCharacterTransforms(t.b, t.a);
    EXPECT_EQ(lunge->seen, (std::vector<std::pair<Character*, Character*>>{{t.b, t.a}}));
    t.a->casting = nullptr;
    t.a->OnCharacterTransforms(t.a, t.b);
    EXPECT_EQ(lunge->seen.size(), 1u) << "nothing in flight, nothing told";
}

TEST(CharacterAllegiance, FactionsDisguisesAndRelationFlagsDecide) {
    Battle t;
    Character* cat = t.a;                       // allies
    Character* rat = t.b;                       // enemies
    Character* bird = t.add_character("Bird", {0, 0}, 7);
    EXPECT_TRUE(cat->IsAlly(cat, false));
    EXPECT_FALSE(cat->IsEnemy(cat, false));
    EXPECT_TRUE(cat->IsEnemy(rat, false));
    EXPECT_FALSE(bird->IsOnPlayerSide(false));
    EXPECT_FALSE(bird->IsPlayerEnemy(false));
    EXPECT_TRUE(bird->IsNeutralToPlayer(false));
    EXPECT_TRUE(rat->IsPlayerEnemy(false));

    // A rat disguised as one of the cats' side looks allied, except to those who see hidden things
    // and to the test by base factions.
    rat->faction_override = 1;
    EXPECT_TRUE(cat->IsAlly(rat, false));
    EXPECT_FALSE(cat->IsEnemy(rat, false));
    EXPECT_FALSE(cat->IsAlly(rat, true));
    EXPECT_TRUE(cat->IsEnemy(rat, true));
    cat->sees_hidden = true;
    EXPECT_FALSE(cat->IsAlly(rat, false));
    EXPECT_TRUE(cat->IsEnemy(rat, false));
    rat->faction_override = -1;

    // A small enemy leaves alone whom small enemies ignore, without counting it an ally.
    rat->kind = CharacterKind::small;
    cat->ignored_by_small_enemies = true;
    EXPECT_FALSE(rat->IsEnemy(cat, false));
    EXPECT_FALSE(rat->IsAlly(cat, false));
    EXPECT_TRUE(rat->IsNeutralTo(cat, false));

    // Relation flags come before the factions.
    cat->aggro_target = PooledHandle<Character>(bird);
    cat->aggro_target_is_enemy = true;
    EXPECT_TRUE(cat->IsEnemy(bird, false));
    cat->view_bugs_as_enemies = true;
    Character* ally_bug = t.add_character("Bug", {5, 3}, 1);
    ally_bug->tags = {"bug"};
    EXPECT_TRUE(cat->IsEnemy(ally_bug, false));
    EXPECT_FALSE(cat->IsAlly(ally_bug, false));
    rat->spawner = PooledHandle<Character>(cat);
    rat->allied_to_spawner = true;
    rat->kind = CharacterKind::normal;
    EXPECT_TRUE(rat->IsAlly(cat, false));
    EXPECT_FALSE(rat->IsEnemy(cat, false));
}

TEST(CharacterAllegiance, BackstabsAndFrontAttacksFollowTheFacingAndTheRules) {
    Battle t;
    Character* c = t.a;
    c->facing = {1, 0};
    struct Case {
        const char* what;
        std::function<void(Character&)> rule;
        iVec2D blow;
        bool backstab;
        bool front;
    };
    const std::vector<Case> cases = {
        {"from behind", [](Character&) {}, {1, 0}, true, false},
        {"from the front", [](Character&) {}, {-1, 0}, false, true},
        {"from the side", [](Character&) {}, {0, 1}, false, false},
        {"two fronts", [](Character& x) { x.two_fronts = true; }, {1, 0}, true, true},
        {"flanks", [](Character& x) { x.backstab_side = true; }, {0, -1}, true, false},
        {"front too", [](Character& x) { x.backstab_front_too = true; }, {-1, 0}, true, true},
        {"immune", [](Character& x) { x.can_be_backstabbed = false; }, {1, 0}, false, false},
        {"all sides", [](Character& x) { x.backstab_all_sides = true; }, {0, 1}, true, false},
    };
    for (const Case& k : cases) {
        c->two_fronts = c->backstab_side = c->backstab_front_too = c->backstab_all_sides = false;
        c->can_be_backstabbed = true;
        k.rule(*c);
        EXPECT_EQ(c->IsBackstab(k.blow, c->position()), k.backstab) << k.what;
        EXPECT_EQ(c->IsFrontAttack(k.blow, c->position()), k.front) << k.what;
    }
    // A hit without a direction falls back on its fallback; a flipping hit turns it round.
    c->two_fronts = c->backstab_side = c->backstab_front_too = c->backstab_all_sides = false;
    DamageInstance d;
    d.target_cell = c->position();
    d.fallback_direction = {1, 0};
    EXPECT_TRUE(c->IsBackstabbedBy(d));
    d.backstab_mode = BackstabMode::flip;
    EXPECT_FALSE(c->IsBackstabbedBy(d));
}

TEST(CharacterAllegiance, OnlyPhysicalHitsTakeTheCharactersCriticalValues) {
    Battle t;
    t.a->crit_chance = 20;
    t.a->crit_multiplier = 3.0;
    struct Case {
        int32_t type;
        double chance_before;
        double chance_after;
        double multiplier_after;
    };
    for (const Case& k : std::vector<Case>{{damage_type::physical, 0.1, 0.3, 3.0},
                                           {damage_type::physical_spell, -0.9, 0.0, 3.0},
                                           {damage_type::spell, 0.1, 0.1, 2.0}}) {
        DamageInstance d;
        d.type = k.type;
        d.crit_chance = k.chance_before;
        t.a->OnConstructDamage(d);
        EXPECT_DOUBLE_EQ(d.crit_chance, k.chance_after) << k.type;
        EXPECT_DOUBLE_EQ(d.crit_multiplier, k.multiplier_after) << k.type;
    }
}

// The walks announce an event to every member once, in the list's order, while hooks remove
// themselves, remove others, add passives or destroy whole characters.
TEST(CharacterEvents, ListenersThatChangeTheListsLeaveTheOthersCalledOnce) {
    Battle t;
    AddLuck* first = t.add<AddLuck>(t.a, "first", 0);
    AddLuck* self_remover = t.add<AddLuck>(t.a, "self", 1);
    AddLuck* victim = t.add<AddLuck>(t.a, "victim", 3);
    AddLuck* last = t.add<AddLuck>(t.a, "last", 4);
    AddLuck* b_pass = t.add<AddLuck>(t.b, "b", 0);
    Character* c = t.add_character("C", {4, 3}, 2);
    t.add<AddLuck>(c, "c", 0);
    AddLuck* added = nullptr;
    self_remover->on_hook = [&](const std::string& hook) {
        if (hook != "OnMove") return;
        self_remover->Remove();
        victim->Remove();
        if (!added) added = t.add<AddLuck>(t.a, "added", 2);
    };
    b_pass->on_hook = [&](const std::string& hook) {
        if (hook == "OnMove") t.scene->destroy_component(c, true);
    };
    t.take();
    for_every_character_passive(t.scene, [](Passive* p) { p->OnMove(); });
    std::vector<std::string> heard;
    for (const std::string& l : t.take())
        if (l.find("OnMove") != std::string::npos) heard.push_back(l);
    EXPECT_EQ(heard, (std::vector<std::string>{"first:OnMove()", "self:OnMove()", "last:OnMove()", "b:OnMove()"}));
    // The next walk sees the list as the hooks left it.
    t.a->for_each_passive([](Passive* p) { p->OnMove(); });
    heard.clear();
    for (const std::string& l : t.take())
        if (l.find("OnMove") != std::string::npos) heard.push_back(l);
    EXPECT_EQ(heard, (std::vector<std::string>{"first:OnMove()", "added:OnMove()", "last:OnMove()"}));
    (void)first;
    (void)last;
}

TEST(CharacterEvents, APassiveAddedDuringAWalkOfEveryPassiveWaitsForTheNextWalk) {
    Battle t;
    AddLuck* adder = t.add<AddLuck>(t.a, "adder", 0);
    adder->active_while_dead = true;
    AddLuck* added = nullptr;
    adder->on_hook = [&](const std::string& hook) {
        if (hook == "OnVictory" && !added) added = t.add<AddLuck>(t.a, "added", 1);
    };
    t.take();
    auto victories = [&] {
        std::vector<std::string> heard;
        for (const std::string& l : t.take())
            if (l.find("OnVictory") != std::string::npos) heard.push_back(l);
        return heard;
    };
    t.a->for_each_passive_all([](Passive* p) { p->OnVictory(); });
    EXPECT_EQ(victories(), std::vector<std::string>{"adder:OnVictory()"});
    t.a->for_each_passive_all([](Passive* p) { p->OnVictory(); });
    EXPECT_EQ(victories(), (std::vector<std::string>{"adder:OnVictory()", "added:OnVictory()"}));
}

TEST(CharacterLists, StandingTilesFollowLifeAndFlight) {
    Battle t;
    auto tile = [&](const char* label, iVec2D at, bool tall, bool liquid) {
        Entity* e = t.scene->create_entity();
        auto* tt = t.scene->AddComponent<TacticsTile>(e);
        tt->init("");
        tt->object->grid = t.grid;
        tt->tall = tall;
        tt->liquid = liquid;
        tt->name_key = label;
        tt->object->Move(at, true, false);
        return tt;
    };
    t.a->grid_object->grid = t.grid;
    t.a->grid_object->Move({3, 2}, true, false);
    TacticsTile* ground = tile("ground", {3, 2}, false, false);
    TacticsTile* tall_one = tile("tall", {3, 2}, true, false);
    auto names = [&] {
        std::vector<TacticsTile*> v = t.a->get_standing_tiles();
        return v;
    };
    EXPECT_EQ(names(), (std::vector<TacticsTile*>{ground, tall_one}));
    t.a->grid_object->flying = 1;
    EXPECT_EQ(names(), (std::vector<TacticsTile*>{tall_one}));
    // A dead flyer lies on the ground.
    t.a->Die(true, nullptr, true);
    EXPECT_EQ(names(), (std::vector<TacticsTile*>{ground, tall_one}));
    // While a walk over the tiles runs, the list stays as it was.
    t.a->for_each_standing_tile([&](TacticsTile*) {
        t.a->Revive(1);
        EXPECT_EQ(t.a->get_standing_tiles().size(), 2u);
    });
    EXPECT_EQ(names(), (std::vector<TacticsTile*>{tall_one}));
}

TEST(CharacterNames, ShownNamesCarryTheSpawnerAndTheChampionMark) {
    Battle t;
    t.b->display_name = "Rat";
    t.b->RefreshDisplayName();
    EXPECT_EQ(t.b->shown_name, u"Rat");
    t.a->display_name = "Minion of {SpawnedBy}";
    t.b->OnSpawnCharacter(t.a, nullptr);
    EXPECT_EQ(t.a->shown_name, u"Minion of Rat");
    // The spawner's name is refreshed first: a champion spawner shows its mark in both names.
    t.b->is_champion = true;
    t.a->RefreshDisplayName();
    EXPECT_EQ(t.b->shown_name, u"[img:champion] Rat");
    EXPECT_EQ(t.a->shown_name, u"Minion of [img:champion] Rat");
    t.b->elite_buff_count = 1;
    t.b->RefreshDisplayName();
    EXPECT_EQ(t.b->shown_name, u"[img:elite] Rat");
}

// A name may carry the organ's name as the player gave it; markup in it stays plain text.
TEST(CharacterNames, ShownNamesCarryTheAdventuresOrganName) {
    brennic::test::TempUserFolder folder;
    Battle t;
    brennic::director::set_saves_user_folder(t.director->context, folder.folder());
    auto* campaign = t.director->shared_scene->AddComponent<brennic::director::QuilDirector>(
        t.director->shared_scene->create_entity(), std::string("test00.sav"));
    ASSERT_NE(campaign->progression, nullptr);
    campaign->progression->organ_name = "Gr{stacy_number}nder [b]";
    t.b->display_name = "Rat";
    t.b->RefreshDisplayName();
    t.a->display_name = "{organname}'s pet";
    t.b->OnSpawnCharacter(t.a, nullptr);
    // The placeholder in it is not filled in, and its brackets stay escaped for the text box.
    EXPECT_EQ(t.a->shown_name, u"Gr{stacy_number}nder \\[b\\]'s pet");
    campaign->progression->organ_name = "Mortimer";
    t.a->RefreshDisplayName();
    EXPECT_EQ(t.a->shown_name, u"Mortimer's pet");
}

// A shown name was built through the text replacements that every thread shares: two directors
// on two threads wrote the same table at once (each could show the other's number), and the
// value a text outside had set for the same placeholder was overwritten.
TEST(CharacterNames, TwoDirectorsOnTwoThreadsEachBuildTheirOwnNames) {
    brennic::StringsDatabase& db = brennic::strings_database();
    db.set_static_replacement(u"{stacy_number}", u"outside");
    const std::u16string nobody = db.do_replacements(db.lookup("NO_CHARACTER_NAME", true));
    std::atomic<int> wrong{0};
    const auto play = [&wrong, &nobody](int32_t number) {
        brennic::Director director;
        brennic::Scene* scene = director.CreateScene("Names");
        auto* stacy = scene->AddComponent<Character>(scene->create_entity());
        stacy->display_name = "Stacy {stacy_number} of {SpawnedBy}";
        stacy->name_number = number;
        const std::u16string want = u"Stacy " + brennic::utf8_to_wide(std::to_string(number)) + u" of " + nobody;
        for (int i = 0; i < 3000; ++i) {
            stacy->RefreshDisplayName();
            if (stacy->shown_name != want) ++wrong;
        }
    };
    std::thread other(play, 2);
    play(1);
    other.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(db.do_replacements(u"{stacy_number} {SpawnedBy}"), u"outside {SpawnedBy}");
    db.remove_static_replacement(u"{stacy_number}");
}

TEST(CharacterNames, PortraitFramesFollowSideSizeAndKind) {
    Battle t;
    struct Case {
        const char* what;
        std::function<void(Character&)> make;
        std::string frame;
    };
    const std::vector<Case> cases = {
        {"an enemy boss of size 2 facing away", [](Character& c) {
             c.base_faction = 2;
             c.kind = CharacterKind::boss;
             c.grid_object->size = 2.0;
             c.facing = {0, -1};
         }, "boss2F"},
        {"a small enemy facing (1, 0)", [](Character& c) {
             c.base_faction = 2;
             c.kind = CharacterKind::small;
             c.facing = {1, 0};
         }, "enemysmB"},
        {"an ally", [](Character& c) { c.facing = {-1, 0}; }, "ally1F"},
        {"a bird", [](Character& c) {
             c.base_faction = 7;
             c.facing = {0, 1};
         }, "neutral1B"},
        {"an object", [](Character& c) { c.kind = CharacterKind::object; }, "object1F"},
        {"a set frame", [](Character& c) { c.tactical_view_frame = "totem"; }, "totemF"},
        {"a disguised enemy", [](Character& c) {
             c.base_faction = 2;
             c.disguised = true;
         }, "static1F"},
    };
    for (const Case& k : cases) {
        Character* c = t.add_character(k.what, {0, 0}, 1);
        c->grid_object->layer = TacticsLayer::Characters;
        k.make(*c);
        EXPECT_EQ(c->GetStatusFrameName(), k.frame) << k.what;
    }
}

}  // namespace
}  // namespace passive_test
