// The call-site record every log operation takes. GCC's standard record carries the full
// signature that channel names are derived from; compilers whose library lacks the record (clang
// 14 on this system, used for fuzzing) get a stand-in with the plain function name.
#pragma once
#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
namespace brennic {
using SourceLocation = std::source_location;
}  // namespace brennic
#else
#include <cstdint>
namespace brennic {
class SourceLocation {
public:
    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            const char* function = __builtin_FUNCTION(),
                                            uint_least32_t line = __builtin_LINE()) noexcept {
        SourceLocation location;
        location.file_ = file;
        location.function_ = function;
        location.line_ = line;
        return location;
    }
    constexpr uint_least32_t line() const noexcept { return line_; }
    constexpr uint_least32_t column() const noexcept { return 0; }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr const char* function_name() const noexcept { return function_; }

private:
    const char* file_ = "";
    const char* function_ = "";
    uint_least32_t line_ = 0;
};
}  // namespace brennic
#endif
