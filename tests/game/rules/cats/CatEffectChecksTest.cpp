// Names that a cat's effect sources refer to are checked at load, each unknown one reported with
// the file and the entry that wrote it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "tests/game/rules/cats/CatTestContent.h"

using namespace brennic::cats;
using namespace brennic::content;
using namespace brennic::items;

namespace brennic {
namespace {

using test::ruk;

std::string file_of(std::string_view table, const std::string& name) {
    return "data/" + std::string(table) + "/" + name + ".ruk";
}

TEST(CatEffectChecks, UnknownNamesAreReportedWithFileAndEntry) {
    CatContent content;
    content.ability_definitions = ruk("Bite { } Leap { }");
    content.items = ruk(R"(
        Fang { kind weapon attack Bite move Flyy set [Hunt "*" Hnt] }
        Odd { kind tail }
        Fine { kind trinket move Leap set Hunt }
    )");
    content.item_setbonuses = ruk("Hunt { }");
    content.classes = ruk(R"(
        Fighter { innate_items { head Fang tail Fine neck Shoe } }
    )");
    content.passive_definitions = ruk(R"(
        Gift { bonus_items [Fine Boot] 2 { bonus_items [Glove] override_basic_attack Bitee } }
        Lock { lock_item_slot { slot [head none hat] } override_move None }
    )");
    content.mutations = ruk(R"(
        mouth { 4 { override_basic_attack Chomp } }
    )");
    ContentErrors errors;
    check_effect_references(content, file_of, errors);
    const std::vector<std::string> expected = {
        R"(data/classes/Fighter.ruk: key "Fighter.innate_items.tail": no item slot named "tail" (no mod folder))",
        R"(data/classes/Fighter.ruk: key "Fighter.innate_items.neck": no item named "Shoe" (no mod folder))",
        R"(data/passives/Gift.ruk: key "Gift.bonus_items": no item named "Boot" (no mod folder))",
        R"(data/passives/Gift.ruk: key "Gift.2.bonus_items": no item named "Glove" (no mod folder))",
        R"(data/passives/Gift.ruk: key "Gift.2.override_basic_attack": no ability named "Bitee" (no mod folder))",
        R"(data/passives/Lock.ruk: key "Lock.lock_item_slot.slot": no item slot named "hat" (no mod folder))",
        R"(data/items/Fang.ruk: key "Fang.move": no ability named "Flyy" (no mod folder))",
        R"(data/items/Fang.ruk: key "Fang.set": no item set named "Hnt" (no mod folder))",
        R"(data/items/Odd.ruk: key "Odd.kind": no item kind named "tail" (no mod folder))",
        R"(data/mutations/mouth.ruk: key "mouth.4.override_basic_attack": no ability named "Chomp" (no mod folder))",
    };
    EXPECT_EQ(errors.messages(), expected);
}

TEST(CatEffectChecks, ALoadedFolderNamesTheFileThatDefinedTheEntry) {
    CatContent content;
    content.items = ruk("Fine { kind trinket }");
    content.passive_definitions = ruk("Gift { bonus_items [Boot] }");
    ContentErrors errors;
    // Without the load's record of files, the folder stands in for the file.
    content.check_references(errors);
    ASSERT_EQ(errors.messages().size(), 1u);
    EXPECT_EQ(errors.messages()[0], R"(data/passives: key "Gift.bonus_items": no item named "Boot" (no mod folder))");
}

// A passive entry names the class or status attach_passive builds in battle; a typo is named
// with its file and entry at load instead of a warning in the middle of a battle.
TEST(CatEffectChecks, APassiveEntryOfNoClassIsReportedWithFileAndEntry) {
    CatContent content;
    content.passive_definitions = ruk("Tough { passives { AddMaxHealth 2 Bleed 1 Status 1 AddMaxHelth 2 } }");
    content.mutations = ruk("mouth { 4 { passives { DodgeChance 5 Dodgechance 5 } } }");
    content.items = ruk("Cap { kind head passives { HPGainBlock true HpGainBlock true } }");
    ContentErrors errors;
    content.check_references(errors);
    const std::vector<std::string> expected = {
        R"(data/passives: key "Tough.passives.AddMaxHelth": no passive or status class named "AddMaxHelth" (no mod folder))",
        R"(data/items: key "Cap.passives.HpGainBlock": no passive or status class named "HpGainBlock" (no mod folder))",
        R"(data/mutations: key "mouth.4.passives.Dodgechance": no passive or status class named "Dodgechance" (no mod folder))",
    };
    EXPECT_EQ(errors.messages(), expected);
}

// The demo's items, sets, passives and mutations work together as a player would see them.
TEST(CatEffectChecks, TheDemoScrapperSetAndItsWearer) {
    ResourceManager::clear();
    reset_file_cache();
    resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
    ContentErrors errors;
    test::InstalledContent content(CatContent::load(errors));
    for (const std::string& m : errors.messages()) ADD_FAILURE() << m;

    CatData cat;
    cat.class_name = "Colorless";
    for (const char* name : {"TinCanHelmet", "RustyNail", "BottleCapShield"}) {
        Equipment item(name);
        cat.equipment[item.GetKind()] = item;
    }
    // Helmet con 1, nail str 2, cap con 1 and max health 4; the set str 1, con 1, max health 5.
    EXPECT_EQ(cat.GetStats(), (CatStats{8, 5, 8, 5, 5, 5, 5}));
    EXPECT_EQ(cat.GetMaxHealth(), 4 * 8 + 4 + 5);
    EXPECT_EQ(cat.GetBasicAttack(), "NailStab");
    EXPECT_EQ(cat.GetBasicAttackItemId(), cat.equipment[Equipment::kWeapon].id);

    // Barefoot closes head, face and neck: the helmet comes off and the set breaks up.
    cat.SetPassiveSlot("Barefoot", 0, 1);
    EXPECT_EQ(cat.equipment[Equipment::kHead].id, -1);
    EXPECT_EQ(cat.GetStats(), (CatStats{7, 5, 6, 5, 8, 5, 5}));
    ResourceManager::clear();
    reset_file_cache();
}

}  // namespace
}  // namespace brennic
