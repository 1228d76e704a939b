// Writing ruk text: quoting, the layout-driven printer and the one-line form of save blobs.
#include <array>
#include <charconv>
#include <cmath>

#include "util/ruk/RukNumber.h"
#include "util/ruk/RukObject.h"
#include "util/text/Strings.h"

namespace brennic {
namespace {

bool same_double(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

// True when text, read back as a token, gives exactly this number's two readings.
bool reads_back_as(std::string_view text, const RukObject& n) {
    bool whole_complete = false;
    bool floating_complete = false;
    int32_t i = ruk_read_whole_number(text, whole_complete);
    double d = ruk_read_floating_number(text, floating_complete);
    if (!whole_complete && !floating_complete) return false;
    if (text == "null" || text == "true" || text == "false") return false;
    return i == n.int_value && same_double(d, n.number_value);
}

// A number keeps its source text ("2.50", "0x1A", "010", "nan") so it reads back the same.
// A number without one (made in code, or whose text no longer matches) is written as the
// shortest double that reads back exactly, in fixed notation when that is needed to keep the
// clamped whole-number reading too.
void write_number(std::string& out, const RukObject& n) {
    if (reads_back_as(n.string_value, n)) {
        out += RukObject::quote_if_needed(n.string_value);
        return;
    }
    std::array<char, 400> buffer;
    std::string fallback;
    for (std::chars_format format : {std::chars_format::general, std::chars_format::fixed}) {
        auto r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), n.number_value, format);
        if (r.ec != std::errc()) continue;
        std::string_view text(buffer.data(), static_cast<size_t>(r.ptr - buffer.data()));
        if (reads_back_as(text, n)) {
            out += text;
            return;
        }
        if (fallback.empty()) fallback.assign(text);
    }
    // The two readings disagree with each other (set apart in code): the double is kept.
    out += fallback.empty() ? std::to_string(n.int_value) : fallback;
}

}  // namespace

std::string RukObject::quote_if_needed(std::string_view text) {
    // Equivalent to tokenizing the text and asking for one token equal to it: that holds when
    // every byte is an ordinary word byte. A lone bracket also tokenizes to itself, but written
    // bare it would read back as structure, so it is quoted too.
    bool needs_quotes = text.empty();
    size_t escapes = 0;
    for (char c : text) {
        switch (c) {
        case '\n':
        case '\\':
        case '"':
            ++escapes;
            needs_quotes = true;
            break;
        case ' ':
        case '\t':
        case '\r':
        case ',':
        case ':':
        case '=':
        case '#':
        case '[':
        case ']':
        case '{':
        case '}':
            needs_quotes = true;
            break;
        default:
            break;
        }
    }
    if (!needs_quotes) return std::string(text);
    std::string quoted;
    quoted.reserve(text.size() + escapes + 2);
    quoted += '"';
    for (char c : text) {
        if (c == '\n') {
            quoted += "\\n";
            continue;
        }
        if (c == '\\' || c == '"') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

void RukObject::write_to(std::string& out, const std::string& indent_unit,
                         const std::string& line_end, const std::string& indent) const {
    switch (type) {
    case Type::Object: {
        out += '{';
        out += line_end;
        const std::string inner = indent + indent_unit;
        for (const RukObject& c : children) {
            out += inner;
            out += quote_if_needed(c.name);
            out += ' ';
            c.write_to(out, indent_unit, line_end, inner);
            if (!ends_with(out, line_end)) out += line_end;
        }
        out += indent;
        out += '}';
        out += line_end;
        return;
    }
    case Type::Array: {
        size_t string_bytes = 0;
        bool block = false;
        for (const RukObject& c : children) {
            if (c.is_container()) block = true;
            if (c.type == Type::String) string_bytes += c.string_value.size();
        }
        if (block || string_bytes > 80) {
            out += '[';
            out += line_end;
            const std::string inner = indent + indent_unit;
            for (const RukObject& c : children) {
                out += inner;
                c.write_to(out, indent_unit, line_end, inner);
                if (!ends_with(out, line_end)) out += line_end;
            }
            out += indent;
            out += ']';
        } else {
            out += '[';
            for (size_t i = 0; i < children.size(); ++i) {
                if (i) out += ' ';
                children[i].write_to(out, indent_unit, line_end, indent);
            }
            out += ']';
        }
        out += line_end;
        return;
    }
    case Type::String:
        out += quote_if_needed(string_value);
        return;
    case Type::Number:
        write_number(out, *this);
        return;
    case Type::Bool:
        out += bool_value ? "true" : "false";
        return;
    case Type::Null:
        out += "null";
        return;
    }
}

std::string RukObject::write(const std::string& indent_unit, const std::string& line_end,
                             const std::string& indent) const {
    std::string out;
    write_to(out, indent_unit, line_end, indent);
    return out;
}

std::string RukObject::to_string() const {
    std::string out = quote_if_needed(name);
    out += ' ';
    write_to(out, std::string(), " ", std::string());
    return out;
}

}  // namespace brennic
