// The party's team name: groups from the cats' classes, noun tags, adjective forms and format
// tokens, and the strings database left clean afterwards.
#include "game/rules/director/TeamName.h"

#include <set>

#include <gtest/gtest.h>

#include "game/rules/cats/CatData.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"
#include "util/text/StringsDatabase.h"

namespace brennic::director {
namespace {

RukObject ruk(const std::string& text) { return RukObject::load_from_text(text); }

// The strings database is shared by the whole process, so these tests load their own texts and
// empty both its table and its static replacements at the end. Otherwise one test's words or
// tokens would reach the next.
class TeamNames : public ::testing::Test {
protected:
    void SetUp() override { random_seed(r, 7); }
    void TearDown() override {
        strings_database().clear();
        strings_database().clear_static_replacements();
    }
    // One adjective and one noun in every group, so the draws cannot change the name.
    void texts(const std::string& adjective, const std::string& noun) {
        // The first row is the header, with en as the text column. The keys are the ones that the
        // team data below names in its formats and word lists.
        strings_database().load_table({{"key", "en"},
                                       {"TEAM_FORMAT", "{Adjective} {Nouns}"},
                                       {"TEAM_FORMAT_OF", "{Nouns} of {Adjective}"},
                                       {"ADJ", adjective},
                                       {"NOUN", noun},
                                       {"NO_CHARACTER_NAME", "Nobody"}},
                                      "teamnames.csv");
    }
    cats::CatData cat(const char16_t* name, const std::string& class_name) {
        cats::CatData c;
        c.name = name;
        c.class_name = class_name;
        c.gender = 1;
        return c;
    }
    // The format entry is the usual pattern; the one called of is taken when the adjective carries
    // the tag of. Misc holds the same words as Fighter, so a draw from either group gives the same
    // name.
    const RukObject data = ruk(
        "formats { format TEAM_FORMAT of TEAM_FORMAT_OF }"
        "Fighter { adjectives [ ADJ ] nouns [ NOUN ] }"
        "Misc { adjectives [ ADJ ] nouns [ NOUN ] }");
    Random r;
};

// No team-name data at all, or a class group without words: the departure goes on unnamed.
TEST_F(TeamNames, MissingDataNamesNoTeamAndGoesOn) {
    texts("Brave", "Paws");
    const cats::CatData a = cat(u"Ash", "Fighter");
    for (const char* text : {"", "formats { format TEAM_FORMAT } Fighter { }"}) {
        SCOPED_TRACE(text);
        TeamName team;
        generate_team_name({&a}, ruk(text), team, r);
        // Only the absence of the loaded words is checked, not the exact name: the texts exist in
        // the database, but without a word list no group may reach them.
        EXPECT_EQ(team.name.find(u"Brave"), std::u16string::npos);
        EXPECT_EQ(team.name.find(u"Paws"), std::u16string::npos);
    }
}

TEST_F(TeamNames, NounTagsAndAdjectiveFormsShapeTheName) {
    struct Case {
        const char* adjective;
        const char* noun;
        const char* name;
        bool singular;
    };
    // The parts of an adjective are its forms, counted from 0. A noun's tag aN picks form N, so a1
    // gives Bravest and a2 gives Bravo; female picks form 1 and male form 0. A number past the
    // last form, such as a5, falls back to form 0. Tags may stand before the noun, the last part
    // that is no tag is the noun, and an empty part is passed over. The tag of is not counted as a
    // form, so a1 on the last row is Grander.
    const Case cases[] = {
        {"Brave", "Paws", "Brave Paws", false},
        {"Brave|Bravest|Bravo", "Pack|singular|a1", "Bravest Pack", true},
        {"Brave|Bravest|Bravo", "Pack|female", "Bravest Pack", false},
        {"Brave|Bravest|Bravo", "Pack|a5", "Brave Pack", false},
        {"Brave|Bravest|Bravo", "a2|Pack", "Bravo Pack", false},
        {"Brave|Bravest|Bravo", "Claws|Pack|", "Brave Pack", false},
        {"Grand|of", "Paws|male", "Paws of Grand", false},
        {"of|Grand|Grander", "Paws|a1", "Paws of Grander", false},
    };
    const cats::CatData tom = cat(u"Tom", "Fighter");
    for (const Case& c : cases) {
        texts(c.adjective, c.noun);
        // Starts from an old name marked singular, so a row that expects false shows that the flag
        // is reset and not merely left alone.
        TeamName team{u"old", true};
        generate_team_name({&tom}, data, team, r);
        EXPECT_EQ(wide_to_utf8(team.name), c.name) << c.adjective << " / " << c.noun;
        EXPECT_EQ(team.singular, c.singular) << c.adjective << " / " << c.noun;
        strings_database().clear();
    }
}

TEST_F(TeamNames, LeavesNoReplacementNorGenderBehind) {
    texts("{catname}'s", "Paws");
    // One replacement is a fixed text and the other a function. Both were set before the call, and
    // both must be gone after it: generating a name clears the caller's static replacements along
    // with its own, so a caller has to set them again.
    strings_database().set_static_replacement(u"{weekday}", u"Friday");
    strings_database().set_static_replacement(u"{clock}", [] { return std::u16string(u"noon"); });
    const cats::CatData tom = cat(u"Tom", "Fighter");
    TeamName team;
    generate_team_name({&tom}, data, team, r);
    EXPECT_EQ(wide_to_utf8(team.name), "Tom's Paws");
    for (const char16_t* token : {u"{weekday}", u"{clock}", u"{catname}", u"{Adjective}", u"{Nouns}"})
        EXPECT_EQ(strings_database().do_replacements(token), token);
    // Tom's gender is 1, so a value of 3 shows that his was not left in the database.
    EXPECT_EQ(strings_database().gender(), 3);
}

TEST_F(TeamNames, TwoCatsGiveOneGroupEach) {
    strings_database().load_table({{"key", "en"},
                                   {"TEAM_FORMAT", "{Adjective} {Nouns}"},
                                   {"A_ADJ", "A"}, {"A_NOUN", "a"},
                                   {"B_ADJ", "B"}, {"B_NOUN", "b"},
                                   {"M_ADJ", "M"}, {"M_NOUN", "m"}},
                                  "teamnames.csv");
    // Words carry their group's letter, upper case for adjectives and lower case for nouns, so a
    // name such as "A b" tells which group gave which half.
    const RukObject two = ruk(
        "formats { format TEAM_FORMAT }"
        "Fighter { adjectives [ A_ADJ ] nouns [ A_NOUN ] }"
        "Mage { adjectives [ B_ADJ ] nouns [ B_NOUN ] }"
        "Misc { adjectives [ M_ADJ ] nouns [ M_NOUN ] }");
    const cats::CatData tom = cat(u"Tom", "Fighter"), ada = cat(u"Ada", "Mage");
    std::set<std::string> seen;
    // The order of the cats is drawn, so several seeds are needed to see both. The seed is part of
    // each failure message, which lets a bad draw be repeated.
    for (int seed = 0; seed < 40; ++seed) {
        random_seed(r, uint64_t(seed));
        TeamName team;
        generate_team_name({&tom, &ada}, two, team, r);
        const std::string name = wide_to_utf8(team.name);
        EXPECT_NE(name, "A a") << seed;
        EXPECT_NE(name, "B b") << seed;
        seen.insert(name);
    }
    EXPECT_TRUE(seen.count("A b") && seen.count("B a")) << "either cat may give the adjective";
}

TEST_F(TeamNames, PreferringTheCatShowsALoneCatsNameAndKeepsTheTeamName) {
    texts("Brave", "Paws");
    const cats::CatData tom = cat(u"Tom", "Fighter");
    struct Case {
        std::vector<const cats::CatData*> party;
        bool prefer_cat;
        const char* shown;
        bool singular;
    };
    // The cat's own name is shown only for a party of exactly one entry; the same cat listed twice
    // already counts as a team. An empty party takes the NO_CHARACTER_NAME text.
    const Case cases[] = {
        {{&tom}, true, "Tom", true},
        {{&tom}, false, "Brave Paws", false},
        {{&tom, &tom}, true, "Brave Paws", false},
        {{}, true, "Nobody", false},
    };
    for (const Case& c : cases) {
        TeamName team;
        EXPECT_EQ(wide_to_utf8(team_name_shown(c.party, c.prefer_cat, data, team, r)), c.shown);
        EXPECT_EQ(team_name_singular(c.party, c.prefer_cat, data, team, r), c.singular) << c.shown;
        // The team name is generated and stored even when Tom's own name is the one shown, so it
        // is ready once the party grows. An empty party stores nothing.
        EXPECT_EQ(wide_to_utf8(team.name), c.party.empty() ? "" : "Brave Paws") << "generated on first use";
    }
}

}  // namespace
}  // namespace brennic::director
