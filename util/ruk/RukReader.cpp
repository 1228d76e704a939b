// Reading ruk text: the tokenizer, the recursive parser and whole documents.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "util/core/Fnv1a.h"
#include "util/ruk/RukError.h"
#include "util/ruk/RukNumber.h"
#include "util/ruk/RukObject.h"
#include "util/ruk/RukTokenReader.h"

namespace brennic {
namespace {

// Byte classes outside strings and comments.
enum : unsigned char { kPlain = 0, kSeparator, kBracket, kBlank, kHash, kQuote };

struct ByteClasses {
    unsigned char of[256] = {};
    constexpr ByteClasses() {
        for (unsigned char c : {',', ':', '='}) of[c] = kSeparator;
        for (unsigned char c : {'[', ']', '{', '}'}) of[c] = kBracket;
        for (unsigned char c : {' ', '\t', '\n', '\r'}) of[c] = kBlank;
        of[static_cast<unsigned char>('#')] = kHash;
        of[static_cast<unsigned char>('"')] = kQuote;
    }
};
constexpr ByteClasses kClasses;

constexpr char kStop = '"';

// Four bytes as load_u32 reads them from memory, in this order.
constexpr uint32_t word_of(unsigned char a, unsigned char b, unsigned char c, unsigned char d) {
    return std::bit_cast<uint32_t>(std::array<unsigned char, 4>{a, b, c, d});
}

constexpr uint32_t kFourSpaces = word_of(' ', ' ', ' ', ' ');

// Four bytes from p, which the reader's buffer holds even at its stop byte (kReadPast bytes
// follow it).
[[gnu::always_inline]] inline uint32_t load_u32(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

namespace {
// The past-the-end token's text, with the bytes that any token's text may be read past.
constexpr char kPastEndText[1 + RukTokenReader::kReadPast] = "!";
}  // namespace

const RukToken RukTokenReader::kPastEnd{kPastEndText, 1, 0};

void RukTokenReader::reset(size_t keep_bytes) {
    count = 0;
    position = 0;
    ran_out = false;
    too_deep = false;
    cut_deep = false;
    depth = 0;
    nodes = 0;
    too_many = false;
    owned.clear();
    if (buffer_capacity > keep_bytes) {
        buffer.reset();
        buffer_capacity = 0;
    }
    if (capacity * sizeof(RukToken) > keep_bytes) {
        tokens.reset();
        capacity = 0;
    }
}

namespace {

// Sizes the reader's buffer for a text of length bytes plus the stop byte and the bytes that
// may be read past it; returns false (after reporting) for a text whose tokens could not be
// measured in 32 bits, which is then read as empty: the buffer still takes an empty document,
// even in a reader that has read nothing yet.
bool make_room(std::unique_ptr<char[]>& buffer, size_t& capacity, size_t length) {
    const bool fits = length <= RukTokenReader::kMaxText;
    if (!fits) {
        report_ruk_error("RUK ERROR: text of " + std::to_string(length) + " bytes is too large to read");
        length = 3;
    }
    const size_t needed = length + 1 + RukTokenReader::kReadPast;
    if (capacity < needed) {
        buffer = std::make_unique_for_overwrite<char[]>(needed);
        capacity = needed;
    }
    return fits;
}

}  // namespace

void RukTokenReader::tokenize(std::string_view text, bool report) {
    if (!make_room(buffer, buffer_capacity, text.size())) text = {};
    if (!text.empty()) std::memcpy(buffer.get(), text.data(), text.size());
    run(text.size(), report);
}

void RukTokenReader::tokenize_document(std::string_view text) {
    if (!make_room(buffer, buffer_capacity, text.size() + 3)) text = {};
    char* b = buffer.get();
    b[0] = '{';
    if (!text.empty()) std::memcpy(b + 1, text.data(), text.size());
    b[text.size() + 1] = '\n';
    b[text.size() + 2] = '}';
    run(text.size() + 3, true);
}

RukToken* RukTokenReader::grow_list(RukToken* out) {
    const size_t used = static_cast<size_t>(out - tokens.get());
    auto grown = std::make_unique_for_overwrite<RukToken[]>(capacity * 2);
    std::memcpy(grown.get(), tokens.get(), used * sizeof(RukToken));
    tokens = std::move(grown);
    capacity *= 2;
    return tokens.get() + used;
}

// One pass over the buffer, whose byte at length is the stop byte: a double quote, which ends
// a word, a run of blanks and a run of string bytes, so those loops test only the byte class.
// Every token is cut whole, so nothing is carried from one byte to the next but the position.
// While cutting, each opening bracket counts the items directly inside it, and each word and
// string that stands where an object's key does is hashed for the key index: the hash's
// multiplications overlap the scan, where on their own, key by key, they would wait on each
// other. Values are not hashed: a multiplication per byte is the scan's slowest step, and a
// value is never looked up by its text. The parser hashes a key the tokenizer did not see as
// one (broken text can pair them otherwise).
void RukTokenReader::run(size_t length, bool report) {
    count = 0;
    position = 0;
    ran_out = false;
    cut_deep = false;
    child_slots = 0;
    child_blocks = 0;
    const char* p = buffer.get();
    const char* const end = p + length;
    buffer[length] = kStop;
    std::memset(buffer.get() + length + 1, 0, kReadPast);

    if (capacity < length / 6 + 4) {
        // A guess that fits indented data files; the list still grows when it is short.
        capacity = length / 6 + 4;
        tokens = std::make_unique_for_overwrite<RukToken[]>(capacity);
    }
    // The list's ends are plain locals: nothing takes their address, so the compiler may keep
    // them in registers through the loop (a growing routine that reached them by reference kept
    // them, and the cursor with them, on the stack, a store and a load per token). Growing is a
    // cold call of its own, after which they are read again.
    RukToken* base = tokens.get();
    RukToken* out = base;
    RukToken* out_end = base + capacity;
    const auto emit = [&](const char* data, size_t size, uint32_t extra) __attribute__((always_inline)) {
        if (out == out_end) [[unlikely]] {
            out = grow_list(out);
            base = tokens.get();
            out_end = base + capacity;
        }
        *out++ = RukToken{data, static_cast<uint32_t>(size), extra};
    };

    // The innermost open bracket and its count so far; the enclosing ones wait on the stack.
    struct Open {
        size_t at;
        uint32_t items;
    };
    constexpr size_t kNone = SIZE_MAX;
    // Fixed, as the depth is bounded: a growing vector's calls in the loop cost registers
    // across all of it. The bracket past the bound is pushed before the text is cut there.
    Open stack[kMaxDepth + 1];
    size_t opened = 0;
    size_t top = kNone;
    // The count, with kNotObject set outside an object (in an array, or outside any bracket),
    // so that telling a key takes one test of one register.
    constexpr uint32_t kNotObject = uint32_t{1} << 31;
    uint32_t items = kNotObject;
    // Keys and values alternate inside an object, its items counted from 0.
    const auto at_key = [&] { return (items & (kNotObject | 1)) == 0; };
    // Outside any bracket the count goes nowhere, so it need not be told apart. It cannot reach
    // kNotObject: a text has fewer than 2^30 bytes (kMaxText), and every item takes at least one.
    static_assert(kMaxText < kNotObject);
    const auto count_item = [&] { ++items; };
    // Closes the innermost bracket: its count goes into its token, and what the parser will
    // reserve for its children (keys and values pair up inside an object) into the sums.
    const auto close_bracket = [&] {
        const uint32_t n_items = items & ~kNotObject;
        base[top].extra = n_items;
        const size_t n = (items & kNotObject) ? n_items : n_items / 2 + n_items % 2;
        child_slots += n;
        child_blocks += n != 0;
        const Open& outer = stack[--opened];
        top = outer.at;
        items = outer.items;
    };

    bool open_string = false;
    bool open_comment = false;
    const char* string_data = nullptr;
    size_t string_size = 0;
    // The stop byte at end is a quote: the loops below run into it, and the quote's case alone
    // tests for the end, so the words and gaps that are nearly all of a file do not.
    for (;;) {
        // Words and the gaps between them are nearly all of a data file: they are tested first,
        // with plain branches that follow the usual alternation better than one jump table.
        unsigned char cls = kClasses.of[static_cast<unsigned char>(*p)];
        if (cls == kBlank || cls == kSeparator) {
            ++p;
            // Indentation, four spaces at a time: most gaps are a line feed and the next line's
            // indent, and a byte loop over it costs a round per space.
            while (load_u32(p) == kFourSpaces) p += 4;
            while (kClasses.of[static_cast<unsigned char>(*p)] == kBlank) ++p;
            cls = kClasses.of[static_cast<unsigned char>(*p)];
        }
        if (cls == kPlain) {
            const char* start = p;
            if (at_key()) {
                // An object's lines most often hold a key, one space and its value, a word: while
                // they do, they are cut here, line after line, as the rounds would cut them (the
                // value is no key, and the next line's word is one).
                for (;;) {
                    uint64_t h = kFnv1a64Offset;
                    uint64_t c = static_cast<unsigned char>(*p);
                    size_t n = 0;
                    do {
                        h = (h ^ c) * kFnv1a64Prime;
                        c = static_cast<unsigned char>(p[++n]);
                    } while (kClasses.of[c] == kPlain);
                    p += n;
                    emit(start, static_cast<size_t>(p - start) | kHashed, RukKeyIndex::tag_of_hash(h));
                    count_item();
                    c = static_cast<unsigned char>(p[1]);
                    if (*p != ' ' || kClasses.of[c] != kPlain) break;
                    start = p + 1;
                    p += 2;
                    while (kClasses.of[static_cast<unsigned char>(*p)] == kPlain) ++p;
                    emit(start, static_cast<size_t>(p - start), 0);
                    count_item();
                    if (*p != '\n') break;
                    ++p;
                    while (load_u32(p) == kFourSpaces) p += 4;
                    while (kClasses.of[static_cast<unsigned char>(*p)] == kBlank) ++p;
                    if (kClasses.of[static_cast<unsigned char>(*p)] != kPlain) break;
                    start = p;
                }
                continue;
            } else {
                do ++p;
                while (kClasses.of[static_cast<unsigned char>(*p)] == kPlain);
                emit(start, static_cast<size_t>(p - start), 0);
            }
            count_item();
            continue;
        }
        switch (cls) {
        case kPlain:
        case kBlank:
        case kSeparator:
            // A separator after blanks: the next round skips it.
            break;
        case kBracket:
            emit(p, 1, 0);
            if (*p == '{' || *p == '[') {
                count_item();
                stack[opened++] = Open{top, items};
                top = static_cast<size_t>(out - base) - 1;
                items = *p == '{' ? 0 : kNotObject;
                // The parser refuses this bracket: cutting on would only spend memory on the
                // rest of a file that is never read (a deep file is nearly all brackets).
                if (opened > static_cast<size_t>(kMaxDepth)) {
                    cut_deep = true;
                    p = end;
                    break;
                }
            } else if (opened > 0) {
                close_bracket();
            }
            ++p;
            break;
        case kHash: {
            const void* lf = std::memchr(p, '\n', static_cast<size_t>(end - p));
            if (lf) {
                p = static_cast<const char*>(lf) + 1;
            } else {
                open_comment = true;
                p = end;
            }
            break;
        }
        case kQuote: {
            if (p == end) goto done;
            const char* run_start = ++p;
            std::string* own = nullptr;
            const bool key = at_key();
            const uint32_t hashed = key ? kHashed : 0;
            // The run so far, by value: handing the cursor itself to emplace_back (which takes
            // its arguments by reference) would keep it in memory through the whole loop.
            const auto run_view = [&run_start](const char* stop) {
                return std::string_view(run_start, static_cast<size_t>(stop - run_start));
            };
            uint64_t h = kFnv1a64Offset;
            for (;;) {
                if (key)
                    while (*p != '"' && *p != '\\') {
                        h = (h ^ static_cast<unsigned char>(*p)) * kFnv1a64Prime;
                        ++p;
                    }
                else
                    while (*p != '"' && *p != '\\') ++p;
                if (own) own->append(run_start, p);
                if (p == end || (*p == '\\' && p + 1 == end)) {
                    // The text ends inside the string (perhaps just after a backslash).
                    if (!own) own = &owned.emplace_back(run_view(p));
                    open_string = true;
                    string_size = own->size();
                    own->append(kReadPast, '\0');
                    string_data = own->data();
                    p = end;
                    break;
                }
                if (*p == '"') {
                    const uint32_t tag = key ? RukKeyIndex::tag_of_hash(h) : 0;
                    if (own) {
                        const size_t size = own->size();
                        own->append(kReadPast, '\0');
                        emit(own->data(), size | kQuoted | hashed, tag);
                    } else {
                        emit(run_start, static_cast<size_t>(p - run_start) | kQuoted | hashed, tag);
                    }
                    count_item();
                    ++p;
                    break;
                }
                // A backslash before n is a line feed; before any other byte, that byte.
                if (!own) own = &owned.emplace_back(run_view(p));
                const char escaped = p[1] == 'n' ? '\n' : p[1];
                own->push_back(escaped);
                h = (h ^ static_cast<unsigned char>(escaped)) * kFnv1a64Prime;
                p += 2;
                run_start = p;
            }
            break;
        }
        }
    }

done:
    if (report && open_string) report_ruk_error("RUK ERROR: didn't close a quote somewhere");
    if (report && open_comment) report_ruk_error("RUK ERROR: didn't close a comment somewhere");
    // The text of an unclosed string is the last token, unless it is empty.
    if (open_string && string_size > 0) {
        emit(string_data, string_size | kQuoted | kHashed,
             RukKeyIndex::tag_of(std::string_view(string_data, string_size)));
        count_item();
    }
    // Brackets never closed keep the count they reached.
    while (opened > 0) close_bracket();
    count = static_cast<size_t>(out - base);
}

std::vector<std::string> RukObject::tokenize(std::string text) {
    RukTokenReader reader;
    reader.tokenize(text);
    std::vector<std::string> result;
    result.reserve(reader.size());
    for (const RukToken& t : reader) result.emplace_back(RukTokenReader::text(t));
    return result;
}

namespace {

// t is a token's text, which may be read past its end.
bool may_be_number(std::string_view t) {
    // Both readings fail at once, leaving both values 0, on a word that starts with a letter
    // and not with "inf" or "nan" in any case; most data words do, so they skip the two
    // readings. (A word such as "information" still reads its infinity.)
    if (t.empty()) return true;
    const char c = t[0];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') {
        if (t.size() < 3) return false;
        // Or'ing 0x20 lowers a letter, and no other byte becomes one of these three letters;
        // the three are taken at once, with the byte after them (a token's text may be read
        // past its end), which the mask drops.
        constexpr uint32_t kLower = word_of(0x20, 0x20, 0x20, 0), kFirstThree = word_of(0xFF, 0xFF, 0xFF, 0);
        const uint32_t head = (load_u32(t.data()) | kLower) & kFirstThree;
        return head == word_of('i', 'n', 'f', 0) || head == word_of('n', 'a', 'n', 0);
    }
    return true;
}

// The longest text a string holds in its own inline buffer, as the C++ library the game ships
// with has it. Not asked of std::string in a constant expression, which clang's front end
// cannot evaluate against that library; set_fresh compares a string's capacity with it, so a
// library with another capacity only reads more slowly.
constexpr size_t kShortText = 15;
static_assert(kShortText <= RukTokenReader::kReadPast);

// Makes s, an empty string in its inline buffer, again over its own storage from the kShortText
// bytes at text (a token's text, which may be read that far), then cuts it to size bytes. It
// owns no memory, so it need not be destroyed first (its destructor would do nothing). Flattened,
// so that none of the string's own routines stays a call and the fixed-length copy is written
// out inline; kept out of line, so that the flattening holds.
[[gnu::flatten, gnu::noinline]] void remake_short(std::string& s, const char* text, size_t size) {
    if (text == nullptr || size > kShortText) __builtin_unreachable();
    std::construct_at(&s, text, kShortText);
    s.erase(size);
}

// Sets a string the reader just made (empty, in its inline buffer) to a token's text t. Most
// texts are short and are copied by remake_short: appending would cost a call into the library
// and another into memcpy for a handful of bytes. Longer texts are appended, which skips the
// general assignment's checks for overlap and for what it held before.
[[gnu::always_inline]] inline void set_fresh(std::string& s, std::string_view t) {
    if (s.capacity() == kShortText && s.empty() && t.size() <= kShortText) [[likely]] {
        remake_short(s, t.data(), t.size());
    } else if (s.empty()) {
        s.append(t.data(), t.size());
    } else {
        s.assign(t);
    }
}

// Both readings of a text that may be a number.
[[gnu::noinline]] void read_numbers(RukObject& node, std::string_view t) {
    bool whole_complete = false;
    bool floating_complete = false;
    node.int_value = ruk_read_whole_number(t, whole_complete);
    node.number_value = ruk_read_floating_number(t, floating_complete);
    if (whole_complete || floating_complete) node.type = RukObject::Type::Number;
}

// What a scalar's text makes of its node, whose string already holds the text.
[[gnu::always_inline]] inline void type_scalar(RukObject& node, std::string_view t) {
    using Type = RukObject::Type;
    node.type = Type::String;
    if (may_be_number(t)) read_numbers(node, t);
    if (t == "null") {
        node.type = Type::Null;
    } else if (t == "true") {
        node.type = Type::Bool;
        node.bool_value = true;
    } else if (t == "false") {
        node.type = Type::Bool;
    }
}

void read_scalar(RukObject& node, std::string_view t) {
    set_fresh(node.string_value, t);
    type_scalar(node, t);
}

// Whether a string made empty keeps kShortText bytes in its own buffer, as the fast path of
// fill_fresh takes for granted.
const bool kFreshStringsHoldShortTexts = std::string().capacity() == kShortText;

// As set_fresh, for a string known to be empty in its own buffer (one of a node just made).
[[gnu::always_inline]] inline void fill_fresh(std::string& s, std::string_view t) {
    // A token's text is never null: it points into the reader's buffer or a kept-apart text.
    if (t.data() == nullptr) __builtin_unreachable();
    if (t.size() <= kShortText && kFreshStringsHoldShortTexts) [[likely]] {
        std::construct_at(&s, t.data(), kShortText);
        s.erase(t.size());
    } else {
        s.append(t.data(), t.size());
    }
}

// True when t is an unquoted bracket, opening or closing.
[[gnu::always_inline]] inline bool is_bracket(const RukToken& t) {
    return t.length == 1 && kClasses.of[static_cast<unsigned char>(t.data[0])] == kBracket;
}

void report_too_many() {
    report_ruk_error("RUK ERROR: more than " + std::to_string(RukTokenReader::kMaxNodes) +
                     " values; the text is refused");
}

void report_too_deep() {
    report_ruk_error("RUK ERROR: nested deeper than " + std::to_string(RukTokenReader::kMaxDepth) +
                     " levels");
}

template <bool kObject>
[[gnu::noinline]] bool parse_container(RukTokenReader& reader, RukObject& node, const RukToken& first);
bool parse_into(RukTokenReader& reader, RukObject& node);

// Names a child read into an object, at position pos, with its key k, and indexes it.
template <class NameAt>
[[gnu::always_inline]] inline void name_child(RukObject& node, RukObject& child, const RukToken& k, size_t pos,
                                              const NameAt& name_at) {
    const std::string_view key = RukTokenReader::text(k);
    fill_fresh(child.name, key);
    // Brackets, the past-the-end token and words the tokenizer saw as values carry no hash of
    // their text.
    const uint32_t key_tag = (k.length & RukTokenReader::kHashed) ? k.extra : RukKeyIndex::tag_of(key);
    if (!node.index.push_small(key_tag, pos))
        node.index.set_tagged(key_tag, child.name, static_cast<int32_t>(pos), name_at);
}

// How read_children stopped: past the container's closing bracket, before an item that
// parse_container's general step is to read, or after a nested child that failed, with what
// parse_container is to do about it.
enum class ChildrenStop : uint8_t { Closed, General, GiveUp, RanOutDeep, RanOut };

// Reads the children that come next in a container (nearly all of a data file's nodes), and its
// closing bracket, with the cursor and the node count in registers rather than in the reader,
// which every byte stored into a node's strings might alias. It leaves to parse_container's
// general step, one item at a time, what it does not take: a bracket other than the closer
// where a key stands, a closing bracket where a value does, the end of the tokens and the node
// bound.
template <bool kObject>
[[gnu::flatten, gnu::noinline]] ChildrenStop read_children(RukTokenReader& reader, RukObject& node) {
    const RukToken* const list = reader.begin();
    // An object's items are its keys and values, an array's its values.
    constexpr size_t kStep = kObject ? 2 : 1;
    RukObject::Children& children = node.children;
    const auto name_at = [&children](int32_t pos) {
        return static_cast<size_t>(pos) < children.size() ? std::string_view(children[static_cast<size_t>(pos)].name)
                                                          : std::string_view();
    };
    const RukToken* p = list + reader.position;
    // Where the items stop, or the node bound: each child read adds one node.
    const auto stop_for = [&](const RukToken* from, size_t nodes) {
        const size_t items = static_cast<size_t>(reader.end() - from) / kStep;
        return from + kStep * std::min(items, RukTokenReader::kMaxNodes - nodes);
    };
    const RukToken* start = p;
    size_t nodes_at_start = reader.nodes;
    const RukToken* stop_at = stop_for(p, nodes_at_start);
    size_t pos = children.size();
    for (; p != stop_at; ++pos) {
        const RukToken& k = p[0];
        const RukToken& value = p[kStep - 1];
        constexpr char kClose = kObject ? '}' : ']';
        if (kObject && is_bracket(k)) {
            if (k.data[0] == kClose) {
                ++p;
                reader.position = static_cast<size_t>(p - list);
                reader.nodes = nodes_at_start + static_cast<size_t>(p - 1 - start) / kStep;
                return ChildrenStop::Closed;
            }
            break;
        }
        if (is_bracket(value)) [[unlikely]] {
            const char bracket = value.data[0];
            if (!kObject && bracket == kClose) {
                ++p;
                reader.position = static_cast<size_t>(p - list);
                reader.nodes = nodes_at_start + static_cast<size_t>(p - 1 - start);
                return ChildrenStop::Closed;
            }
            if (bracket != '{' && bracket != '[') break;
            reader.position = static_cast<size_t>(&value - list) + 1;
            reader.nodes = nodes_at_start + static_cast<size_t>(p - start) / kStep + 1;
            RukObject& child = children.emplace_back();
            const bool ok = bracket == '{' ? parse_container<true>(reader, child, value)
                                           : parse_container<false>(reader, child, value);
            if (reader.too_deep || reader.too_many) return ChildrenStop::GiveUp;
            // Brackets standing as keys nest the text deeper than the tree.
            if (reader.ran_out) return reader.cut_deep ? ChildrenStop::RanOutDeep : ChildrenStop::RanOut;
            if (ok && kObject) name_child(node, child, k, pos, name_at);
            start = p = list + reader.position;
            nodes_at_start = reader.nodes;
            stop_at = stop_for(p, nodes_at_start);
            continue;
        }
        const std::string_view t = RukTokenReader::text(value);
        RukObject& child = children.emplace_back();
        fill_fresh(child.string_value, t);
        type_scalar(child, t);
        if constexpr (kObject) name_child(node, child, k, pos, name_at);
        p += kStep;
    }
    // The item it stopped before is not taken: the general step reads it.
    reader.position = static_cast<size_t>(p - list);
    reader.nodes = nodes_at_start + static_cast<size_t>(p - start) / kStep;
    return ChildrenStop::General;
}

// Reads a container into node, which is a default-constructed node already in its parent's
// vector: children are read straight into place, and the node's vector, sized from the
// bracket's item count, does not grow while a child is being read. first is its opening
// bracket, which the reader has just passed. Returns false when the container failed (node is
// then Null).
template <bool kObject>
bool parse_container(RukTokenReader& reader, RukObject& node, const RukToken& first) {
    using Type = RukObject::Type;
    // A container refused before its children leaves its bracket unread.
    if (reader.depth >= RukTokenReader::kMaxDepth) {
        reader.too_deep = true;
        report_too_deep();
        --reader.position;
        return false;
    }
    const uint32_t items = first.extra;
    // Keys and values alternate inside an object; the count is only a hint for broken text.
    const size_t expected = kObject ? items / 2 + items % 2 : items;
    // A container that would pass the bound is refused before its children are made; broken
    // text whose hint is low is caught child by child below.
    if (expected > RukTokenReader::kMaxNodes - reader.nodes) {
        reader.too_many = true;
        report_too_many();
        --reader.position;
        return false;
    }
    ++reader.depth;
    constexpr char kClose = kObject ? '}' : ']';
    RukObject::Children& children = node.children;
    children.reserve(expected);
    if (kObject) node.index.reserve(items / 2);
    const auto name_at = [&children](int32_t pos) {
        return static_cast<size_t>(pos) < children.size() ? std::string_view(children[static_cast<size_t>(pos)].name)
                                                          : std::string_view();
    };
    const auto give_up = [&] {
        --reader.depth;
        node = RukObject();
        return false;
    };
    constexpr const char* kMissing = kObject ? "RUK ERROR: missing a '}' somewhere" : "RUK ERROR: missing a ']' somewhere";
    for (;;) {
        switch (read_children<kObject>(reader, node)) {
        case ChildrenStop::Closed:
            --reader.depth;
            node.type = kObject ? Type::Object : Type::Array;
            return true;
        case ChildrenStop::General:
            break;
        case ChildrenStop::GiveUp:
            return give_up();
        case ChildrenStop::RanOutDeep:
            reader.too_deep = true;
            report_too_deep();
            return give_up();
        case ChildrenStop::RanOut:
            report_ruk_error(kMissing);
            return give_up();
        }
        if (RukTokenReader::is(reader.peek(), kClose)) {
            reader.skip();
            break;
        }
        std::string_view key;
        uint32_t key_tag = 0;
        if (kObject) {
            const RukToken& k = reader.next();
            key = RukTokenReader::text(k);
            // Brackets, the past-the-end token and words the tokenizer saw as values carry no
            // hash of their text.
            key_tag = (k.length & RukTokenReader::kHashed) ? k.extra : RukKeyIndex::tag_of(key);
        }
        if (++reader.nodes > RukTokenReader::kMaxNodes) {
            reader.too_many = true;
            report_too_many();
            return give_up();
        }
        RukObject& child = children.emplace_back();
        const bool ok = parse_into(reader, child);
        if (reader.too_deep || reader.too_many) return give_up();
        if (ok && kObject) {
            set_fresh(child.name, key);
            node.index.set_tagged(key_tag, child.name, static_cast<int32_t>(children.size() - 1), name_at);
        }
        if (reader.ran_out && reader.cut_deep) {
            // Brackets standing as keys nest the text deeper than the tree.
            reader.too_deep = true;
            report_too_deep();
            return give_up();
        }
        if (reader.ran_out) {
            report_ruk_error(kMissing);
            return give_up();
        }
    }
    --reader.depth;
    node.type = kObject ? Type::Object : Type::Array;
    return true;
}

// Reads one value into node, a default-constructed node. Returns false when the value failed
// (it is then Null).
bool parse_into(RukTokenReader& reader, RukObject& node) {
    const RukToken& first = reader.peek();
    const bool opens_object = RukTokenReader::is(first, '{');
    if (!opens_object && !RukTokenReader::is(first, '[')) {
        const std::string_view t = RukTokenReader::text(first);
        reader.skip();
        read_scalar(node, t);
        return true;
    }
    reader.skip();
    return opens_object ? parse_container<true>(reader, node, first) : parse_container<false>(reader, node, first);
}

}  // namespace

RukObject RukObject::parse(RukTokenReader& reader) {
    RukObject result;
    parse_into(reader, result);
    return result;
}

namespace {

// Data files are loaded one after another on the same threads; keeping one reader per thread
// keeps its token storage, which would otherwise be fresh pages on every load.
class ReaderLease {
public:
    ReaderLease() {
        if (!in_use_) {
            in_use_ = true;
            leased_ = true;
            reader_ = &cached_;
        } else {
            reader_ = &own_.emplace();  // a load started from inside another one (an error handler)
        }
        reader_->reset();
    }
    ~ReaderLease() {
        if (!leased_) return;
        in_use_ = false;
        // A huge file should not pin its storage for the life of the thread.
        constexpr size_t kKeepBytes = size_t{16} << 20;
        cached_.reset(kKeepBytes);
    }
    ReaderLease(const ReaderLease&) = delete;
    ReaderLease& operator=(const ReaderLease&) = delete;
    RukTokenReader& reader() { return *reader_; }

private:
    static thread_local RukTokenReader cached_;
    static thread_local bool in_use_;
    // Made only for a nested load: a reader allocates its storage when it is constructed.
    std::optional<RukTokenReader> own_;
    RukTokenReader* reader_ = nullptr;
    bool leased_ = false;
};

thread_local RukTokenReader ReaderLease::cached_;
thread_local bool ReaderLease::in_use_ = false;

}  // namespace

RukObject RukObject::load_from_text(std::string_view text) {
    if (text.size() > kMaxRukTextBytes) {
        report_ruk_error("RUK ERROR: the text is " + std::to_string(text.size()) + " bytes, more than the " +
                         std::to_string(kMaxRukTextBytes >> 20) + " MiB a ruk file may have");
        return RukObject();
    }
    ReaderLease lease;
    RukTokenReader& reader = lease.reader();
    reader.tokenize_document(text);
    // A text that spells more nodes than a tree may hold is refused as it is read: it takes no
    // slab of that size first. A node of a multiple of 16 bytes (112) fills the slab exactly;
    // were it not, the parts would be rounded up and the last containers' go to the heap.
    const size_t slab_bytes = reader.child_slots <= RukTokenReader::kMaxNodes
                                  ? reader.child_slots * sizeof(RukObject) +
                                        reader.child_blocks * RukChildSlabScope::kHeader
                                  : 0;
    RukChildSlabScope slab(slab_bytes);
    RukObject root = parse(reader);
    if (reader.position < reader.size() && !reader.too_deep && !reader.too_many)
        report_ruk_error(
            "RUK ERROR: More symbols exists after file completed parsing. (likey an extra } or ] "
            "somewhere)");
    return root;
}

}  // namespace brennic
