// Fuzz target for the expression evaluator: any text compiles or fails cleanly, and a compiled
// tree evaluates and is freed without a crash, however deeply the text nests.
#include <cstdint>
#include <string>

#include "util/text/ExpressionEvaluator.h"

namespace {
double max2(double a, double b) { return a > b ? a : b; }
double clamp3(double x, double lo, double hi) { return !(x >= lo) ? lo : (x < hi ? x : hi); }
double scaled(void* context, double a) { return a * *static_cast<double*>(context); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace brennic;
    const std::string text(reinterpret_cast<const char*>(data), size);
    double str = 3;
    double level = 2;
    double factor = 0.5;
    const ExpressionBinding bindings[] = {
        {"str", &str, EXPR_VARIABLE, nullptr},
        {"level", &level, EXPR_VARIABLE, nullptr},
        {"max", expression_function_address(max2), EXPR_FUNCTION0 + 2, nullptr},
        {"clamp", expression_function_address(clamp3), EXPR_FUNCTION0 + 3, nullptr},
        {"half", expression_function_address(scaled), EXPR_CLOSURE0 + 1 + EXPR_PURE, &factor},
    };
    int error = 0;
    ExpressionNode* node = expression_compile(text.c_str(), bindings, 5, &error);
    if (node) {
        (void)expression_evaluate(node);
        str = -1;
        (void)expression_evaluate(node);
    } else if (error <= 0) {
        __builtin_trap();
    }
    expression_free(node);
    return 0;
}
