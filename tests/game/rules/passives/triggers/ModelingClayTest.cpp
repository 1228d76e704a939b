// The modelling clay on a cat of the ability board: using the clay's own ability reshapes the
// item into another weapon of the hard combat rewards, under the same id and with the charge the
// ability had; other abilities leave it alone, and a pool with nothing else to offer keeps it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/rules/cats/CatData.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/items/Equipment.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/game/rules/saves/SaveTestSupport.h"

namespace clay_test {

using namespace bound_test;
using brennic::cats::CatData;
using brennic::items::Equipment;

constexpr int64_t kClayId = 900;

struct ClayBattle {
    BoundBattle b{"Zap { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 1 type spell } "
                  "  target { min_range 1 max_range 3 max_aoe 0 knockback_mode zero } } "
                  "Jab { class MeleeAttackAbility cost { act_points 0 charge 2 } damage_instance { damage 2 type spell } "
                  "  target { min_range 1 max_range 3 max_aoe 0 knockback_mode zero } } "};
    brennic::test::InstalledContent content;
    std::shared_ptr<brennic::content::SpawnContent> spawn = std::make_shared<brennic::content::SpawnContent>();
    RukObject pool_file;
    CatData cat;
    Character* c = nullptr;
    Character* foe = nullptr;

    explicit ClayBattle(const std::string& hard_rewards) {
        content->ability_definitions = b.definitions;
        content->items = RukObject::load_from_text(
            "Clay { kind weapon ability Zap passives { ModelingClayPassive 1 } }\n"
            "Knife { kind weapon ability Jab }\n"
            "Blank { kind weapon }\n"
            "Mirror { kind weapon ability Jab str_aux_is_copy_item_active true }\n"
            "Echo { kind weapon ability Jab str_aux_is_copy_item_passive true }\n"
            "Hat { kind head ability Jab }\n");
        pool_file = RukObject::load_from_text("combat_reward_hard " + hard_rewards);
        brennic::content::ContentErrors errors;
        spawn->item_pools.build({{"data/item_pools/pools.ruk", &pool_file}}, content->items, {}, errors);
        spawn->item_pool_files = {{"data/item_pools/pools.ruk", pool_file}};
        brennic::content::set_spawn_content(spawn);
        cat.abilities.basic_move = "Walk";
        cat.abilities.basic_attack = "Hit";
        cat.abilities.spells = {"Bolt", "None", "None", "None"};
        cat.equipment[Equipment::kWeapon].id = kClayId;
        cat.equipment[Equipment::kWeapon].name = "Clay";
        c = b.cat("C", {2, 2}, 1);
        foe = b.cat("F", {4, 2}, 2);
        c->cat = &cat;
        c->has_cat_data = true;
        c->is_player_cat = true;
        c->spells.resize(4, nullptr);
        c->recompute_item_effects();
    }
    ~ClayBattle() {
        c->cat = nullptr;
        brennic::content::set_spawn_content(nullptr);
    }
    // The ability the clay item gave, by its name, or null.
    Ability* item_ability(const std::string& name) {
        for (Ability* a : c->get_abilities(true))
            if (a && a->name == name) return a;
        return nullptr;
    }
};

TEST(ModelingClay, UsingItsAbilityReshapesTheItemIntoAnotherWeaponUnderTheSameId) {
    // Only the knife qualifies: the clay is what it is, the blank has no ability, the mirror and
    // the echo copy other items, the hat is no weapon.
    ClayBattle t("[Clay Knife Blank Mirror Echo Hat]");
    Ability* zap = t.item_ability("Zap");
    ASSERT_NE(zap, nullptr) << "the clay gives its ability";
    brennic::test::SeededRandom seeded(5);
    t.b.cast(t.c, zap, t.foe->position());
    EXPECT_EQ(t.cat.equipment[Equipment::kWeapon].name, "Knife");
    EXPECT_EQ(t.cat.equipment[Equipment::kWeapon].id, kClayId);
    EXPECT_EQ(t.item_ability("Zap"), nullptr) << "the clay's ability went with it";
    Ability* jab = t.item_ability("Jab");
    ASSERT_NE(jab, nullptr) << "the knife gives its own";
    // The clay's use spent its charge; the knife's ability does not come fresh and charged.
    EXPECT_EQ(jab->charge_counter, 0) << "the charge stays as the use left it";
}

TEST(ModelingClay, OtherAbilitiesAndAPoolWithNothingElseLeaveTheItemAsItIs) {
    {
        ClayBattle t("[Clay Knife]");
        Ability* bolt = t.item_ability("Bolt");
        ASSERT_NE(bolt, nullptr);
        t.b.cast(t.c, bolt, t.foe->position());
        EXPECT_EQ(t.cat.equipment[Equipment::kWeapon].name, "Clay") << "the cat's own spell is not the clay's";
    }
    {
        ClayBattle t("[Clay Blank Hat]");
        Ability* zap = t.item_ability("Zap");
        ASSERT_NE(zap, nullptr);
        t.b.cast(t.c, zap, t.foe->position());
        EXPECT_EQ(t.cat.equipment[Equipment::kWeapon].name, "Clay") << "every roll was turned down";
        EXPECT_NE(t.item_ability("Zap"), nullptr);
    }
}

// The reshaping rolls a weapon as the run's troll engine rolls one: up to its hundred draws until
// one comes, so a pool of one weapon in thirty items almost always gives the weapon (a hat that
// has an ability would do for the clay otherwise). In a campaign the run remembers the item; a
// battle outside one draws the same way.
TEST(ModelingClay, TheWeaponIsRolledAsTheRunsTrollEngineRollsOne) {
    for (const bool in_campaign : {false, true}) {
        SCOPED_TRACE(in_campaign ? "in a campaign" : "out of a campaign");
        constexpr int kUses = 40;
        int hats = 0;
        bool remembered = true;
        for (int use = 0; use < kUses; ++use) {
            ClayBattle t("{ Knife 1 Hat 29 }");
            brennic::test::TempUserFolder folder;
            brennic::director::QuilDirector* campaign = nullptr;
            if (in_campaign) {
                brennic::director::set_saves_user_folder(t.b.director->context, folder.folder());
                Scene* shared = t.b.director->shared_scene;
                campaign = shared->AddComponent<brennic::director::QuilDirector>(
                    shared->create_entity(), std::string(brennic::director::QuilDirector::kPlaceholderSave));
                ASSERT_NE(campaign, nullptr);
                ASSERT_NE(campaign->troll_engine, nullptr);
            }
            Ability* zap = t.item_ability("Zap");
            ASSERT_NE(zap, nullptr);
            brennic::test::SeededRandom seeded(100 + use);
            t.b.cast(t.c, zap, t.foe->position());
            const std::string& now = t.cat.equipment[Equipment::kWeapon].name;
            ASSERT_TRUE(now == "Knife" || now == "Hat") << now;
            hats += now == "Hat" ? 1 : 0;
            if (campaign) {
                const std::vector<std::string>& rolled = campaign->troll_engine->rolled_items;
                remembered = remembered && std::find(rolled.begin(), rolled.end(), now) != rolled.end();
            }
        }
        // A hundred draws miss the knife 3 % of the time; twenty draws would miss it half the time.
        EXPECT_LT(hats, kUses / 8);
        EXPECT_TRUE(remembered) << "the run remembers what the clay became";
    }
}

}  // namespace clay_test
