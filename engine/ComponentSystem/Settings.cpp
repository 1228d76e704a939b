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

double Settings::kept_within(const std::string& key, double value, double low, double high, const char* what) {
    if (value >= low && value <= high) return value;
    // Hand-edited values far out of range: a volume of a million is cubed into the mixer and
    // blasts the speakers, a size of a billion lays a status bar over the whole board.
    const double used = value > high ? high : low;
    char text[160];
    std::snprintf(text, sizeof text, "%.15g is not a %s from %g to %g; %g is used", value, what, low, high, used);
    Logger::warning_once("settings.txt: key \"" + key + "\": " + text);
    return used;
}

}  // namespace brennic
