// Gear effects: each does what its name says to what its target wears.
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/rules/statuses/instant/GearBoardFixture.h"

namespace transform_and_gear_effects_test {
namespace {

// For rows that need no preparation. The test calls arrange without checking it, so an empty
// std::function would throw there.
const auto none = [](Board&) {};

// Unless arrange says otherwise, F wears Sword and Pebble and S wears nothing. Many rows also
// check the slot that must stay untouched, so an effect that reaches too far fails as well. Ids
// tell moving from replacing: a transformed weapon has a new id, a stolen one keeps its own. The
// pool [Sword Keeper] can give one result because the held Sword is left out, which is also why
// [Sword] alone swaps nothing.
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
         // The id shows that the sword itself changed hands, and the popup list must hold exactly
         // this one text.
         return w.weapon().empty() && w.thief.equipment[Equipment::kWeapon].id == w.sword_id &&
                w.trinket().name == "Pebble" && w.popups() == std::vector<std::string>{"COMBAT_POPUP_ITEM_STOLEN"};
     }},
    {"any slot by default", "StealEquipment", 1, "", none,
     [](Board& w) {
         // Either item may be the one taken, so both outcomes are spelled out, each with the other
         // item still in place.
         const bool sword_went = w.weapon().empty() && w.thief.equipment[Equipment::kWeapon].id == w.sword_id &&
                                 w.trinket().name == "Pebble";
         const bool pebble_went = w.trinket().empty() && w.thief.equipment[Equipment::kTrinket].name == "Pebble" &&
                                  w.weapon().id == w.sword_id;
         // Exactly one theft must have happened. Had both items gone, each flag would be false
         // because it requires the other item to remain, and false != false fails the row just as
         // no theft does.
         return sword_went != pebble_went;
     }},
    {"the trinket too by default", "StealEquipment", 1, "", [](Board& w) { w.weapon() = Equipment(); },
     [](Board& w) { return w.trinket().empty() && w.thief.equipment[Equipment::kTrinket].name == "Pebble"; }},
    {"the trinket only when named", "StealEquipment", 1, "trinket", none,
     [](Board& w) { return w.trinket().empty() && w.thief.equipment[Equipment::kTrinket].name == "Pebble"; }},
    {"no armour to take", "StealEquipment", 1, "armor", none,
     [](Board& w) { return w.weapon().id == w.sword_id && w.thief.equipment[Equipment::kWeapon].empty() && w.popups().empty(); }},
    // The modifier has no slot to take from: the word counts as any other.
    {"a word that names no slot takes from any", "StealEquipment", 1, "modifier",
     [](Board& w) { w.weapon() = Equipment(); },
     [](Board& w) { return w.trinket().empty() && w.thief.equipment[Equipment::kTrinket].name == "Pebble"; }},
    {"the applier's slot must be open", "StealEquipment", 1, "weapon",
     [](Board& w) { w.thief.equipment[Equipment::kWeapon] = Equipment("Keeper"); },
     [](Board& w) { return w.weapon().id == w.sword_id && w.thief.equipment[Equipment::kWeapon].name == "Keeper"; }},
    {"an item that stays on stays", "StealEquipment", 1, "weapon", [](Board& w) { w.weapon() = Equipment("Glue"); },
     [](Board& w) { return w.weapon().name == "Glue" && w.thief.equipment[Equipment::kWeapon].empty(); }},
    {"shields back to what the items grant", "ResetArmorShield", 1, "",
     [](Board& w) {
         // Both start values differ from what the entries grant, so leaving them alone would fail:
         // the shield must go from 3 to 2 and the divine shield from 1 to 0.
         w.f->shield = 3;
         w.f->divine_shield = 1;
         // Drops whatever entries the character already has, so that the sum comes from the ones
         // added here.
         w.f->item_effect_entries.clear();
         // The last two numbers are the shield and the divine shield granted. The next entry holds
         // a 5 but also a handle to a passive, so the result is 2 and not 7.
         w.f->item_effect_entries.push_back({w.sword_id, "", nullptr, {}, 2, 0});
         // A status an item grants records its stacks, not a shield.
         w.f->item_effect_entries.push_back({w.sword_id, "", nullptr, PooledHandle<Passive>(w.b.attach("AddDamage", w.f, "1")), 5, 0});
     },
     [](Board& w) { return w.f->shield == 2 && w.f->divine_shield == 0; }},
    {"a divine charge an item grants comes back", "ResetArmorShield", 1, "",
     [](Board& w) {
         // No entry grants a plain shield here, so the 4 falls to 0, while the divine charge rises
         // to the 1 of the entry below.
         w.f->shield = 4;
         w.f->item_effect_entries.clear();
         // An entry with -1 for its item id and a name of its own counts like that of a worn item.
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
        // A new board for each row, since the rows move, replace and injure what the cat record
        // holds.
        Board w;
        w.b.frame();
        // Runs after the first frame and right before the status, so nothing the test does comes
        // between the arranged state and the effect.
        c.arrange(w);
        w.b.apply(c.status, w.f, c.amount, c.data, w.s);
        // Judged with no further frame run by the test: the gear, shields, injuries and popups
        // must be in place when the application returns.
        EXPECT_TRUE(c.holds(w));
    }
}

