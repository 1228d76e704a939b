// The spawning ability on the 10 x 10 test board: how many it makes and where over its
// repetitions, thrown and placed characters, the landing's bounce off what cannot be pushed, the
// new characters' side, and the two ways of making a character by name.
#include "tests/game/rules/abilities/AbilityFixture.h"

#include <map>

#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/SpawnAbility.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/Passive.h"
#include "tests/common/WarningCapture.h"

using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::characters;

namespace ability_test {
namespace {

std::vector<Character*> named(AbilityBattle& b, const std::string& name) {
    std::vector<Character*> out;
    ComponentListRef<Character> all = b.grid->GetSceneComponents<Character>();
    for (uint32_t i = 0; i < all.size(); ++i)
        if (all[i] && !all[i]->destroyed && all[i]->name == name) out.push_back(all[i]);
    return out;
}

std::map<iVec2D, int> per_cell(const std::vector<Character*>& made) {
    std::map<iVec2D, int> out;
    for (Character* c : made) ++out[c->position()];
    return out;
}

Character* cast(AbilityBattle& b, Character* caster, const std::string& name, iVec2D target) {
    Ability* a = b.give(caster, name);
    caster->DoAction(TurnAction::use_ability(a, target, caster->GetFacingTowards(target), caster));
    b.settle();
    EXPECT_FALSE(a->casting) << name << " finished its cast";
    return caster;
}

// How many are made where: one per visited target and repetition; staggered repetitions share
// the targets out; a larger spawn comes once per repetition at the aimed cell.
TEST(SpawnAbility, EachRepetitionSpawnsOnItsShareOfTheTargets) {
    struct Row {
        const char* keys;
        size_t total;
        int most_on_a_cell;
        int on_aimed_cell;
    };
    const Row rows[] = {
        // The five cells of a diamond of reach 1, three repetitions each.
        {"target { max_range 3 min_aoe 0 max_aoe 1 multihit_min 3 multihit_max 3 }", 15, 3, 3},
        // Staggered over two repetitions: every target once.
        {"target { max_range 3 min_aoe 0 max_aoe 1 multihit_min 2 multihit_max 2 stagger_multihit_targets true }", 5, 1, 1},
        // "size" other than 1: the aimed cell only, once a repetition.
        {"target { max_range 3 min_aoe 0 max_aoe 1 multihit_min 2 multihit_max 2 } spawn { size 2 object Imp }", 2, 2, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keys);
        AbilityBattle b(std::string("Summon { class SpawnAbility spawn { object Imp } ") + row.keys + " }");
        Character* caster = b.add_character("Witch", {2, 5}, 1);
        cast(b, caster, "Summon", {5, 5});
        const std::vector<Character*> made = named(b, "Imp");
        EXPECT_EQ(made.size(), row.total);
        const std::map<iVec2D, int> cells = per_cell(made);
        int most = 0;
        for (const auto& [cell, n] : cells) {
            most = std::max(most, n);
            EXPECT_LE(std::abs(cell.x - 5) + std::abs(cell.y - 5), 1) << text({cell});
        }
        EXPECT_EQ(most, row.most_on_a_cell);
        EXPECT_EQ(cells.count({5, 5}) ? cells.at({5, 5}) : 0, row.on_aimed_cell);
    }
}

// A thrown character is off the board while it flies and lands on its cell; a placed one stands
// there at once, and the ability's hit there strikes whoever stood there but not the newcomer.
TEST(SpawnAbility, AThrownCharacterFliesToItsCellAndAPlacedOneHitsWhoStandsThere) {
    {
        AbilityBattle b("Summon { class SpawnAbility spawn { object Imp lob true } target { max_range 4 min_aoe 0 max_aoe 0 } }");
        Character* caster = b.add_character("Witch", {2, 5}, 1);
        Ability* a = b.give(caster, "Summon");
        caster->DoAction(TurnAction::use_ability(a, {5, 5}, {1, 0}, caster));
        // Play the cast up to its spawn: the callback step runs on the caster's queue.
        for (int i = 0; i < 200 && named(b, "Imp").empty(); ++i) caster->combat_animation_queue->advance(0.05);
        const std::vector<Character*> made = named(b, "Imp");
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0]->position(), kOffMapCell) << "off the board during the flight";
        EXPECT_FALSE(made[0]->snap_to_cell_on_start);
        b.settle();
        EXPECT_EQ(made[0]->position(), (iVec2D{5, 5}));
        EXPECT_EQ(made[0]->display_position, made[0]->cell_display_position({5, 5}));
    }
    {
        AbilityBattle b("Summon { class SpawnAbility spawn { object Imp } damage_instance { damage 3 } "
                        "target { max_range 4 min_aoe 0 max_aoe 0 } }");
        Character* caster = b.add_character("Witch", {2, 5}, 1);
        Character* bystander = b.add_character("Rat", {5, 5}, 2);
        cast(b, caster, "Summon", {5, 5});
        const std::vector<Character*> made = named(b, "Imp");
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0]->position(), (iVec2D{5, 5}));
        EXPECT_EQ(bystander->health, 7);
        EXPECT_NE(made[0]->health, 7) << "the newcomer is not struck by the hit that brought it";
    }
}

