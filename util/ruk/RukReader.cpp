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

// The tokenizer's state survives from one piece of text to the next.
class Tokenizer {
public:
    explicit Tokenizer(RukTokenReader& out) : out_(out) {}

    void feed(std::string_view text) {
        const char* p = text.data();
        const char* const end = p + text.size();
        while (p < end) {
            if (in_string_) {
                if (escape_) {
                    buffer_append(*p == 'n' ? '\n' : *p);
                    escape_ = false;
                    ++p;
                    continue;
                }
                const char* stop = p;
                while (stop < end && *stop != '"' && *stop != '\\') ++stop;
                buffer_append(p, stop);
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
            const unsigned char c = static_cast<unsigned char>(*p);
            switch (kClasses.of[c]) {
            case kPlain: {
                const char* stop = p + 1;
                while (stop < end && kClasses.of[static_cast<unsigned char>(*stop)] == kPlain) ++stop;
                buffer_append(p, stop);
                p = stop;
                continue;
            }
            case kSeparator:
                push(false, false);
                break;
            case kBracket:
                push(false, false);
                buffer_append(*p);
                push(false, false);
                break;
            case kBlank:
                push(false, false);
                break;
            case kHash:
                push(false, false);
                in_comment_ = true;
                break;
            case kQuote:
                push(false, false);
                in_string_ = true;
                break;
            }
            ++p;
        }
    }

    void finish(bool report) {
        if (report && in_string_) report_ruk_error("RUK ERROR: didn't close a quote somewhere");
        if (report && in_comment_) report_ruk_error("RUK ERROR: didn't close a comment somewhere");
        push(in_string_, false);
    }

private:
    void buffer_append(char c) {
        if (!open_) start();
        out_.bytes.push_back(c);
    }
    void buffer_append(const char* from, const char* to) {
        if (from == to) return;
        if (!open_) start();
        out_.bytes.append(from, to);
    }
    void start() {
        open_ = true;
        start_ = out_.bytes.size();
    }
    // Pushes the buffer as a token: always for a closed string (even empty), else when not empty.
    void push(bool quoted, bool even_empty) {
        if (!open_) {
            if (!even_empty) return;
            start();
        }
        out_.tokens.push_back(RukToken{start_, out_.bytes.size() - start_, quoted});
        out_.bytes.push_back('\0');
        open_ = false;
    }

    RukTokenReader& out_;
    size_t start_ = 0;
    bool open_ = false;
    bool in_string_ = false;
    bool in_comment_ = false;
    bool escape_ = false;
};

// The buffer starts with "!" and a zero byte: what reading past the last token gives.
const RukToken kPastEnd{0, 1, false};

}  // namespace

void RukTokenReader::tokenize(std::string_view text, bool report) {
    tokenize_pieces({text}, report);
}

void RukTokenReader::tokenize_pieces(std::initializer_list<std::string_view> pieces, bool report) {
    if (bytes.empty()) bytes.assign("!\0", 2);
    size_t total = 0;
    for (std::string_view piece : pieces) total += piece.size();
    // Token bytes never outnumber the text's bytes plus one terminator per token.
    bytes.reserve(bytes.size() + total + total / 4 + 2);
    tokens.reserve(tokens.size() + total / 8 + 1);
    Tokenizer tokenizer(*this);
    for (std::string_view piece : pieces) tokenizer.feed(piece);
    tokenizer.finish(report);
}

RukToken RukTokenReader::peek() {
    if (position < tokens.size()) return tokens[position];
    ran_out = true;
    return kPastEnd;
}

RukToken RukTokenReader::next() {
    RukToken t = peek();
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

RukObject RukObject::parse(RukTokenReader& reader) {
    RukObject result;
    const RukToken first = reader.peek();
    const std::string_view t = reader.text(first);
    const bool opens_object = reader.is(first, '{');
    const bool opens_array = reader.is(first, '[');

    if (opens_object || opens_array) {
        if (reader.depth >= RukTokenReader::kMaxDepth) {
            reader.too_deep = true;
            report_ruk_error("RUK ERROR: nested deeper than " +
                             std::to_string(RukTokenReader::kMaxDepth) + " levels");
            return result;
        }
        reader.skip();
        ++reader.depth;
        result.type = opens_object ? Type::Object : Type::Array;
        const char close = opens_object ? '}' : ']';
        for (;;) {
            if (reader.is(reader.peek(), close)) {
                reader.skip();
                break;
            }
            if (opens_object) {
                const std::string_view key_text = reader.text(reader.next());
                RukObject value = parse(reader);
                if (reader.too_deep) {
                    --reader.depth;
                    return RukObject();
                }
                value.name.assign(key_text);
                result.children.push_back(std::move(value));
                int32_t pos = static_cast<int32_t>(result.children.size() - 1);
                auto [it, inserted] = result.index.try_emplace(key_text, pos);
                if (!inserted) it->second = pos;
            } else {
                RukObject value = parse(reader);
                if (reader.too_deep) {
                    --reader.depth;
                    return RukObject();
                }
                result.children.push_back(std::move(value));
            }
            if (reader.ran_out) {
                report_ruk_error(opens_object ? "RUK ERROR: missing a '}' somewhere"
                                              : "RUK ERROR: missing a ']' somewhere");
                --reader.depth;
                return RukObject();
            }
        }
        --reader.depth;
        return result;
    }

    reader.skip();
    result.string_value.assign(t);
    result.type = Type::String;
    bool whole_complete = false;
    bool floating_complete = false;
    result.int_value = ruk_read_whole_number(t, whole_complete);
    result.number_value = ruk_read_floating_number(t, floating_complete);
    if (whole_complete || floating_complete) result.type = Type::Number;
    if (t == "null") {
        result.type = Type::Null;
    } else if (t == "true") {
        result.type = Type::Bool;
        result.bool_value = true;
    } else if (t == "false") {
        result.type = Type::Bool;
    }
    return result;
}

RukObject RukObject::load_from_text(std::string_view text) {
    RukTokenReader reader;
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
