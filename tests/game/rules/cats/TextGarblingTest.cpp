// What a cat with a reading disorder sees of a text: letters swapped inside words, its own name and
// markup kept, the same every time for one cat and text; and the rare player name a new cat takes.
#include "game/rules/cats/TextGarbling.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/ComponentSystem/Context.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "util/core/Random.h"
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
