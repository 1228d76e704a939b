// Localised text: wide (UTF-16) texts per language looked up by narrow key, filled from the
// CSV tables under "data/text", with gendered variants, the masked pseudo-language "mmm" and
// placeholders in braces filled from replacements or from other keys.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/text/Csv.h"

namespace brennic {

// UTF-8 to UTF-16. An invalid sequence becomes U+FFFD (one per maximal invalid subpart) and
// sets *had_invalid when given; nothing throws.
std::u16string utf8_to_wide(std::string_view text, bool* had_invalid = nullptr);
std::u16string utf8_to_wide(const char* text);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string wide_to_utf8(std::u16string_view text);

class StringReplacements {
public:
    struct static_replacement {
        bool function_flag = false;
        std::u16string text;
        std::function<std::u16string()> function;

        static_replacement() = default;
        static_replacement(std::u16string fixed) : text(std::move(fixed)) {}
        // Narrow texts are UTF-8 in this program, so they are decoded rather than widened
        // byte by byte, which would garble every byte outside ASCII.
        static_replacement(const std::string& narrow) : text(utf8_to_wide(narrow)) {}
        static_replacement(const char* narrow) : text(utf8_to_wide(narrow)) {}

        template <class F>
        static static_replacement constructor(F&& callable) {
            static_replacement r;
            r.function_flag = true;
            r.function = std::forward<F>(callable);
            return r;
        }

        std::u16string get() const { return function_flag ? function() : text; }
    };

    StringReplacements() = default;
    StringReplacements(std::initializer_list<std::pair<std::string, static_replacement>> pairs);

    std::map<std::u16string, static_replacement> replacements;
};

class StringsDatabase {
public:
    StringsDatabase();
    ~StringsDatabase();

    // Row 0 names the languages (cell 0 ignored); each later row is a key and its texts.
    // source names the table in warnings about cells that are not valid UTF-8.
    void load_table(const CsvTable& rows, const std::string& source = "");
    // Forgets every table, static replacement, the language and the gender: as newly made.
    void clear();

    // "system_default" selects "en"; a code without a table (other than "mmm") is fatal.
    void set_language(const std::string& language);
    const std::string& language() const { return current_language_; }
    std::string table_language() const;

    std::u16string lookup(const std::string& key, bool gendered);
    bool has_key(const std::string& key);
    bool has_text(const std::string& key);
    std::u16string lookup_in_language(const std::string& key, const std::string& language);
    std::vector<std::string> languages_with_text(const std::string& key, const std::u16string& text);
    // The languages that have a table, in text order.
    std::vector<std::string> table_languages() const;
    // Every text a language's table holds, as it was loaded (none for a language without one).
    std::vector<std::u16string> table_texts(const std::string& language) const;

    std::u16string get_text(const std::string& key);
    std::u16string do_replacements(std::u16string text, const StringReplacements* replacements = nullptr);

    // These write the innermost ScopedTextState of the calling thread where there is one, else
    // the shared table.
    void set_static_replacement(const std::u16string& token, const std::u16string& text);
    void set_static_replacement(const std::string& token, const std::string& text);
    void set_static_replacement_utf8(const std::string& token, const std::string& text);
    void set_static_replacement(const std::u16string& token, std::function<std::u16string()> function);
    void remove_static_replacement(const std::u16string& token);
    void clear_static_replacements();

    // 0 male, 1 female, 2 neutral, 3 none. Inside a ScopedGender on this thread, the scope's.
    void set_gender(int32_t gender);
    int32_t gender() const;

private:
    std::map<std::u16string, StringReplacements::static_replacement>& writable_replacements();

    struct Tables;
    std::unique_ptr<Tables> tables_;
    std::string current_language_ = "en";
    std::map<std::u16string, StringReplacements::static_replacement> static_replacements_;
    int32_t gender_ = 3;
};

StringsDatabase& strings_database();

// Replacements that every replacement pass on this thread consults before the static ones, at
// every nesting level, while the scope lasts (the innermost scope first). A caller fills its
// texts with values of its own this way without writing the static table, which every thread
// shares: two directors on two threads naming their characters at once must not see each
// other's values.
class ScopedReplacements {
public:
    explicit ScopedReplacements(const StringReplacements& replacements);
    ~ScopedReplacements();
    ScopedReplacements(const ScopedReplacements&) = delete;
    ScopedReplacements& operator=(const ScopedReplacements&) = delete;

    // The replacement of token in the thread's scopes, or null.
    static const StringReplacements::static_replacement* find(const std::u16string& token);

private:
    const StringReplacements& replacements_;
    const ScopedReplacements* outer_;
};

// The gender of every gendered lookup on this thread while the scope lasts, in place of the
// database's, which every thread shares: a text built for one cat sets no gender that another
// thread's texts would be looked up in.
class ScopedGender {
public:
    explicit ScopedGender(int32_t gender);
    ~ScopedGender();
    ScopedGender(const ScopedGender&) = delete;
    ScopedGender& operator=(const ScopedGender&) = delete;

    int32_t gender() const { return gender_; }

private:
    int32_t gender_;
    const ScopedGender* outer_;
};

// The static replacements and gender that this thread's texts are written and read with while
// the scope lasts, in place of the database's own, which every thread shares. A director that
// plays on a worker thread (automatic play plays many battles side by side) keeps its texts'
// names, pronouns and gender here, so no two battles write one table at once and none reads the
// other's cat. A token the scope has not set falls through to the shared table.
class ScopedTextState {
public:
    ScopedTextState();
    ~ScopedTextState();
    ScopedTextState(const ScopedTextState&) = delete;
    ScopedTextState& operator=(const ScopedTextState&) = delete;

    // The innermost text state of this thread, or null.
    static ScopedTextState* current();

private:
    friend class StringsDatabase;
    std::map<std::u16string, StringReplacements::static_replacement> replacements_;
    int32_t gender_ = 3;
    ScopedTextState* outer_;
};

// The gendered lookup of key in the global database, with the given replacements filled in.
std::u16string localized_text(const std::string& key, const StringReplacements& replacements = {});

}  // namespace brennic
