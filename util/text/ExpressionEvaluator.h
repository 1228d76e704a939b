// Arithmetic formulas in game data: a text is compiled once into a tree bound to the caller's
// variables and functions, then evaluated as often as needed in double precision.
// The caller keeps bound variables alive and writes their current values before evaluating.
#pragma once

#include <cstdint>

namespace brennic {

// Node and binding type codes: the low five bits are the kind, bit 5 marks a pure function
// (a call with constant arguments may be replaced by its result at compile time).
enum ExpressionType : int32_t {
    EXPR_VARIABLE = 0,
    EXPR_CONSTANT = 1,
    EXPR_FUNCTION0 = 8,   // + n: a function of n doubles returning a double, n = 0..7
    EXPR_CLOSURE0 = 16,   // + n: the same, called with the context first
    EXPR_PURE = 32,
};

// A function of any arity, stored type-erased and called through the arity in the type code.
using ExpressionFunction = void (*)();

struct ExpressionBinding {
    const char* name;     // matched exactly, letter case included
    const void* address;  // a variable: the address of a double; a function: the function
    int32_t type;
    void* context;        // passed first to a closure; ignored otherwise
};

struct ExpressionNode {
    int32_t type;
    union {
        double value;
        const double* bound;
        ExpressionFunction function;
    };
    // arity argument subtrees, then for a closure the context; the node is allocated to size.
    void* parameters[1];
};

// The binding form of a function pointer, e.g. expression_function_address(&my_max).
template <typename F>
const void* expression_function_address(F* function) {
    return reinterpret_cast<const void*>(function);
}

// Returns the root, or null on failure with *error_position set to the byte offset where the
// text stops making sense (at least 1); 0 on success. error_position may be null.
ExpressionNode* expression_compile(const char* text, const ExpressionBinding* bindings,
                                   int binding_count, int* error_position);
// NaN for a null node or a node of an unknown type.
double expression_evaluate(const ExpressionNode* node);
void expression_free(ExpressionNode* node);

}  // namespace brennic
