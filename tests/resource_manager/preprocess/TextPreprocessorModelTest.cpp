// The preprocessor against a plain model of its four steps, run on many generated texts made of
// directives, macro uses, comments, strings and separators. The model reads every word to its
// end, keeps no macro-name length bound and no size limits; the code under test looks no
// further than its longest macro name, skips separators of a parameter list only up to its ")",
// and caps growth. Generated texts keep to well-formed parameter lists, where these agree, and
// a text whose expansion runs away is left to the limit tests. The model shares the departure
// made on purpose: inside a string a backslash takes the next byte, as the ruk tokenizer reads it.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "resource_manager/TextPreprocessor.h"

namespace brennic {
namespace preprocessor_model {

// Holds one collected macro for a deliberately simple preprocessor that serves as the yardstick
// for preprocess_text(). Text passes through run(), which removes comments, puts in includes,
// collects macro blocks and then replaces uses pass by pass. Each stage is a call of step(), which
// scans source into output and swaps the two. The callbacks given to step() share cursor with the
// small readers such as token() and collect(): they set it from i before reading and copy it back
// to i afterwards. The test at the end feeds both implementations the same random text and
// compares the results.
struct ModelMacro {
    std::vector<std::string> params;
    std::string body;
};

// Looked at after each pass; a text that has grown beyond this many bytes is not compared at all.
constexpr size_t kModelRunaway = 20000;

struct ModelPreprocessor {
    // Held by reference and handed on to nested models, so the loader must outlive the whole run.
    const IncludeLoader& loader;
    int max_passes;
    std::map<std::string, ModelMacro> macros;
    std::string source, output;
    size_t cursor = 0;
    bool runaway = false;

    // A zero byte counts as white space and therefore ends a word.
    static bool ws(char c) { return c == 0 || c == 9 || c == 10 || c == 13 || c == 32; }
    static bool sep(char c) { return c != 0 && std::string("(),:=[]{}").find(c) != std::string::npos; }
    // Yields 0 past the end, so callers can look at the next byte without a bounds check.
    char at(size_t i) const { return i < source.size() ? source[i] : 0; }
    std::string word_at(size_t i) const {
        size_t j = i;
        while (j < source.size() && !ws(source[j])) ++j;
        // Only white space ends this word, separators do not. "#B(1,2)" is thus one word that
        // matches no macro, and "#Ax" is not a use of "#A".
        return source.substr(i, j - i);
    }
    void skip_ws() {
        while (cursor < source.size() && ws(source[cursor])) ++cursor;
    }
    void skip_ws_sep() {
        while (cursor < source.size() && (ws(source[cursor]) || sep(source[cursor]))) ++cursor;
    }
    std::string collect() {
        const size_t start = cursor;
        while (cursor < source.size() && !ws(source[cursor]) && !sep(source[cursor])) ++cursor;
        return source.substr(start, cursor - start);
    }
    // Reads one word, or text with spaces when a quote opens it. Quotes are dropped and the
    // closing one is consumed, so "i 2" in quotes gives i 2. An unclosed quote reads to the end of
    // the text, and at the end the result is empty.
    std::string token() {
        skip_ws();
        std::string t;
        bool quoted = false;
        while (cursor < source.size()) {
            const char c = source[cursor];
            if (c == '"') {
                ++cursor;
                if (quoted) return t;
                quoted = true;
                continue;
            }
            if (!quoted && ws(c)) break;
            t += c;
            ++cursor;
        }
        return t;
    }

    // One step: string bytes are copied; elsewhere take(i) may consume text at i.
    template <class Take>
    void step(Take take) {
        bool in_string = false;
        output.clear();
        for (size_t i = 0; i < source.size();) {
            const char c = source[i];
            if (in_string) {
                output += c;
                // A backslash that is the very last byte has nothing to take and is handled like
                // any other byte.
                if (c == '\\' && i + 1 < source.size()) {
                    output += source[i + 1];
                    i += 2;
                    continue;
                }
                if (c == '"') in_string = false;
                ++i;
                continue;
            }
            if (c == '"') {
                in_string = true;
                output += c;
                ++i;
                continue;
            }
            // On true the callback must have moved i forward, or this loop would not end. Whatever
            // it appended to output is not scanned again in this step, so a quote left open by an
            // included file takes effect only from the next step on.
            if (take(i)) continue;
            output += c;
            ++i;
        }
        source.swap(output);
        output.clear();
    }

    std::string expand(const ModelMacro& m, const std::vector<std::string>& args) const {
        if (m.params.empty()) return m.body;
        std::string result, word;
        // Replaces the finished word if it equals a parameter. The break matters: with parameters
        // x, y and arguments y, 1, the word x becomes y, and going on would turn it into 1.
        const auto flush = [&] {
            for (size_t k = 0; k < m.params.size(); ++k)
                if (m.params[k] == word) {
                    word = args[k];
                    break;
                }
            result += word;
            word.clear();
        };
        for (const char c : m.body) {
            if (ws(c) || sep(c)) {
                flush();
                result += c;
            } else {
                word += c;
            }
        }
        // A body can end in a word with no separator behind it, as in "p#end", and that word still
        // needs its replacement.
        flush();
        return result;
    }

