// Instant statuses that transform a spell, an item or the whole character, or work on what it
// wears, applied by name on the ability board to characters with cat records.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/CharacterRecords.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/DamageNumber.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/reactions/CounterLaunchStatuses.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/characters/InstalledCharacters.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "util/text/StringsDatabase.h"

namespace transform_and_gear_effects_test {
namespace {

using bound_test::BoundBattle;
using bound_test::live;
using namespace brennic;
using namespace brennic::passives;
using items::Equipment;

std::shared_ptr<cats::CatContent> gear_content() {
    auto c = std::make_shared<cats::CatContent>();
    c->items = test::ruk(R"(
        Sword { kind weapon durability 5 }
        Keeper { kind weapon durability 5 }
        Glue { kind weapon force_sticky true }
        Pebble { kind trinket durability 3 }
        Hat { kind head }
    )");
    c->injuries = test::ruk(R"(
        limp { id 2 text INJURY_LIMP stats { spd -1 } }
    )");
    return c;
}

// S (3, 3) applies to F (4, 3); both carry cat records, F with a sword and a pebble, S with nothing.
struct Board {
    test::InstalledContent content{gear_content()};
    BoundBattle b;
    Character* s = b.cat("S", {3, 3}, 1);
    Character* f = b.cat("F", {4, 3}, 2);
    cats::CatData thief, record;
    int64_t sword_id = 0;

    Board() {
        record.equipment[Equipment::kWeapon] = Equipment("Sword");
        record.equipment[Equipment::kTrinket] = Equipment("Pebble");
        sword_id = record.equipment[Equipment::kWeapon].id;
        f->cat = &record;
        s->cat = &thief;
    }
    ~Board() {
        f->cat = nullptr;
        s->cat = nullptr;
    }
    Equipment& weapon() { return record.equipment[Equipment::kWeapon]; }
    Equipment& trinket() { return record.equipment[Equipment::kTrinket]; }
    std::vector<std::string> popups() {
        std::vector<std::string> texts;
        for (Entity* e : b.scene->entities)
            if (auto* n = e ? e->GetComponent<characters::DamageNumber>() : nullptr) texts.push_back(wide_to_utf8(n->text));
        return texts;
    }
};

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
    {"a worn item becomes another", "TransformEquipment", 1, "{ from Sword to Keeper }", none,
     [](Board& w) { return w.weapon().name == "Keeper" && w.weapon().id != w.sword_id && w.trinket().name == "Pebble"; }},
    {"the weapon's name does the same for any item", "TransformWeapon", 1, "{ from Pebble to Hat }", none,
     [](Board& w) { return w.trinket().name == "Hat" && w.weapon().name == "Sword"; }},
    {"an item not worn turns nothing", "TransformEquipment", 1, "{ from Hat to Keeper }", none,
     [](Board& w) { return w.weapon().name == "Sword" && w.weapon().id == w.sword_id && w.trinket().name == "Pebble"; }},
    {"the counter of the named slot", "SetItemAux", 1, "{ slot weapon value 7 }", none,
     [](Board& w) { return w.weapon().aux == 7 && w.trinket().aux == 0; }},
    {"the trinket's by default", "SetItemAux", 1, "{ value 4 }", none,
     [](Board& w) { return w.trinket().aux == 4 && w.weapon().aux == 0; }},
    {"no amount sets nothing", "SetItemAux", 0, "{ value 4 }", none, [](Board& w) { return w.trinket().aux == 0; }},
    {"an empty slot has no counter", "SetItemAux", 1, "{ slot head value 4 }", none,
     [](Board& w) { return w.record.equipment[Equipment::kHead].empty() && w.trinket().aux == 0; }},
    {"a weapon of the pool other than the one held", "SwapWeapon", 1, "{ pool [Sword Keeper] }", none,
     [](Board& w) { return w.weapon().name == "Keeper" && (w.weapon().flags & Equipment::kTemporary); }},
    {"a pool of only the held weapon swaps nothing", "SwapWeapon", 1, "{ pool [Sword] }", none,
     [](Board& w) { return w.weapon().id == w.sword_id; }},
    {"a weapon that stays on is not swapped", "SwapWeapon", 1, "{ pool [Keeper] }",
     [](Board& w) { w.weapon() = Equipment("Glue"); }, [](Board& w) { return w.weapon().name == "Glue"; }},
    {"the named slot's item moves to the applier", "StealEquipment", 1, "weapon", none,
     [](Board& w) {
         return w.weapon().empty() && w.thief.equipment[Equipment::kWeapon].id == w.sword_id &&
                w.trinket().name == "Pebble" && w.popups() == std::vector<std::string>{"COMBAT_POPUP_ITEM_STOLEN"};
     }},
    {"any slot but the trinket by default", "StealEquipment", 1, "", none,
     [](Board& w) { return w.weapon().empty() && w.thief.equipment[Equipment::kWeapon].id == w.sword_id &&
                           w.trinket().name == "Pebble"; }},
    {"the trinket only when named", "StealEquipment", 1, "trinket", none,
     [](Board& w) { return w.trinket().empty() && w.thief.equipment[Equipment::kTrinket].name == "Pebble"; }},
    {"no armour to take", "StealEquipment", 1, "armor", none,
     [](Board& w) { return w.weapon().id == w.sword_id && w.thief.equipment[Equipment::kWeapon].empty() && w.popups().empty(); }},
    {"the modifier slot is never taken", "StealEquipment", 1, "modifier", none,
     [](Board& w) { return w.weapon().id == w.sword_id && w.trinket().name == "Pebble"; }},
    {"the applier's slot must be open", "StealEquipment", 1, "weapon",
     [](Board& w) { w.thief.equipment[Equipment::kWeapon] = Equipment("Keeper"); },
     [](Board& w) { return w.weapon().id == w.sword_id && w.thief.equipment[Equipment::kWeapon].name == "Keeper"; }},
    {"an item that stays on stays", "StealEquipment", 1, "weapon", [](Board& w) { w.weapon() = Equipment("Glue"); },
     [](Board& w) { return w.weapon().name == "Glue" && w.thief.equipment[Equipment::kWeapon].empty(); }},
    {"shields back to what the items grant", "ResetArmorShield", 1, "",
     [](Board& w) {
         w.f->shield = 3;
         w.f->divine_shield = 1;
         w.f->item_effect_entries.clear();
         w.f->item_effect_entries.push_back({w.sword_id, "", nullptr, {}, 2, 0});
         // A status an item grants records its stacks, not a shield.
         w.f->item_effect_entries.push_back({w.sword_id, "", nullptr, PooledHandle<Passive>(w.b.attach("AddDamage", w.f, "1")), 5, 0});
     },
     [](Board& w) { return w.f->shield == 2 && w.f->divine_shield == 0; }},
    {"a divine charge an item grants comes back", "ResetArmorShield", 1, "",
     [](Board& w) {
         w.f->shield = 4;
         w.f->item_effect_entries.clear();
         w.f->item_effect_entries.push_back({-1, "Set", nullptr, {}, 0, 1});
     },
     [](Board& w) { return w.f->shield == 0 && w.f->divine_shield == 1; }},
    {"a named injury", "SpecificInjury", 1, "limp", none,
     [](Board& w) { return w.record.GetInjuryCount("limp") == 1 && w.popups() == std::vector<std::string>{"INJURY_LIMP"}; }},
    {"an immune cat takes none", "SpecificInjury", 1, "limp", [](Board& w) { w.b.attach("InjuryImmunity", w.f); },
     [](Board& w) { return w.record.GetTotalInjuryCount() == 0 && w.popups().empty(); }},
};

TEST(TransformAndGearEffects, EachDoesWhatItsNameSaysToWhatItsTargetWears) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Board w;
        w.b.frame();
        c.arrange(w);
        w.b.apply(c.status, w.f, c.amount, c.data, w.s);
        EXPECT_TRUE(c.holds(w));
    }
}

