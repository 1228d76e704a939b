// Element names and the water rule; the faction tables.
#include <gtest/gtest.h>

#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/content/ContentSource.h"
#include "util/ruk/RukObject.h"

using namespace brennic::battlefield;
using namespace brennic::content;

namespace brennic {
namespace {

// A miss is told by the returned bool, not by the element: "NONE" is found and yields
// Element::none, while "" and "firestorm" are not found. A match needs the whole name, so
// "firestorm" does not pass as fire.
TEST(Elements, NamesMapCaseInsensitivelyAndUnnamedBitsHaveNoName) {
    struct Case {
        const char* name;
        bool found;
        Element e;
    };
    const Case cases[] = {
        {"Fire", true, Element::fire},          {"NONE", true, Element::none},
        {"lesser_water", true, Element::lesser_water}, {"Very_Hot", true, Element::very_hot},
        {"conducted", true, Element::conducted}, {"", false, Element::none},
        {"firestorm", false, Element::none},
    };
    for (const Case& k : cases) {
        Element e = Element::none;
        EXPECT_EQ(find_element(k.name, e), k.found) << k.name;
        // The element is compared for found names alone; what a failed lookup leaves in e is not
        // laid down here.
        if (k.found) { EXPECT_EQ(e, k.e) << k.name; }
    }
    EXPECT_EQ(element_name(Element::unnamed_28), "");
    EXPECT_EQ(element_name(Element::unnamed_34), "");
    EXPECT_EQ(element_name(Element::greater_water), "greater_water");
}

TEST(Elements, AnUnknownElementNameIsFatal) {
    // The text shows the name in lower case although "Plasma" was passed, so the name is folded
    // before the message is built. The statement runs in a child process, which lets the test
    // itself survive the abort.
    EXPECT_DEATH(str_to_element("Plasma"), "no element named: plasma");
}

TEST(Elements, WaterGradesImplyEachOther) {
    struct Case {
        Element added;
        bool water, greater, lesser;
    };
    // Asking for water is answered by any grade. Asking for greater_water is refused by a list
    // that holds just lesser_water, while lesser_water is implied by both others.
    for (const Case& k : {Case{Element::water, true, true, true}, Case{Element::greater_water, true, true, true},
                          Case{Element::lesser_water, true, false, true}}) {
        const ElementList l(k.added);
        EXPECT_EQ(l.has(Element::water), k.water);
        EXPECT_EQ(l.has(Element::greater_water), k.greater);
        EXPECT_EQ(l.has(Element::lesser_water), k.lesser);
    }
    const ElementList fire(Element::none, Element::fire);
    // Element::none adds no bit: with fire beside it the first word is exactly 1 << 2.
    EXPECT_EQ(fire.words[0], 1u << 2);
    EXPECT_EQ(fire.words[1], 0u);
    // The implied grade is stored as a bit of its own: greater_water sets bits 4 and 5 of the
    // second word, lesser_water bit 5 alone.
    EXPECT_EQ(ElementList(Element::greater_water).words[1], (1u << 4) | (1u << 5));
    EXPECT_EQ(ElementList(Element::lesser_water).words[1], 1u << 5);
}

TEST(Elements, ContentNamingAnUnknownElementReportsTheFileAndEntry) {
    RukObject entry = RukObject::load_from_text(R"(elements [ fire Frost water ])");
    ContentSource source{"data/passives.ruk", {"mods/cold/"}};
    ContentErrors errors;
    const ElementList list = read_element_list(entry, "ColdSnap", "elements", source, errors);
    // The unknown name in the middle is dropped and reading goes on, so water, which follows
    // Frost, still lands in the list and exactly one error is collected.
    EXPECT_TRUE(list.has(Element::fire));
    EXPECT_TRUE(list.has(Element::water));
    ASSERT_EQ(errors.messages().size(), 1u);
    EXPECT_EQ(errors.messages()[0],
              "data/passives.ruk: key \"ColdSnap.elements\": no element named: frost (mod folder \"mods/cold/\")");
}

TEST(Faction, TablesAnswerAllianceAndHostilityOneWay) {
    struct Case {
        int16_t viewer, other;
        bool allied, enemies;
    };
    // Rows are viewer, other, allied, enemies. Hostility depends on who looks: 1 sees 7 as an
    // enemy, 7 does not see 1 so. Both answers may be false, and sharing a faction is not enough
    // to be allied: 0 and 7 are not allied with themselves.
    const Case cases[] = {
        {7, 7, false, false},  {2, 2, true, false},   {0, 0, false, false}, {1, 7, false, true},
        {7, 1, false, false},  {11, 12, false, true}, {12, 11, false, true}, {2, 11, false, true},
        {11, 1, false, false}, {4, 2, false, true},   {2, 4, false, false}, {5, 3, true, false},
        {14, 14, true, false}, {-1, 2, false, true},  {-1, -1, true, false}, {13, 13, true, false},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(Faction::AreAllied(k.viewer, k.other), k.allied) << k.viewer << " " << k.other;
        EXPECT_EQ(Faction::AreEnemies(k.viewer, k.other), k.enemies) << k.viewer << " " << k.other;
    }
    // Alliance, unlike hostility, has to read the same from both sides for every pair in the
    // table.
    for (int16_t a = 0; a < Faction::kCount; ++a)
        for (int16_t b = 0; b < Faction::kCount; ++b) EXPECT_EQ(Faction::AreAllied(a, b), Faction::AreAllied(b, a));
}

TEST(Faction, InversionOfAnUnknownFactionIsItself) {
    struct Case {
        int16_t faction, inverted;
    };
    // Inverting twice need not lead back: 4 gives 1, and 1 gives 2. The values -1, 14 and -32768
    // come back unchanged.
    for (const Case& k : {Case{0, 0}, Case{1, 2}, Case{2, 1}, Case{3, 3}, Case{4, 1}, Case{5, 5}, Case{6, 1},
                          Case{13, 1}, Case{-1, -1}, Case{14, 14}, Case{-32768, -32768}})
        EXPECT_EQ(Faction::Inverted(k.faction), k.inverted) << k.faction;
}

TEST(Faction, NamesAreExactAndAnUnknownNameGivesMinusOne) {
    EXPECT_EQ(Faction::StrToFaction("allies"), 1);
    EXPECT_EQ(Faction::StrToFaction("kaiju2"), 12);
    // Case matters here, unlike in element names.
    EXPECT_EQ(Faction::StrToFaction("Allies"), -1);
    EXPECT_EQ(Faction::StrToFaction(""), -1);
}

}  // namespace
}  // namespace brennic
