// The copycat that takes a party cat's record and keeps its own coat and id.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/YOffsetController.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/forms/CopyCatStatus.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusArtLook.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace prop_copy_test {
namespace {

using bound_test::BoundBattle;
using bound_test::live;
using namespace brennic;
using namespace brennic::passives;
using characters::DamageInstance;
using items::Equipment;

// --- The copycat -------------------------------------------------------------------------------
std::shared_ptr<cats::CatContent> class_content() {
    // Thief brings an innate AddSpeed and Hunter brings nothing, so AddSpeed on the copycat can
    // only come from a copied Thief class. The two items give a copied record something to hold in
    // its weapon and head slots.
    auto c = std::make_shared<cats::CatContent>();
    c->classes = test::ruk("Thief { innate_passives { AddSpeed 1 } } Hunter { }");
    c->items = test::ruk("Sword { kind weapon } Hat { kind head }");
    return c;
}

// K is the copycat, with a record of its own; P and Q are party cats it may copy, N a party cat
// without a record and M a foe that is no party cat. The mimic spell copies its target by name.
struct CopyBoard {
    // Members are built in the order they are declared: the content is installed before the battle
    // exists, and the battle before the characters that are made from it. Keep this order when
    // adding members.
    test::InstalledContent content{class_content()};
    // The area is the single cell [1 0], one step ahead of the caster, and the chance of 1.0
    // leaves nothing to luck. The damage is 0, so the effect is all the spell brings.
    BoundBattle b{"Mimic { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 0 type spell "
                  "  effects { T2CopyCat { stacks 1 chance 1.0 } } } "
                  "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } "};
    Character* k = b.cat("K", {2, 2}, 2);
    Character* p = b.cat("P", {5, 3}, 1);
    Character* q = b.cat("Q", {5, 5}, 1);
    Character* n = b.cat("N", {7, 7}, 1);
    Character* m = b.cat("M", {8, 2}, 2);
    cats::CatData p_record, q_record, m_record;

