// What a cat with a reading disorder sees of a text: letters swapped inside words, its own name and
// markup kept, the same every time for one cat and text; and the rare player name a new cat takes.
#include "game/rules/cats/TextGarbling.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/ComponentSystem/Context.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "util/core/Random.h"
#include "util/text/Csv.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"

namespace brennic::cats {
namespace {

std::u16string scrambled(const std::u16string& text, uint64_t seed, const std::u16string& name = u"") {
    return ScrambleText(text, seed, name, ScrambleLetters);
}

// The letters of each word, in any order, with case left at its position.
std::multiset<char16_t> lower_letters(const std::u16string& s) {
    std::multiset<char16_t> out;
    for (char16_t c : s) out.insert(c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c);
    return out;
}

TEST(TextGarbling, WordsKeepTheirLettersCasesAndDigitsWhileMarkupAndTheNameStay) {
    const std::u16string text = u"Whiskers swipes [c:FF0000]Fireball[/c] at Whiskersson for 12 damage, Reaching far";
    std::set<std::u16string> seen;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        const std::u16string out = scrambled(text, seed, u"Whiskers");
        EXPECT_EQ(out, scrambled(text, seed, u"Whiskers")) << "one cat sees one text the same way";
        ASSERT_EQ(out.size(), text.size());
        EXPECT_EQ(out.substr(0, 8), u"Whiskers");
        EXPECT_EQ(out.substr(16, 10), u"[c:FF0000]") << wide_to_utf8(out);
        EXPECT_EQ(out.substr(34, 4), u"[/c]");
        EXPECT_EQ(out.substr(42, 8), u"Whiskers") << "the name inside a longer word too";
        EXPECT_EQ(out.substr(58, 2), u"12");
        EXPECT_EQ(lower_letters(out), lower_letters(text));
        // Each position keeps its case: capitals stay where the capitals were.
        for (size_t i = 0; i < text.size(); ++i) EXPECT_EQ(text[i] >= u'A' && text[i] <= u'Z', out[i] >= u'A' && out[i] <= u'Z') << i;
        seen.insert(out);
    }
    EXPECT_GT(seen.size(), 10u) << "other cats see it otherwise";
    EXPECT_TRUE(seen.count(text) < 2);
}

TEST(TextGarbling, OnlyADyslexicCatSeesTheTextGarbled) {
    const std::u16string text = u"Scratches every enemy around the caster";
    CatData plain;
    plain.seed = 77;
    CatData dyslexic = plain;
    dyslexic.abilities.passive_slots[CatAbilitySlots::kDisorder1].name = "Dyslexia";
    EXPECT_EQ(apply_dyslexia(text, nullptr), text);
    EXPECT_EQ(apply_dyslexia(text, &plain), text);
    EXPECT_EQ(apply_dyslexia(text, &dyslexic), scrambled(text, 77));
    EXPECT_NE(apply_dyslexia(text, &dyslexic), text);
    // A text shorter than four units is seeded by the cat alone.
    EXPECT_EQ(apply_dyslexia(u"Zap", &dyslexic), scrambled(u"Zap", 77));
}

// Cave words of one kind a length, so that what a short word becomes does not hang on the draw.
void load_cave_words() {
    CsvTable rows{{"key", "en"}};
    const char16_t* words[] = {u"", u"i", u"ug", u"grr", u"oogh", u"ungaa"};
    const int sizes[] = {0, 4, 7, 10, 14, 5};
    for (int n = 1; n <= 5; ++n)
        for (int i = 0; i < sizes[n]; ++i)
            rows.push_back({"STRINGFUCKUP_CAVESPEAK_" + std::to_string(n) + "CH_" + std::to_string(i), wide_to_utf8(words[n])});
    strings_database().clear();
    strings_database().load_table(rows);
    strings_database().set_language("en");
}

std::u16string caved(const std::u16string& text, uint64_t seed, const std::u16string& name = u"") {
    return ScrambleText(text, seed, name, CaveSpeak);
}

TEST(TextGarbling, CaveSpeakKeepsCaseDigitsMarkupAndTheName) {
    load_cave_words();
    struct Case {
        std::u16string text, name, shown;
    };
    const Case cases[] = {
        {u"Hello there", u"", u"Ungaa ungaa"},
        {u"i am Tom", u"Tom", u"I ug Tom"},
        {u"a 5 [c:FF0000]Fire[/c] now", u"", u"I I [c:FF0000]Oogh[/c] grr"},
        {u"Tomcat runs", u"Tom", u"Tomgrr oogh"},
        {u"h4t [img:str] OK", u"", u"g4r [img:str] UG"},
        {u"", u"Tom", u""},
    };
    for (const Case& c : cases) {
        for (uint64_t seed : {1u, 2u, 99u}) EXPECT_EQ(caved(c.text, seed, c.name), c.shown) << wide_to_utf8(c.text);
    }
    strings_database().clear();
}

// A long word becomes a run of cave words as long as it, the first of two letters at least and two
// one-letter words in a row only for its last letter; the first letter keeps its capital.
TEST(TextGarbling, ALongWordBecomesSeveralCaveWordsOfItsLength) {
    load_cave_words();
    const std::u16string words[] = {u"i", u"ug", u"grr", u"oogh", u"ungaa"};
    std::set<std::u16string> seen;
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        const std::u16string out = caved(u"Whiskered", seed);
        ASSERT_EQ(out.size(), 9u);
        EXPECT_TRUE(out[0] >= u'A' && out[0] <= u'Z') << wide_to_utf8(out);
        std::u16string rest = out;
        rest[0] = static_cast<char16_t>(rest[0] - u'A' + u'a');
        // Split it back into cave words: each piece must be one, the first not "i".
        std::vector<size_t> lengths;
        std::function<bool(size_t, bool)> split = [&](size_t at, bool after_single) {
            if (at == rest.size()) return true;
            for (const std::u16string& w : words) {
                if (rest.compare(at, w.size(), w) != 0) continue;
                if (w.size() == 1 && after_single && at + 1 != rest.size()) continue;
                lengths.push_back(w.size());
                if (split(at + w.size(), w.size() == 1)) return true;
                lengths.pop_back();
            }
            return false;
        };
        EXPECT_TRUE(split(0, true)) << wide_to_utf8(out);
        EXPECT_GE(lengths.size(), 2u);
        seen.insert(out);
    }
    EXPECT_GT(seen.size(), 2u) << "the split hangs on the cat and the text";
    strings_database().clear();
}

