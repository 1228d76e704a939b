#include "engine/ComponentSystem/Context.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace brennic {

std::string Settings::number_text(float value) {
    const double d = value;
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e18) return std::to_string(static_cast<long long>(d));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", d);
    return buffer;
}

bool Settings::parse_leading_number(const std::string& text, float& out) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(begin, &end);
    if (end == begin || (errno == ERANGE && std::isinf(v))) return false;
    out = v;
    return true;
}

float Settings::get_float(std::string key, float default_value) {
    float v = default_value;
    return parse_leading_number(get_string(std::move(key), number_text(default_value), true), v) ? v : default_value;
}

}  // namespace brennic
