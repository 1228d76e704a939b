// The ruk reader and the quoting rule against a plain model of the notation: a byte-at-a-time
// tokenizer with the three flags (in a string, in a comment, after a backslash) and a recursive
// parser over a vector of tokens, written straight from the rules and run on many generated
// texts. The reader under test cuts tokens in one pass over a buffer with a stop byte, counts
// children ahead and hashes keys while scanning; the model does none of that, so a fault in
// those shortcuts shows as a difference. Departures the reader makes on purpose are in the
// model too: a quoted bracket stays text, and a document gets a line feed before its closing
// brace so a final comment does not swallow it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "RukErrorCapture.h"
#include "util/ruk/RukObject.h"

using namespace brennic;
using brennic::test::RukErrorCapture;

namespace ruk_text_model {

struct ModelToken {
    std::string text;
    bool quoted;
};

std::vector<ModelToken> model_tokenize(const std::string& text, std::vector<std::string>& errors) {
    std::vector<ModelToken> out;
    std::string buffer;
    bool in_string = false, in_comment = false, escape = false;
    const auto push = [&](bool quoted) {
        out.push_back({buffer, quoted});
        buffer.clear();
    };
    const auto push_word = [&] {
        if (!buffer.empty()) push(false);
    };
    for (const char b : text) {
        if (in_string) {
            if (escape) {
                buffer += b == 'n' ? '\n' : b;
                escape = false;
            } else if (b == '\\') {
                escape = true;
            } else if (b == '"') {
                push(true);
                in_string = false;
            } else {
                buffer += b;
            }
        } else if (in_comment) {
            if (b == '\n') in_comment = false;
        } else if (b == ',' || b == ':' || b == '=') {
            push_word();
        } else if (b == '[' || b == ']' || b == '{' || b == '}') {
            push_word();
            buffer = b;
            push(false);
        } else if (b == ' ' || b == '\t' || b == '\n' || b == '\r') {
            push_word();
        } else if (b == '#') {
            push_word();
            in_comment = true;
        } else if (b == '"') {
            push_word();
            in_string = true;
        } else {
            buffer += b;
        }
    }
    if (in_string) errors.push_back("RUK ERROR: didn't close a quote somewhere");
    if (in_comment) errors.push_back("RUK ERROR: didn't close a comment somewhere");
    if (!buffer.empty()) push(in_string);
    return out;
}

struct ModelReader {
    std::vector<ModelToken> tokens;
    size_t position = 0;
    bool ran_out = false;
    const ModelToken& peek() {
        static const ModelToken kBang{"!", false};
        if (position < tokens.size()) return tokens[position];
        ran_out = true;
        return kBang;
    }
    void skip() {
        if (position < tokens.size())
            ++position;
        else
            ran_out = true;
    }
};

bool is_bracket(const ModelToken& t, const char* bracket) { return !t.quoted && t.text == bracket; }

// The two readings of one scalar come from the reader itself, through a quoted token: they are
// checked against the C library's strtol and strtod on their own (RukNumberTest), and here only
// the kinds, names, texts and tree shape are in question.
RukObject model_scalar(const std::string& token) {
    std::string escaped;
    for (const char c : token) {
        if (c == '\n') {
            escaped += "\\n";
            continue;
        }
        if (c == '\\' || c == '"') escaped += '\\';
        escaped += c;
    }
    RukObject probe = RukObject::load_from_text("v \"" + escaped + "\"");
    RukObject node = probe.child("v");
    node.name.clear();
    return node;
}

RukObject model_parse(ModelReader& r, std::vector<std::string>& errors) {
    const ModelToken& first = r.peek();
    const bool object = is_bracket(first, "{");
    if (!object && !is_bracket(first, "[")) {
        const std::string text = first.text;
        r.skip();
        return model_scalar(text);
    }
    r.skip();
    RukObject node;
    node.type = object ? RukObject::Type::Object : RukObject::Type::Array;
    for (;;) {
        if (is_bracket(r.peek(), object ? "}" : "]")) {
            r.skip();
            node.reindex();
            return node;
        }
        std::string key;
        if (object) {
            key = r.peek().text;
            r.skip();
        }
        RukObject value = model_parse(r, errors);
        value.name = key;
        node.children.push_back(value);
        if (r.ran_out) {
            errors.push_back(object ? "RUK ERROR: missing a '}' somewhere" : "RUK ERROR: missing a ']' somewhere");
            return RukObject();
        }
    }
}

bool same_number(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

// The first place where two trees differ, or empty; lookups by every key are compared too.
std::string first_difference(const RukObject& a, const RukObject& b, const std::string& path) {
    if (a.type != b.type) return path + ": kind";
    if (a.name != b.name) return path + ": name";
    if (a.string_value != b.string_value) return path + ": text";
    if (a.int_value != b.int_value) return path + ": whole number";
    if (!same_number(a.number_value, b.number_value)) return path + ": number";
    if (a.bool_value != b.bool_value) return path + ": bool";
    if (a.children.size() != b.children.size()) return path + ": child count";
    for (size_t i = 0; i < a.children.size(); ++i) {
        const std::string d = first_difference(a.children[i], b.children[i], path + "/" + std::to_string(i));
        if (!d.empty()) return d;
    }
    if (a.type == RukObject::Type::Object)
        for (const RukObject& c : b.children)
            if (&a.child(c.name) - a.children.data() != &b.child(c.name) - b.children.data())
                return path + ": lookup of " + c.name;
    return "";
}

// Pieces that reach every rule: separators, brackets, comments, quotes and escapes, carriage
// returns, the three words, and numbers in each reading.
const char* const kPieces[] = {"a", "b", "1", "2.5", "0x1A", "010", "-", "%", "e3", "true", "null", "false", "inf",
                               "{", "}", "[", "]", ",", ":", "=", "#", "\"", "\\", "\\n", " ", "\n", "\r", "\t"};

std::string random_text(std::mt19937& rng) {
    std::string text;
    const int length = static_cast<int>(rng() % 16);
    for (int i = 0; i < length; ++i) text += kPieces[rng() % std::size(kPieces)];
    return text;
}


TEST(RukTextModel, GeneratedTextsTokenizeAndParseAsTheRulesSay) {
    std::mt19937 rng(7);
    for (int iteration = 0; iteration < 20000; ++iteration) {
        const std::string text = random_text(rng);
        std::vector<std::string> model_errors;
        const std::vector<ModelToken> tokens = model_tokenize(text, model_errors);
        {
            RukErrorCapture capture;
            std::vector<std::string> expected;
            for (const ModelToken& t : tokens) expected.push_back(t.text);
            ASSERT_EQ(RukObject::tokenize(text), expected) << text;
            ASSERT_EQ(capture.errors, model_errors) << text;
        }
        std::vector<std::string> document_errors;
        ModelReader reader{model_tokenize("{" + text + "\n}", document_errors)};
        const RukObject expected = model_parse(reader, document_errors);
        if (reader.position < reader.tokens.size())
            document_errors.push_back(
                "RUK ERROR: More symbols exists after file completed parsing. (likey an extra } or ] somewhere)");
        RukErrorCapture capture;
        const RukObject read = RukObject::load_from_text(text);
        ASSERT_EQ(capture.errors, document_errors) << text;
        ASSERT_EQ(first_difference(read, expected, ""), "") << text;
    }
}

// Quotes are needed exactly when escaping changes the text or tokenizing it would not give the
// text back as its one token; a lone bracket is quoted as well, so it reads back as text.
TEST(RukTextModel, QuotesExactlyWhenTheTokenizerWouldNotGiveTheTextBack) {
    const char alphabet[] = "ab1{}[],:=#\"\\ \n\r\t\v%";
    std::mt19937 rng(9);
    for (int iteration = 0; iteration < 50000; ++iteration) {
        std::string text;
        const int length = static_cast<int>(rng() % 6);
        for (int i = 0; i < length; ++i) text += alphabet[rng() % (sizeof(alphabet) - 1)];
        std::string escaped;
        for (const char c : text) {
            if (c == '\n')
                escaped += "\\n";
            else if (c == '\\' || c == '"')
                escaped += std::string("\\") + c;
            else
                escaped += c;
        }
        std::vector<std::string> ignored;
        const std::vector<ModelToken> tokens = model_tokenize(text, ignored);
        const bool lone_bracket = text == "{" || text == "}" || text == "[" || text == "]";
        const bool needed = escaped != text || tokens.size() != 1 || tokens[0].text != text || lone_bracket;
        ASSERT_EQ(RukObject::quote_if_needed(text), needed ? "\"" + escaped + "\"" : text) << text;
    }
}

}  // namespace ruk_text_model
