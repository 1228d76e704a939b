#include "game/rules/cats/TextGarbling.h"

#include <cwctype>

#include "game/rules/cats/CatData.h"

namespace brennic::cats {
namespace {

constexpr std::u16string_view kNameMark = u"[CATNAME]";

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
    if (from.empty()) return;
    for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

std::u16string ScrambleText(std::u16string_view text, uint64_t seed, std::u16string_view name, const WordOperation& word) {
    uint64_t k = 0;
    if (text.size() >= 4)
        for (int i = 3; i >= 0; --i) k = (k << 16) | static_cast<uint16_t>(text[static_cast<size_t>(i)]);
    Random r;
    random_seed(r, seed ^ k);
    std::u16string out(text);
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
        if (!is_letter(a) || !is_letter(b)) continue;
        text[j] = in_case_of(a, b);
        text[i] = in_case_of(b, a);
    }
}

std::u16string apply_dyslexia(std::u16string text, const CatData* cat) {
    if (cat == nullptr) return text;
    for (const CatPassiveSlot& slot : cat->abilities.passive_slots)
        if (slot.name == "Dyslexia") return ScrambleText(text, static_cast<uint64_t>(cat->seed), cat->name, ScrambleLetters);
    return text;
}

}  // namespace brennic::cats
