// Fuzz target for the text helpers, above all the brace-token expander whose callbacks may
// return texts holding further tokens (including their own).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "util/diagnostics/Logger.h"
#include "util/text/Strings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace brennic;
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    std::u16string wide(text.begin(), text.end());
    size_t opens = 0;
    for (char16_t c : wide)
        opens += c == u'{';
    // Tokens expand to themselves plus a tail (never settles) or to their inner text.
    auto replace = [mode](const std::u16string& token) -> std::u16string {
        if (mode & 1)
            return token + u"{x}";
        return token.size() > 2 ? token.substr(1, token.size() - 2) : std::u16string();
    };
    int count = replace_bracketed_tokens(wide, replace, (mode & 2) != 0);
    if (count < 0 || static_cast<size_t>(count) > opens)
        std::abort();

    int value = 0;
    parse_int(text, value);
    double number = 0;
    parse_double(text, number);
    auto pieces = split(text, static_cast<char>(mode));
    std::string joined = join(pieces, std::string(1, static_cast<char>(mode)));
    if (joined.size() > text.size())
        std::abort();
    split_on_spaces(text);
    split_trailing_number(text, 0);
    trim(text);
    file_extension(text);
    derive_log_channel(text);
    std::string copy = text;
    replace_all(copy, text.substr(0, mode % 4), "{}");
    return 0;
}
