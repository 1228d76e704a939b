// The preprocessor's steps: strip comments, expand includes, collect macros, expansion passes.
// Each step is one pass over the source that builds a new text. Strings are tracked the way the
// ruk tokenizer reads them (a backslash takes the next byte as it is), so "\\" before a closing
// quote does not keep a string open.
#include "resource_manager/TextPreprocessor.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "util/diagnostics/Logger.h"

namespace brennic {

namespace {

const char* const kChannel = "TextPreprocessor";

struct TextMacro {
    std::string name;
    std::vector<std::string> params;
    std::string body;
};

// A broken limit abandons the whole top-level call: retrying per include would repeat the
// expensive work once for every place the offending file is included from.
struct LimitBroken : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool is_ws(char c) { return c == 0 || c == 9 || c == 10 || c == 13 || c == 32; }

bool is_sep(char c) {
    switch (c) {
    case '(': case ')': case ',': case ':': case '=': case '[': case ']': case '{': case '}':
        return true;
    default:
        return false;
    }
}

// State shared by a top-level call and every include it expands.
struct IncludeContext {
    const IncludeLoader& loader;
    const PreprocessLimits& limits;
    int32_t includes = 0;
    size_t loaded_bytes = 0;
    std::vector<std::string> stack; // names on the current include path
};

class TextPreprocessor {
public:
    TextPreprocessor(std::string text, IncludeContext& context, int32_t max_passes)
        : context_(context), source(std::move(text)), max_passes_(max_passes) {}

    void run(bool expand_macros) {
        strip_comments();
        expand_includes();
        if (!expand_macros) return;
        collect_macros();
        size_t written = 0;
        for (int32_t pass = 0; pass < max_passes_; ++pass) {
            if (!expansion_pass()) break;
            // A macro that keeps finding itself in a large text rewrites all of it on every pass.
            written += source.size();
            if (written > context_.limits.max_expansion_bytes && pass + 1 < max_passes_)
                throw LimitBroken("macro expansion passes wrote more than " +
                                  std::to_string(context_.limits.max_expansion_bytes) + " bytes");
        }
    }

    IncludeContext& context_;
    std::map<std::string, TextMacro, std::less<>> macros;
    size_t longest_key = 0;
    std::string source;
    std::string output;
    size_t cursor = 0;

private:
    int32_t max_passes_;

    char at(size_t i) const { return i < source.size() ? source[i] : '\0'; }

    void append(std::string_view text) {
        if (output.size() + text.size() > context_.limits.max_bytes)
            throw LimitBroken("text grows past " + std::to_string(context_.limits.max_bytes) + " bytes");
        output.append(text);
    }

    void check_step_size(size_t size) const {
        if (size > context_.limits.max_bytes)
            throw LimitBroken("text grows past " + std::to_string(context_.limits.max_bytes) + " bytes");
    }

    void finish_step() {
        // Copied bytes are not checked one by one, so a step may end a little past the limit.
        check_step_size(output.size());
        source.swap(output);
        output.clear();
        cursor = 0;
    }

    // End of the word at i, but looking no further than limit bytes: a text with few blanks
    // must not make every "#" scan to the end of the text.
    size_t word_end(size_t i, size_t limit) const {
        const size_t stop = std::min(source.size(), i + limit);
        while (i < stop && !is_ws(source[i])) ++i;
        return i;
    }

    bool word_is(size_t i, std::string_view word) const {
        return source.compare(i, word.size(), word) == 0 && is_ws(at(i + word.size()));
    }

    void skip_ws() {
        while (cursor < source.size() && is_ws(source[cursor])) ++cursor;
    }

    void skip_ws_sep() {
        while (cursor < source.size() && (is_ws(source[cursor]) || is_sep(source[cursor]))) ++cursor;
    }

    std::string collect_word() {
        const size_t start = cursor;
        while (cursor < source.size() && !is_ws(source[cursor]) && !is_sep(source[cursor])) ++cursor;
        return source.substr(start, cursor - start);
    }