TEST(PlayerNames, OnlyShortNamesOfTheAllowedCharactersAreTaken) {
    struct Case {
        std::vector<std::string> names;
        std::set<std::string> possible;
    };
    const Case cases[] = {
        {{"Ann", "Bo_b-2.|'*!@$%&"}, {"Ann", "Bo_b-2.|'*!@$%&"}},
        {{"twenty_one_characters"}, {""}},
        {{"exactly_twenty_chars"}, {"exactly_twenty_chars"}},
        {{"Zo\xc3\xab", "a,b", "tab\there"}, {""}},
        {{"Zo\xc3\xab", ""}, {""}},
        {{}, {""}},
    };
    for (const Case& c : cases) {
        Random r;
        random_seed(r, 9);
        for (int i = 0; i < 20; ++i) EXPECT_EQ(c.possible.count(pick_player_name(c.names, r)), 1u) << c.names.size();
    }
    Random r;
    random_seed(r, 9);
    Random copy = r;
    (void)pick_player_name({"a,b"}, r);
    EXPECT_EQ(random_next(r), random_next(copy)) << "no draw when no name qualifies";
}

TEST(PlayerNames, AboutOneNewCatInAThousandIsNamedAfterThePlayerWhenTheGameKnowsThePlayer) {
    auto content = std::make_shared<CatContent>();
    content->male_names = {"Tom"};
    content->female_names = {"Tabby"};
    content->neutral_names = {"Pat"};
    auto count_player = [&](Context* context) {
        ScopedRunningContext running(context);
        random_seed(thread_random, 11);
        int named = 0;
        for (int i = 0; i < 20000; ++i) named += content->GenerateCatName(0, true) == u"Ann";
        return named;
    };
    Context with_player;
    with_player.player_names = {"Ann", "Bad,Name"};
    const int named = count_player(&with_player);
    EXPECT_GE(named, 8);
    EXPECT_LE(named, 40);
    Context headless;
    EXPECT_EQ(count_player(&headless), 0);
    EXPECT_EQ(count_player(nullptr), 0);
}

// Without the player's names the rare branch still draws among them (the own name is then the
// empty one), so a game without them draws the same names, in the same order, as one whose only
// name is the empty one, and the draws after the rare branch stay in step.
TEST(PlayerNames, WithoutThePlayersNamesTheRareBranchStillTakesItsDraw) {
    auto content = std::make_shared<CatContent>();
    content->male_names = {"Tom", "Tim", "Ted", "Taz", "Tex"};
    content->female_names = {"Tabby"};
    content->neutral_names = {"Pat"};
    auto names_drawn = [&](Context* context) {
        ScopedRunningContext running(context);
        random_seed(thread_random, 11);
        std::u16string all;
        for (int i = 0; i < 20000; ++i) all += content->GenerateCatName(0, true) + u",";
        return all;
    };
    Context own_name_only;
    own_name_only.player_names = {""};
    const std::u16string expected = names_drawn(&own_name_only);
    Context headless;
    EXPECT_TRUE(names_drawn(&headless) == expected);
    EXPECT_TRUE(names_drawn(nullptr) == expected);
}

}  // namespace
}  // namespace brennic::cats
