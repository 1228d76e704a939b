// Localised text tables, gendered lookups, the "mmm" mask and placeholder replacement.
#include "util/text/StringsDatabase.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <memory>
#include <vector>

#include "util/memory/FlatHashMap.h"
#include "util/diagnostics/Logger.h"
#include "util/text/Strings.h"

namespace brennic {
namespace {

constexpr char16_t kReplacementChar = 0xFFFD;
constexpr char16_t kNoBreakSpace = 0x00A0;
// Keys whose texts name other keys nest one replacement pass per level; a text that names
// itself, directly or through others, stops here instead of recursing without end.
constexpr int kMaxKeyNesting = 16;
constexpr int kMaxKeyExpansions = 256;

// An identifier in capitals: only 0-9, A-Z and "_", with at least one letter.
bool is_capital_identifier(const std::string& key) {
    bool letter = false;
    for (char c : key) {
        if (c >= 'A' && c <= 'Z')
            letter = true;
        else if (!(c >= '0' && c <= '9') && c != '_')
            return false;
    }
    return letter;
}

// Replaces every "&nbsp;" with the no-break space, left to right, in place; returns the new
// length. The text only shrinks, so it never needs more room.
size_t replace_nbsp(char16_t* text, size_t length) {
    static constexpr char16_t kEntity[] = u"&nbsp;";
    constexpr size_t kEntityLength = 6;
    size_t out = 0;
    for (size_t i = 0; i < length;) {
        if (text[i] == u'&' && length - i >= kEntityLength &&
            std::equal(kEntity, kEntity + kEntityLength, text + i)) {
            text[out++] = kNoBreakSpace;
            i += kEntityLength;
        } else {
            text[out++] = text[i++];
        }
    }
    return out;
}

// UTF-8 to UTF-16 into out, which has room for text.size() units (never more are needed).
// Returns the number of units; an invalid sequence becomes U+FFFD (one per maximal invalid
// subpart) and sets invalid.
size_t decode_utf8(std::string_view text, char16_t* out, bool& invalid) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    char16_t* const start = out;
    size_t i = 0;
    while (i < n) {
        // Most text is ASCII: eight bytes at a time while no high bit is set.
        while (n - i >= 8) {
            uint64_t word;
            std::memcpy(&word, s + i, 8);
            if (word & 0x8080808080808080ull) break;
            for (int k = 0; k < 8; ++k) out[k] = s[i + static_cast<size_t>(k)];
            out += 8;
            i += 8;
        }
        if (i == n) break;
        const uint8_t b0 = s[i];
        if (b0 < 0x80) {
            *out++ = b0;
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
            if (b0 == 0xF0)
                lo = 0x90;
            if (b0 == 0xF4)
                hi = 0x8F;
        } else {
            *out++ = kReplacementChar;
            invalid = true;
            ++i;
            continue;
        }
        // Consume the longest valid prefix; a broken sequence becomes one U+FFFD.
        size_t k = 1;
        for (; k < len && i + k < n; ++k) {
            const uint8_t b = s[i + k];
            const uint8_t min = k == 1 ? lo : 0x80;
            const uint8_t max = k == 1 ? hi : 0xBF;
            if (b < min || b > max)
                break;
            cp = (cp << 6) | (b & 0x3Fu);
        }
        if (k < len) {
            *out++ = kReplacementChar;
            invalid = true;
            i += k;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            *out++ = static_cast<char16_t>(cp);
        }
        i += len;
    }
    return static_cast<size_t>(out - start);
}

std::u16string widen_bytes(const std::string& key) {
    // A missing key is shown as itself; keys are ASCII, so a decode and a byte widening agree.
    return utf8_to_wide(key);
}

}  // namespace

std::u16string utf8_to_wide(std::string_view text, bool* had_invalid) {
    std::u16string out(text.size(), u'\0');
    bool invalid = false;
    out.resize(decode_utf8(text, out.data(), invalid));
    if (had_invalid && invalid)
        *had_invalid = true;
    return out;
}

std::u16string utf8_to_wide(const char* text) { return utf8_to_wide(std::string_view(text ? text : "")); }