    std::string read_token() {
        skip_ws();
        std::string token;
        bool quoted = false;
        while (cursor < source.size()) {
            const char c = source[cursor];
            if (c == '"') {
                ++cursor;
                if (quoted) return token;
                quoted = true;
                continue;
            }
            if (!quoted && is_ws(c)) break;
            token.push_back(c);
            ++cursor;
        }
        return token;
    }

    // One step of the text into the output: bytes inside strings are copied as they are;
    // elsewhere, at each `trigger` byte, `directive` may take the text at i (moving i past it
    // and answering true), or the byte is copied. Bytes are copied in runs up to the next byte
    // that matters, and a text without the trigger comes through the step as it is.
    template <class Directive>
    void pass_outside_strings(char trigger, Directive directive) {
        if (source.find(trigger) == std::string::npos) {
            check_step_size(source.size());
            return;
        }
        bool in_string = false;
        size_t i = 0;
        const size_t n = source.size();
        while (i < n) {
            if (in_string) {
                // Up to the closing quote; a backslash takes the next byte as it is.
                size_t j = i;
                while (j < n && source[j] != '"' && source[j] != '\\') ++j;
                output.append(source, i, j - i);
                if (j == n) break;
                if (source[j] == '\\') {
                    output.append(source, j, std::min<size_t>(2, n - j));
                    i = std::min(j + 2, n);
                } else {
                    output.push_back('"');
                    in_string = false;
                    i = j + 1;
                }
                continue;
            }
            const char c = source[i];
            if (c == '"') {
                in_string = true;
                output.push_back(c);
                ++i;
                continue;
            }
            if (c == trigger && directive(i)) continue;
            size_t j = i + 1;
            while (j < n && source[j] != '"' && source[j] != trigger) ++j;
            output.append(source, i, j - i);
            i = j;
        }
        finish_step();
    }

    void strip_comments() {
        const size_t n = source.size();
        pass_outside_strings('/', [&](size_t& i) {
            if (source[i] != '/') return false;
            if (at(i + 1) == '*') {
                // The opening asterisk may also close the comment: "/*/" is a whole comment.
                size_t j = i + 2;
                while (j < n && !(source[j] == '/' && source[j - 1] == '*')) ++j;
                i = j < n ? j + 1 : n;
                return true;
            }
            if (at(i + 1) == '/') {
                while (i < n && source[i] != '\n') ++i;
                return true;
            }
            return false;
        });
    }

    void include(const std::string& name) {
        // The name goes to the loader as written: only the loader knows the folder it is read
        // against, so only it can tell whether the name stays inside the data folder.
        auto& stack = context_.stack;
        if (std::find(stack.begin(), stack.end(), name) != stack.end()) {
            std::string path;
            for (const auto& s : stack) path += s + " -> ";
            Logger::log("include cycle: " + path + name + "; the repeated include is left out", kChannel);
            return;
        }
        if (int32_t(stack.size()) >= context_.limits.max_include_depth)
            throw LimitBroken("includes nested deeper than " + std::to_string(context_.limits.max_include_depth));
        if (++context_.includes > context_.limits.max_includes)
            throw LimitBroken("more than " + std::to_string(context_.limits.max_includes) + " includes");
        std::string text = context_.loader(name);
        // Every included text is processed where it is included, so a file included many times
        // costs its size each time: the sum over the whole call is held to the size limit.
        context_.loaded_bytes += text.size();
        if (context_.loaded_bytes > context_.limits.max_bytes)
            throw LimitBroken("included texts add up to more than " + std::to_string(context_.limits.max_bytes) +
                              " bytes");
        TextPreprocessor nested(std::move(text), context_, max_passes_);
        stack.push_back(name);
        nested.run(false);
        stack.pop_back();
        append(nested.source);
    }

