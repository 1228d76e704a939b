// The ruk parser's cursor over the tokens of one text. The reader copies the text into its own
// buffer, with a stop byte after it so the tokenizer's inner loops need no bounds check, and
// tokens point into that buffer; only tokens whose bytes differ from the source (escapes) are
// kept apart. A token remembers whether it was quoted, so a quoted "{" stays text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace brennic {

struct RukToken {
    const char* data;
    // The length in bytes, with kQuoted set on a quoted token and kHashed on one whose extra
    // holds its tag.
    uint32_t length;
    // On an unquoted opening bracket: how many tokens and containers stand directly inside it,
    // so the parser can size the container's children at once (only a hint for broken text).
    // On a word or a string that stands where an object's key does (kHashed): the key index's
    // tag of its text (RukKeyIndex::tag_of), worked out while the bytes are scanned anyway.
    uint32_t extra;
};

struct RukTokenReader {
    // Containers nested deeper than this are refused: the parser recurses once per level.
    static constexpr int kMaxDepth = 512;
    // Nodes of one tree: far above any data file (the largest of the demo holds about 17,000),
    // far below what a file under the size cap can spell out (a byte pair each: "1 1 1 ...",
    // 30 million nodes and 10 GB for 60 MB).
    static constexpr size_t kMaxNodes = size_t{1} << 22;
    static constexpr uint32_t kQuoted = uint32_t{1} << 31;
    static constexpr uint32_t kHashed = uint32_t{1} << 30;
    // Token lengths take 30 bits; no data file comes near this.
    static constexpr size_t kMaxText = (size_t{1} << 30) - 16;
    // Every token's text may be read this many bytes from its start, past its end (zero bytes
    // after the buffer's stop byte and after each kept-apart text), so that a short token's
    // bytes can be copied as one run of fixed length, which the compiler writes out inline.
    static constexpr size_t kReadPast = 16;

    // Cuts text into tokens; report decides whether an unclosed quote or comment is reported.
    void tokenize(std::string_view text, bool report = true);
    // The tokens of "{" + text + "\n}", a whole document: the line feed ends a comment on the
    // last line, which would otherwise swallow the closing brace.
    void tokenize_document(std::string_view text);
    // Forgets the tokens and the cursor; keeps the storage for the next text. Storage beyond
    // keep_bytes is released, so one huge file does not pin its memory.
    void reset(size_t keep_bytes = SIZE_MAX);

    size_t size() const { return count; }
    const RukToken* begin() const { return tokens.get(); }
    const RukToken* end() const { return tokens.get() + count; }

    static std::string_view text(const RukToken& t) { return {t.data, t.length & ~(kQuoted | kHashed)}; }
    // True when t is the unquoted one-character token c.
    static bool is(const RukToken& t, char c) { return t.length == 1 && t.data[0] == c; }

    // The next token without taking it; past the end sets ran_out and gives "!".
    const RukToken& peek() {
        if (position < count) return tokens[position];
        ran_out = true;
        return kPastEnd;
    }
    const RukToken& next() {
        const RukToken& t = peek();
        if (position < count) ++position;
        return t;
    }
    void skip() {
        if (position < count)
            ++position;
        else
            ran_out = true;
    }

    size_t position = 0;
    bool ran_out = false;
    // Set when the text nests too deeply; every enclosing level then gives up quietly.
    bool too_deep = false;
    // Set when the text was cut at its first bracket nested deeper than kMaxDepth: the tokens
    // stop there.
    bool cut_deep = false;
    int depth = 0;
    // Nodes read so far, and whether the text spelled more than kMaxNodes (every enclosing
    // level then gives up quietly, as for too_deep).
    size_t nodes = 0;
    bool too_many = false;
    // What the brackets' counts come to, as the parser sizes their children: the children of
    // all the containers, and the containers that hold any.
    size_t child_slots = 0;
    size_t child_blocks = 0;

private:
    static const RukToken kPastEnd;

    void run(size_t length, bool report);
    // Doubles the token list, whose filled part ends at out; returns where the next token goes.
    [[gnu::noinline, gnu::cold]] RukToken* grow_list(RukToken* out);

    // The text as read, followed by the stop byte and kReadPast zero bytes.
    std::unique_ptr<char[]> buffer;
    size_t buffer_capacity = 0;
    std::unique_ptr<RukToken[]> tokens;
    size_t count = 0;
    size_t capacity = 0;
    // Bytes of tokens that are not a plain slice of the text, each followed by kReadPast zero
    // bytes; a deque keeps them in place.
    std::deque<std::string> owned;
    friend class RukTokenizer;
};

}  // namespace brennic