std::string wide_to_utf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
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

// One text of a language table; a null data pointer means the table has no entry for the key.
struct TextRef {
    const char16_t* data = nullptr;
    size_t length = 0;
};

constexpr char16_t kEmptyText[1] = {u'\0'};

// A language's texts by key id. Every key gets one id for all languages, so a row of a CSV file
// costs one key lookup whatever its number of columns.
struct LanguageTable {
    std::vector<TextRef> texts;
};

struct StringsDatabase::Tables {
    // Blocks that texts are cut from: a table of many thousand short texts then costs a few large
    // allocations instead of one per text. Blocks double from small up to a cap, so a small table
    // stays small. Nothing is freed before the arena.
    template <class T>
    class Arena {
    public:
        // Room for n units at the returned address; commit(k) keeps k <= n of them.
        T* reserve(size_t n) {
            if (n > left_) {
                const size_t size = std::max(n, next_block_);
                next_block_ = std::min(next_block_ * 2, kMaxBlockUnits);
                blocks_.push_back(std::make_unique_for_overwrite<T[]>(size));
                next_ = blocks_.back().get();
                left_ = size;
            }
            return next_;
        }
        void commit(size_t k) {
            next_ += k;
            left_ -= k;
        }

    private:
        static constexpr size_t kMaxBlockUnits = size_t{1} << 18;
        std::vector<std::unique_ptr<T[]>> blocks_;
        size_t next_block_ = 1024;
        T* next_ = nullptr;
        size_t left_ = 0;
    };

    // Tables are held by pointer: a load keeps one per column while it may add languages.
    FlatHashMap<std::string, std::unique_ptr<LanguageTable>> by_language;
    // Views into key_bytes.
    FlatHashMap<std::string_view, uint32_t> key_ids;
    Arena<char> key_bytes;
    Arena<char16_t> text_units;

    LanguageTable& table(const std::string& language) {
        std::unique_ptr<LanguageTable>& t = by_language[language];
        if (!t)
            t = std::make_unique<LanguageTable>();
        return *t;
    }

    const TextRef* find(const std::string& language, std::string_view key) const {
        auto t = by_language.find(language);
        if (t == by_language.end())
            return nullptr;
        auto id = key_ids.find(key);
        if (id == key_ids.end() || id->second >= t->second->texts.size())
            return nullptr;
        const TextRef& ref = t->second->texts[id->second];
        return ref.data ? &ref : nullptr;
    }

    uint32_t key_id(std::string_view key) {
        auto it = key_ids.find(key);
        if (it != key_ids.end())
            return it->second;
        char* bytes = key_bytes.reserve(key.size());
        std::copy(key.begin(), key.end(), bytes);
        key_bytes.commit(key.size());
        const auto id = static_cast<uint32_t>(key_ids.size());
        key_ids.emplace(std::string_view(bytes, key.size()), id);
        return id;
    }

    // The cell decoded from UTF-8, with "&nbsp;" replaced, kept in the arena.
    TextRef store_text(std::string_view cell, bool& invalid) {
        if (cell.empty())
            return TextRef{kEmptyText, 0};
        char16_t* units = text_units.reserve(cell.size());
        size_t length = decode_utf8(cell, units, invalid);
        if (std::memchr(cell.data(), '&', cell.size()))
            length = replace_nbsp(units, length);
        text_units.commit(length);
        return TextRef{units, length};
    }
};

StringsDatabase::StringsDatabase() : tables_(std::make_unique<Tables>()) { tables_->table("en"); }

StringsDatabase::~StringsDatabase() = default;

void StringsDatabase::clear() {
    tables_ = std::make_unique<Tables>();
    tables_->table("en");
    current_language_ = "en";
    static_replacements_.clear();
    gender_ = 3;
}

