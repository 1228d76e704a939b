// The ruk parser's cursor over the tokens of one text. Tokens point into the text they were cut
// from, so that text must outlive the reader; only tokens whose bytes differ from the source
// (escapes) are kept in the reader. A token remembers whether it was quoted, so a quoted "{"
// stays text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace brennic {

struct RukToken {
    const char* data = "!";
    size_t length = 1;
    bool quoted = false;
    // On an opening bracket: how many tokens and containers stand directly inside it, so the
    // parser can size the container's children at once. Only a hint for broken text.
    uint32_t items = 0;
};

struct RukTokenReader {
    // Containers nested deeper than this are refused: the parser recurses once per level.
    static constexpr int kMaxDepth = 512;

    std::vector<RukToken> tokens;
    // Bytes of tokens that are not a plain slice of the text; a deque keeps them in place.
    std::deque<std::string> owned;
    size_t position = 0;
    bool ran_out = false;
    // Set when the text nests too deeply; every enclosing level then gives up quietly.
    bool too_deep = false;
    int depth = 0;
    std::vector<size_t> open_brackets;  // used while counting items

    // Cuts text into tokens; report decides whether an unclosed quote or comment is reported.
    void tokenize(std::string_view text, bool report = true);
    // The same over pieces that read as one text, so a document need not be copied to wrap it.
    void tokenize_pieces(std::initializer_list<std::string_view> pieces, bool report);
    // Sets items on every opening bracket.
    void count_items();

    static std::string_view text(const RukToken& t) { return {t.data, t.length}; }
    // The next token without taking it; past the end sets ran_out and gives "!".
    const RukToken& peek();
    const RukToken& next();
    void skip();
    // True when t is the unquoted one-character token c.
    static bool is(const RukToken& t, char c) { return !t.quoted && t.length == 1 && t.data[0] == c; }
};

}  // namespace brennic
