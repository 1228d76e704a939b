// A colour of four floats in [0, 1] (a is opacity) and the named colours of the data files.
#pragma once
#include <string>

namespace brennic {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    Color() = default;
    Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}
    // A name of the colour table, in any case. An unknown name is a fatal error.
    explicit Color(const std::string& name);
};

inline bool operator==(const Color& x, const Color& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

// The same lookup for names that may be missing: fallback, and nothing reported.
Color color_from_name(const std::string& name, const Color& fallback);

}  // namespace brennic