void StringsDatabase::load_table(const CsvTable& rows, const std::string& source) {
    if (rows.size() < 2)
        return;
    Tables& t = *tables_;
    const CsvRow& header = rows[0];
    // Each column's table is looked up once, when the column first stores a text: a column that
    // stores nothing must not create a language.
    std::vector<LanguageTable*> columns(header.size(), nullptr);
    t.key_ids.reserve(t.key_ids.size() + rows.size() - 1);
    size_t bad_cells = 0;
    std::string first_bad;
    for (size_t r = 1; r < rows.size(); ++r) {
        const CsvRow& row = rows[r];
        if (row.empty())
            continue;
        const std::string& key = row[0];
        const bool capital = is_capital_identifier(key);
        uint32_t id = UINT32_MAX;
        for (size_t m = 1; m < header.size(); ++m) {
            const std::string_view cell = m < row.size() ? std::string_view(row[m]) : std::string_view();
            bool invalid = false;
            if (key.empty() || header[m].empty()) {
                // Not stored, but a broken cell still counts in the warning.
                if (!cell.empty()) {
                    std::u16string scratch(cell.size(), u'\0');
                    decode_utf8(cell, scratch.data(), invalid);
                }
            } else if (!cell.empty() || capital) {
                if (id == UINT32_MAX)
                    id = t.key_id(key);
                LanguageTable*& table = columns[m];
                if (!table) {
                    table = &t.table(header[m]);
                    table->texts.reserve(t.key_ids.size() + (rows.size() - r));
                }
                if (table->texts.size() <= id)
                    table->texts.resize(t.key_ids.size());
                table->texts[id] = t.store_text(cell, invalid);
            }
            if (invalid && bad_cells++ == 0)
                first_bad = key + " (" + header[m] + ")";
        }
    }
    if (bad_cells > 0)
        Logger::warning("Text table " + (source.empty() ? std::string("(unnamed)") : source) + " has " +
                            std::to_string(bad_cells) + " cell(s) that are not valid UTF-8, first at key " +
                            first_bad + "; the bad bytes show as U+FFFD",
                        "StringsDatabase");
}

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

bool StringsDatabase::has_key(const std::string& key) { return tables_->find(table_language(), key) != nullptr; }

bool StringsDatabase::has_text(const std::string& key) {
    const TextRef* text = tables_->find(table_language(), key);
    return text && text->length > 0;
}