// Landing on what cannot be pushed aside (knockback immune) bounces the newcomer to the nearest
// free cell; an ordinary occupant does not.
TEST(SpawnAbility, ALandingOnTheImmovableBouncesToTheNearestFreeCell) {
    for (const bool immune : {true, false}) {
        SCOPED_TRACE(immune ? "immovable" : "ordinary");
        AbilityBattle b("Summon { class SpawnAbility spawn { object Imp lob true } target { max_range 4 min_aoe 0 max_aoe 0 } }");
        Character* caster = b.add_character("Witch", {2, 5}, 1);
        Character* rock = b.add_character("Boulder", {5, 5}, 2);
        rock->knockback_immune = immune;
        cast(b, caster, "Summon", {5, 5});
        const std::vector<Character*> made = named(b, "Imp");
        ASSERT_EQ(made.size(), 1u);
        const iVec2D at = made[0]->position();
        if (immune) {
            EXPECT_EQ(std::abs(at.x - 5) + std::abs(at.y - 5), 1) << text({at});
        } else {
            EXPECT_EQ(at, (iVec2D{5, 5}));
        }
        EXPECT_EQ(rock->position(), (iVec2D{5, 5}));
    }
}

// The caster's ability may be removed and deleted while its thrown newcomer flies (an item taken
// off, a transformation); the landing held the ability's pointer and read it freed. The newcomer
// still lands, bounces off the immovable and ends its move; only the ability's own hit is gone.
TEST(SpawnAbility, ALandingAfterTheAbilityIsDeletedStillPutsTheNewcomerDown) {
    for (const bool immune : {false, true}) {
        SCOPED_TRACE(immune ? "onto the immovable" : "onto a free cell");
        AbilityBattle b("Summon { class SpawnAbility spawn { object Imp lob true } damage_instance { damage 3 } "
                        "target { max_range 4 min_aoe 0 max_aoe 0 } }");
        Character* caster = b.add_character("Witch", {2, 5}, 1);
        Character* rock = immune ? b.add_character("Boulder", {5, 5}, 2) : nullptr;
        if (rock) rock->knockback_immune = true;
        std::unique_ptr<Ability> made = create_ability(caster, "Summon", nullptr);
        ASSERT_TRUE(made);
        Ability* a = made.release();
        caster->spells.push_back(a);
        caster->DoAction(TurnAction::use_ability(a, {5, 5}, {1, 0}, caster));
        for (int i = 0; i < 200 && named(b, "Imp").empty(); ++i) caster->combat_animation_queue->advance(0.05);
        const std::vector<Character*> made_imps = named(b, "Imp");
        ASSERT_EQ(made_imps.size(), 1u);
        Character* imp = made_imps[0];
        ASSERT_EQ(imp->position(), kOffMapCell) << "in flight";
        // The caster's cast ends, the ability is taken away, and the caster's upkeep deletes it.
        for (int i = 0; i < 400 && a->casting; ++i) caster->combat_animation_queue->advance(0.05);
        ASSERT_FALSE(a->casting);
        caster->FinishCast(true);
        ASSERT_EQ(caster->casting, nullptr);
        caster->RemoveAbility(a, -3);
        ASSERT_EQ(caster->retired_abilities, std::vector<Ability*>{a});
        caster->idle_upkeep();
        ASSERT_TRUE(caster->retired_abilities.empty()) << "deleted while the newcomer flies";
        ASSERT_EQ(imp->position(), kOffMapCell) << "still in flight";
        b.settle();
        const iVec2D at = imp->position();
        if (immune) {
            EXPECT_EQ(std::abs(at.x - 5) + std::abs(at.y - 5), 1) << text({at});
            EXPECT_EQ(rock->health, rock->max_health) << "the deleted ability's hit is gone with it";
        } else {
            EXPECT_EQ(at, (iVec2D{5, 5}));
        }
        EXPECT_FALSE(imp->IsMidMove()) << "the newcomer ended its move";
    }
}