// Hears an item of its owner go over to another character.
class DebugWTF : public DeriveComponentWithBoilerplate<DebugWTF, Passive, 692> {
public:
    // Stores the pointer as given, without copying the item, so the test can compare it with the
    // address of a slot.
    void OnWeaponTransferred(Character* receiver, Equipment* item, int64_t item_id) override {
        heard.push_back({receiver, item, item_id});
    }
    // Kept apart from transfers, so that a handover wrongly announced as a clone shows up in its
    // own list.
    void OnItemCloned(Character* clone, Equipment* item, int64_t former_item_id) override {
        cloned.push_back({clone, item, former_item_id});
    }
    // One call as it was heard; item points into the equipment of the character that received it.
    struct Heard {
        Character* receiver;
        Equipment* item;
        int64_t id;
    };
    std::vector<Heard> heard, cloned;
};

// A stolen item and a weapon handed over tell the passives of the one who gave it up who has it
// now, the slot it is worn in there, and its id, so that what was bound to it can follow.
TEST(TransformAndGearEffects, TheGiversPassivesHearWhereTheItemWentAndTheSlotItFilled) {
    struct Row {
        const char* status;
        const char* data;
        // F gives its sword up to S: S applies the theft to F, F hands the weapon to S.
        bool applied_to_f;
    };
    // Two different ways for the sword to change hands, held to the same expectations: the theft
    // names its slot, the handover needs no data.
    const Row rows[] = {{"StealEquipment", "weapon", true}, {"ForceTransferWeapon", "", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.status);
        Board w;
        w.b.frame();
        // Sits on F in both rows, because F is the one who loses the sword whether it is the
        // target or the applier.
        auto* ear = w.b.scene->AddComponent<DebugWTF>(w.f->entity);
        ear->init(1, nullptr, true);
        if (row.applied_to_f)
            w.b.apply(row.status, w.f, 1, row.data, w.s);
        else
            w.b.apply(row.status, w.s, 1, row.data, w.f);
        // Checked first, so that a report is not taken as proof that the sword really moved.
        EXPECT_EQ(w.thief.equipment[Equipment::kWeapon].id, w.sword_id);
        EXPECT_TRUE(ear->cloned.empty()) << "nothing was cloned";
        EXPECT_EQ(ear->heard.size(), 1u);
        // Skips the lines that read the first entry when there is none, or more than one, yet
        // still lets the other row run, which an ASSERT would not.
        if (ear->heard.size() != 1u) continue;
        EXPECT_EQ(ear->heard[0].receiver, w.s);
        // The address must be that of S's weapon slot: a pointer to the slot F has just emptied
        // would fail here even with the right id.
        EXPECT_EQ(ear->heard[0].item, &w.thief.equipment[Equipment::kWeapon]);
        EXPECT_EQ(ear->heard[0].id, w.sword_id);
    }
}

}  // namespace
}  // namespace transform_and_gear_effects_test
