// The ruk parser's cursor over the tokens of one text. Token bytes live in one buffer, each
// followed by a zero byte, after a leading "!" that stands for reading past the end. A token
// remembers whether it was quoted, so a quoted "{" stays text.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace brennic {

struct RukToken {
    size_t offset = 0;
    size_t length = 0;
    bool quoted = false;
};

struct RukTokenReader {
    // Containers nested deeper than this are refused: the parser recurses once per level.
    static constexpr int kMaxDepth = 512;

    std::string bytes;
    std::vector<RukToken> tokens;
    size_t position = 0;
    bool ran_out = false;
    // Set when the text nests too deeply; every enclosing level then gives up quietly.
    bool too_deep = false;
    int depth = 0;

    // Cuts text into tokens; report decides whether an unclosed quote or comment is reported.
    void tokenize(std::string_view text, bool report = true);
    // The same over pieces that read as one text, so a document need not be copied to wrap it.
    void tokenize_pieces(std::initializer_list<std::string_view> pieces, bool report);

    std::string_view text(const RukToken& t) const { return {bytes.data() + t.offset, t.length}; }
    // The next token without taking it; past the end sets ran_out and gives "!".
    RukToken peek();
    RukToken next();
    void skip();
    // True when t is the unquoted one-character token c.
    bool is(const RukToken& t, char c) const {
        return !t.quoted && t.length == 1 && bytes[t.offset] == c;
    }
};

}  // namespace brennic
