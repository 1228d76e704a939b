// How a cat is named in text: the shown name with its templates, stars and icon, and the
// placeholders ("{catname}", "{he}", ...) that texts about a cat are written with.
#include <algorithm>
#include <cstdlib>

#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "util/text/StringsDatabase.h"

namespace brennic::cats {
namespace {

void add_unique(std::vector<std::string>& keys, const RukObject& value) {
    if (!value.exists()) return;
    const std::string key = value.get_string_or("");
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
}

bool is_space(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; }

std::vector<std::u16string> words_of(const std::u16string& text) {
    std::vector<std::u16string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_space(text[i])) ++i;
        const size_t start = i;
        while (i < text.size() && !is_space(text[i])) ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// The whole word as a decimal number, or 0. Only digits, a sign, a point and an exponent make
// one: "inf", "nan" or a hexadecimal word would otherwise read as numbers, and a NaN priority
// would leave the order of the templates undefined.
double priority_of(const std::u16string& word) {
    const std::string narrow = wide_to_utf8(word);
    bool digit = false;
    for (char ch : narrow) {
        if (ch >= '0' && ch <= '9')
            digit = true;
        else if (ch != '+' && ch != '-' && ch != '.' && ch != 'e' && ch != 'E')
            return 0.0;
    }
    if (!digit) return 0.0;
    char* end = nullptr;
    const double v = std::strtod(narrow.c_str(), &end);
    return end && *end == '\0' && !narrow.empty() ? v : 0.0;
}

// Pronoun keys by placeholder stem, for gender 0, 1 and 2 (also no cat).
struct PronounRow {
    const char* stem;
    const char* keys[3];
};
constexpr PronounRow kPronouns[] = {
    {"he", {"PRONOUN_HE_LOWER", "PRONOUN_SHE_LOWER", "PRONOUN_THEY_LOWER"}},
    {"He", {"PRONOUN_HE_UPPER", "PRONOUN_SHE_UPPER", "PRONOUN_THEY_UPPER"}},
    {"he's", {"PRONOUN_HE_S_LOWER", "PRONOUN_SHE_S_LOWER", "PRONOUN_THEYRE_LOWER"}},
    {"He's", {"PRONOUN_HE_S_UPPER", "PRONOUN_SHE_S_UPPER", "PRONOUN_THEYRE_UPPER"}},
    {"his", {"PRONOUN_HIS_LOWER", "PRONOUN_HER_POSSESSIVE_LOWER", "PRONOUN_THEIR_LOWER"}},
    {"His", {"PRONOUN_HIS_UPPER", "PRONOUN_HER_POSSESSIVE_UPPER", "PRONOUN_THEIR_UPPER"}},
    {"him", {"PRONOUN_HIM_LOWER", "PRONOUN_HER_LOWER", "PRONOUN_THEM_LOWER"}},
    {"Him", {"PRONOUN_HIM_UPPER", "PRONOUN_HER_UPPER", "PRONOUN_THEM_UPPER"}},
    {"himself", {"PRONOUN_HIMSELF_LOWER", "PRONOUN_HERSELF_LOWER", "PRONOUN_THEMSELF_LOWER"}},
    {"Himself", {"PRONOUN_HIMSELF_UPPER", "PRONOUN_HERSELF_UPPER", "PRONOUN_THEMSELF_UPPER"}},
};

// "{" + stem + suffix + tail + "}": the suffix goes before an "'s" tail ("{catname2's}").
std::u16string placeholder(std::string_view stem, const std::u16string& suffix, std::u16string_view tail = {}) {
    std::u16string key = u"{";
    key += utf8_to_wide(stem);
    key += suffix;
    key += tail;
    key += u"}";
    return key;
}

void register_pronouns(StringsDatabase& db, const std::u16string& suffix, int gender) {
    for (const PronounRow& row : kPronouns) {
        std::string_view stem = row.stem;
        std::u16string_view tail;
        if (stem.ends_with("'s")) {
            stem.remove_suffix(2);
            tail = u"'s";
        }
        db.set_static_replacement(placeholder(stem, suffix, tail), db.get_text(row.keys[gender]));
    }
}

}  // namespace

std::u16string CatData::GetDisplayName(equipment_bonus& multipliers, bool with_icon) const {
    if (multipliers.set_bonus == -1) multipliers = GetEquipmentBonus();
    const CatContent& content = cat_content();
    std::u16string stars_prefix;
    for (size_t i = 0; i < stars.size(); ++i) stars_prefix += u"[img:star]";

    std::vector<std::string> keys;
    for (const CatPassiveSlot& slot : abilities.passive_slots) {
        const RukObject& definition = content.passive_definitions.child(slot.name);
        if (definition.exists()) add_unique(keys, passive_level_value(definition, slot.level, "name_mod"));
    }
    for (const Equipment& item : equipment.slots)
        if (item.id != -1) add_unique(keys, content.items.child(item.name).child("name_mod"));
    for (const std::string& set : list_active_item_sets(equipment, multipliers.set_bonus))
        add_unique(keys, content.item_setbonuses.child(set).child("name_mod"));
    for (const RukObject* mutation : GetMutations()) add_unique(keys, mutation->child("name_mod"));

    std::u16string shown = name;
    if (!keys.empty()) {
        StringsDatabase& db = strings_database();
        // The templates are looked up in this cat's gender on this thread alone: a name is built
        // on the thread of the director that shows it, and others build theirs at the same time.
        const ScopedGender scoped_gender(gender);
        struct Template {
            std::u16string text;
            double priority;
        };
        std::vector<Template> templates;
        for (const std::string& key : keys) {
            const std::vector<std::u16string> words = words_of(db.lookup(key, true));
            // A key with no text at all has no template to apply.
            if (words.empty()) continue;
            templates.push_back({words[0], words.size() > 1 ? priority_of(words[1]) : 0.0});
        }
        std::stable_sort(templates.begin(), templates.end(),
                         [](const Template& a, const Template& b) { return a.priority < b.priority; });
        for (const Template& t : templates) {
            StringReplacements so_far;
            so_far.replacements[u"{Catname}"] = StringReplacements::static_replacement(shown);
            shown = db.do_replacements(t.text, &so_far);
        }
    }
    std::u16string result = stars_prefix.empty() ? shown : (shown.empty() ? stars_prefix : stars_prefix + u" " + shown);
    if (with_icon && !name_icon.empty()) result = u"[img:" + utf8_to_wide(name_icon) + u"]" + result;
    return result;
}

void set_cat_text_replacements(const CatData& cat, const std::string& suffix_utf8) {
    StringsDatabase& db = strings_database();
    const std::u16string suffix = utf8_to_wide(suffix_utf8);
    const std::u16string shown = cat.GetDisplayName(false);
    if (suffix.empty()) db.set_gender(cat.gender);
    db.set_static_replacement(placeholder("Catname", suffix), shown);
    db.set_static_replacement(placeholder("catname", suffix), shown);
    // The possessive format names "{catname}"; with a suffix that placeholder belongs to another
    // cat (or none), so the format is filled with this cat's own name.
    StringReplacements own;
    own.replacements[u"{catname}"] = StringReplacements::static_replacement(shown);
    own.replacements[u"{Catname}"] = StringReplacements::static_replacement(shown);
    db.set_static_replacement(placeholder("Catname", suffix, u"'s"),
                              db.do_replacements(db.lookup("CATNAME_POSSESSIVE_FORMAT", true), &own));
    db.set_static_replacement(placeholder("catname", suffix, u"'s"),
                              db.do_replacements(db.lookup("CATNAME_POSSESSIVE_FORMAT", true), &own));
    if (cat.gender >= 0 && cat.gender <= 2) register_pronouns(db, suffix, cat.gender);
    db.set_static_replacement(placeholder("gendericon", suffix), cat.GetGenderIcon());
}

void set_unknown_cat_text_replacements() {
    StringsDatabase& db = strings_database();
    db.set_static_replacement(u"{Catname}", db.get_text("CATNAME_UNKNOWN_NAME"));
    db.set_static_replacement(u"{catname}", db.get_text("CATNAME_UNKNOWN_NAME"));
    db.set_static_replacement(u"{Catname's}", db.get_text("CATNAME_UNKNOWN_NAME_POSSESSIVE"));
    db.set_static_replacement(u"{catname's}", db.get_text("CATNAME_UNKNOWN_NAME_POSSESSIVE"));
    register_pronouns(db, u"", 2);
    db.set_static_replacement(u"{gendericon}", std::u16string());
    db.set_gender(3);
}

}  // namespace brennic::cats