    std::string run(std::string text, bool expand_macros) {
        source = std::move(text);
        step([&](size_t& i) {
            if (source[i] != '/') return false;
            if (at(i + 1) == '*') {
                size_t j = i + 2;
                while (j < source.size() && !(source[j] == '/' && source[j - 1] == '*')) ++j;
                i = j < source.size() ? j + 1 : source.size();
                return true;
            }
            if (at(i + 1) == '/') {
                while (i < source.size() && source[i] != '\n') ++i;
                return true;
            }
            return false;
        });
        step([&](size_t& i) {
            if (source[i] != '#' || word_at(i) != "#include") return false;
            cursor = i;
            token();
            const std::string name = token();
            ModelPreprocessor nested{loader, max_passes, {}, {}, {}, 0, false};
            // The nested run stops after includes, so macro blocks of an included file come back
            // as text and are collected by the outer run. Nothing here cuts cycles, so the test's
            // files must not include each other in a circle.
            output += nested.run(loader(name), false);
            i = cursor;
            return true;
        });
        if (!expand_macros) return source;
        step([&](size_t& i) {
            if (source[i] != '#' || word_at(i) != "#define") return false;
            cursor = i;
            token();
            skip_ws_sep();
            const std::string name = collect();
            ModelMacro m;
            // This also drops white space, line feeds included, ahead of the body of a macro
            // without parameters. With a parameter list the body starts right behind ")" and keeps
            // its line feed.
            skip_ws();
            if (at(cursor) == '(') {
                ++cursor;
                while (cursor < source.size() && source[cursor] != ')') {
                    skip_ws();
                    skip_ws_sep();
                    m.params.push_back(collect());
                    skip_ws();
                    if (at(cursor) == ',') {
                        ++cursor;
                        skip_ws();
                    }
                }
                ++cursor;
            }
            // Without a closing ")" the cursor stands one past the end, where substr() would
            // throw.
            const size_t body = std::min(cursor, source.size());
            // The search takes no notice of strings, and "#end" has to be a whole word. A block
            // without one takes the rest of the text as its body.
            size_t end = source.find('#', body);
            while (end != std::string::npos && word_at(end) != "#end") end = source.find('#', end + 1);
            if (end == std::string::npos) {
                m.body = source.substr(body);
                cursor = source.size();
            } else {
                m.body = source.substr(body, end - body);
                cursor = end;
                token();
            }
            // Stored with the hash so that word_at() can be looked up directly. Assignment lets a
            // later block replace an earlier one, and since this step finishes before any use is
            // replaced, a use may stand above its block.
            macros["#" + name] = m;
            i = cursor;
            return true;
        });
        for (int pass = 0; pass < max_passes; ++pass) {
            bool replaced = false;
            step([&](size_t& i) {
                if (source[i] != '#') return false;
                const auto it = macros.find(word_at(i));
                if (it == macros.end()) return false;
                cursor = i;
                token();
                std::vector<std::string> args;
                // Takes exactly one word per parameter, which expand() relies on when it indexes
                // args. "#B (1, 2) " gives 1 and 2 and leaves the ")" in the text; arguments
                // missing at the end of the text become empty.
                for (size_t k = 0; k < it->second.params.size(); ++k) {
                    skip_ws_sep();
                    args.push_back(collect());
                }
                // A use inside the inserted body waits for the next pass, which is why a macro
                // that uses itself grows until a limit stops it.
                output += expand(it->second, args);
                replaced = true;
                i = cursor;
                return true;
            });
            if (!replaced) break;
            if (source.size() > kModelRunaway) {
                runaway = true;
                break;
            }
        }
        return source;
    }
};

TEST(TextPreprocessorModel, GeneratedTextsFollowTheStepRules) {
    // Whole directives are mixed with loose fragments, so comments, strings and blocks open and
    // close in unplanned places. The zero byte needs the explicit string length, as a literal
    // would end before it.
    const std::string pieces[] = {"#define A\n", "#define B(x, y)\n", "#define C(p) ", "#end", "#end\n", "#A", "#B",
                                  "#C", " #A ", "#B 1 2 ", "#C q ", "#B (1, 2) ", "#include i1", "#include \"i 2\"",
                                  " #include i1\n", "//", "/*", "*/", "\"", "\\", " ", "\n", "x", "y", "p", "q", ",",
                                  "#", "{", "}", "=", "#Ax", "\t", std::string(1, '\0')};
    // The second file brings a macro block, a nested include and an open quote.
    const std::map<std::string, std::string> files = {{"i1", "I1 // c\n/*z*/"},
                                                      {"i 2", "#define D\nd #end #include i1 \"s"}};
    const IncludeLoader loader = [&](const std::string& name) {
        const auto it = files.find(name);
        return it == files.end() ? "<" + name + ">" : it->second;
    };
    // A fixed seed, with plain remainders instead of library distributions, gives the same texts
    // on each platform.
    std::mt19937 rng(21);
    for (int iteration = 0; iteration < 10000; ++iteration) {
        std::string text;
        const int length = static_cast<int>(rng() % 14);
        for (int i = 0; i < length; ++i) text += pieces[rng() % std::size(pieces)];
        const bool expand_macros = rng() % 4 != 0;
        // About a third of the texts get 0, 1 or 2 passes, to compare where expansion stops when
        // uses are still left.
        const int passes = rng() % 3 == 0 ? static_cast<int>(rng() % 3) : 256;
        ModelPreprocessor model{loader, passes, {}, {}, {}, 0, false};
        const std::string expected = model.run(text, expand_macros);
        if (model.runaway) continue;
        ASSERT_EQ(preprocess_text(text, loader, passes, expand_macros), expected)
            << "[" << text << "] macros " << expand_macros << ", passes " << passes;
    }
}

}  // namespace preprocessor_model
}  // namespace brennic
