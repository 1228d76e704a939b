// Texts as a cat with a reading disorder sees them: the letters inside its words partly swapped;
// and as a cat without a mind of its own speaks them: every word in cave-speak.
// The cat's own name and bracketed markup are never touched, and one cat always sees one text the
// same way: the garbling is seeded from the cat and the text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "util/core/Random.h"

namespace brennic::cats {

class CatData;

// Rewrites the code units of text from start up to (not including) end in place.
using WordOperation = std::function<void(std::u16string& text, size_t start, size_t end, Random& r)>;

// A copy of text whose runs of letters and digits outside "[...]" markup are each handed to
// `word`; the generator is seeded with seed XOR the first four code units (little-endian, 0 for a
// shorter text). Every occurrence of name stays as it is.
std::u16string ScrambleText(std::u16string_view text, uint64_t seed, std::u16string_view name, const WordOperation& word);

// Swaps about a fifth of a word's letters in pairs, each position keeping its own case; digits
// stay where they are.
void ScrambleLetters(std::u16string& text, size_t start, size_t end, Random& r);

// Overwrites a word with short cave words of the localised lists "STRINGFUCKUP_CAVESPEAK_<n>CH_<i>"
// (n letters each): a word of up to five letters by one word of its own length, a longer one by a
// run of words whose lengths add up to its own, the first of two letters or more, and a one-letter
// word after another only for the word's last letter. Letters keep
// their case ("i" alone is written "I"); digits stay, and the letters that would fall on them are
// lost.
void CaveSpeak(std::u16string& text, size_t start, size_t end, Random& r);

// The text as the cat reads it: scrambled when one of its four passive slots holds "Dyslexia",
// else unchanged (also without a cat).
std::u16string apply_dyslexia(std::u16string text, const CatData* cat);

}  // namespace brennic::cats
