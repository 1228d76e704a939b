// Localised text tables, gendered lookups, the "mmm" mask and placeholder replacement.
#include "util/StringsDatabase.h"

#include <cwctype>

#include "util/FlatHashMap.h"
#include "util/Logger.h"
#include "util/Strings.h"

namespace brennic {
namespace {

// Loads CSV rows into one table of texts per language, finds a text by key in the current language
// and fills its bracketed placeholders. Cells arrive as UTF-8 and are kept as UTF-16. get_text
// chains lookup and do_replacements, and do_replacements calls get_text for a placeholder that
// names a key, so the two recurse into each other within per-thread bounds. Language, gender and
// static replacements are state of the database that these calls read, so they must be set before
// a text is asked for.
constexpr char16_t kReplacementChar = 0xFFFD;
constexpr char16_t kNoBreakSpace = 0x00A0;
// Keys whose texts name other keys nest one replacement pass per level; a text that names
// itself, directly or through others, stops here instead of recursing without end.
constexpr int kMaxKeyNesting = 16;
// Depth alone does not bound the work: with two keys named in each text, the fifteenth level would
// already ask for 32768 expansions.
constexpr int kMaxKeyExpansions = 256;

void append_code_point(std::u16string& out, uint32_t cp) {
    if (cp >= 0x10000) {
        // U+1F600 leaves 0xF600 here: the upper ten bits, 0x3D, give D83D and the lower ten,
        // 0x200, give DE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// An identifier in capitals: only 0-9, A-Z and "_", with at least one letter.
bool is_capital_identifier(const std::string& key) {
    bool letter = false;
    for (char c : key) {
        if (c >= 'A' && c <= 'Z')
            letter = true;
        else if (!(c >= '0' && c <= '9') && c != '_')
            return false;
    }
    // False for an empty key and for one of digits and underscores only, such as 1_2.
    return letter;
}

void replace_nbsp(std::u16string& text) {
    static const std::u16string kEntity = u"&nbsp;";
    // The search resumes just behind the single unit written, so entities that follow each other
    // directly are all replaced.
    for (size_t at = text.find(kEntity); at != std::u16string::npos; at = text.find(kEntity, at + 1))
        text.replace(at, kEntity.size(), 1, kNoBreakSpace);
}

std::u16string widen_bytes(const std::string& key) {
    // A missing key is shown as itself; keys are ASCII, so a decode and a byte widening agree.
    return utf8_to_wide(key);
}

}  // namespace

// had_invalid may be null and is only ever set to true, so the caller must start it at false.
std::u16string utf8_to_wide(std::string_view text, bool* had_invalid) {
    std::u16string out;
    // Enough for any input: no sequence, valid or broken, yields more UTF-16 units than it has
    // bytes.
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    auto invalid = [&] {
        out.push_back(kReplacementChar);
        if (had_invalid)
            *had_invalid = true;
    };
    while (i < n) {
        const auto b0 = static_cast<uint8_t>(text[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        size_t len = 0;
        uint32_t cp = 0;
        uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            len = 2;
            cp = b0 & 0x1Fu;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            len = 3;
            cp = b0 & 0x0Fu;
            if (b0 == 0xE0)
                lo = 0xA0;  // overlong
            if (b0 == 0xED)
                hi = 0x9F;  // surrogates
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            len = 4;
            cp = b0 & 0x07u;
            // A second byte below 0x90 after F0 would encode a value that fits three bytes; one
            // above 0x8F after F4 would pass U+10FFFF.
            if (b0 == 0xF0)
                lo = 0x90;
            if (b0 == 0xF4)
                hi = 0x8F;
        } else {
            invalid();
            ++i;
            continue;
        }
        // Consume the longest valid prefix; a broken sequence becomes one U+FFFD.
        size_t k = 1;
        for (; k < len && i + k < n; ++k) {
            const auto b = static_cast<uint8_t>(text[i + k]);
            const uint8_t min = k == 1 ? lo : 0x80;
            const uint8_t max = k == 1 ? hi : 0xBF;
            if (b < min || b > max)
                break;
            cp = (cp << 6) | (b & 0x3Fu);
        }
        // For E2 82 followed by z, k stops at 2: one U+FFFD is written and z, not consumed, is
        // decoded next as itself.
        if (k < len) {
            invalid();
            i += k;
            continue;
        }
        append_code_point(out, cp);
        i += len;
    }
    return out;
}

std::u16string utf8_to_wide(const char* text) { return utf8_to_wide(std::string_view(text ? text : "")); }

std::string wide_to_utf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        // A high surrogate counts only with a low one right behind it; a lone half falls to the
        // next branch and comes out as U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacementChar;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

StringReplacements::StringReplacements(std::initializer_list<std::pair<std::string, static_replacement>> pairs) {
    for (const auto& [token, replacement] : pairs)
        replacements[utf8_to_wide(token)] = replacement;
}

// Language code, then key, then text. Both levels are flat maps, so an insertion may move entries
// and invalidate references and iterators into that map.
struct StringsDatabase::Tables {
    FlatHashMap<std::string, FlatHashMap<std::string, std::u16string>> by_language;
};

StringsDatabase::StringsDatabase() : tables_(std::make_unique<Tables>()) { tables_->by_language["en"]; }

// Defaulted here, where Tables is complete, because unique_ptr needs the full type to delete it.
StringsDatabase::~StringsDatabase() = default;

void StringsDatabase::load_table(const CsvTable& rows, const std::string& source) {
    if (rows.size() < 2)
        return;
    const CsvRow& header = rows[0];
    size_t bad_cells = 0;
    std::string first_bad;
    for (size_t r = 1; r < rows.size(); ++r) {
        const CsvRow& row = rows[r];
        if (row.empty())
            continue;
        const std::string& key = row[0];
        for (size_t m = 1; m < header.size(); ++m) {
            std::u16string text;
            // The header decides the columns: cells beyond it are ignored, and a row too short for
            // it gives empty texts.
            if (m < row.size()) {
                bool invalid = false;
                text = utf8_to_wide(row[m], &invalid);
                if (invalid && bad_cells++ == 0)
                    first_bad = key + " (" + header[m] + ")";
                replace_nbsp(text);
            }
            if (key.empty() || header[m].empty())
                continue;
            // An empty cell is stored for a capital key, so has_key finds it and an earlier text
            // is overwritten with nothing. For other keys it is skipped: an earlier text stays,
            // and a key without one is shown as itself.
            if (text.empty() && !is_capital_identifier(key))
                continue;
            tables_->by_language[header[m]][key] = std::move(text);
        }
    }
    if (bad_cells > 0)
        Logger::warning("Text table " + (source.empty() ? std::string("(unnamed)") : source) + " has " +
                            std::to_string(bad_cells) + " cell(s) that are not valid UTF-8, first at key " +
                            first_bad + "; the bad bytes show as U+FFFD",
                        "StringsDatabase");
}

// Load the tables first: apart from en, mmm and system_default, a code is accepted only once a
// cell has been stored under it.
void StringsDatabase::set_language(const std::string& language) {
    if (language == "system_default") {
        current_language_ = "en";
    } else if (language == "mmm" || tables_->by_language.contains(language)) {
        current_language_ = language;
    } else {
        Logger::raise_error("UNSUPPORTED LANGUAGE: " + language, "StringsDatabase");
    }
}

std::string StringsDatabase::table_language() const {
    return current_language_ == "mmm" ? std::string("en") : current_language_;
}

bool StringsDatabase::has_key(const std::string& key) {
    auto it = tables_->by_language.find(table_language());
    return it != tables_->by_language.end() && it->second.contains(key);
}

// Stricter than has_key, which also accepts a key whose stored text is empty.
bool StringsDatabase::has_text(const std::string& key) {
    auto it = tables_->by_language.find(table_language());
    if (it == tables_->by_language.end())
        return false;
    auto t = it->second.find(key);
    return t != it->second.end() && !t->second.empty();
}

std::u16string StringsDatabase::lookup(const std::string& key, bool gendered) {
    if (key.empty())
        return {};
    // Genders 0, 1 and 2 select _M, _F and _N, while 3 skips the variants. The recursive calls
    // pass false so that no second suffix is added.
    if (gendered && gender_ != 3) {
        static const char* const kSuffix[] = {"_M", "_F", "_N"};
        if (gender_ >= 0 && gender_ <= 2 && has_text(key + kSuffix[gender_]))
            return lookup(key + kSuffix[gender_], false);
        // Other variants stand in only when the plain key is absent: under gender 1, TOM with just
        // TOM_M gives that text, but an existing KIT keeps its own although KIT_M exists.
        if (!has_key(key))
            for (const char* s : {"_N", "_M", "_F"})
                if (has_text(key + s))
                    return lookup(key + s, false);
    }
    auto& table = tables_->by_language[table_language()];
    auto it = table.find(key);
    if (it == table.end())
        return widen_bytes(key);
    std::u16string text = it->second;
    if (current_language_ == "mmm") {
        int depth = 0;
        for (char16_t& c : text) {
            // Depth rises before the mask test and falls after it, so placeholders and markup
            // survive: Hello {catname} 42 becomes MMMMM {catname} 42.
            if (c == u'[' || c == u'{')
                ++depth;
            const auto w = static_cast<wint_t>(c);
            if (depth == 0 && !std::iswspace(w) && !std::iswpunct(w) && !std::iswdigit(w))
                c = u'M';
            if (c == u']' || c == u'}')
                --depth;
        }
    }
    return text;
}

// Switches current_language_ for one lookup and then restores it; gendered variants are not
// considered.
std::u16string StringsDatabase::lookup_in_language(const std::string& key, const std::string& language) {
    const std::string remembered = current_language_;
    set_language(language);
    std::u16string text = lookup(key, false);
    set_language(remembered);
    return text;
}

std::vector<std::string> StringsDatabase::languages_with_text(const std::string& key, const std::u16string& text) {
    std::vector<std::string> codes;
    std::vector<std::string> languages;
    // The codes are copied first because lookup uses operator[] on this same map, and an insertion
    // there would invalidate the loop.
    for (const auto& [code, table] : tables_->by_language)
        languages.push_back(code);
    // A language without the key answers with the key's own name, so that is what gets compared.
    // An empty key gives empty text in every language.
    for (const std::string& code : languages)
        if (lookup_in_language(key, code) == text)
            codes.push_back(code);
    return codes;
}

std::u16string StringsDatabase::get_text(const std::string& key) { return do_replacements(lookup(key, true)); }

std::u16string StringsDatabase::do_replacements(std::u16string text, const StringReplacements* replacements) {
    // Both bounds are per thread and per outermost call: a key that names itself would
    // otherwise nest without end, and since every nested result is expanded again, even a
    // bounded nesting can multiply the work; the budget caps the number of key expansions.
    thread_local int nesting = 0;
    thread_local int key_budget = 0;
    // Only the outermost call still sees 0 here, so nested passes spend from the budget it set.
    if (nesting == 0)
        key_budget = kMaxKeyExpansions;
    // Lowered on every way out: a replacement function may throw, and a level left counted
    // would shut nested keys off on this thread for good.
    struct NestingScope {
        int& level;
        explicit NestingScope(int& l) : level(l) { ++level; }
        ~NestingScope() { --level; }
        NestingScope(const NestingScope&) = delete;
        NestingScope& operator=(const NestingScope&) = delete;
    } scope(nesting);
    // The order sets precedence: the call's replacements hide static ones, and both hide {nbsp}
    // and keys of the same name.
    replace_bracketed_tokens(text, [&](const std::u16string& token) -> std::u16string {
        if (replacements) {
            if (auto it = replacements->replacements.find(token); it != replacements->replacements.end())
                return it->second.get();
        }
        if (auto it = static_replacements_.find(token); it != static_replacements_.end())
            return it->second.get();
        if (token == u"{nbsp}")
            return std::u16string(1, kNoBreakSpace);
        // Without its brackets a token must leave at least one character, as {TITLE} leaves TITLE.
        // The outermost pass counts as level 1; once a bound is reached the token stays as
        // written.
        if (token.size() >= 3 && nesting < kMaxKeyNesting && key_budget > 0) {
            const std::string key = wide_to_utf8(std::u16string_view(token).substr(1, token.size() - 2));
            if (has_key(key)) {
                --key_budget;
                // The nested pass knows only static replacements. With {rank} given by the call
                // alone, {TITLE} returns as {rank} cat, and the outer pass then fills in the rank.
                return get_text(key);
            }
        }
        // Unchanged, so the expander stops here.
        return token;
    });
    return text;
}

void StringsDatabase::set_static_replacement(const std::u16string& token, const std::u16string& text) {
    static_replacements_[token] = StringReplacements::static_replacement(text);
}

void StringsDatabase::set_static_replacement(const std::string& token, const std::string& text) {
    static_replacements_[utf8_to_wide(token)] = StringReplacements::static_replacement(text);
}

void StringsDatabase::set_static_replacement_utf8(const std::string& token, const std::string& text) {
    set_static_replacement(token, text);
}

// The function itself is stored and runs at each replacement: a counter set for {count} turns
// {count}{count} into 12.
void StringsDatabase::set_static_replacement(const std::u16string& token, std::function<std::u16string()> function) {
    static_replacements_[token] = StringReplacements::static_replacement::constructor(std::move(function));
}

void StringsDatabase::remove_static_replacement(const std::u16string& token) { static_replacements_.erase(token); }

void StringsDatabase::clear_static_replacements() {
    static_replacements_.clear();
    // The gender is reset too, so gendered lookups use the plain keys until it is set again.
    gender_ = 3;
}

StringsDatabase& strings_database() {
    static StringsDatabase instance;
    return instance;
}

std::u16string localized_text(const std::string& key, const StringReplacements& replacements) {
    StringsDatabase& db = strings_database();
    // get_text takes no replacements of the call, so its two steps are done here with them.
    return db.do_replacements(db.lookup(key, true), &replacements);
}

}  // namespace brennic
