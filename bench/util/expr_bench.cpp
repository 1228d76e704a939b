// A typical damage formula of the character data, compiled once and evaluated many times (the
// game's path), and compiled, evaluated and freed each time (the character preview's path).
#include <benchmark/benchmark.h>

#include "util/text/ExpressionEvaluator.h"

using namespace brennic;

namespace {

double max2(double a, double b) { return a > b ? a : b; }
double clamp3(double x, double lo, double hi) { return !(x >= lo) ? lo : (x < hi ? x : hi); }

const char kFormula[] = "max(str, dex) * 1.5 + clamp(level * 2 - 3, 0, 10) + bonus_melee_damage / 2";

struct Variables {
    double str = 7, dex = 5, level = 4, bonus = 3;
    ExpressionBinding bindings[6] = {
        {"str", &str, EXPR_VARIABLE, nullptr},
        {"dex", &dex, EXPR_VARIABLE, nullptr},
        {"level", &level, EXPR_VARIABLE, nullptr},
        {"bonus_melee_damage", &bonus, EXPR_VARIABLE, nullptr},
        {"max", expression_function_address(max2), EXPR_FUNCTION0 + 2, nullptr},
        {"clamp", expression_function_address(clamp3), EXPR_FUNCTION0 + 3, nullptr},
    };
};

void BM_ExpressionEvaluate(benchmark::State& state) {
    Variables v;
    ExpressionNode* node = expression_compile(kFormula, v.bindings, 6, nullptr);
    if (!node) state.SkipWithError("formula did not compile");
    for (auto _ : state) {
        v.str += 1;  // the caller writes its variables before each evaluation
        benchmark::DoNotOptimize(expression_evaluate(node));
    }
    expression_free(node);
}

void BM_ExpressionCompileEvaluateFree(benchmark::State& state) {
    Variables v;
    for (auto _ : state) {
        ExpressionNode* node = expression_compile(kFormula, v.bindings, 6, nullptr);
        benchmark::DoNotOptimize(expression_evaluate(node));
        expression_free(node);
    }
}

BENCHMARK(BM_ExpressionEvaluate);
BENCHMARK(BM_ExpressionCompileEvaluateFree);

}  // namespace