// A battle takes kMaxBattleCharacters characters: a summon of three cast into a battle one short
// of it brings in one, and the log names the first one refused, once. Data that summons every
// turn would otherwise slow each turn after it without end.
TEST(SpawnAbility, ABattleHoldingAsManyCharactersAsItTakesBringsInNoMore) {
    test::WarningCapture warnings;
    AbilityBattle b("Summon { class SpawnAbility spawn { object Imp } "
                    "target { max_range 4 min_aoe 0 max_aoe 0 multihit_min 3 multihit_max 3 } }");
    Character* caster = b.add_character("Witch", {2, 5}, 1);
    // One short of the bound, the caster among them.
    for (size_t i = 2; i < kMaxBattleCharacters; ++i) b.add_character("Crowd", {int32_t(i % 10), 0}, 2);
    cast(b, caster, "Summon", {5, 5});
    EXPECT_EQ(named(b, "Imp").size(), 1u) << "three repetitions, room for one";
    // Two were refused; the first is named.
    EXPECT_EQ(warnings.count_containing("is not brought into the battle"), 1u);
    EXPECT_EQ(warnings.count_containing("\"Imp\" is not brought into the battle: it holds 160 characters, "
                                        "as many as a battle takes (160)"),
              1u);
}

// "faction": the caster's side with "self", a named side, and with "auto" the newcomer's own
// unless one of the two has none.
TEST(SpawnAbility, TheNewcomersSideFollowsTheFactionKey) {
    struct Row {
        const char* faction;
        int16_t caster_faction;
        int16_t expected;
    };
    // Characters made without content start on the enemies' side (2).
    const Row rows[] = {{"default", 1, 2}, {"self", 1, 1}, {"third_party", 1, 6}, {"auto", 1, 2}, {"auto", 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.faction) + " " + std::to_string(row.caster_faction));
        AbilityBattle b(std::string("Summon { class SpawnAbility spawn { object Imp faction ") + row.faction +
                        " } target { max_range 4 min_aoe 0 max_aoe 0 } }");
        Character* caster = b.add_character("Witch", {2, 5}, row.caster_faction);
        cast(b, caster, "Summon", {4, 5});
        const std::vector<Character*> made = named(b, "Imp");
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0]->faction, row.expected);
    }
}

// Redirected off a taken cell to the nearest free one; on a full board nothing is spawned and the
// log says so.
TEST(SpawnAbility, ARedirectedSpawnFindsAFreeCellAndAFullBoardSpawnsNothing) {
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "full board" : "one free cell");
        AbilityBattle b("Summon { class SpawnAbility spawn { object Imp redirect_location_if_blocked true } "
                        "target { max_range 9 min_aoe 0 max_aoe 0 } }");
        Character* caster = b.add_character("Witch", {0, 0}, 1);
        for (int32_t y = 0; y < 10; ++y)
            for (int32_t x = 0; x < 10; ++x)
                if (!(x == 0 && y == 0) && (full || !(x == 9 && y == 9))) b.add_character("Rock", {x, y}, 0);
        test::WarningCapture warnings;
        cast(b, caster, "Summon", {5, 5});
        const std::vector<Character*> made = named(b, "Imp");
        if (full) {
            EXPECT_TRUE(made.empty());
            EXPECT_EQ(warnings.count_containing("Imp is not spawned by Summon: no free cell"), 1u);
        } else {
            ASSERT_EQ(made.size(), 1u);
            EXPECT_EQ(made[0]->position(), (iVec2D{9, 9}));
        }
    }
}

// A mod's misspelt kind of cat data is named with its ability, and the character comes plainly.
TEST(SpawnAbility, AnUnknownKindOfCatDataIsNamedAndTheSpawnComesWithoutACat) {
    AbilityBattle b("Summon { class SpawnAbility spawn { object Imp catdata clonne } target { max_range 4 min_aoe 0 max_aoe 0 } }");
    Character* caster = b.add_character("Witch", {2, 5}, 1);
    test::WarningCapture warnings;
    cast(b, caster, "Summon", {4, 5});
    const std::vector<Character*> made = named(b, "Imp");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_FALSE(made[0]->has_cat_data);
    EXPECT_EQ(warnings.count_containing("ability Summon: unsupported cat data \"clonne\""), 1u);
}

