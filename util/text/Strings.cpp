// Text helpers.
#include "util/text/Strings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace brennic {

namespace {

template <class Str>
void getline_split(const Str& text, typename Str::value_type delimiter, std::vector<Str>& out) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(delimiter, start);
        if (end == Str::npos) {
            out.push_back(text.substr(start));
            return;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

template <class Str>
Str join_two(const Str& first, const Str& second, const Str& separator) {
    if (!first.empty() && !second.empty())
        return first + separator + second;
    return first.empty() ? second : first;
}

int expand_tokens(std::u16string& text, const std::function<std::u16string(const std::u16string&)>& replace,
                  bool recursive, char16_t open, char16_t close, int depth) {
    if (text.empty())
        return 0;
    std::u16string output;
    output.reserve(text.size());
    std::u16string token;
    int nesting = 0;
    int count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t unit = text[i];
        if (unit == u'\\' && i + 1 < text.size() &&
            (text[i + 1] == open || text[i + 1] == close || text[i + 1] == u'\\')) {
            (nesting == 0 ? output : token).push_back(text[i + 1]);
            ++i;
            continue;
        }
        if (unit == open)
            ++nesting;
        if (nesting == 0) {
            output.push_back(unit);
        } else if (unit == close) {
            --nesting;
            token.push_back(unit);
            if (nesting == 0) {
                std::u16string result = replace(token);
                if (recursive && result != token && depth < kMaxTokenExpansionDepth)
                    expand_tokens(result, replace, recursive, open, close, depth + 1);
                output += result;
                token.clear();
                ++count;
            }
        } else {
            token.push_back(unit);
        }
    }
    output += token;
    text = std::move(output);
    return count;
}

}  // namespace

void split_into(const std::string& text, char delimiter, std::vector<std::string>& out) {
    getline_split(text, delimiter, out);
}

std::vector<std::string> split(const std::string& text, char delimiter) {
    std::vector<std::string> out;
    split_into(text, delimiter, out);
    return out;
}

std::vector<std::string> split_on_spaces(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ') {
            words.push_back(std::move(word));
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    words.push_back(std::move(word));
    return words;
}

void split_at_bars(const std::u16string& text, std::vector<std::u16string>& out) {
    getline_split(text, u'|', out);
}

std::vector<std::u16string> split_at_bars(const std::u16string& text) {
    std::vector<std::u16string> out;
    split_at_bars(text, out);
    return out;
}

std::string to_lower(const std::string& text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string to_upper(const std::string& text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string trim(const std::string& text) {
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    size_t begin = 0;
    while (begin < text.size() && space(text[begin]))
        ++begin;
    size_t end = text.size();
    while (end > begin && space(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool starts_with(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool ends_with(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void remove_prefix(std::string& text, const std::string& prefix) {
    if (starts_with(text, prefix))
        text.erase(0, prefix.size());
}

void remove_suffix(std::string& text, const std::string& suffix) {
    if (ends_with(text, suffix))
        text.erase(text.size() - suffix.size());
}

bool string_contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

bool string_contains(const std::string& text, const char* part) {
    return part == nullptr || text.find(part) != std::string::npos;
}

bool cstr_equal(const char* a, const char* b) {
    if (a == nullptr || b == nullptr)
        return a == b;
    return std::strcmp(a, b) == 0;
}

std::string escape_markup(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '[' || c == ']' || c == '{' || c == '}' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

int replace_all(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty())
        return 0;
    size_t pos = text.find(from);
    if (pos == std::string::npos)
        return 0;
    // Built anew rather than replaced in place: each in-place replacement of a different length
    // moves the whole rest of the text, which made a large text with many matches quadratic.
    std::string out;
    out.reserve(text.size());
    int count = 0;
    size_t done = 0;
    for (; pos != std::string::npos; pos = text.find(from, done)) {
        out.append(text, done, pos - done);
        out += to;
        done = pos + from.size();
        ++count;
    }
    out.append(text, done, std::string::npos);
    text = std::move(out);
    return count;
}

std::string file_extension(const std::string& path) {
    size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(dot + 1);
}

std::u16string& append_if_nonempty(std::u16string& text, const std::u16string& tail) {
    if (!text.empty())
        text += tail;
    return text;
}

std::string join_nonempty(const std::string& first, const std::string& second, const std::string& separator) {
    return join_two(first, second, separator);
}

std::u16string join_nonempty(const std::u16string& first, const std::u16string& second,
                             const std::u16string& separator) {
    return join_two(first, second, separator);
}

std::string join(const std::vector<std::string>& items, const std::string& separator) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty())
            out += separator;
        out += item;
    }
    return out;
}

TrailingNumber split_trailing_number(const std::string& text, int fallback) {
    size_t end = text.size();
    while (end > 0 && text[end - 1] >= '0' && text[end - 1] <= '9')
        --end;
    if (end == text.size())
        return {text, fallback};
    // Wraps like 32-bit arithmetic on overlong digit runs instead of overflowing.
    uint32_t number = 0;
    for (size_t i = end; i < text.size(); ++i)
        number = number * 10u + static_cast<uint32_t>(text[i] - '0');
    return {text.substr(0, end), static_cast<int>(number)};
}

int replace_bracketed_tokens(std::u16string& text, std::function<std::u16string(const std::u16string&)> replace,
                             bool recursive, char16_t open, char16_t close) {
    return expand_tokens(text, replace, recursive, open, close, 0);
}

std::string format_signed_int(int64_t value, bool plus_sign, bool space_sign) {
    // The magnitude in unsigned arithmetic, so INT64_MIN has one too.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    if (value < 0)
        return "-" + digits;
    if (plus_sign)
        return "+" + digits;
    if (space_sign)
        return " " + digits;
    return digits;
}

std::string format_fixed(double value) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    return buffer;
}

std::string format_play_time(int64_t ticks) {
    int64_t hours = ticks / 216000;
    int64_t minutes = (ticks % 216000) / 3600;
    int64_t seconds = (ticks % 3600) / 60;
    auto two = [](int64_t v) { return (v >= 0 && v < 10 ? "0" : "") + std::to_string(v); };
    return std::to_string(hours) + ":" + two(minutes) + ":" + two(seconds);
}

bool parse_int(const std::string& text, int& out) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(begin, &end, 0);
    if (end != begin + text.size())
        return false;
    out = static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
    return true;
}

bool parse_double(const std::string& text, double& out) {
    const char* begin = text.c_str();
    char* end = nullptr;
    double value = std::strtod(begin, &end);
    if (end != begin + text.size())
        return false;
    out = value;
    return true;
}

std::string vec2_to_string(const Vec2D& v) {
    char buffer[700];
    std::snprintf(buffer, sizeof buffer, "(%f, %f)", v.x, v.y);
    return buffer;
}

std::string vec3_to_string(const Vec3D& v) {
    char buffer[1000];
    std::snprintf(buffer, sizeof buffer, "(%f, %f, %f)", v.x, v.y, v.z);
    return buffer;
}

std::string ivec_to_string(const iVec2D& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
}

int opposite_direction(int direction) {
    switch (direction) {
    case 0: return 2;
    case 2: return 0;
    case 1: return 3;
    case 3: return 1;
    case 4: return 5;
    case 5: return 4;
    default: return -1;
    }
}

bool vector_contains(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

void vector_sort_unique(std::vector<std::string>& list) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

double expr_max(double a, double b) { return a > b ? a : b; }

double expr_min(double a, double b) { return a < b ? a : b; }

double expr_clamp(double x, double lo, double hi) {
    if (!(x >= lo))
        return lo;
    return x < hi ? x : hi;
}

}  // namespace brennic