    CopyBoard() {
        // K's record is on the heap and flagged as its own, unlike those of P, Q and M, which are
        // members of this board. The last test swaps it for a shared one to see the copy refused.
        k->cat = new cats::CatData();
        k->owns_cat_copy = true;
        // K's id, class, textures and movement all differ from P's (77 against 1, 3 against 9, 2
        // against 6), so each check can tell whose value it is reading.
        k->cat->id = 77;
        k->cat->class_name = "Hunter";
        k->cat->visuals.texture = 3;
        k->cat->visuals.parts[0].texture = 3;
        k->base_movement = 2;
        k->recompute_stats(nullptr, true);
        p_record.id = 1;
        p_record.class_name = "Thief";
        p_record.visuals.texture = 9;
        p_record.visuals.parts[0].texture = 9;
        p_record.base_stats = cats::CatStats::all(8);
        p_record.abilities.passive_slots[0] = {"AddLuck", 1};
        p_record.equipment[Equipment::kWeapon] = Equipment("Sword");
        p_record.equipment[Equipment::kHead] = Equipment("Hat");
        q_record.id = 2;
        // Q's passive differs from P's and sits in another slot, so what is live on K tells which
        // of the two was copied.
        q_record.abilities.passive_slots[1] = {"AddDexterity", 1};
        // N is left out here and M is left out of the player cats below. Each of them misses
        // exactly one of the two conditions for being copied.
        for (auto [who, record] : {std::pair{p, &p_record}, std::pair{q, &q_record}, std::pair{m, &m_record}}) {
            who->cat = record;
            who->has_cat_data = true;
        }
        p->is_player_cat = q->is_player_cat = n->is_player_cat = true;
        p->base_movement = 6;
        k->spells.push_back(b.own(k, "Mimic"));
    }
    // The records are declared after the battle and so are destroyed before it. Clearing the
    // pointers first keeps the characters from holding records that are already gone.
    ~CopyBoard() { p->cat = q->cat = m->cat = nullptr; }
    // The mimic strikes the cell ahead of K, where the target steps in for it.
    void mimic(Character* who) {
        // K stands at (2, 2) and casts along +x, so the target is put on (3, 2) for the cast and
        // then sent back. That leaves the cell free, and the same cat can be mimicked again.
        const iVec2D was = who->position();
        who->grid_object->Move({3, 2}, true, false);
        b.cast(k, k->spells.back(), k->position(), {1, 0});
        who->grid_object->Move(was, true, false);
    }
    // Gives the first copy still in force, or null when there is none. With two copies on K it
    // does not tell them apart. The type check comes before the cast, which would not be valid for
    // another passive.
    T2CopyCatInternal* copy() const {
        for (Passive* s : k->get_passives())
            if (s && !s->removed && s->has_type(T2CopyCatInternal::kTypeId)) return static_cast<T2CopyCatInternal*>(s);
        return nullptr;
    }
};

TEST(T2CopyCat, TheCopycatTakesThePartyCatsRecordButKeepsItsCoatAndItsId) {
    CopyBoard w;
    // Taken by value before the copy, so it keeps K's old record whatever is written to the live
    // one, and can be compared as a whole after the removal.
    const cats::CatData own = *w.k->cat;
    const int32_t initiative = w.k->initiative;
    // Must be on P before the mimic, as the copy takes over what is there when it is made.
    ASSERT_NE(w.b.apply("CurrentWeaponDamageUp", w.p, 2), nullptr);
    w.mimic(w.p);
    T2CopyCatInternal* s = w.copy();
    ASSERT_NE(s, nullptr) << "the mimic lays the copy by name on its caster";
    EXPECT_TRUE(s->copying);
    EXPECT_EQ(s->copied.get(), w.p);
    const cats::CatData& now = *w.k->cat;
    EXPECT_EQ(now.class_name, "Thief");
    EXPECT_EQ(now.base_stats, w.p->cat->base_stats);
    EXPECT_EQ(now.id, 77) << "its items still know it";
    EXPECT_EQ(now.visuals.texture, 3) << "its own coat";
    EXPECT_EQ(now.visuals.parts[0].texture, 3);
    // Items of its own, of the same kinds.
    for (int slot : {Equipment::kWeapon, Equipment::kHead}) {
        // The same name with another id means that K gets a new item and not a second hold on P's.
        // The ids must also differ from each other, while a slot that is empty on P stays empty on
        // K.
        EXPECT_EQ(now.equipment[slot].name, w.p->cat->equipment[slot].name);
        EXPECT_NE(now.equipment[slot].id, w.p->cat->equipment[slot].id);
        EXPECT_GE(now.equipment[slot].id, 0);
    }
    EXPECT_NE(now.equipment[Equipment::kWeapon].id, now.equipment[Equipment::kHead].id);
    EXPECT_TRUE(now.equipment[Equipment::kFace].empty());
    EXPECT_EQ(live(w.k, "CurrentWeaponDamageUp"), 1) << "what the party cat's weapon carries comes to the copy";
    EXPECT_EQ(live(w.p, "CurrentWeaponDamageUp"), 1);
    EXPECT_EQ(live(w.k, "AddLuck"), 1) << "the party cat's passive entry";
    EXPECT_EQ(live(w.k, "AddSpeed"), 1) << "its class's innate passive";
    EXPECT_TRUE(w.k->mana_matters);
    EXPECT_EQ(w.k->base_movement, 6);
    // Forces the stats to be worked out again from the copied record, so an initiative that would
    // follow the copied stats shows here and is not hidden by an old value.
    w.k->recompute_stats(nullptr, true);
    EXPECT_EQ(w.k->initiative, initiative) << "its place in the turn order stays its own";

    // Turned back, it is itself again.
    s->Remove();
    // Compares the whole record, so equipment, passive slots and looks must all be back, not just
    // the fields checked above.
    EXPECT_EQ(*w.k->cat, own);
    EXPECT_EQ(live(w.k, "AddLuck"), 0);
    EXPECT_EQ(live(w.k, "AddSpeed"), 0);
    EXPECT_FALSE(w.k->mana_matters);
    EXPECT_EQ(w.k->base_movement, 2);
}

// Copying again first turns back: nothing of the first copy stays; the copycat's own passive
// entries make way for the copy's and come back with it.
TEST(T2CopyCat, CopyingTwiceLeavesNothingOfTheFirstCopyAndItsOwnEntriesComeBack) {
    CopyBoard w;
    // Slot 2 is filled by neither P (slot 0) nor Q (slot 1). Filling it only changes the record;
    // the next line is what puts the passive on K, and the check after it makes sure that it is
    // live before the copy takes it away.
    w.k->cat->abilities.passive_slots[2] = {"AddConstitution", 1};
    w.k->ApplyPassiveEntry(&w.k->cat->abilities.passive_slots[2]);
    ASSERT_EQ(live(w.k, "AddConstitution"), 1);
    w.mimic(w.p);
    T2CopyCatInternal* s = w.copy();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(live(w.k, "AddConstitution"), 0);
    // Called on the copy already in force, because a second mimic would lay another instance
    // instead of copying again with this one.
    s->Register(w.q);
    EXPECT_EQ(w.k->cat->id, 77);
    EXPECT_EQ(live(w.k, "AddLuck"), 0);
    EXPECT_EQ(live(w.k, "AddSpeed"), 0);
    EXPECT_EQ(live(w.k, "AddDexterity"), 1);
    EXPECT_EQ(s->copied.get(), w.q);
    s->Remove();
    EXPECT_EQ(live(w.k, "AddDexterity"), 0);
    // Removing after two copies goes back to K's own record and not to the copy of P in between:
    // its entry is live again and its class is Hunter.
    EXPECT_EQ(live(w.k, "AddConstitution"), 1);
    EXPECT_EQ(w.k->cat->class_name, "Hunter");
}

TEST(T2CopyCat, OnlyAPartyCatWithARecordIsCopiedAndEachCopyIsAnInstanceOfItsOwn) {
    struct Case {
        const char* what;
        char target;
        int instances;
    };
    // Each case gets a fresh board, so no copy from an earlier case is counted. A refused copy
    // must also leave K's class as Hunter.
    for (const Case& c : {Case{"a party cat", 'P', 1}, Case{"a party cat without a record", 'N', 0},
                          Case{"a foe with a record", 'M', 0}}) {
        SCOPED_TRACE(c.what);
        CopyBoard w;
        Character* target = c.target == 'P' ? w.p : c.target == 'N' ? w.n : w.m;
        w.mimic(target);
        EXPECT_EQ(live(w.k, "T2CopyCatInternal"), c.instances);
        EXPECT_EQ(w.k->cat->class_name, c.instances ? "Thief" : "Hunter");
    }
    CopyBoard w;
    w.mimic(w.p);
    w.mimic(w.p);
    // Two casts on the same cat give two instances, not one instance with two stacks.
    EXPECT_EQ(live(w.k, "T2CopyCatInternal"), 2);
    // Without a caster nothing copies.
    apply_status("T2CopyCat", w.q, 1, nullptr, nullptr, nullptr, false, false);
    // The mimic lays the copy on its caster, so with no caster given there is nobody to become the
    // copy, and the target does not become one either.
    EXPECT_EQ(live(w.q, "T2CopyCatInternal"), 0);
}

// A copycat whose record is the party's own would carry the copy out of the battle: it refuses.
TEST(T2CopyCat, ARecordTheCopycatSharesIsNeverWritten) {
    CopyBoard w;
    cats::CatData shared;
    shared.class_name = "Hunter";
    // The board made this record with new, and the pointer is about to be overwritten, so it is
    // freed here first.
    delete w.k->cat;
    w.k->cat = &shared;
    w.k->owns_cat_copy = false;
    w.mimic(w.p);
    EXPECT_EQ(live(w.k, "T2CopyCatInternal"), 0);
    EXPECT_EQ(shared.class_name, "Hunter");
    // The shared record is a local declared after the board and is gone before the board is
    // destroyed, so K must let go of it here. The board's destructor clears only P, Q and M.
    w.k->cat = nullptr;
}

}  // namespace
}  // namespace prop_copy_test
