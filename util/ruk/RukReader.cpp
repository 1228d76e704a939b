// Reading ruk text: the tokenizer, the recursive parser and whole documents.
#include <cstring>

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

// The tokenizer's state survives from one piece of text to the next. A token is a slice of
// its piece until an escape or the end of the piece makes its bytes differ from the source;
// from then on they are collected in the reader's owned texts.
class Tokenizer {
public:
    explicit Tokenizer(RukTokenReader& out) : out_(out) {}

    void feed(std::string_view text) {
        const char* p = text.data();
        const char* const end = p + text.size();
        while (p < end) {
            if (in_string_) {
                if (escape_) {
                    extend_char(*p == 'n' ? '\n' : *p);
                    escape_ = false;
                    ++p;
                    continue;
                }
                const char* stop = p;
                while (stop < end && *stop != '"' && *stop != '\\') ++stop;
                extend(p, stop);
                p = stop;
                if (p == end) break;
                if (*p == '\\') {
                    escape_ = true;
                } else {
                    push(true, true);
                    in_string_ = false;
                }
                ++p;
                continue;
            }
            if (in_comment_) {
                const void* lf = std::memchr(p, '\n', static_cast<size_t>(end - p));
                if (!lf) break;
                p = static_cast<const char*>(lf) + 1;
                in_comment_ = false;
                continue;
            }
            switch (kClasses.of[static_cast<unsigned char>(*p)]) {
            case kPlain: {
                const char* stop = p + 1;
                while (stop < end && kClasses.of[static_cast<unsigned char>(*stop)] == kPlain) ++stop;
                extend(p, stop);
                p = stop;
                continue;
            }
            case kBlank:
            case kSeparator: {
                push(false, false);
                ++p;
                while (p < end && kClasses.of[static_cast<unsigned char>(*p)] == kBlank) ++p;
                continue;
            }
            case kBracket:
                push(false, false);
                out_.tokens.push_back(RukToken{p, 1, false});
                break;
            case kHash:
                push(false, false);
                in_comment_ = true;
                break;
            case kQuote:
                push(false, false);
                in_string_ = true;
                open_empty(p + 1);
                break;
            }
            ++p;
        }
        // A token still open at the end of a piece continues in the next one.
        if (open_ && !owned_) to_owned();
    }

    void finish(bool report) {
        if (report && in_string_) report_ruk_error("RUK ERROR: didn't close a quote somewhere");
        if (report && in_comment_) report_ruk_error("RUK ERROR: didn't close a comment somewhere");
        push(in_string_, false);
    }

private:
    void open_empty(const char* at) {
        open_ = true;
        owned_ = nullptr;
        start_ = view_end_ = at;
    }
    void extend(const char* from, const char* to) {
        if (from == to) return;
        if (!open_) open_empty(from);
        if (owned_)
            owned_->append(from, to);
        else
            view_end_ = to;
    }
    void extend_char(char c) {
        if (!open_) open_empty(nullptr);
        if (!owned_) to_owned();
        owned_->push_back(c);
    }
    void to_owned() {
        owned_ = &out_.owned.emplace_back();
        if (start_) owned_->assign(start_, view_end_);
    }
    // Pushes the open token: a closed string always (even empty), anything else when not empty.
    void push(bool quoted, bool even_empty) {
        if (!open_) return;
        open_ = false;
        RukToken t{nullptr, 0, quoted};
        if (owned_) {
            t.data = owned_->data();
            t.length = owned_->size();
        } else {
            t.data = start_;
            t.length = static_cast<size_t>(view_end_ - start_);
        }
        if (t.length == 0 && !even_empty) return;
        if (!t.data) t.data = "";
        out_.tokens.push_back(t);
    }

    RukTokenReader& out_;
    const char* start_ = nullptr;
    const char* view_end_ = nullptr;
    std::string* owned_ = nullptr;
    bool open_ = false;
    bool in_string_ = false;
    bool in_comment_ = false;
    bool escape_ = false;
};

const RukToken kPastEnd{};

}  // namespace

void RukTokenReader::tokenize(std::string_view text, bool report) {
    tokenize_pieces({text}, report);
}

void RukTokenReader::tokenize_pieces(std::initializer_list<std::string_view> pieces, bool report) {
    size_t total = 0;
    for (std::string_view piece : pieces) total += piece.size();
    // A guess that fits indented data files; the vector still grows when it is short.
    tokens.reserve(tokens.size() + total / 6 + 4);
    Tokenizer tokenizer(*this);
    for (std::string_view piece : pieces) tokenizer.feed(piece);
    tokenizer.finish(report);
    count_items();
}

void RukTokenReader::count_items() {
    open_brackets.clear();
    for (size_t i = 0; i < tokens.size(); ++i) {
        RukToken& t = tokens[i];
        if (!open_brackets.empty()) {
            uint32_t& items = tokens[open_brackets.back()].items;
            const bool closes = is(t, '}') || is(t, ']');
            if (!closes && items != UINT32_MAX) ++items;
            if (closes) {
                open_brackets.pop_back();
                continue;
            }
        }
        if (is(t, '{') || is(t, '[')) open_brackets.push_back(i);
    }
}

const RukToken& RukTokenReader::peek() {
    if (position < tokens.size()) return tokens[position];
    ran_out = true;
    return kPastEnd;
}

const RukToken& RukTokenReader::next() {
    const RukToken& t = peek();
    if (position < tokens.size()) ++position;
    return t;
}

