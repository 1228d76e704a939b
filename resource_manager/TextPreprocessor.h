// Text preprocessing of ruk data and shader sources: comments are stripped, "#include" lines are
// replaced by the included text, and (for ruk) "#define NAME(params) ... #end" macros are expanded.
// Works on bytes; the caller supplies the include loader, so nothing here touches files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace brennic {

using IncludeLoader = std::function<std::string(const std::string& name)>;

// Bounds that keep hostile or mistaken data from exhausting memory or time: include cycles,
// include fan-out, and macros whose expansion uses themselves more than once.
struct PreprocessLimits {
    size_t max_bytes = size_t{64} << 20; // of any intermediate text, and of all included texts together
    size_t max_expansion_bytes = size_t{256} << 20; // written by all expansion passes together
    int32_t max_include_depth = 64;
    int32_t max_includes = 10000; // per top-level call, nested ones included
};

// On a broken limit the problem is logged and the text is returned as it stood after the last
// step that completed within the limits.
std::string preprocess_text(const std::string& text, const IncludeLoader& loader, int32_t max_passes,
                            bool expand_macros, const PreprocessLimits& limits = {});

} // namespace brennic