    void expand_includes() {
        pass_outside_strings('#', [&](size_t& i) {
            if (source[i] != '#' || !word_is(i, "#include")) return false;
            cursor = i;
            read_token();
            const std::string name = read_token();
            include(name);
            i = cursor;
            return true;
        });
    }

    void read_params(std::vector<std::string>& params) {
        ++cursor; // "("
        while (cursor < source.size() && source[cursor] != ')') {
            const size_t before = cursor;
            skip_ws();
            if (at(cursor) == ')') break;
            // Separators are skipped up to the closing parenthesis only, so "( , )" does not
            // swallow the body as parameter names.
            while (cursor < source.size() && source[cursor] != ')' &&
                   (is_ws(source[cursor]) || is_sep(source[cursor])))
                ++cursor;
            if (cursor >= source.size() || source[cursor] == ')') break;
            params.push_back(collect_word());
            skip_ws();
            if (at(cursor) == ',') {
                ++cursor;
                skip_ws();
            }
            if (cursor == before) ++cursor;
        }
        if (at(cursor) == ')') ++cursor;
    }

    void collect_macros() {
        pass_outside_strings('#', [&](size_t& i) {
            if (source[i] != '#' || !word_is(i, "#define")) return false;
            cursor = i;
            read_token();
            skip_ws_sep();
            TextMacro macro;
            macro.name = collect_word();
            skip_ws();
            if (at(cursor) == '(') read_params(macro.params);
            const size_t body_start = std::min(cursor, source.size());
            size_t end = source.find('#', body_start);
            while (end != std::string::npos && !word_is(end, "#end")) end = source.find('#', end + 1);
            if (end == std::string::npos) {
                macro.body = source.substr(body_start);
                cursor = source.size();
            } else {
                macro.body = source.substr(body_start, end - body_start);
                cursor = end;
                read_token();
            }
            if (!macro.name.empty()) {
                longest_key = std::max(longest_key, macro.name.size() + 1);
                macros["#" + macro.name] = std::move(macro);
            }
            i = cursor;
            return true;
        });
    }

    std::string expand(const TextMacro& macro, const std::vector<std::string>& args) const {
        if (macro.params.empty()) return macro.body;
        std::string result;
        std::string word;
        auto flush = [&] {
            const auto it = std::find(macro.params.begin(), macro.params.end(), word);
            result += it == macro.params.end() ? word : args[size_t(it - macro.params.begin())];
            word.clear();
        };
        for (const char c : macro.body) {
            if (is_ws(c) || is_sep(c)) {
                flush();
                result.push_back(c);
            } else {
                word.push_back(c);
            }
        }
        flush();
        return result;
    }

    bool expansion_pass() {
        bool replaced = false;
        std::vector<std::string> args;
        pass_outside_strings('#', [&](size_t& i) {
            if (source[i] != '#') return false;
            const size_t end = word_end(i, longest_key + 1);
            const auto it = end - i > longest_key ? macros.end() : macros.find(std::string_view(source).substr(i, end - i));
            if (it == macros.end()) return false;
            cursor = i;
            read_token();
            args.clear();
            for (size_t p = 0; p < it->second.params.size(); ++p) {
                skip_ws_sep();
                args.push_back(collect_word());
            }
            append(expand(it->second, args));
            replaced = true;
            i = std::max(cursor, i + 1);
            return true;
        });
        return replaced;
    }
};

} // namespace

std::string preprocess_text(const std::string& text, const IncludeLoader& loader, int32_t max_passes,
                            bool expand_macros, const PreprocessLimits& limits) {
    IncludeContext context{loader, limits};
    TextPreprocessor top(text, context, max_passes);
    try {
        top.run(expand_macros);
    } catch (const LimitBroken& e) {
        Logger::log(std::string("preprocessing stopped: ") + e.what() +
                        "; the text is kept as it was before the step that broke the limit",
                    kChannel);
    }
    return std::move(top.source);
}

} // namespace brennic
