// Instant statuses that deal a hit of their own, give mana, bring a weather, wear down or hand out
// items, copy spells back, take a body away and strip the passives that turn a death into
// something else, applied by name as a hit's effects and abilities apply them.
#include <algorithm>
#include <functional>
#include <string>

#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/ItemBagger.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/items/Pickups.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/characters/InstalledCharacters.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace damage_and_item_effects_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;
using items::Equipment;

// The items the board's cats can wear.
std::shared_ptr<cats::CatContent> item_content() {
    auto c = std::make_shared<cats::CatContent>();
    c->items = test::ruk(R"(
        Sword { kind weapon durability 5 }
        Keeper { kind weapon durability 5 dont_destroy_on_0 true }
        Anvil { kind weapon durability 5 indestructible true }
        Pebble { kind trinket durability 3 }
        Hat { kind head }
    )");
    return c;
}

// S applies to F, its foe beside it; F carries a cat record with a sword and a pebble.
struct Board {
    test::InstalledContent content{item_content()};
    BoundBattle b;
    Character* s = b.cat("S", {3, 3}, 1);
    Character* f = b.cat("F", {4, 3}, 2);
    cats::CatData record;

    Board() {
        record.equipment[Equipment::kWeapon] = Equipment("Sword");
        record.equipment[Equipment::kWeapon].durability = 5;
        record.equipment[Equipment::kTrinket] = Equipment("Pebble");
        record.equipment[Equipment::kTrinket].durability = 3;
        f->cat = &record;
    }
    ~Board() { f->cat = nullptr; }
    Equipment& weapon() { return record.equipment[Equipment::kWeapon]; }
    Equipment& trinket() { return record.equipment[Equipment::kTrinket]; }
    // The fight-wide modifiers on the grid, by class.
    std::vector<std::string> modifiers() {
        std::vector<std::string> names;
        for (Component* c : b.grid->entity->components)
            if (c && !c->destroyed && c->IsA("GlobalModifier") && !static_cast<Passive*>(c)->removed)
                names.emplace_back(c->type_name());
        return names;
    }
    Status* land(const char* name, int amount, const std::string& data, Character* source) {
        return apply_status(name, f, amount, &b.keep(data), source, nullptr, false, true);
    }
};

bool broken(const Equipment& e) { return (e.flags & Equipment::kBroken) != 0; }

struct Case {
    const char* what;
    const char* status;
    int amount;
    const char* data;
    std::function<void(Board&)> arrange;
    std::function<bool(Board&)> holds;
};

const auto none = [](Board&) {};

