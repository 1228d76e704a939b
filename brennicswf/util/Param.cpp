// Param conversions and script arithmetic. Conversions read the payload that is actually held,
// so a value whose type code and payload disagree is converted by its payload, never by a
// stale code.
#include "brennicswf/util/Param.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>

#include "brennicswf/util/ScriptIntMath.h"
#include "brennicswf/util/SwfLog.h"

namespace brennic {

namespace {

using namespace script_math;

// Converts script values between types and runs their arithmetic and comparisons. A binary
// operation first promotes its left operand when the right one ranks higher, writing the result
// back into the caller's object, then switches on the type left now has and reads right through
// the matching conversion. The conversions, rank and both switches ask effective_type how to read
// a value before they touch its payload. The flag declared here decides whether arithmetic on
// strings ends the process or throws ParamError.
std::atomic<bool> g_faults_fatal{true};

// Neither path returns, so the cases in arithmetic that call this cannot fall through into the
// next one.
[[noreturn]] void param_fault(const char* message) {
    if (g_faults_fatal.load(std::memory_order_relaxed))
        swf::raise_fatal("Param", message);
    throw ParamError(message);
}

// Alternative index that each known type code carries; -2 for codes without a payload rule.
int expected_alternative(int32_t code) {
    // These numbers are compared with value.index(), so they must change together with the order
    // of the variant's alternatives. -2 stays distinct from the -1 that effective_type uses for a
    // variant without a payload.
    switch (code) {
    case Param::Undefined: case Param::String: case Param::Null: case Param::PushUndefined:
    case Param::Register:
        return 0;
    case Param::Float: return 1;
    case Param::Bool: return 2;
    case Param::Double: return 3;
    case Param::Int: case Param::Constant8: case Param::Constant16: return 4;
    case Param::Pointer: return 5;
    default: return -2;
    }
}

// Prints six decimals, so 1.5 becomes 1.500000. Large magnitudes outgrow the buffer: 1e60 needs 68
// characters, and the length returned by the first snprintf then sizes a second pass.
std::string format_fixed(double d) {
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%f", d);
    if (n >= 0 && static_cast<size_t>(n) < sizeof buf)
        return std::string(buf, static_cast<size_t>(n));
    // The extra character leaves room for the terminator that snprintf writes; the resize below
    // drops it again.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), "%f", d);
    out.resize(static_cast<size_t>(n));
    return out;
}

enum class Op { Add, Subtract, Multiply, Divide, Mod };

Param with_aux(Param p, uint8_t aux) {
    p.aux = aux;
    return p;
}

// Float and double arithmetic differ only in width; the modulo of either is taken on integers.
template <class T>
Param floating_arithmetic(Op op, T l, T r, const Param& left, const Param& right, Param (*make)(T)) {
    switch (op) {
    case Op::Add: return make(l + r);
    case Op::Subtract: return make(l - r);
    case Op::Multiply: return make(l * r);
    case Op::Divide: return make(l / r);
    // Both operands are truncated first and the result is an Int, not a T: 7.9 mod 2.9 is 7 % 2 =
    // 1. A divisor of 0.5 truncates to 0, for which safe_mod gives 0.
    case Op::Mod: return Param::from_int(safe_mod(left.to_int(), right.to_int()));
    }
    return Param::from_bool(false);
}

// The caller's left keeps its promoted form after the call, even when a ParamError is thrown: Int
// 3 minus a string leaves left holding the string "3".
Param arithmetic(Op op, Param& left, Param& right) {
    left = Param::promote(left, right);
    // Read after promotion on purpose: a converted left is a fresh value with aux 0, so a result
    // inherits a nonzero aux only when left kept its own type.
    const uint8_t aux = left.aux;
    switch (left.effective_type()) {
    case Param::String:
        switch (op) {
        // Right is turned to text whatever its type, so "a" plus the float 1.5 gives "a1.500000".
        case Op::Add: return with_aux(Param(left.to_string() + right.to_string()), aux);
        case Op::Subtract: param_fault("ACTIONSCRIPT SUBTRACTING FROM A STRING");
        case Op::Multiply: param_fault("ACTIONSCRIPT MULT ON A STRING");
        case Op::Divide: param_fault("ACTIONSCRIPT DIV ON A STRING");
        case Op::Mod: param_fault("ACTIONSCRIPT MOD ON A STRING");
        }
        break;
    case Param::Float:
        return with_aux(floating_arithmetic(op, left.to_float(), right.to_float(), left, right, &Param::from_float), aux);
    case Param::Double:
        return with_aux(floating_arithmetic(op, left.to_number(), right.to_number(), left, right, &Param::from_double), aux);
    case Param::Bool: {
        // On 0 and 1 the operators reduce to logic: add is or, subtract is exclusive or, multiply
        // and divide are and. Mod is false for every pair, since a remainder by 1 is 0; the r != 0
        // tests keep the integer division defined.
        const unsigned l = left.to_bool() ? 1u : 0u, r = right.to_bool() ? 1u : 0u;
        bool v = false;
        switch (op) {
        case Op::Add: v = (l + r) != 0; break;
        case Op::Subtract: v = r != l; break;
        case Op::Multiply: v = (l * r) != 0; break;
        case Op::Divide: v = r != 0 && (l / r) != 0; break;
        case Op::Mod: v = r != 0 && (l % r) != 0; break;
        }
        return with_aux(Param::from_bool(v), aux);
    }
    // Stays in 32 bits throughout: 7 / 2 is 3, and 2147483647 + 1 wraps to -2147483648.
    case Param::Int: {
        const int32_t l = left.to_int(), r = right.to_int();
        switch (op) {
        case Op::Add: return with_aux(Param::from_int(wrap_add(l, r)), aux);
        case Op::Subtract: return with_aux(Param::from_int(wrap_sub(l, r)), aux);
        case Op::Multiply: return with_aux(Param::from_int(wrap_mul(l, r)), aux);
        case Op::Divide: return with_aux(Param::from_int(safe_div(l, r)), aux);
        case Op::Mod: return with_aux(Param::from_int(safe_mod(l, r)), aux);
        }
        break;
    }
    default:
        break;
    }
    // Reached when neither side has a rank, for example two undefined values or two pointers; the
    // result is a Bool false with aux 0.
    return Param::from_bool(false);
}

enum class Cmp { Greater, Less, Equals };

// Equality is "neither less nor greater": a NaN equals every number.
template <class T>
bool ordered_compare(Cmp cmp, T l, T r) {
    return cmp == Cmp::Greater ? l > r : cmp == Cmp::Less ? l < r : !(l < r) && !(l > r);
}

bool compare(Cmp cmp, Param& left, Param& right) {
    // Promotion can lose precision before the test: Int 16777217 against Float 16777216 becomes
    // 16777216 as a float, and the two compare equal. As in arithmetic, the caller's left is
    // changed.
    left = Param::promote(left, right);
    switch (left.effective_type()) {
    case Param::String: {
        // Text is ordered character by character, not by numeric value, so "10" is less than "9".
        const int c = left.to_string().compare(right.to_string());
        return cmp == Cmp::Greater ? c > 0 : cmp == Cmp::Less ? c < 0 : c == 0;
    }
    case Param::Float: return ordered_compare(cmp, left.to_float(), right.to_float());
    case Param::Double: return ordered_compare(cmp, left.to_number(), right.to_number());
    case Param::Bool: return ordered_compare(cmp, left.to_bool() ? 1u : 0u, right.to_bool() ? 1u : 0u);
    case Param::Int: return ordered_compare(cmp, left.to_int(), right.to_int());
    default:
        // Operands without a rank fail all three tests, so two undefined values are not equal
        // either.
        return false;
    }
}

} // namespace

// Relaxed order is enough because the flag publishes no other data.
void set_param_faults_fatal(bool fatal) { g_faults_fatal.store(fatal, std::memory_order_relaxed); }
bool param_faults_fatal() { return g_faults_fatal.load(std::memory_order_relaxed); }

// Each factory sets payload and type code together, which is what lets effective_type return the
// stored code unchanged.
Param Param::from_float(float v) {
    Param p;
    p.value = v;
    p.type = Float;
    return p;
}
Param Param::from_bool(bool v) {
    Param p;
    p.value = v;
    p.type = Bool;
    return p;
}
Param Param::from_double(double v) {
    Param p;
    p.value = v;
    p.type = Double;
    return p;
}
Param Param::from_int(int32_t v) {
    Param p;
    p.value = v;
    p.type = Int;
    return p;
}
// Stores only the address; a Param neither owns nor frees the object.
Param Param::from_pointer(void* ptr) {
    Param p;
    p.value = ptr;
    p.type = Pointer;
    return p;
}
// The default payload is an empty string, so a code such as Int would disagree with it and
// effective_type would report String.
Param Param::empty_of_type(int32_t code) {
    Param p;
    p.type = code;
    return p;
}

void Param::assign_string(std::string text) {
    value = std::move(text);
    type = String;
    // Cleared so that the new text does not keep the constant-pool mark of the value it replaces.
    aux = 0;
}

// Guarantees that a result of String, Float, Bool, Double, Int or Pointer matches the held
// alternative, so the std::get calls in the conversions cannot throw. An Int code over a string
// payload, for instance, reports String.
int32_t Param::effective_type() const {
    const int expected = expected_alternative(type);
    const int held = value.valueless_by_exception() ? -1 : static_cast<int>(value.index());
    // A code without a payload rule is passed through as it is, and the conversions then handle it
    // in their default branches.
    if (expected == -2 || expected == held)
        return type;
    switch (held) {
    case 0: return String;
    case 1: return Float;
    case 2: return Bool;
    case 3: return Double;
    case 4: return Int;
    case 5: return Pointer;
    default: return Undefined;
    }
}

char Param::type_letter() const {
    switch (effective_type()) {
    case String: return 's';
    case Float: case Double: case Int: return 'n';
    case Bool: return 'b';
    case Pointer: return 'p';
    default: return 'u';
    }
}

// Orders types for promote: the higher rank wins. Pointers and undefined values share -1, so they
// never pull the other operand towards their type.
int32_t Param::rank() const {
    switch (effective_type()) {
    case String: return 4;
    case Double: return 3;
    case Float: return 2;
    case Int: return 1;
    case Bool: return 0;
    default: return -1;
    }
}

std::string Param::to_string() const {
    switch (effective_type()) {
    case Undefined: case Null: case PushUndefined: case Register: return {};
    case String: return std::get<std::string>(value);
    case Float: return format_fixed(static_cast<double>(std::get<float>(value)));
    case Bool: return std::get<bool>(value) ? "1" : "0";
    case Double: return format_fixed(std::get<double>(value));
    case Int: return std::to_string(std::get<int32_t>(value));
    // Pointers and unknown codes end here.
    default: return "undefined";
    }
}

double Param::to_number() const {
    switch (effective_type()) {
    case Undefined: case Null: case PushUndefined: case Register: return 0.0;
    case Float: return static_cast<double>(std::get<float>(value));
    case Bool: return std::get<bool>(value) ? 1.0 : 0.0;
    case Double: return std::get<double>(value);
    case Int: return static_cast<double>(std::get<int32_t>(value));
    // Strings are not parsed: "5" gives NaN here and 0 in to_int.
    default: return std::numeric_limits<double>::quiet_NaN();
    }
}

float Param::to_float() const {
    switch (effective_type()) {
    case Undefined: case Null: case PushUndefined: case Register: return 0.0f;
    case Float: return std::get<float>(value);
    case Bool: return std::get<bool>(value) ? 1.0f : 0.0f;
    case Double: return static_cast<float>(std::get<double>(value));
    case Int: return static_cast<float>(std::get<int32_t>(value));
    default: return std::numeric_limits<float>::quiet_NaN();
    }
}

int32_t Param::to_int() const {
    switch (effective_type()) {
    // NaN and values outside the 32-bit range come back as the smallest int; others lose their
    // fraction, so -2.7 gives -2.
    case Float: return truncate_to_int(static_cast<double>(std::get<float>(value)));
    case Bool: return std::get<bool>(value) ? 1 : 0;
    case Double: return truncate_to_int(std::get<double>(value));
    case Int: return std::get<int32_t>(value);
    default: return 0;
    }
}

bool Param::to_bool() const {
    switch (effective_type()) {
    case Undefined: case Null: case PushUndefined: case Register: return false;
    case Float: {
        const float f = std::get<float>(value);
        return !(f == 0.0f || std::isnan(f));
    }
    case Bool: return std::get<bool>(value);
    case Double: {
        const double d = std::get<double>(value);
        return !(d == 0.0 || std::isnan(d));
    }
    case Int: return std::get<int32_t>(value) != 0;
    // Strings and pointers count as true without a look at the text or the address.
    default: return true;
    }
}

void* Param::to_pointer() const {
    return effective_type() == Pointer ? std::get<void*>(value) : nullptr;
}

// Equal ranks leave left alone. With an undefined left and Int 5 on the right, -1 is below 1 and
// left becomes Int 0, so adding them gives 5.
Param Param::promote(const Param& left, const Param& right) {
    if (left.rank() >= right.rank())
        return left;
    switch (right.effective_type()) {
    case String: return Param(left.to_string());
    case Float: return from_float(left.to_float());
    case Bool: return from_bool(left.to_bool());
    case Double: return from_double(left.to_number());
    case Int: return from_int(left.to_int());
    default: return left;
    }
}

Param Param::add(Param& l, Param& r) { return arithmetic(Op::Add, l, r); }
Param Param::subtract(Param& l, Param& r) { return arithmetic(Op::Subtract, l, r); }
Param Param::multiply(Param& l, Param& r) { return arithmetic(Op::Multiply, l, r); }
Param Param::divide(Param& l, Param& r) { return arithmetic(Op::Divide, l, r); }
Param Param::mod(Param& l, Param& r) { return arithmetic(Op::Mod, l, r); }
bool Param::greater(Param& l, Param& r) { return compare(Cmp::Greater, l, r); }
bool Param::less(Param& l, Param& r) { return compare(Cmp::Less, l, r); }
bool Param::equals(Param& l, Param& r) { return compare(Cmp::Equals, l, r); }

// The copy taken by value leaves the caller's Param untouched.
std::string param_to_string(Param p) { return p.to_string(); }
double param_to_number(Param p) { return p.to_number(); }
int32_t param_to_int(Param p) { return p.to_int(); }
bool param_to_bool(Param p) { return p.to_bool(); }
void* param_to_pointer(Param p) { return p.to_pointer(); }

} // namespace brennic
