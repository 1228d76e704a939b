// The player's cats as characters, and the demo's enemies: set up from the demo's data through
// the cat's class, items and passives in the order of the set-up, and placed on the demo
// level's grid. Passive classes are made by a recording maker, so the order of attachment shows.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../battlefield/BattleFixture.h"
#include "../cats/CatTestContent.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/characters/CharacterContent.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"

using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::content;

namespace brennic::test::character_cat {
namespace {

// The demo's character data, loaded once from demo/.
std::shared_ptr<const CharacterContent> demo_characters() {
    static std::shared_ptr<const CharacterContent> loaded = [] {
        ResourceManager::clear();
        reset_file_cache();
        resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
        ContentErrors errors;
        auto c = CharacterContent::load(errors);
        EXPECT_TRUE(errors.empty());
        ResourceManager::clear();
        reset_file_cache();
        return c;
    }();
    return loaded;
}

// Installs the demo's cat and character content and a passive maker that records the class names
// it is asked for (and makes a passive of the base class for each, so the links can be checked).
class DemoBattle {
public:
    DemoBattle() : cats_(demo_content()) {
        set_character_content(demo_characters());
        character_makers().passive_with_data = [this](const std::string& name, Character* owner, const RukObject& data,
                                                      bool) -> Passive* {
            asked.push_back(name);
            Passive* p = owner->entity->scene->AddComponent<Passive>(owner->entity);
            p->init(data.get_int_or(1), &data, true);
            return p;
        };
        character_makers().passive_with_level = [this](const std::string& name, Character* owner, int level) -> Passive* {
            asked.push_back(name + "@" + std::to_string(level));
            Passive* p = owner->entity->scene->AddComponent<Passive>(owner->entity);
            p->init(level, nullptr, true);
            return p;
        };
    }
    ~DemoBattle() { set_character_content(nullptr); }
    std::vector<std::string> asked;

private:
    InstalledContent cats_;
};

CatData fighter() {
    CatData cat;
    cat.set_class("Fighter", true);
    cat.abilities.spells = {"Slash", "None", "Headbutt", "None"};
    cat.abilities.passive_slots[0] = {"ThickHide", 1};
    cat.abilities.passive_slots[1] = {"Lucky", 2};
    cat.abilities.passive_slots[2] = {"DejaVu", 1};
    cat.abilities.passive_slots[3] = {"NotADefinition", 2};
    LingeringEntry lingering;
    lingering.passive = ruk("BurnResidue 3").children.at(0);
    lingering.battles_left = 1;
    cat.carried_state.lingering_entries.push_back(lingering);
    return cat;
}

TEST(CharacterFromCat, ADemoCatFightsWithItsClassItemsAndPassivesInOrder) {
    DemoBattle demo;
    BattleFixture b;
    auto streams = b.director->use_streams();
    CatData cat = fighter();
    Character* c = b.add("x", 0);
    c->InitFromCatData("PlayerCat", &cat, true, false);

    // The class's innate passives come with the definition's set-up; then the four slots in
    // order (a name without a definition takes the level form), the lingering entry, and the
    // mutations (the demo's body parts carry none).
    EXPECT_EQ(demo.asked, (std::vector<std::string>{"AddMaxHealth", "ReviveOnWin", "AddEndOfCombatRegen", "DamageReduction",
                                                     "DejaVu", "NotADefinition@2", "BurnResidue"}));
    ASSERT_EQ(c->passive_entries.size(), 4u);
    EXPECT_EQ(c->passive_entries[0].entry, &cat.abilities.passive_slots[0]);
    EXPECT_EQ(c->passive_entries[0].passives.size(), 1u);
    EXPECT_EQ(c->passive_entries[1].passives.size(), 0u) << "Lucky has stats only";
    EXPECT_EQ(c->passive_entries[0].passives[0].get()->reserved, &cat.abilities.passive_slots[0]);
    EXPECT_EQ(cat.carried_state.lingering_entries[0].battles_left, 0);

    // Stats from the cat: 5 each, the class's str +1 con +1 int -1, Lucky's luck +2 at level 2,
    // and the innate FighterCollar's str +1.
    const std::array<int32_t, 7> expected{7, 5, 6, 4, 5, 5, 7};
    EXPECT_EQ(c->base_stats, expected);
    EXPECT_EQ(c->max_health, 24) << "4 x constitution 6";
    EXPECT_EQ(c->health, Character::kNotSet) << "a full cat starts at its maximum once the character starts";
    EXPECT_EQ(c->mana, 5);
    EXPECT_EQ(c->kind_label, "Fighter");
    EXPECT_EQ(c->kind, CharacterKind::cat);
    EXPECT_TRUE(c->is_player_cat);
    EXPECT_EQ(c->faction, 1);

    // Abilities: the cat's move and attack, four spell entries with the empty ones null.
    ASSERT_NE(c->basic_move, nullptr);
    EXPECT_EQ(c->basic_move->name, "DefaultMove");
    ASSERT_NE(c->basic_attack, nullptr);
    EXPECT_EQ(c->basic_attack->name, "BasicMelee");
    ASSERT_EQ(c->spells.size(), 4u);
    EXPECT_EQ(c->spells[0]->name, "Slash");
    EXPECT_EQ(c->spells[1], nullptr);
    EXPECT_EQ(c->spells[2]->name, "Headbutt");
    EXPECT_EQ(c->spells[3], nullptr);
    EXPECT_TRUE(c->cat_passives_attached);
    EXPECT_EQ(c->cat, &cat);

    // A slot's entry goes with the passives made for it; the others stay.
    Passive* thick = c->passive_entries[0].passives[0].get();
    c->RemovePassiveEntry(&cat.abilities.passive_slots[0]);
    EXPECT_TRUE(thick->removed);
    EXPECT_EQ(c->passive_entries.size(), 3u);
    EXPECT_EQ(c->passive_entries[0].entry, &cat.abilities.passive_slots[1]);

    // The next battle: the lingering entry is used up.
    demo.asked.clear();
    Character* next = b.add("y", 0);
    next->InitFromCatData("PlayerCat", &cat, true, false);
    EXPECT_EQ(std::count(demo.asked.begin(), demo.asked.end(), "BurnResidue"), 0);
}

TEST(CharacterFromCat, DisabledSlotsUnboundAndCopiedCats) {
    DemoBattle demo;
    auto& passives = const_cast<RukObject&>(cat_content().passive_definitions);
    for (const RukObject& d : ruk(R"(
            Off2 { passives { DisablePassiveSlot 2 } }
            Off7 { passives { DisablePassiveSlot 7 } }
            OffText { passives { DisablePassiveSlot all } }
        )").children)
        passives.insert(d.name, d);
    const struct {
        const char* disabler;
        int skipped;  // the slot whose passives are not attached, -1 none
    } cases[] = {{"Off2", 2}, {"Off7", -1}, {"OffText", 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.disabler);
        BattleFixture b;
        CatData cat = fighter();
        cat.carried_state.lingering_entries.clear();
        cat.abilities.passive_slots[1] = {k.disabler, 1};
        Character* c = b.add("x", 0);
        c->InitFromCatData("PlayerCat", &cat, true, false);
        int applied[4] = {0, 0, 0, 0};
        for (const PassiveEntryRecord& r : c->passive_entries)
            for (int i = 0; i < 4; ++i)
                if (r.entry == &cat.abilities.passive_slots[size_t(i)]) applied[i] = 1;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(applied[i], i == k.skipped ? 0 : 1) << "slot " << i;
    }

    // Unbound: the set-up reads the cat but the character forgets it. Copied: the character
    // reads and keeps its own copy; the caller's record is not the one bound.
    BattleFixture b;
    CatData cat = fighter();
    Character* unbound = b.add("u", 0);
    unbound->InitFromCatData("PlayerCat", &cat, false, false);
    EXPECT_EQ(unbound->cat, nullptr);
    EXPECT_EQ(unbound->max_health, 24);
    Character* copied = b.add("c", 0);
    copied->InitFromCatData("PlayerCat", &cat, true, true);
    ASSERT_NE(copied->cat, nullptr);
    EXPECT_NE(copied->cat, &cat);
    EXPECT_TRUE(copied->owns_cat_copy);
    EXPECT_EQ(copied->cat->class_name, "Fighter");
}

// The demo level with the demo's data: its rats and rat king come from their definitions and the
// three cats from their records, all on the meadow's grid.
TEST(CharacterFromCat, TheDemoEnemiesAndCatsStandOnTheMeadow) {
    DemoBattle demo;
    std::vector<CatData> cats(3);
    for (CatData& c : cats) c.set_class("Hunter", true);
    Character::cat_lookup = [&cats](Character&, int64_t id) -> CatData* {
        return id >= 0 && id < 3 ? &cats[size_t(id)] : nullptr;
    };
    ResourceManager::clear();
    reset_file_cache();
    resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
    BattleFixture b;
    b.services.adventure.cats.resize(3);
    for (size_t i = 0; i < 3; ++i) b.services.adventure.cats[i].id = int64_t(i);
    Level* level = b.scene->AddComponent<Level>(b.scene->create_entity(), std::string("meadow"));
    Character::cat_lookup = nullptr;
    ASSERT_TRUE(level->refusal.empty()) << level->refusal.at(0);
    int rats = 0, kings = 0, player_cats = 0;
    ComponentListRef<Character> all = b.control->GetSceneComponents<Character>();
    for (uint32_t i = 0; i < all.size(); ++i) {
        Character* c = all[i];
        ASSERT_NE(c->grid_object, nullptr);
        EXPECT_TRUE(b.grid->in_bounds(c->grid_object->cell)) << c->name;
        if (c->name == "Rat") {
            ++rats;
            EXPECT_EQ(c->max_health, 12);
            EXPECT_EQ(c->kind, CharacterKind::small);
            EXPECT_EQ(c->basic_attack->name, "Gnaw");
        } else if (c->name == "RatKing") {
            ++kings;
            EXPECT_EQ(c->kind, CharacterKind::boss);
            EXPECT_EQ(c->grid_object->footprint.size(), 4u);
        } else if (c->name == "PlayerCat") {
            ++player_cats;
            ASSERT_NE(c->cat, nullptr);
            EXPECT_EQ(c->kind_label, "Hunter");
            EXPECT_EQ(c->basic_attack->name, "BasicShot");
            EXPECT_LE(c->grid_object->cell.x, 2);
        }
    }
    EXPECT_EQ(rats + kings, 4);
    EXPECT_EQ(player_cats, 3);
    ResourceManager::clear();
    reset_file_cache();
}

}  // namespace
}  // namespace brennic::test::character_cat
