// Statuses that work on what a player cat has of its own: the spells of its roster record, swapped
// by a scramble, and the tail and side a probe gives it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/rules/ai/Brains.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatVisuals.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/passives/looks/CatLookStatuses.h"
#include "game/rules/passives/damage/CombatModifierStatuses.h"
#include "game/rules/passives/minds/MindStatuses.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/battle/DemoBattle.h"

namespace brennic::demo_battle {
namespace statuses_on_demo_cats_test {

using namespace brennic::cats;

std::unique_ptr<DemoBattle> alley() {
    const std::vector<std::pair<std::string, iVec2D>> placed = {
        {"Marigold", {1, 2}}, {"Bramble", {2, 3}}, {"Pickle", {2, 5}}, {"Soot", {4, 3}}};
    return std::make_unique<DemoBattle>(Options{.tie_order = kAlleyTieOrder, .placed = placed}, alley_script());
}

std::vector<std::string> pool_names(const std::string& pool) {
    std::vector<std::string> out;
    for (const RukObject& e : cat_content().GetAbilityPool(pool).children) out.push_back(e.get_string_or(""));
    return out;
}

std::string slot_name(const Character* c, size_t slot) {
    if (slot >= c->spells.size() || c->spells[slot] == nullptr) return "None";
    return c->spells[slot]->name;
}

// Four abilities drawn once from every unlocked class's pool take the cat's filled spell slots
// in order; an upgraded spell gets its replacement one level up, an empty slot stays empty, and
// all come back when the scramble wears off.
TEST(Scrambled, SwapsACatsSpellsForFourDrawnOnceAndGivesThemBack) {
    std::unique_ptr<DemoBattle> battle = alley();
    Character* marigold = battle->find("Marigold");
    ASSERT_NE(marigold, nullptr);
    ASSERT_NE(marigold->cat, nullptr);
    // A cat's abilities are rebuilt once it stands still on its cell; the placement put it there
    // by hand.
    marigold->grid_object->previous_cell = marigold->grid_object->cell;
    marigold->cat->abilities.spells = {"Fireball2", "None", "Mend"};
    marigold->recompute_item_effects();
    battle->step();
    ASSERT_EQ(slot_name(marigold, 0), "Fireball2");

    std::vector<std::string> pool = pool_names("AnyUnlocked");
    ASSERT_GE(pool.size(), 4u) << "the demo's classes give a pool to draw from";
    Random stream = thread_random;
    random_shuffle(pool, stream);
    auto* s = static_cast<passives::Scrambled*>(
        passives::apply_status("Scrambled", marigold, 2, nullptr, marigold, nullptr, false, true));
    ASSERT_NE(s, nullptr);
    battle->step();
    EXPECT_EQ(s->replacements, std::vector<std::string>(pool.begin(), pool.begin() + 4));

    EXPECT_EQ(slot_name(marigold, 0), cat_content().NextLevelAbilityName(pool[0])) << "an upgrade stays an upgrade";
    EXPECT_EQ(slot_name(marigold, 1), "None");
    EXPECT_EQ(slot_name(marigold, 2), pool[2]);

    // The same four stay for the scramble's whole life.
    marigold->recompute_item_effects();
    battle->step();
    EXPECT_EQ(slot_name(marigold, 2), pool[2]);

    s->Remove();
    battle->step();
    EXPECT_EQ(slot_name(marigold, 0), "Fireball2");
    EXPECT_EQ(slot_name(marigold, 2), "Mend");
}

// Notes the tail each redraw of the cat art would draw.
class TailLook : public CharacterLook {
public:
    void refresh_cat_parts(Character& c) override {
        CatVisuals v;
        passives::CatPartsRecord record{v};
        c.for_each_passive([&record](passives::Passive* p) { p->ApplyCatParts(record); });
        tails.push_back(v.entry(kPartTail).frame);
    }
    std::vector<int32_t> tails;
};

// A probed cat fights for its prober, wears the probe's tail and holds off no defeat; a body blow
// from a cat that still sees it as a friend brings it back to its own side, tail and all; an
// enemy's blow or a friend's spell does not.
TEST(ProbeCharmed, APlayerCatFightsForItsProberUntilABlowOfThatSideBringsItBack) {
    std::unique_ptr<DemoBattle> battle = alley();
    TailLook look;
    set_character_look(*battle->director, &look);
    Character* soot = battle->find("Soot");
    Character* bramble = battle->find("Bramble");
    Character* enemy = nullptr;
    for (Character* c : battle->characters())
        if (!c->dead && c->faction == 2) enemy = c;
    ASSERT_NE(soot, nullptr);
    ASSERT_NE(enemy, nullptr);
    const int32_t own_tail = CatVisuals().entry(kPartTail).frame;

    ASSERT_NE(passives::apply_status("ProbeCharmed", soot, 1, nullptr, enemy, nullptr, false, true), nullptr);
    soot->recompute_stats(nullptr, true);
    EXPECT_EQ(soot->faction, 2);
    EXPECT_TRUE(soot->converted);
    EXPECT_FALSE(battle->services.is_living_player_side(*soot)) << "a converted cat holds off no defeat";
    ASSERT_FALSE(look.tails.empty());
    EXPECT_EQ(look.tails.back(), passives::ProbeCharmed::kProbeTail);

    auto hit_from = [&](Character* from, int32_t type) {
        DamageInstance d;
        d.source = from->grid_object;
        d.amount = 1;
        d.type = type;
        d.cant_miss = true;
        d.can_backstab = false;
        d.id = DamageInstance::NextID();
        soot->ReceiveDamage(d);
    };
    hit_from(enemy, damage_type::physical);
    EXPECT_EQ(soot->status_stacks("ProbeCharmed"), 1) << "its new side's blow leaves it";
    hit_from(bramble, damage_type::spell);
    EXPECT_EQ(soot->status_stacks("ProbeCharmed"), 1) << "a friend's spell leaves it";
    hit_from(bramble, damage_type::physical_spell);
    EXPECT_EQ(soot->status_stacks("ProbeCharmed"), 0);
    soot->recompute_stats(nullptr, true);
    EXPECT_EQ(soot->faction, 1);
    EXPECT_FALSE(soot->converted);
    EXPECT_TRUE(battle->services.is_living_player_side(*soot));
    EXPECT_EQ(look.tails.back(), own_tail) << "its own tail is drawn again";
    set_character_look(*battle->director, nullptr);
}

}  // namespace statuses_on_demo_cats_test
}  // namespace brennic::demo_battle
