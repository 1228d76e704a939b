// Crafting on the ability board: the crafter's cat gets a new item from an item pool chosen by the
// tech level and the data, straight into an open slot, and the tech it was made with is paid; the
// swapping status trades each used weapon for a crafted one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/rules/cats/CatData.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/items/Crafting.h"
#include "game/rules/passives/items/TechStatus.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/game/rules/saves/SaveTestSupport.h"

namespace crafting_test {
namespace {

using namespace bound_test;
using brennic::cats::CatData;
using brennic::items::Equipment;

// Each pool holds items of one name stem, so the item tells the pool it came from.
const char* kItems =
    "Wrench0 { kind weapon } Wrench1 { kind weapon } Wrench2 { kind weapon } Wrench3 { kind weapon } "
    "Wrench22 { kind weapon } PWrench2 { kind weapon } Goggles0 { kind face } Cap0 { kind head } "
    "Collar0 { kind neck } Cap1 { kind head } Gear0 { kind trinket } Hat { kind head } "
    "Spanner { kind weapon ability Whack durability 1 } ";
const char* kPools =
    "tinkerer_0 [Wrench0 Goggles0 Cap0 Collar0 Gear0] tinkerer_1 [Wrench1 Cap1] tinkerer_2 [Wrench2] "
    "tinkerer_3 [Wrench3] tinkerer_2_2 [Wrench22] P_2 [PWrench2] hats [Hat] ";
const char* kMoreAbilities =
    "Whack { class MeleeAttackAbility meta { is_weapon true } cost { act_points 0 durability 1 } damage_instance { damage 1 type physical } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } "
    "Tinker { class MeleeAttackAbility cost { act_points 0 } "
    "  damage_instance { damage 0 type status effects { Craft { stacks 1 slot head } } } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } ";

// C crafts; its cat record starts with every slot empty.
struct Workshop {
    BoundBattle b{kMoreAbilities};
    brennic::test::InstalledContent content;
    std::shared_ptr<brennic::content::SpawnContent> spawn = std::make_shared<brennic::content::SpawnContent>();
    RukObject pool_file;
    CatData record;
    Character* c = nullptr;

