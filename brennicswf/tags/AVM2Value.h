// The script value of the frame-script runners: one stack or argument slot, a kind byte and a
// payload of up to 8 bytes, with the conversions and the promoting arithmetic the runners use.
// Every operation is total: NaN and out-of-range conversions, zero divisors and INT_MIN / -1
// give defined results (see ScriptIntMath.h), because the bytecode comes from files.
#pragma once

#include <cstdint>

namespace brennic {

struct AVM2Value {
    enum Kind : uint8_t {
        Null = 0,
        Undefined = 1,
        Bool = 2,
        Int = 3,
        Uint = 4,
        Number = 5,
        String = 6,      // payload: index into the ABC string pool
        MovieClip = 7,   // payload: the clip the script runs on
        ClassRecord = 8, // payload: the INSTANCEINFO being parsed
    };

    uint8_t kind = Null;
    union {
        uint8_t b;
        int32_t i;
        uint32_t u;
        double d;
        void* p;
        uint64_t bits = 0;
    };

    static AVM2Value null() { return {}; }
    static AVM2Value undefined() {
        AVM2Value v;
        v.kind = Undefined;
        return v;
    }
    static AVM2Value from_bool(bool value) {
        AVM2Value v;
        v.kind = Bool;
        v.b = value ? 1 : 0;
        return v;
    }
    static AVM2Value from_int(int32_t value) {
        AVM2Value v;
        v.kind = Int;
        v.i = value;
        return v;
    }
    static AVM2Value from_uint(uint32_t value) {
        AVM2Value v;
        v.kind = Uint;
        v.u = value;
        return v;
    }
    static AVM2Value from_number(double value) {
        AVM2Value v;
        v.kind = Number;
        v.d = value;
        return v;
    }
    static AVM2Value from_string(uint32_t string_index) {
        AVM2Value v;
        v.kind = String;
        v.u = string_index;
        return v;
    }
    static AVM2Value from_pointer(Kind kind, void* pointer) {
        AVM2Value v;
        v.kind = kind;
        v.p = pointer;
        return v;
    }

    // The conversions every operation uses (truncation toward zero).
    uint8_t truth_byte() const;
    bool truthy() const { return truth_byte() != 0; }
    int32_t to_int() const;
    uint32_t to_uint() const;
    double to_number() const;
    // Bool 0, uint 1, int 2, number 3; every other kind -1, below bool.
    int32_t rank() const;
    // The value converted to a bool, int, uint or number kind; other kinds are returned unchanged.
    AVM2Value converted_to(uint8_t target_kind) const;

    // Each promotes the left value towards the right's kind first, then works in the left's kind.
    static AVM2Value add(AVM2Value left, const AVM2Value& right);
    static AVM2Value subtract(AVM2Value left, const AVM2Value& right);
    static AVM2Value multiply(AVM2Value left, const AVM2Value& right);
    static AVM2Value divide(AVM2Value left, const AVM2Value& right);
    static AVM2Value modulo(AVM2Value left, const AVM2Value& right);
    static bool greater(AVM2Value left, const AVM2Value& right);
    static bool less(AVM2Value left, const AVM2Value& right);
    // A NaN compares unequal to everything, itself included.
    static bool equals(AVM2Value left, const AVM2Value& right);
};

} // namespace brennic
