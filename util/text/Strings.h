// Text helpers used everywhere: splitting and joining, case, prefixes, numbers to text and
// back, the brace-token expander of localised texts, and the text forms of small vectors.
// std::string holds UTF-8; std::u16string holds the UTF-16 text that is shown on screen.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "util/geometry/Vec.h"

namespace brennic {

struct TrailingNumber {
    std::string name;
    int number = 0;
};

// Splitting, with the rules of repeated std::getline: "a,,b," gives "a", "", "b".
void split_into(const std::string& text, char delimiter, std::vector<std::string>& out);
std::vector<std::string> split(const std::string& text, char delimiter);
// Every space ends a word, even an empty one; the empty text is one empty word.
std::vector<std::string> split_on_spaces(const std::string& text);
void split_at_bars(const std::u16string& text, std::vector<std::u16string>& out);
std::vector<std::u16string> split_at_bars(const std::u16string& text);

// ASCII only: bytes of multi-byte UTF-8 sequences are left alone.
std::string to_lower(const std::string& text);
std::string to_upper(const std::string& text);
std::string trim(const std::string& text);
bool starts_with(const std::string& text, const std::string& prefix);
bool ends_with(const std::string& text, const std::string& suffix);
void remove_prefix(std::string& text, const std::string& prefix);
void remove_suffix(std::string& text, const std::string& suffix);
bool string_contains(const std::string& text, const std::string& part);
bool string_contains(const std::string& text, const char* part);
bool cstr_equal(const char* a, const char* b);
// Replaces left to right and never rescans inserted text. Returns the number of replacements.
int replace_all(std::string& text, const std::string& from, const std::string& to);
// The text after the last "."; the whole path when there is none.
std::string file_extension(const std::string& path);
std::u16string& append_if_nonempty(std::u16string& text, const std::u16string& tail);
std::string join_nonempty(const std::string& first, const std::string& second, const std::string& separator);
std::u16string join_nonempty(const std::u16string& first, const std::u16string& second,
                             const std::u16string& separator);
// The separator goes only behind non-empty text, so leading empty items vanish.
std::string join(const std::vector<std::string>& items, const std::string& separator);
// "lvl007" gives {"lvl", 7}; a text without trailing digits gives {text, fallback}.
TrailingNumber split_trailing_number(const std::string& text, int fallback);

// Replaces every outermost token open...close (nested pairs included, backslash escapes the
// delimiters and itself) by what replace returns for it, the delimiters included. With recursive
// set, a changed result is expanded again. Returns the number of tokens replaced at this level.
int replace_bracketed_tokens(std::u16string& text, std::function<std::u16string(const std::u16string&)> replace,
                             bool recursive = true, char16_t open = u'{', char16_t close = u'}');
// Results nested deeper than this are left unexpanded: a text that contains its own key would
// otherwise recurse until the stack runs out.
inline constexpr int kMaxTokenExpansionDepth = 10;
// A copy with a backslash before every '[', ']', '{', '}' and '\\': a name the player typed
// shows as it stands in a text box and is never taken for a tag or a placeholder.
std::string escape_markup(const std::string& text);

std::string format_signed_int(int64_t value, bool plus_sign, bool space_sign);
std::string format_fixed(double value);
// Ticks are sixtieths of a second: "h:mm:ss".
std::string format_play_time(int64_t ticks);
// The whole text must be one number (leading white space allowed); out is untouched on failure.
// parse_int reads base 0 (decimal, 0x hexadecimal, leading-0 octal) and saturates at the int range.
bool parse_int(const std::string& text, int& out);
bool parse_double(const std::string& text, double& out);

std::string vec2_to_string(const Vec2D& v);
std::string vec3_to_string(const Vec3D& v);
std::string ivec_to_string(const iVec2D& v);
// Navigation directions of the button graph: 0<->2, 1<->3, 4<->5, anything else -1.
int opposite_direction(int direction);

bool vector_contains(const std::vector<std::string>& list, const std::string& text);
void vector_sort_unique(std::vector<std::string>& list);

// The "max", "min" and "clamp" of data expressions. A NaN x clamps to lo.
double expr_max(double a, double b);
double expr_min(double a, double b);
double expr_clamp(double x, double lo, double hi);

}  // namespace brennic