    Workshop() {
        content->ability_definitions = b.definitions;
        content->items = RukObject::load_from_text(kItems);
        pool_file = RukObject::load_from_text(kPools);
        brennic::content::ContentErrors errors;
        spawn->item_pools.build({{"data/item_pools/pools.ruk", &pool_file}}, content->items, {}, errors);
        brennic::content::set_spawn_content(spawn);
        c = b.cat("C", {3, 3}, 1);
        give_record(c, record);
    }
    ~Workshop() {
        for (Character* x : with_records) x->cat = nullptr;
        brennic::content::set_spawn_content(nullptr);
    }
    void give_record(Character* x, CatData& r) {
        r.abilities.basic_move = "Walk";
        r.abilities.basic_attack = "Hit";
        r.abilities.spells = {"Bolt", "None", "None", "None"};
        x->cat = &r;
        x->has_cat_data = true;
        x->is_player_cat = true;
        x->spells.resize(4, nullptr);
        with_records.push_back(x);
    }
    std::string in(int kind) const { return record.equipment[kind].name; }
    std::vector<Character*> with_records;
};

struct CraftCase {
    const char* what;
    int tech;
    const char* data;
    std::function<void(Workshop&)> arrange;
    // The item in the slot afterwards ("" for none) and the tech left.
    int slot;
    const char* item;
    int tech_after;
};

const auto nothing_more = [](Workshop&) {};
const auto fill_every_slot = [](Workshop& w) {
    for (int k = Equipment::kHead; k <= Equipment::kTrinket; ++k) w.record.equipment[k] = Equipment("Hat");
};

// A passive of the crafter at a level.
std::function<void(Workshop&)> with(const char* name, int level, const char* data = "") {
    return [=](Workshop& w) {
        Passive* p = w.b.attach(name, w.c, data);
        ASSERT_NE(p, nullptr) << name;
        p->stacks = level;
    };
}

const CraftCase kCrafts[] = {
    {"no tech crafts from the bottom pool and pays nothing", 0, "", nothing_more, Equipment::kWeapon, "Wrench0", 0},
    {"the level is at most 3 and pays 3", 5, "", nothing_more, Equipment::kWeapon, "Wrench3", 2},
    {"tech 1 crafts from the first pool", 1, "", nothing_more, Equipment::kWeapon, "Wrench1", 0},
    {"a pool of the data with the tech level", 2, "{ pool P works_with_tech true }", nothing_more, Equipment::kWeapon,
     "PWrench2", 0},
    {"the tinkerer pool gets the level twice", 2, "{ works_with_tech true }", nothing_more, Equipment::kWeapon,
     "Wrench22", 0},
    {"a pool of the data alone is not paid for", 2, "{ pool hats slot head }", nothing_more, Equipment::kHead, "Hat", 2},
    {"a held slot takes nothing and nothing is paid", 2, "",
     [](Workshop& w) { w.record.equipment[Equipment::kWeapon] = Equipment("Wrench1"); }, Equipment::kWeapon, "Wrench1",
     2},
    {"an item of another kind is not made", 2, "{ pool hats }", nothing_more, Equipment::kHead, "", 2},
    {"a slot word of no kind is never open", 2, "{ slot tail }", nothing_more, Equipment::kWeapon, "", 2},
    {"a random empty slot on a full cat takes nothing", 0, "{ slot random_empty }", fill_every_slot, Equipment::kWeapon,
     "Hat", 0},
    {"the only open armour slot is taken", 0, "{ slot random_empty_armor }",
     [](Workshop& w) {
         w.record.equipment[Equipment::kHead] = Equipment("Hat");
         w.record.equipment[Equipment::kFace] = Equipment("Hat");
     },
     Equipment::kNeck, "Collar0", 0},
    {"armour or weapon finds the weapon slot", 0, "{ slot random_empty_armor_or_weapon }",
     [](Workshop& w) {
         for (int k : {Equipment::kHead, Equipment::kFace, Equipment::kNeck}) w.record.equipment[k] = Equipment("Hat");
     },
     Equipment::kWeapon, "Wrench0", 0},
    {"a cap on the spend keeps the rest", 5, "", with("CapTechSpent", 1), Equipment::kWeapon, "Wrench3", 4},
    {"a cap still caps while it is switched off", 5, "",
     [](Workshop& w) {
         Passive* cap = w.b.attach("CapTechSpent", w.c, "");
         ASSERT_NE(cap, nullptr);
         cap->stacks = 1;
         cap->enabled = false;
     },
     Equipment::kWeapon, "Wrench3", 4},
    {"a minimum of 2 lets a craft at level 3 spend 1", 3, "", with("MinimumTech", 2), Equipment::kWeapon, "Wrench3", 2},
    {"below the minimum a spend raises the tech to it", 1, "", with("MinimumTech", 2), Equipment::kWeapon, "Wrench1",
     2},
    {"another pool in place of the level's pool, still paid", 2, "{ slot head }",
     with("AlternateCraftingPools", 1, "{ tinkerer_2 hats }"), Equipment::kHead, "Hat", 0},
    {"a pool the passive does not name stays", 1, "", with("AlternateCraftingPools", 1, "{ tinkerer_2 hats }"),
     Equipment::kWeapon, "Wrench1", 0},
};

TEST(Crafting, TheItemComesFromThePoolTheTechAndTheDataChooseIntoAnOpenSlot) {
    for (const CraftCase& k : kCrafts) {
        SCOPED_TRACE(k.what);
        Workshop w;
        if (k.tech) w.b.apply("Tech", w.c, k.tech);
        k.arrange(w);
        w.b.apply("Craft", w.c, 1, k.data);
        EXPECT_EQ(w.in(k.slot), k.item);
        EXPECT_EQ(w.c->status_stacks("Tech"), k.tech_after);
    }
}

TEST(Crafting, CraftedItemsAreNewItemsAndTemporaryUnlessTheDataSaysOtherwise) {
    for (bool temporary : {true, false}) {
        SCOPED_TRACE(temporary ? "default" : "temporary false");
        Workshop w;
        w.b.apply("Craft", w.c, 1, temporary ? "{ pool tinkerer_0 slot trinket }" : "{ pool tinkerer_0 slot trinket temporary false }");
        const Equipment& made = w.record.equipment[Equipment::kTrinket];
        ASSERT_EQ(made.name, "Gear0");
        EXPECT_EQ((made.flags & Equipment::kTemporary) != 0, temporary);
        EXPECT_GE(made.id, 0) << "a new item of its own";
    }
}

TEST(Crafting, PermanentItemsKeepWhatIsCraftedCursedAtLevelOneAndFreeFromLevelTwo) {
    struct Case {
        int level;
        bool cursed;
    };
    for (const Case k : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(k.level);
        Workshop w;
        with("PermanentItems", k.level)(w);
        w.b.apply("Craft", w.c, 1);
        const Equipment& made = w.record.equipment[Equipment::kWeapon];
        ASSERT_EQ(made.name, "Wrench0");
        EXPECT_EQ(made.flags & Equipment::kTemporary, 0);
        EXPECT_EQ((made.flags & Equipment::kCursedMark) != 0, k.cursed);
    }
}

TEST(Crafting, AMinimumOfTechRaisesEvenASpendOfNothingAndGivesTechToAnOwnerWithout) {
    Workshop w;
    with("MinimumTech", 2)(w);
    w.c->idle_upkeep();
    EXPECT_EQ(w.c->status_stacks("Tech"), 2) << "an idle owner without tech gets the minimum";
    w.c->idle_upkeep();
    EXPECT_EQ(w.c->status_stacks("Tech"), 2) << "one that holds tech gets none";
    Workshop low;
    with("MinimumTech", 2)(low);
    low.b.apply("Tech", low.c, 1);
    Tech* tech = nullptr;
    for (Passive* p : low.c->get_passives())
        if (p && !p->removed && p->has_type(Tech::kTypeId)) tech = static_cast<Tech*>(p);
    ASSERT_NE(tech, nullptr);
    tech->Spend(0);
    EXPECT_EQ(low.c->status_stacks("Tech"), 2);
}

// T, beside C, is struck by C's crafting spell: T's cat gets the head item of C's tech level,
// and C pays for it.
TEST(Crafting, ACastCarryingCraftGivesTheTargetAnItemFromTheCastersPool) {
    Workshop w;
    CatData t_record;
    Character* t = w.b.cat("T", {4, 3}, 1);
    w.give_record(t, t_record);
    w.b.apply("Tech", w.c, 1);
    // In a spell slot, so the character keeps it as its own.
    w.c->spells[1] = w.b.own(w.c, "Tinker");
    w.b.cast(w.c, w.c->spells[1], w.c->position());
    EXPECT_EQ(t_record.equipment[Equipment::kHead].name, "Cap1");
    EXPECT_EQ(w.record.equipment[Equipment::kHead].name, "") << "the caster's own cat gets nothing";
    EXPECT_EQ(w.c->status_stacks("Tech"), 0);
}

// In a campaign's battle the craft draws through the run's troll engine: its many draws for an
// item of the slot's kind make a weapon of a pool that holds one in thirty nearly every time, and
// the run remembers the item.
TEST(Crafting, ACampaignsCraftDrawsThroughItsTrollEngine) {
    Workshop w;
    brennic::test::TempUserFolder folder;
    brennic::director::set_saves_user_folder(w.b.director->context, folder.folder());
    // The pool both as the content built it and as the file the campaign builds its own from.
    const RukObject scrap = RukObject::load_from_text("scrap { Wrench0 1 Gear0 29 }");
    brennic::content::ContentErrors errors;
    w.spawn->item_pools.build({{"data/item_pools/scrap.ruk", &scrap}}, w.content->items, {}, errors);
    w.spawn->item_pool_files = {{"data/item_pools/scrap.ruk", scrap}};
    auto* campaign = w.b.director->shared_scene->AddComponent<brennic::director::QuilDirector>(
        w.b.director->shared_scene->create_entity(), std::string(brennic::director::QuilDirector::kPlaceholderSave));
    ASSERT_NE(campaign, nullptr);
    ASSERT_NE(campaign->troll_engine, nullptr);
    constexpr int kCraftCount = 200;
    int missed = 0;
    for (int i = 0; i < kCraftCount; ++i) {
        w.record.equipment[Equipment::kWeapon] = Equipment();
        w.b.apply("Craft", w.c, 1, "{ pool scrap }");
        missed += w.in(Equipment::kWeapon).empty() ? 1 : 0;
    }
    // One draw in thirty is the wrench: 100 draws miss it 3 % of the time, 32 a third.
    EXPECT_LT(missed, kCraftCount / 8);
    EXPECT_GT(missed, 0) << "the last draw stands even when it does not fit";
    const std::vector<std::string>& rolled = campaign->troll_engine->rolled_items;
    EXPECT_NE(std::find(rolled.begin(), rolled.end(), "Wrench0"), rolled.end());
}

Ability* ability_named(Character* c, const std::string& name) {
    for (Ability* a : c->get_abilities(true))
        if (a && a->name == name) return a;
    return nullptr;
}

// C swings its one-use spanner under the swapping status: the spent spanner goes and a weapon of
// C's tech level takes its place; a spell leaves the new weapon and the status alone.
TEST(Switcheroo, EachWeaponCastTradesTheWeaponForACraftedOneAndCostsAStack) {
    Workshop w;
    w.record.equipment[Equipment::kWeapon] = Equipment("Spanner");
    w.c->recompute_item_effects();
    Ability* whack = ability_named(w.c, "Whack");
    ASSERT_NE(whack, nullptr) << "the spanner gives its ability";
    w.b.apply("Tech", w.c, 2);
    w.b.apply("Switcheroo", w.c, 2);
    ASSERT_TRUE(whack->IsWeaponAbility());
    w.b.cast(w.c, whack, w.c->position());
    EXPECT_EQ(w.in(Equipment::kWeapon), "Wrench2");
    EXPECT_NE(w.record.equipment[Equipment::kWeapon].flags & Equipment::kTemporary, 0);
    EXPECT_EQ(w.c->status_stacks("Tech"), 0) << "the craft paid the level";
    EXPECT_EQ(w.c->status_stacks("Switcheroo"), 1);
    EXPECT_EQ(ability_named(w.c, "Whack"), nullptr) << "the spanner's ability went with it";
    const int64_t made = w.record.equipment[Equipment::kWeapon].id;
    w.b.cast(w.c, w.c->spells[0], {5, 3});
    EXPECT_EQ(w.record.equipment[Equipment::kWeapon].id, made) << "a spell is no weapon cast";
    EXPECT_EQ(w.c->status_stacks("Switcheroo"), 1);
}

}  // namespace
}  // namespace crafting_test