const Case kCases[] = {
    // A hit of the data's own, dealt by the applier.
    {"a hit of its own", "DoDamage", 1, "{ damage 4 type physical }", none, [](Board& w) { return w.f->health == 16; }},
    {"mana in a range", "ManaGainRange", 1, "{ min 3 max 3 }", [](Board& w) { w.f->mana = 2; },
     [](Board& w) { return w.f->mana == 5; }},
    {"mana from the range's defaults", "ManaGainRange", 1, "", [](Board& w) { w.f->mana = 2; },
     [](Board& w) { return w.f->mana == 2 || w.f->mana == 3; }},
    {"the weapon wears down", "DamageWeapon", 2, "", none,
     [](Board& w) { return w.weapon().durability == 3 && !broken(w.weapon()) && w.trinket().durability == 3; }},
    {"the weapon breaks at none left", "DamageWeapon", 9, "", none,
     [](Board& w) { return w.weapon().durability == 0 && broken(w.weapon()); }},
    {"a weapon kept at none left stays whole", "DamageWeapon", 9, "",
     [](Board& w) { w.weapon() = Equipment("Keeper"); w.weapon().durability = 5; },
     [](Board& w) { return w.weapon().durability == 0 && !broken(w.weapon()); }},
    {"an indestructible weapon never breaks", "DamageWeapon", 9, "",
     [](Board& w) { w.weapon() = Equipment("Anvil"); w.weapon().durability = 5; },
     [](Board& w) { return w.weapon().durability == 0 && !broken(w.weapon()); }},
    {"unlimited uses stay unlimited", "DamageWeapon", 2, "", [](Board& w) { w.weapon().durability = -1; },
     [](Board& w) { return w.weapon().durability == -1; }},
    {"the unwearable mark holds", "DamageWeapon", 2, "", [](Board& w) { w.weapon().flags |= 1 << 11; },
     [](Board& w) { return w.weapon().durability == 5; }},
    {"no amount, no wear", "DamageWeapon", 0, "", none, [](Board& w) { return w.weapon().durability == 5; }},
    {"the trinket breaks at none left", "DamageTrinket", 3, "", none,
     [](Board& w) { return w.trinket().durability == 0 && broken(w.trinket()) && w.weapon().durability == 5; }},
    {"a permanent item on an open slot", "EquipPermanentItem", 1, "Hat", none,
     [](Board& w) {
         const Equipment& hat = w.record.equipment[Equipment::kHead];
         return hat.name == "Hat" && !(hat.flags & Equipment::kTemporary);
     }},
    {"a temporary item carries its mark", "EquipTemporaryItem", 1, "Hat", none,
     [](Board& w) {
         const Equipment& hat = w.record.equipment[Equipment::kHead];
         return hat.name == "Hat" && (hat.flags & Equipment::kTemporary);
     }},
    {"a filled slot takes nothing", "EquipPermanentItem", 1, "Sword", [](Board& w) { w.weapon() = Equipment("Keeper"); },
     [](Board& w) { return w.weapon().name == "Keeper"; }},
    {"the spells copied the other way", "CopySpells", 2, "", none,
     [](Board& w) { return w.s->status_stacks("CopiedSpells") == 2 && w.f->status_stacks("CopiedSpells") == 0; }},
    {"a body taken away without a trace", "DeleteObject", 1, "", none,
     [](Board& w) { return w.f->dead && !w.f->grid_object->is_on_grid() && !w.f->last_damage_source.get(); }},
    {"a death that stays a death", "PreventDeathTransforms", 1, "",
     [](Board& w) { w.b.attach("TransformOnDeath", w.f, "Rat"); },
     [](Board& w) {
         for (Passive* p : w.f->get_passives())
             if (!p->removed && p->IsA("TransformOnDeath")) return false;
         return true;
     }},
    {"the applier drinks the leech", "FlatLeech", 4, "", [](Board& w) { w.s->health = 10; },
     [](Board& w) { return w.s->health == 14 && w.f->health == 20; }},
    {"fight-wide modifiers start", "CreateGlobalModifiers", 1, "{ Sandstorm 1 AcidRain 2 }", none,
     [](Board& w) { return w.modifiers() == std::vector<std::string>{"Sandstorm", "AcidRain"}; }},
    {"a list names its modifiers", "CreateGlobalModifiers", 1, "[Sandstorm AcidRain]", none,
     [](Board& w) { return w.modifiers() == std::vector<std::string>{"Sandstorm", "AcidRain"}; }},
    {"a weather comes once", "EnableWeather", 1, "Drizzle",
     [](Board& w) { w.b.grid->weathers.clear(); },
     [](Board& w) { return std::count(w.b.grid->weathers.begin(), w.b.grid->weathers.end(), "Drizzle") == 1; }},
};

TEST(DamageAndItemEffects, EachDoesWhatItsNameSaysToTheCharacterItLandsOn) {
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.what);
        Board w;
        k.arrange(w);
        EXPECT_EQ(w.land(k.status, k.amount, k.data, w.s), nullptr);
        if (std::string(k.status) == "EnableWeather") w.land(k.status, k.amount, k.data, w.s);
        EXPECT_TRUE(k.holds(w)) << k.status << ": health " << w.f->health << ", mana " << w.f->mana << ", weapon "
                                << w.weapon().name << " " << w.weapon().durability << "/" << w.weapon().flags
                                << ", trinket " << w.trinket().durability << "/" << w.trinket().flags;
    }
}

// Without an applier nobody deals the hit, and the hit asked for the ground strikes the ground too.
TEST(DamageAndItemEffects, AHitOfItsOwnNeedsAnApplierAndStrikesTheGroundWhenAsked) {
    {
        Board w;
        w.land("DoDamage", 1, "{ damage 4 type physical }", nullptr);
        EXPECT_EQ(w.f->health, 20);
    }
    for (const char* tiles : {"first", "all", "none"}) {
        SCOPED_TRACE(tiles);
        Board w;
        w.b.lay_bare_ground();
        TacticsTile* ground = w.b.grid->tile_at({4, 3}, TacticsLayer::Tiles);
        ASSERT_NE(ground, nullptr);
        const size_t before = ground->object->received_damage_ids.size();
        w.land("DoDamage", 1, std::string("{ damage 4 type physical damage_tiles ") + tiles + " }", w.s);
        EXPECT_EQ(w.f->health, 16);
        EXPECT_EQ(ground->object->received_damage_ids.size(), before + (std::string(tiles) == "none" ? 0u : 1u));
    }
}

