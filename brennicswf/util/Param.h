// The script value that crosses between SWF scripts and the engine: a string, float, bool,
// double, int or object pointer, with a type code (the action-record push types, plus -1 for
// undefined and 99 for pointers) that says how the value is read.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>

namespace brennic {

// Thrown instead of ending the program when script data faults are not fatal (see below).
class ParamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The game ends the program on string arithmetic (subtract, multiply, divide, mod). Tools and
// tests clear this to get a ParamError with the same message instead. Process-wide.
void set_param_faults_fatal(bool fatal);
bool param_faults_fatal();

class Param {
public:
    enum Type : int32_t {
        Undefined = -1,
        String = 0,
        Float = 1,
        Null = 2,
        PushUndefined = 3,
        Register = 4,
        Bool = 5,
        Double = 6,
        Int = 7,
        Constant8 = 8,
        Constant16 = 9,
        Pointer = 99,
    };

    // Alternative order matters: index 0 string, 1 float, 2 bool, 3 double, 4 int, 5 pointer.
    std::variant<std::string, float, bool, double, int32_t, void*> value;
    uint8_t aux = 0; // 1: a constant-pool reference on the action interpreter's stack
    int32_t type = Undefined;

    Param() = default;
    explicit Param(std::string text) : value(std::move(text)), type(String) {}
    Param(const Param&) = default;
    Param(Param&&) noexcept = default;
    Param& operator=(const Param&) = default;
    Param& operator=(Param&&) noexcept = default;

    static Param from_float(float v);
    static Param from_bool(bool v);
    static Param from_double(double v);
    static Param from_int(int32_t v);
    static Param from_pointer(void* p);
    // Empty string payload under one of the string-carrying codes (-1, 2, 3, 4).
    static Param empty_of_type(int32_t code);

    // The value becomes a string and is read as one from then on.
    void assign_string(std::string text);

    char type_letter() const;
    int32_t rank() const;
    // The type code that the payload actually held answers to: the stored code when the two
    // agree, else the code of the held alternative (-1 for a value that lost its payload).
    int32_t effective_type() const;

    std::string to_string() const;
    double to_number() const;
    float to_float() const;
    int32_t to_int() const;
    bool to_bool() const;
    void* to_pointer() const;

    // Left converted towards the right's type when the right ranks higher, else a copy.
    static Param promote(const Param& left, const Param& right);

    // Each promotes `left` in place first, as the scripts expect.
    static Param add(Param& left, Param& right);
    static Param subtract(Param& left, Param& right);
    static Param multiply(Param& left, Param& right);
    static Param divide(Param& left, Param& right);
    static Param mod(Param& left, Param& right);
    static bool greater(Param& left, Param& right);
    static bool less(Param& left, Param& right);
    static bool equals(Param& left, Param& right);
};

// By-value forms for bound-function wrappers.
std::string param_to_string(Param p);
double param_to_number(Param p);
int32_t param_to_int(Param p);
bool param_to_bool(Param p);
void* param_to_pointer(Param p);

} // namespace brennic