void RukTokenReader::skip() {
    if (position < tokens.size())
        ++position;
    else
        ran_out = true;
}

std::vector<std::string> RukObject::tokenize(std::string text) {
    RukTokenReader reader;
    reader.tokenize(text);
    std::vector<std::string> result;
    result.reserve(reader.tokens.size());
    for (const RukToken& t : reader.tokens) result.emplace_back(reader.text(t));
    return result;
}

namespace {

bool may_be_number(std::string_view t) {
    // Both readings fail at once on a word that starts with a letter other than those of
    // "inf" and "nan"; most data words do, so they skip the two readings.
    if (t.empty()) return true;
    const char c = t[0];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')
        return c == 'i' || c == 'I' || c == 'n' || c == 'N';
    return true;
}

void read_scalar(RukObject& node, std::string_view t) {
    using Type = RukObject::Type;
    node.string_value.assign(t);
    node.type = Type::String;
    if (may_be_number(t)) {
        bool whole_complete = false;
        bool floating_complete = false;
        node.int_value = ruk_read_whole_number(t, whole_complete);
        node.number_value = ruk_read_floating_number(t, floating_complete);
        if (whole_complete || floating_complete) node.type = Type::Number;
    }
    if (t == "null") {
        node.type = Type::Null;
    } else if (t == "true") {
        node.type = Type::Bool;
        node.bool_value = true;
    } else if (t == "false") {
        node.type = Type::Bool;
    }
}

void report_too_deep() {
    report_ruk_error("RUK ERROR: nested deeper than " + std::to_string(RukTokenReader::kMaxDepth) +
                     " levels");
}

// Reads one value into node, which is a default-constructed node already in its parent's
// vector: children are read straight into place, and the parent's vector, sized from the
// bracket's item count, does not grow while a child is being read. Returns false when the
// value failed (it is then Null).
bool parse_into(RukTokenReader& reader, RukObject& node) {
    using Type = RukObject::Type;
    const RukToken& first = reader.peek();
    const bool opens_object = RukTokenReader::is(first, '{');
    if (!opens_object && !RukTokenReader::is(first, '[')) {
        const std::string_view t = RukTokenReader::text(first);
        reader.skip();
        read_scalar(node, t);
        return true;
    }
    if (reader.depth >= RukTokenReader::kMaxDepth) {
        reader.too_deep = true;
        report_too_deep();
        return false;
    }
    const uint32_t items = first.items;
    reader.skip();
    ++reader.depth;
    const char close = opens_object ? '}' : ']';
    std::vector<RukObject>& children = node.children;
    // Keys and values alternate inside an object; the count is only a hint for broken text.
    children.reserve(opens_object ? items / 2 + 1 : items);
    const auto give_up = [&] {
        --reader.depth;
        node = RukObject();
        return false;
    };
    for (;;) {
        if (RukTokenReader::is(reader.peek(), close)) {
            reader.skip();
            break;
        }
        std::string_view key;
        if (opens_object) key = RukTokenReader::text(reader.next());
        RukObject& child = children.emplace_back();
        const bool ok = parse_into(reader, child);
        if (reader.too_deep) return give_up();
        if (ok && opens_object) child.name.assign(key);
        if (reader.ran_out) {
            report_ruk_error(opens_object ? "RUK ERROR: missing a '}' somewhere"
                                          : "RUK ERROR: missing a ']' somewhere");
            return give_up();
        }
    }
    --reader.depth;
    node.type = opens_object ? Type::Object : Type::Array;
    if (opens_object) {
        const size_t count = children.size();
        node.index.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            // A repeated key ends at its last child.
            const auto pos = static_cast<int32_t>(i);
            auto [it, inserted] = node.index.try_emplace(children[i].name, pos);
            if (!inserted) it->second = pos;
        }
    }
    return true;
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
            reader_ = &own_;  // a load started from inside another one (an error handler)
        }
        reader_->tokens.clear();
        reader_->owned.clear();
        reader_->position = 0;
        reader_->ran_out = false;
        reader_->too_deep = false;
        reader_->depth = 0;
    }
    ~ReaderLease() {
        if (!leased_) return;
        in_use_ = false;
        // A huge file should not pin its storage for the life of the thread.
        constexpr size_t kKeepTokens = size_t{1} << 20;
        if (cached_.tokens.capacity() > kKeepTokens) cached_.tokens = {};
        cached_.owned.clear();
    }
    ReaderLease(const ReaderLease&) = delete;
    ReaderLease& operator=(const ReaderLease&) = delete;
    RukTokenReader& reader() { return *reader_; }

private:
    static thread_local RukTokenReader cached_;
    static thread_local bool in_use_;
    RukTokenReader own_;
    RukTokenReader* reader_ = nullptr;
    bool leased_ = false;
};

thread_local RukTokenReader ReaderLease::cached_;
thread_local bool ReaderLease::in_use_ = false;

}  // namespace

RukObject RukObject::load_from_text(std::string_view text) {
    ReaderLease lease;
    RukTokenReader& reader = lease.reader();
    // The line feed before the closing brace ends a comment on the last line, which would
    // otherwise swallow the brace and lose the whole file.
    reader.tokenize_pieces({"{", text, "\n}"}, true);
    RukObject root = parse(reader);
    if (reader.position < reader.tokens.size() && !reader.too_deep)
        report_ruk_error(
            "RUK ERROR: More symbols exists after file completed parsing. (likey an extra } or ] "
            "somewhere)");
    return root;
}

}  // namespace brennic
