/*
 * Rewrites the words of a text while leaving a cat's name and bracketed markup alone. ScrambleText
 * does the walk: it seeds one generator, hides the name behind a bracketed mark, hands each run of
 * letters and digits to a WordOperation and then puts the name back. ScrambleLetters and CaveSpeak
 * are such operations; both keep the text's length, which the walk relies on because it continues
 * by index. CaveSpeak draws its words from a cache shared by all calls, while apply_dyslexia runs
 * the walk with ScrambleLetters.
 */
#include "game/rules/cats/TextGarbling.h"

#include <array>
#include <cwctype>
#include <vector>

#include "game/rules/cats/CatData.h"
#include "util/text/StringsDatabase.h"

namespace brennic::cats {
namespace {

constexpr std::u16string_view kNameMark = u"[CATNAME]";

// These four tests follow the character rules of the C locale in force, and look at one UTF-16
// unit at a time.
bool is_letter(char16_t c) { return std::iswalpha(static_cast<wint_t>(c)) != 0; }
bool is_word_unit(char16_t c) { return std::iswalnum(static_cast<wint_t>(c)) != 0; }
bool is_upper(char16_t c) { return std::iswupper(static_cast<wint_t>(c)) != 0; }
bool is_lower(char16_t c) { return std::iswlower(static_cast<wint_t>(c)) != 0; }

// c in the case of `like`: upper for an upper-case letter, lower for a lower-case one, else as it is.
char16_t in_case_of(char16_t c, char16_t like) {
    if (is_upper(like)) return static_cast<char16_t>(std::towupper(static_cast<wint_t>(c)));
    if (is_lower(like)) return static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
    return c;
}

void replace_all(std::u16string& text, std::u16string_view from, std::u16string_view to) {
    // An empty string is found at every position, so an empty name would make the loop insert
    // marks forever.
    if (from.empty()) return;
    // The search resumes behind the inserted text, so a replacement that contains `from` is not
    // replaced again.
    for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The cave words by length (row 0 holds the empty word alone), for the language they were read in.
struct CaveWords {
    std::string language;
    bool built = false;
    std::array<std::vector<std::u16string>, 6> rows;
};

const CaveWords& cave_words() {
    static CaveWords words;
    StringsDatabase& strings = strings_database();
    // A language change refills the rows, so a reference to a cave word must not be kept across
    // one.
    if (words.built && words.language == strings.language()) return words;
    static constexpr size_t kRowSizes[] = {1, 4, 7, 10, 14, 5};
    for (size_t n = 0; n < words.rows.size(); ++n) {
        std::vector<std::u16string>& row = words.rows[n];
        row.clear();
        // Length 0 has no string to look up; its one empty word lets an empty range pass through
        // CaveSpeak unchanged.
        if (n == 0) {
            row.emplace_back();
            continue;
        }
        for (size_t i = 0; i < kRowSizes[n]; ++i)
            row.push_back(strings.do_replacements(
                strings.lookup("STRINGFUCKUP_CAVESPEAK_" + std::to_string(n) + "CH_" + std::to_string(i), false)));
    }
    words.language = strings.language();
    words.built = true;
    return words;
}

const std::u16string& random_cave_word(size_t length, Random& r) {
    static const std::u16string kNoText;
    const std::vector<std::u16string>& row = cave_words().rows[length];
    if (row.empty()) return kNoText;
    return row[static_cast<size_t>(random_unit(r) * static_cast<double>(row.size()))];
}

// Writes `word` over the letters from `at` on: a letter takes the word's unit in its own case, any
// other unit stays and the word's unit is dropped.
void overwrite_with(std::u16string& text, size_t at, std::u16string_view word) {
    for (size_t k = 0; k < word.size() && at + k < text.size(); ++k) {
        const char16_t old = text[at + k];
        if (!is_letter(old)) continue;
        // The word's own capitals don't count: "ugh" over "B2b" gives "U2h", the g being lost to
        // the digit.
        text[at + k] = is_upper(old) ? static_cast<char16_t>(std::towupper(static_cast<wint_t>(word[k])))
                                     : static_cast<char16_t>(std::towlower(static_cast<wint_t>(word[k])));
    }
}

}  // namespace

std::u16string ScrambleText(std::u16string_view text, uint64_t seed, std::u16string_view name, const WordOperation& word) {
    uint64_t k = 0;
    // The first unit ends up in the lowest 16 bits: "abcd" gives 0x0064006300620061.
    if (text.size() >= 4)
        for (int i = 3; i >= 0; --i) k = (k << 16) | static_cast<uint16_t>(text[static_cast<size_t>(i)]);
    Random r;
    random_seed(r, seed ^ k);
    std::u16string out(text);
    // Comes after seeding, so the key is taken from the text with the real name in it. The mark's
    // brackets raise the depth below, which shields the name even inside a longer word: with the
    // name "Tom", "Tomcat" has just "cat" rewritten.
    replace_all(out, name, kNameMark);
    int depth = 0;
    size_t run = std::u16string::npos;
    for (size_t i = 0; i < out.size(); ++i) {
        const char16_t c = out[i];
        if (c == u'[') ++depth;
        if (c == u']') --depth;
        if (run == std::u16string::npos) {
            if (is_word_unit(c) && depth == 0) run = i;
        } else if (!is_word_unit(c) || depth != 0) {
            word(out, run, i, r);
            run = std::u16string::npos;
        }
    }
    // A word that reaches the end of the text has no following unit to close it in the loop.
    if (run != std::u16string::npos) word(out, run, out.size(), r);
    replace_all(out, kNameMark, name);
    return out;
}

void ScrambleLetters(std::u16string& text, size_t start, size_t end, Random& r) {
    const size_t length = end - start;
    const auto swaps = static_cast<size_t>(static_cast<double>(length) * random_luck_roll(-3, r));
    for (size_t n = 0; n < swaps; ++n) {
        const size_t i = start + static_cast<size_t>(random_unit(r) * static_cast<double>(length));
        const size_t j = start + static_cast<size_t>(random_unit(r) * static_cast<double>(length));
        const char16_t a = text[i], b = text[j];
        // A pair with a digit in it still uses up its turn and its two draws, so such words get
        // fewer real swaps.
        if (!is_letter(a) || !is_letter(b)) continue;
        // Case belongs to the position: swapping the two letters of "Ab" gives "Ba".
        text[j] = in_case_of(a, b);
        text[i] = in_case_of(b, a);
    }
}

void CaveSpeak(std::u16string& text, size_t start, size_t end, Random& r) {
    const size_t n = end - start;
    if (n < 6) {
        const std::u16string& word = random_cave_word(n, r);
        overwrite_with(text, start, word);
        if (word == u"i") text[start] = u'I';
        // A word whose translation is empty is left as it stands.
        start += word.empty() ? n : word.size();
    }
    // Starts as true so that a long word doesn't open with a one-letter cave word.
    bool after_single = true;
    while (start < end) {
        const int m = static_cast<int>(std::min<size_t>(end - start, 5));
        // Seven letters may split as 4, 1, 2: after the single letter two remain, so the minimum
        // of 2 takes both. With one letter left the minimum drops to 1, or the word could not be
        // finished.
        const int low = after_single && m >= 2 ? 2 : 1;
        const int length = random_int(low, m + 1, r);
        const std::u16string& word = random_cave_word(static_cast<size_t>(length), r);
        overwrite_with(text, start, word);
        // An empty translation moves on by the length asked for, so that the walk ends.
        const size_t placed = word.empty() ? static_cast<size_t>(length) : word.size();
        // Judged by the units the translation really has, which may differ from the length drawn.
        after_single = placed == 1;
        start += placed;
    }
}

std::u16string apply_dyslexia(std::u16string text, const CatData* cat) {
    if (cat == nullptr) return text;
    // Returns at the first match, so a second slot with the same passive doesn't scramble the text
    // again.
    for (const CatPassiveSlot& slot : cat->abilities.passive_slots)
        if (slot.name == "Dyslexia") return ScrambleText(text, static_cast<uint64_t>(cat->seed), cat->name, ScrambleLetters);
    return text;
}

}  // namespace brennic::cats