// Hears the caster's items being cloned onto a new character.
class DebugWTF : public DeriveComponentWithBoilerplate<DebugWTF, Passive, 692> {
public:
    void OnItemCloned(Character* clone, items::Equipment* item, int64_t former_item_id) override {
        heard.push_back({clone, item ? item->name : "", item ? item->id : -1, former_item_id});
    }
    struct Heard {
        Character* clone;
        std::string item;
        int64_t id, former;
    };
    std::vector<Heard> heard;
};

// A clone that takes the caster's items gets them as new items, and the caster's passives hear of
// each worn one; a clone without its items, or a plain spawn, tells them nothing.
TEST(SpawnAbility, AClonesItemsAreNewItemsAndTheCastersPassivesHearOfEach) {
    struct Row {
        const char* spawn;
        size_t heard;
    };
    const Row rows[] = {
        {"spawn { object Imp catdata clone clone_items true }", 2},
        {"spawn { object Imp catdata clone }", 0},
        {"spawn { object Imp }", 0},
        // A caster that has swallowed nobody makes a plain copy of nothing.
        {"spawn { object Imp catdata clone_consumed clone_items true }", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.spawn);
        AbilityBattle b(std::string("Copy { class SpawnAbility ") + row.spawn + " target { max_range 4 min_aoe 0 max_aoe 0 } }");
        Character* caster = b.add_character("Witch", {2, 5}, 1);
        cats::CatData cat;
        cat.name = u"Whiskers";
        cat.equipment[items::Equipment::kWeapon].id = 500;
        cat.equipment[items::Equipment::kWeapon].name = "Stick";
        cat.equipment[items::Equipment::kHead].id = 501;
        cat.equipment[items::Equipment::kHead].name = "Bandana";
        caster->cat = &cat;
        caster->has_cat_data = true;
        auto* ear = b.scene->AddComponent<DebugWTF>(caster->entity);
        ear->init(1, nullptr, true);
        cast(b, caster, "Copy", {4, 5});
        const std::vector<Character*> made = named(b, "Imp");
        ASSERT_EQ(made.size(), 1u);
        ASSERT_EQ(ear->heard.size(), row.heard);
        if (row.heard == 0) {
            caster->cat = nullptr;
            continue;
        }
        ASSERT_NE(made[0]->cat, nullptr);
        // Slot by slot: the head first, then the weapon.
        EXPECT_EQ(ear->heard[0].item, "Bandana");
        EXPECT_EQ(ear->heard[0].former, 501);
        EXPECT_EQ(ear->heard[1].item, "Stick");
        EXPECT_EQ(ear->heard[1].former, 500);
        for (const DebugWTF::Heard& h : ear->heard) {
            EXPECT_EQ(h.clone, made[0]);
            EXPECT_NE(h.id, h.former) << "the clone's item is a new item";
        }
        EXPECT_EQ(made[0]->cat->equipment[items::Equipment::kWeapon].id, ear->heard[1].id);
        EXPECT_EQ(cat.equipment[items::Equipment::kWeapon].id, 500) << "the caster keeps its own";
        caster->cat = nullptr;
    }
}

// A character made from a cat works on its own copy; a scene that shuts down makes nothing.
TEST(SpawnCharacter, FromACatTheCharacterKeepsItsOwnCopyAndAClosingSceneMakesNothing) {
    AbilityBattle b;
    cats::CatData cat;
    cat.name = u"Whiskers";
    cat.id = 42;
    Character* c = SpawnCharacterFromCatData("Golem", &cat, b.scene);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->cat, nullptr);
    EXPECT_NE(c->cat, &cat);
    c->cat->name = u"Changed";
    EXPECT_EQ(cat.name, u"Whiskers");
    EXPECT_EQ(c->entity->scene, b.scene);
    EXPECT_NE(SpawnCharacter("Imp", b.scene), nullptr);
    b.scene->shutting_down = true;
    EXPECT_EQ(SpawnCharacter("Imp", b.scene), nullptr);
    EXPECT_EQ(SpawnCharacterFromCatData("Golem", &cat, b.scene), nullptr);
    b.scene->shutting_down = false;
}

}  // namespace
}  // namespace ability_test