std::u16string StringsDatabase::lookup(const std::string& key, bool gendered) {
    if (key.empty())
        return {};
    const int32_t gender = this->gender();
    if (gendered && gender != 3) {
        static const char* const kSuffix[] = {"_M", "_F", "_N"};
        if (gender >= 0 && gender <= 2 && has_text(key + kSuffix[gender]))
            return lookup(key + kSuffix[gender], false);
        if (!has_key(key))
            for (const char* s : {"_N", "_M", "_F"})
                if (has_text(key + s))
                    return lookup(key + s, false);
    }
    const std::string language = table_language();
    tables_->table(language);
    const TextRef* found = tables_->find(language, key);
    if (!found)
        return widen_bytes(key);
    std::u16string text(found->data, found->length);
    if (current_language_ == "mmm") {
        int depth = 0;
        for (char16_t& c : text) {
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

std::u16string StringsDatabase::lookup_in_language(const std::string& key, const std::string& language) {
    const std::string remembered = current_language_;
    set_language(language);
    std::u16string text = lookup(key, false);
    set_language(remembered);
    return text;
}

std::vector<std::string> StringsDatabase::table_languages() const {
    std::vector<std::string> codes;
    for (const auto& [code, table] : tables_->by_language)
        codes.push_back(code);
    std::sort(codes.begin(), codes.end());
    return codes;
}

std::vector<std::u16string> StringsDatabase::table_texts(const std::string& language) const {
    std::vector<std::u16string> texts;
    auto t = tables_->by_language.find(language);
    if (t == tables_->by_language.end())
        return texts;
    for (const TextRef& ref : t->second->texts)
        if (ref.data != nullptr)
            texts.emplace_back(ref.data, ref.length);
    return texts;
}

std::vector<std::string> StringsDatabase::languages_with_text(const std::string& key, const std::u16string& text) {
    std::vector<std::string> codes;
    std::vector<std::string> languages;
    for (const auto& [code, table] : tables_->by_language)
        languages.push_back(code);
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
    replace_bracketed_tokens(text, [&](const std::u16string& token) -> std::u16string {
        if (replacements) {
            if (auto it = replacements->replacements.find(token); it != replacements->replacements.end())
                return it->second.get();
        }
        if (const StringReplacements::static_replacement* scoped = ScopedReplacements::find(token))
            return scoped->get();
        if (const ScopedTextState* state = ScopedTextState::current()) {
            if (auto it = state->replacements_.find(token); it != state->replacements_.end())
                return it->second.get();
        }
        if (auto it = static_replacements_.find(token); it != static_replacements_.end())
            return it->second.get();
        if (token == u"{nbsp}")
            return std::u16string(1, kNoBreakSpace);
        if (token.size() >= 3 && nesting < kMaxKeyNesting && key_budget > 0) {
            const std::string key = wide_to_utf8(std::u16string_view(token).substr(1, token.size() - 2));
            if (has_key(key)) {
                --key_budget;
                return get_text(key);
            }
        }
        // Unchanged, so the expander stops here.
        return token;
    });
    return text;
}

namespace {
thread_local ScopedTextState* t_text_state = nullptr;
}  // namespace

std::map<std::u16string, StringReplacements::static_replacement>& StringsDatabase::writable_replacements() {
    return t_text_state ? t_text_state->replacements_ : static_replacements_;
}

void StringsDatabase::set_static_replacement(const std::u16string& token, const std::u16string& text) {
    writable_replacements()[token] = StringReplacements::static_replacement(text);
}

void StringsDatabase::set_static_replacement(const std::string& token, const std::string& text) {
    writable_replacements()[utf8_to_wide(token)] = StringReplacements::static_replacement(text);
}

void StringsDatabase::set_static_replacement_utf8(const std::string& token, const std::string& text) {
    set_static_replacement(token, text);
}

void StringsDatabase::set_static_replacement(const std::u16string& token, std::function<std::u16string()> function) {
    writable_replacements()[token] = StringReplacements::static_replacement::constructor(std::move(function));
}

void StringsDatabase::remove_static_replacement(const std::u16string& token) { writable_replacements().erase(token); }

void StringsDatabase::clear_static_replacements() {
    writable_replacements().clear();
    set_gender(3);
}

void StringsDatabase::set_gender(int32_t gender) {
    if (t_text_state)
        t_text_state->gender_ = gender;
    else
        gender_ = gender;
}

ScopedTextState::ScopedTextState() : outer_(t_text_state) { t_text_state = this; }

ScopedTextState::~ScopedTextState() { t_text_state = outer_; }

ScopedTextState* ScopedTextState::current() { return t_text_state; }

namespace {
thread_local const ScopedReplacements* t_innermost_replacements = nullptr;
// The innermost ScopedGender of this thread, or null.
thread_local const ScopedGender* t_scoped_gender = nullptr;
}  // namespace

int32_t StringsDatabase::gender() const {
    if (t_scoped_gender) return t_scoped_gender->gender();
    return t_text_state ? t_text_state->gender_ : gender_;
}

ScopedGender::ScopedGender(int32_t gender) : gender_(gender), outer_(t_scoped_gender) { t_scoped_gender = this; }

ScopedGender::~ScopedGender() { t_scoped_gender = outer_; }

ScopedReplacements::ScopedReplacements(const StringReplacements& replacements)
    : replacements_(replacements), outer_(t_innermost_replacements) {
    t_innermost_replacements = this;
}

ScopedReplacements::~ScopedReplacements() { t_innermost_replacements = outer_; }

const StringReplacements::static_replacement* ScopedReplacements::find(const std::u16string& token) {
    for (const ScopedReplacements* s = t_innermost_replacements; s; s = s->outer_)
        if (auto it = s->replacements_.replacements.find(token); it != s->replacements_.replacements.end())
            return &it->second;
    return nullptr;
}

StringsDatabase& strings_database() {
    static StringsDatabase instance;
    return instance;
}

std::u16string localized_text(const std::string& key, const StringReplacements& replacements) {
    StringsDatabase& db = strings_database();
    return db.do_replacements(db.lookup(key, true), &replacements);
}

}  // namespace brennic