// A find rises from the character that has the run's inventory at hand; others find nothing.
TEST(DamageAndItemEffects, AFindRisesFromACharacterWithTheRunsInventory) {
    for (bool access : {true, false}) {
        SCOPED_TRACE(access);
        Board w;
        w.f->access_to_player_inventory = access;
        w.land("FindItem", 1, "{ item Hat }", w.s);
        int risen = 0;
        for (Entity* e : w.b.scene->entities) {
            if (!e) continue;
            for (Component* c : e->components)
                if (c && !c->destroyed && c->IsA("ItemBagger")) {
                    ++risen;
                    EXPECT_EQ(static_cast<characters::ItemBagger*>(c)->item.name, "Hat");
                }
        }
        EXPECT_EQ(risen, access ? 1 : 0);
    }
}

// A copy of a worn item, under an id of its own, rises for the party; a temporary item or one
// marked to stay single is never copied, nor is anything for a character without the inventory.
TEST(DamageAndItemEffects, AWornItemIsCopiedForThePartyUnderANewId) {
    struct Row {
        bool access;
        int32_t trinket_flags;
        int copies;
    };
    for (const Row& r : {Row{true, 0, 1}, Row{true, Equipment::kTemporary, 0}, Row{true, 1 << 3, 0}, Row{false, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << r.access << " " << r.trinket_flags);
        Board w;
        w.record.equipment[Equipment::kWeapon] = Equipment();
        w.trinket().flags |= r.trinket_flags;
        w.f->access_to_player_inventory = r.access;
        w.land("DuplicateRandomEquippedItem", 1, "", w.s);
        int copies = 0;
        for (Entity* e : w.b.scene->entities) {
            if (!e) continue;
            for (Component* c : e->components)
                if (c && !c->destroyed && c->IsA("ItemBagger")) {
                    ++copies;
                    const Equipment& copy = static_cast<characters::ItemBagger*>(c)->item;
                    EXPECT_EQ(copy.name, "Pebble");
                    EXPECT_NE(copy.id, w.trinket().id);
                }
        }
        EXPECT_EQ(copies, r.copies);
    }
}

// Without an applier nobody drinks a leech, and nothing else is healed.
TEST(DamageAndItemEffects, ALeechWithoutAnApplierHealsNobody) {
    Board w;
    w.f->health = 10;
    w.land("FlatLeech", 4, "", nullptr);
    EXPECT_EQ(w.f->health, 10);
}

// A pile of the amount in coins lands on a free cell, out of reach of the hit that dropped it.
TEST(DamageAndItemEffects, ACoinPileOfTheAmountLandsOnAFreeCell) {
    test::InstalledCharacters coins{
        "Coin { properties { type object layer pickups takes_turns false tags [coin] } passives { CoinPickup 1 } } "};
    Board w;
    DamageInstance hit;
    hit.id = DamageInstance::NextID();
    hit.source = w.s->grid_object;
    EXPECT_EQ(apply_status("SpawnCoinAnywhere", w.f, 5, nullptr, w.s, &hit, false, true), nullptr);
    w.b.settle();
    int piles = 0;
    for (Entity* e : w.b.scene->entities) {
        if (!e) continue;
        for (Component* c : e->components)
            if (c && !c->destroyed && c->has_type(CoinPickup::kTypeId)) {
                ++piles;
                EXPECT_EQ(static_cast<Passive*>(c)->stacks, 5);
                Character* pile = static_cast<Passive*>(c)->owner;
                ASSERT_NE(pile, nullptr);
                EXPECT_TRUE(w.b.grid->in_bounds(pile->grid_object->cell));
                EXPECT_NE(pile->grid_object->cell, w.f->grid_object->cell);
                EXPECT_NE(pile->grid_object->cell, w.s->grid_object->cell);
                const auto& ids = pile->grid_object->received_damage_ids;
                EXPECT_NE(std::find(ids.begin(), ids.end(), hit.id), ids.end());
            }
    }
    EXPECT_EQ(piles, 1);
}

// The weapon's abilities are ready again; one that brings mana back is left as it is.
TEST(DamageAndItemEffects, ItemAbilitiesAreReadyAgainButThoseThatBringManaBack) {
    for (bool gives_mana : {false, true}) {
        SCOPED_TRACE(gives_mana);
        Board w;
        Ability* strike = w.f->basic_attack;
        strike->is_weapon = true;
        strike->cost_info.can_be_refreshed = true;
        strike->cost_info.charge = 2;
        if (gives_mana)
            strike->damage_instance.effects.push_back(DamageInstance::StatusApplication{
                characters::intern_status_name("ManaGain"), 1, 1.0, &RukObject::shared_null});
        strike->charge_counter = 0;
        w.land("RefreshNonManaItemAbilities", 1, "", w.s);
        EXPECT_EQ(strike->charge_counter, gives_mana ? 0 : 2);
    }
}

}  // namespace
}  // namespace damage_and_item_effects_test
