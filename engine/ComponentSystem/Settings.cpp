#include "engine/ComponentSystem/Context.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "util/diagnostics/Logger.h"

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

double Settings::percentage(const std::string& key, double value) {
    if (value >= 0.0 && value <= 100.0) return value;
    // A gain past 1 is cubed into the mixer: a hand-edited volume of a million blasted the
    // speakers at full scale, and a negative one still played.
    const double used = value > 100.0 ? 100.0 : 0.0;
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value);
    Logger::warning_once("settings.txt: key \"" + key + "\": " + text + " is not a percentage from 0 to 100; " +
                         (used > 0.0 ? "100" : "0") + " is used");
    return used;
}

}  // namespace brennic
