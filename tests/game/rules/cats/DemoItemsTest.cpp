// The demo's wearable items add the stats their data gives to whoever wears them.
#include <gtest/gtest.h>

#include "game/rules/items/Equipment.h"
#include "game/rules/items/EquipmentRules.h"
#include "tests/game/rules/cats/CatTestContent.h"

using namespace brennic::cats;
using namespace brennic::items;

namespace brennic::test {
namespace {

TEST(DemoItems, EachDemoItemAddsTheStatOfItsData) {
    InstalledContent content(demo_content());
    struct Case {
        const char* item;
        int stat;  // str, dex, con, int, spd, cha, lck
    };
    const Case cases[] = {{"FighterCollar", 0}, {"Bandana", 4}, {"RoundGlasses", 3},
                          {"Stick", 0},         {"Pebble", 6},  {"ManaCrystal", 3}};
    for (const Case& k : cases) {
        Equipment item;
        item.name = k.item;
        const CatStats stats = ItemStats(item);
        for (int i = 0; i < CatStats::kCount; ++i) EXPECT_EQ(stats[i], i == k.stat ? 1 : 0) << k.item << " stat " << i;
    }
}

}  // namespace
}  // namespace brennic::test