TEST(TransformAndGearEffects, TheHitsSpellTurnsIntoTheNamedAbilityUnlessTheTransformIsRefused) {
    struct Case {
        const char* what;
        bool with_hit, refused;
        int transforms;
    };
    for (const Case& c : {Case{"a hit of its spell", true, false, 1}, Case{"no hit: no spell to turn", false, false, 0},
                          Case{"the transform refused", true, true, 0}}) {
        SCOPED_TRACE(c.what);
        BoundBattle b;
        Character* f = b.cat("F", {4, 3}, 2);
        b.frame();
        if (c.refused) b.attach("StatusImmunity", f, "TransformedAbility");
        characters::DamageInstance d;
        d.ability = f->spells[0];
        EXPECT_EQ(apply_status("TransformAbility", f, 1, &b.keep("Walk"), f, c.with_hit ? &d : nullptr, false, true), nullptr)
            << "the status it makes is not the answer";
        b.frame();
        EXPECT_EQ(live(f, "TransformedAbility"), c.transforms);
        for (Passive* p : f->get_passives())
            if (!p->removed && p->has_type(TransformedAbility::kTypeId)) {
                auto* t = static_cast<TransformedAbility*>(p);
                EXPECT_EQ(t->slot, 0);
                EXPECT_EQ(t->replacement, "Walk");
                EXPECT_EQ(t->replaced_name, "Bolt");
            }
    }
}

TEST(TransformAndGearEffects, ACharacterBecomesTheNamedOneOnItsCell) {
    test::InstalledCharacters characters("Moth { properties { health 12 } }");
    BoundBattle b;
    Character* f = b.cat("F", {4, 3}, 2);
    b.frame();
    b.apply("TransformNow", f, 1, "Moth");
    b.frame();
    Character* now = b.grid->character_at({4, 3}, battlefield::TacticsLayer::Characters);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->name, "Moth");
    EXPECT_EQ(now->health, 12) << "with its own full health";
    EXPECT_TRUE(f->grid_object->removed);
}

}  // namespace
}  // namespace transform_and_gear_effects_test
